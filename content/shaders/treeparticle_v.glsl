uniform float anim;
uniform vec3 spherePos;
varying float vTwinkle;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 world = worldOf(eye);
    float near = clamp(1.0 - length(world - spherePos) / 260.0, 0.0, 1.0);
    vTwinkle = 0.3 + 0.3 * sin(anim * 0.02 + gl_Vertex.x * 0.1 + gl_Vertex.y * 0.07) + near * 1.2;
    finishVertex(eye, 0.00004);
}
