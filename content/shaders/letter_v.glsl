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
    vec3 n = normalize(gl_NormalMatrix * normalize(normals));
    vLight = 0.45 + 0.55 * abs(n.z);
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    finishVertex(eye, 0.008);
}
