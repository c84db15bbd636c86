uniform sampler2D glow;
varying vec2 uv;
void main()
{
    vec3 g = texture2D(glow, uv).rgb;
    vec3 bright = max(g - vec3(0.45), vec3(0.0)) * 1.4;
    gl_FragColor = vec4(bright, 1.0);
}
