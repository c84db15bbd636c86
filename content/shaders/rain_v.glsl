attribute vec2 tex1;
uniform float anim;
varying vec2 vUv;
varying vec4 vScreen;
void main()
{
    vUv = tex1;
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    finishVertex(eye, 0.0001);
    vScreen = gl_Position;
}
