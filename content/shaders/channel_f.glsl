uniform sampler2D ripples;
uniform float anim;
varying vec2 vUv;
varying float vLight;
void main()
{
    vec3 a = texture2D(ripples, vec2(vUv.x * 2.0, vUv.y * 180.0 - anim * 0.02)).xyz;
    vec3 b = texture2D(ripples, vec2(vUv.x * 3.0 + 0.3, vUv.y * 260.0 - anim * 0.035)).xyz;
    float glint = pow(max(a.x * b.y, 0.0), 6.0);
    vec3 c = vec3(0.02, 0.12, 0.16) + vec3(0.3, 0.7, 0.8) * glint * 2.0;
    gl_FragColor = vec4(fogged(c), 0.85);
}
