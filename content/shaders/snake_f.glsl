uniform float anim;
varying float vLight;
varying float vHeat;
void main()
{
    vec3 ember = mix(vec3(0.35, 0.05, 0.08), kLantern * 1.3, vHeat * vHeat);
    gl_FragColor = vec4(fogged(ember * vLight + kLantern * 0.4 * pow(vHeat, 6.0)), 1.0);
}
