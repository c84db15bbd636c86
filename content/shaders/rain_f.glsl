uniform sampler2D streak;
uniform sampler2D logo;
uniform float anim2;
uniform float logoShow;
varying vec2 vUv;
varying vec4 vScreen;
void main()
{
    float s = texture2D(streak, vec2(vUv.x, vUv.y * 2.0 + anim2)).a;
    vec2 screen = vScreen.xy / vScreen.w * 0.5 + 0.5;
    vec3 title = texture2D(logo, vec2(screen.x, 1.0 - screen.y)).rgb;
    vec3 c = vec3(0.5, 0.65, 0.9) + title * logoShow * 3.0;
    gl_FragColor = vec4(c, s * 0.35 * vFog);
}
