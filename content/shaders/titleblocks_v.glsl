attribute vec3 normals;
attribute vec2 texCoord1;
attribute vec3 displace;
uniform float blowup;
varying vec2 vUv;
varying float vLight;
void main()
{
    vUv = texCoord1;
    float spin = fract(sin(dot(displace, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    vec3 spread = normalize(displace - vec3(1400.0, 1500.0, 0.0) + vec3(0.0, 1.0, 0.0));
    vec4 p = vec4(gl_Vertex.xyz + displace + spread * blowup * (0.5 + spin) * 6.0, 1.0);
    p.y += blowup * blowup * 0.004 * (spin - 0.3);
    vLight = 0.35 + 0.65 * max(dot(normalize(normals), kMoon), 0.0);
    vec4 eye = gl_ModelViewMatrix * p;
    finishVertex(eye, 0.00004);
}
