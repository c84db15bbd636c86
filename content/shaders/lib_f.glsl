#version 120
varying float vFog;
const vec3 kFogColour = vec3(0.02, 0.03, 0.065);
const vec3 kMoon = vec3(-0.45, 0.74, 0.5);
const vec3 kLantern = vec3(1.0, 0.66, 0.3);
vec3 fogged(vec3 c)
{
    return mix(kFogColour, c, clamp(vFog, 0.0, 1.0));
}
