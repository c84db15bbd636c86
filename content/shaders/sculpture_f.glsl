uniform sampler2D ramp;
varying vec3 vNormal;
varying vec3 vView;
varying float vBand;
void main()
{
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, kMoon), 0.0);
    float gloss = pow(max(dot(reflect(vView, n), kMoon), 0.0), 40.0);
    float rim = pow(1.0 - abs(dot(n, -vView)), 3.0);
    vec3 base = texture2D(ramp, vec2(0.35 + 0.3 * vBand, 0.5)).rgb;
    vec3 c = base * (0.15 + 0.85 * diffuse) + vec3(1.0, 0.95, 0.9) * gloss + vec3(0.3, 0.6, 0.9) * rim * 0.6;
    gl_FragColor = vec4(fogged(c), 1.0);
}
