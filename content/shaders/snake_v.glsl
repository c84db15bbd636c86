// The renderer follows this stage on the CPU: its model is snakeStagePositions (demo/snakeStage.cpp),
// entered for this module in demo/stageTable.cpp. Change the two together.
attribute vec3 normals;
attribute vec2 displace;
uniform float fromSeed;
uniform float toSeed;
uniform float seedT;
varying float vLight;
varying float vHeat;
void main()
{
    float seed = mix(fromSeed, toSeed, clamp(seedT, 0.0, 1.0));
    float w = sin(displace.y * 0.021 + seed * 3.0) * cos(displace.x * 0.029 - seed);
    float lift = max(w, 0.0);
    vec4 p = vec4(gl_Vertex.xyz * vec3(8.0, 8.0 + 60.0 * lift, 8.0), 1.0);
    p.xz += displace;
    p.y += 80.0 * w;
    vHeat = 0.5 + 0.5 * w;
    vLight = 0.35 + 0.65 * max(dot(normalize(normals), kMoon), 0.0);
    vec4 eye = gl_ModelViewMatrix * p;
    finishVertex(eye, 0.00008);
}
