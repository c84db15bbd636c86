attribute vec3 normals;
attribute vec2 texCoord1;
varying vec3 vNormal;
varying vec2 vUv;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vNormal = normalize((qvrCamInverse * vec4(gl_NormalMatrix * normals, 0.0)).xyz);
    vUv = texCoord1;
    finishVertex(eye, 0.00002);
}
