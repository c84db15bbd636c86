uniform sampler2D sprite;
varying float vTwinkle;
void main()
{
    vec4 s = texture2D(sprite, gl_PointCoord);
    gl_FragColor = vec4(vec3(0.45, 0.7, 1.0) * s.rgb * vTwinkle, s.a * 0.22 * vFog);
}
