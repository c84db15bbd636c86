uniform sampler2D ring;
varying vec2 vUv;
varying float vPulse;
void main()
{
    vec4 s = texture2D(ring, vUv);
    gl_FragColor = vec4(vec3(0.6, 0.85, 1.0) * s.rgb, s.a * (0.3 + 0.5 * vPulse) * vFog);
}
