#version 120
uniform mat4 qvrCamInverse;
uniform vec3 qvrCamPos;
varying float vFog;
const vec3 kMoon = vec3(-0.45, 0.74, 0.5);
vec3 worldOf(vec4 eye)
{
    return (qvrCamInverse * eye).xyz;
}
float fogOf(vec4 eye, float density)
{
    return exp(-length(eye.xyz) * density);
}
// The end of every stage: the fog of the eye-space position, then the projection. It moves no
// vertex: demo/stageTable.cpp counts on that for every stage that calls it.
void finishVertex(vec4 eye, float fogDensity)
{
    vFog = fogOf(eye, fogDensity);
    gl_Position = gl_ProjectionMatrix * eye;
}
