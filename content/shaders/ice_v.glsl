attribute vec3 normals;
uniform vec3 spherePos;
varying vec3 vNormal;
varying vec3 vView;
varying float vPush;
void main()
{
    vec4 p = gl_Vertex;
    vec3 away = p.xyz - spherePos;
    float d = length(away);
    vPush = clamp(1.0 - d / 180.0, 0.0, 1.0);
    p.xyz += away / max(d, 1.0) * vPush * 60.0;
    vec4 eye = gl_ModelViewMatrix * p;
    vNormal = normalize((qvrCamInverse * vec4(gl_NormalMatrix * normalize(normals), 0.0)).xyz);
    vView = normalize(worldOf(eye) - qvrCamPos);
    finishVertex(eye, 0.00004);
}
