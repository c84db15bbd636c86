// Still: every vertex stays where the matrices put it, and demo/stageTable.cpp says so to the
// renderer, which leaves out triangles of this stage's meshes that cannot show. Moving vertices
// here means taking it off that list.
varying vec2 vRipple;
varying vec4 vScreen;
varying vec3 vView;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 world = worldOf(eye);
    vRipple = world.xz * 0.0016;
    vView = world - qvrCamPos;
    finishVertex(eye, 0.00005);
    vScreen = gl_Position;
}
