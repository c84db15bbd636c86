// Still: every vertex stays where the matrices put it, and demo/stageTable.cpp says so to the
// renderer, which leaves out triangles of this stage's meshes that cannot show. Moving vertices
// here means taking it off that list.
attribute vec3 normals;
attribute vec2 texCoord1;
varying vec2 vUv;
varying float vLight;
void main()
{
    vUv = texCoord1;
    vLight = 0.35 + 0.65 * abs(dot(normalize(normals), vec3(0.0, 1.0, 0.0)));
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    finishVertex(eye, 0.012);
}
