uniform sampler2D streak;
uniform float anim2;
varying vec2 vUv;
void main()
{
    float s = texture2D(streak, vec2(vUv.x, vUv.y * 3.0 + anim2 * 0.1)).a;
    float edge = sin(vUv.x * 3.1415927);
    gl_FragColor = vec4(vec3(0.55, 0.8, 1.0), s * edge * 0.6 * vFog);
}
