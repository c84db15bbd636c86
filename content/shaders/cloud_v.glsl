uniform float anim;
varying float vTwinkle;
void main()
{
    float a = anim * 400.0 + gl_Vertex.y * 0.002;
    vec4 p = gl_Vertex;
    p.xz = mat2(cos(a), sin(a), -sin(a), cos(a)) * p.xz;
    vTwinkle = 0.6 + 0.4 * sin(gl_Vertex.x * 0.31 + gl_Vertex.z * 0.17 + anim * 9000.0);
    vec4 eye = gl_ModelViewMatrix * p;
    finishVertex(eye, 0.00004);
}
