uniform sampler2D facade;
uniform sampler2D ramp;
uniform float anim;
varying vec2 vUv;
varying float vLight;
varying float vRise;
void main()
{
    vec3 wall = texture2D(facade, vUv).rgb;
    float windows = smoothstep(0.3, 0.6, wall.r - wall.b);
    vec3 tint = texture2D(ramp, vec2(0.2 + 0.45 * vRise, 0.5)).rgb;
    float flicker = 0.85 + 0.15 * sin(anim * 40.0 + vUv.y * 7.0);
    vec3 c = (0.25 + wall) * tint * vLight * 0.55 + windows * kLantern * flicker * 1.2;
    gl_FragColor = vec4(fogged(c), 1.0);
}
