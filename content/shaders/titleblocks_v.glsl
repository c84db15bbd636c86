attribute vec3 normals;
attribute vec2 texCoord1;
attribute vec3 displace;
// The block's place in the growth (a whole number) and its index among the blocks.
attribute vec2 place;
uniform float blowup;
varying vec2 vUv;
flat varying float vOrder;
varying float vLight;
// The block's spin in [0, 1): an integer hash of its index, which every GPU computes alike.
float spinOf(float index)
{
    uint h = uint(index) * 747796405u + 2891336453u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    h = (h >> 22u) ^ h;
    return float(h >> 8u) / 16777216.0;
}
void main()
{
    // v less the block's place: exact, so that the glyph is read alike however a GPU
    // interpolates; the place itself goes to the fragment stage whole.
    vUv = vec2(texCoord1.x, texCoord1.y - place.x);
    vOrder = place.x;
    float spin = spinOf(place.y);
    vec3 spread = normalize(displace - vec3(1400.0, 1500.0, 0.0) + vec3(0.0, 1.0, 0.0));
    vec4 p = vec4(gl_Vertex.xyz + displace + spread * blowup * (0.5 + spin) * 6.0, 1.0);
    p.y += blowup * blowup * 0.004 * (spin - 0.3);
    vLight = 0.35 + 0.65 * max(dot(normalize(normals), kMoon), 0.0);
    vec4 eye = gl_ModelViewMatrix * p;
    finishVertex(eye, 0.00004);
}
