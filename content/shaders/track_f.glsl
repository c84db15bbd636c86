varying vec3 vNormal;
varying vec2 vUv;
void main()
{
    float light = 0.45 + 0.55 * abs(dot(normalize(vNormal), kMoon));
    float across = fract(vUv.x);
    float kerb = step(across, 0.333) + step(0.667, across);
    vec3 kerbColour = mix(vec3(0.85, 0.18, 0.13), vec3(0.95), step(0.5, fract(vUv.y * 60.0)));
    float centre = (1.0 - step(0.008, abs(across - 0.5))) * step(0.5, fract(vUv.y * 90.0));
    vec3 c = mix(vec3(0.3, 0.31, 0.35), kerbColour, min(kerb, 1.0));
    c = mix(c, kLantern, centre);
    gl_FragColor = vec4(fogged(c * light), 1.0);
}
