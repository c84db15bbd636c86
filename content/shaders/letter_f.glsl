uniform sampler2D surface;
varying vec2 vUv;
varying float vLight;
void main()
{
    vec3 metal = texture2D(surface, vUv).rgb;
    gl_FragColor = vec4(fogged(mix(metal * 0.6, kLantern, 0.35) * vLight), 1.0);
}
