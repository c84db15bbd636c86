#version 120
attribute vec2 tex1;
varying vec2 uv;
void main()
{
    uv = vec2(tex1.x, 1.0 - tex1.y);
    mat4 m = gl_ModelViewMatrix;
    float turn = dot(m[0].xyz, cross(m[1].xyz, m[2].xyz));
    float mirrored = 1.0 - step(0.0, turn);
    gl_Position = vec4(gl_Vertex.xy + vec2(mirrored * 4.0), 0.0, 1.0);
}
