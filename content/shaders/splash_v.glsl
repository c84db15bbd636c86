// Lifts a vertex by at most 0.8, the bound demo/stageTable.cpp gives the renderer for this stage;
// a larger lift needs a larger bound there.
attribute vec2 tex1;
uniform float anim;
varying vec2 vUv;
varying float vPulse;
void main()
{
    vUv = tex1;
    vPulse = 0.5 + 0.5 * sin(anim * 3.0 + gl_Vertex.x * 0.7 + gl_Vertex.z * 0.9);
    vec4 p = gl_Vertex;
    p.y += vPulse * 0.8;
    vec4 eye = gl_ModelViewMatrix * p;
    finishVertex(eye, 0.012);
}
