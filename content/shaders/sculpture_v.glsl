// The renderer follows this stage on the CPU: its model is sculptureStagePositions
// (demo/sculptureStage.cpp), entered for this module in demo/stageTable.cpp. Change the two together.
attribute vec3 normals;
uniform float anim;
uniform vec3 posOff;
varying vec3 vNormal;
varying vec3 vView;
varying float vBand;
void main()
{
    vec3 n = normalize(normals);
    float ripple = sin(gl_Vertex.y * 0.025 + anim) * cos(gl_Vertex.x * 0.02 - anim * 0.7 + posOff.y * 0.001);
    vec4 eye = gl_ModelViewMatrix * vec4(gl_Vertex.xyz + n * ripple * 18.0, 1.0);
    vNormal = normalize((qvrCamInverse * vec4(gl_NormalMatrix * n, 0.0)).xyz);
    vView = normalize(worldOf(eye) - qvrCamPos);
    vBand = ripple;
    finishVertex(eye, 0.00004);
}
