attribute vec2 tex1;
varying vec2 vUv;
void main()
{
    vUv = tex1;
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    finishVertex(eye, 0.012);
}
