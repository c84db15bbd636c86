uniform sampler2D picture;
uniform float fadeToColor;
varying vec2 uv;
void main()
{
    vec4 c = texture2D(picture, uv);
    gl_FragColor = vec4(c.rgb, c.a * clamp(fadeToColor, 0.0, 1.0));
}
