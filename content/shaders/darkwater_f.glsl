uniform sampler2D ripples;
uniform float anim;
varying vec2 vRipple;
varying vec4 vScreen;
varying vec3 vView;
void main()
{
    vec3 a = texture2D(ripples, vRipple + vec2(0.02, 0.013) * anim).xyz * 2.0 - 1.0;
    vec3 b = texture2D(ripples, vRipple * 3.1 - vec2(0.017, -0.02) * anim).xyz * 2.0 - 1.0;
    vec3 n = normalize(vec3(a.x + b.x, 2.5, a.y + b.y));
    vec3 v = normalize(vView);
    vec3 r = reflect(v, n);
    float facing = clamp(-v.y, 0.0, 1.0);
    float sheen = pow(max(dot(r, normalize(vec3(0.0, 0.25, -1.0))), 0.0), 24.0);
    vec3 sky = mix(vec3(0.1, 0.06, 0.1), vec3(0.01, 0.02, 0.05), clamp(r.y * 3.0, 0.0, 1.0));
    vec3 c = sky * (0.4 + 0.6 * pow(1.0 - facing, 3.0)) + kLantern * sheen * 0.5;
    gl_FragColor = vec4(fogged(c), 1.0);
}
