uniform sampler2D reflection;
uniform sampler2D ripples;
uniform float anim;
varying vec2 vRipple;
varying vec4 vScreen;
varying vec3 vView;
void main()
{
    vec2 a = texture2D(ripples, vRipple + vec2(0.05, 0.03) * anim).xy * 2.0 - 1.0;
    vec2 b = texture2D(ripples, vRipple * 2.7 - vec2(0.04, -0.06) * anim).xy * 2.0 - 1.0;
    vec2 bend = (a + b) * 0.012;
    vec2 s = vScreen.xy / vScreen.w * 0.5 + 0.5;
    vec3 mirror = texture2D(reflection, vec2(s.x, s.y) + bend).rgb;
    float facing = clamp(-normalize(vView).y, 0.0, 1.0);
    float fresnel = 0.3 + 0.7 * pow(1.0 - facing, 4.0);
    vec3 deep = vec3(0.012, 0.03, 0.05) + vec3(0.0, 0.02, 0.03) * (a.x + b.y);
    gl_FragColor = vec4(fogged(mix(deep, mirror * 0.9, fresnel)), 1.0);
}
