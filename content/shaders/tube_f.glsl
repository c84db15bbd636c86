uniform sampler2D ramp;
uniform float glow;
varying vec2 vUv;
varying float vGrowth;
varying float vLight;
void main()
{
    float ahead = vGrowth - vUv.y;
    if (ahead < 0.0) {
        discard;
    }
    float front = exp(-ahead * 0.05);
    float rings = 0.6 + 0.4 * sin(vUv.y * 0.6);
    vec3 skin = texture2D(ramp, vec2(0.3 + 0.4 * fract(vUv.y * 0.0007), 0.5)).rgb;
    vec3 c = skin * vLight * rings + kLantern * (front * 2.0 + glow);
    gl_FragColor = vec4(fogged(c), 1.0);
}
