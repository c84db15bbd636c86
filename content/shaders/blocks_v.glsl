attribute vec3 normals;
attribute vec2 texCoord1;
attribute vec2 displace;
uniform float fromSeed;
uniform float toSeed;
uniform float seedT;
varying vec2 vUv;
varying float vLight;
varying float vRise;
void main()
{
    float seed = mix(fromSeed, toSeed, clamp(seedT, 0.0, 1.0));
    float wave = 0.5 + 0.5 * sin(seed * 2.0 + displace.x * 0.0131 + displace.y * 0.0077);
    float stretch = 0.6 + 1.8 * wave;
    vec4 p = gl_Vertex;
    p.y = (p.y + 300.0) * stretch - 30.0;
    p.xz += displace;
    vUv = vec2(texCoord1.x * 2.0, (1.0 - texCoord1.y) * stretch * 3.0);
    vRise = wave;
    vLight = 0.3 + 0.7 * max(dot(normalize(normals), kMoon), 0.0);
    vec4 eye = gl_ModelViewMatrix * p;
    finishVertex(eye, 0.00007);
}
