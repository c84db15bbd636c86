uniform sampler2D ramp;
varying vec3 vNormal;
varying vec3 vView;
varying float vPush;
void main()
{
    vec3 n = normalize(vNormal);
    float edge = pow(1.0 - abs(dot(n, -vView)), 2.0);
    float gloss = pow(max(dot(reflect(vView, n), kMoon), 0.0), 30.0);
    vec3 body = texture2D(ramp, vec2(0.4 + 0.5 * edge, 0.5)).rgb;
    vec3 c = body * (0.35 + 0.65 * edge) + vec3(gloss) + vec3(0.5, 0.8, 1.0) * vPush;
    gl_FragColor = vec4(fogged(c), 0.55 + 0.45 * edge);
}
