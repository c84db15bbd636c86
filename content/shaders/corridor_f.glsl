uniform sampler2D stone;
uniform sampler2D ramp;
uniform float anim2;
varying vec2 vUv;
varying float vLight;
void main()
{
    vec3 grain = texture2D(stone, vec2(vUv.x * 2.0, vUv.y * 300.0)).rgb;
    float ring = pow(max(cos(vUv.y * 6.2831853 * 90.0), 0.0), 30.0);
    float strip = smoothstep(0.55, 0.6, vUv.x) * smoothstep(0.68, 0.63, vUv.x);
    vec3 wall = texture2D(ramp, vec2(0.15 + 0.3 * grain.g, 0.5)).rgb * vLight;
    vec3 c = wall * 0.6 + kLantern * (ring * 1.4 + strip * (0.5 + 0.5 * sin(vUv.y * 400.0 - anim2 * 2000.0)));
    gl_FragColor = vec4(fogged(c), 1.0);
}
