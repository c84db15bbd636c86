// Still: every vertex stays where the matrices put it, and demo/stageTable.cpp says so to the
// renderer, which leaves out triangles of this stage's meshes that cannot show. Moving vertices
// here means taking it off that list.
attribute vec3 normals;
attribute vec2 texCoord1;
uniform float anim;
varying vec2 vUv;
varying float vGrowth;
varying float vLight;
void main()
{
    vec3 outward = -normalize(normals);
    vUv = texCoord1;
    vGrowth = anim;
    vLight = 0.3 + 0.7 * max(dot(outward, kMoon), 0.0);
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    finishVertex(eye, 0.00006);
}
