uniform sampler2D glyphs;
uniform sampler2D ramp;
uniform float anim;
varying vec2 vUv;
flat varying float vOrder;
varying float vLight;
void main()
{
    // The block's place in the growth.
    float order = vOrder;
    if (order > anim) {
        discard;
    }
    vec4 glyph = texture2D(glyphs, vec2(vUv.x, 1.0 - fract(vUv.y)));
    vec3 stone = texture2D(ramp, vec2(0.2 + 0.5 * fract(order * 0.013), 0.5)).rgb * vLight;
    float fresh = exp(-(anim - order) * 0.08);
    vec3 c = mix(stone, kLantern * 1.4, glyph.a * glyph.r) + kLantern * fresh * 0.8;
    gl_FragColor = vec4(fogged(c), 1.0);
}
