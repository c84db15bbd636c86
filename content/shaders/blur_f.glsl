uniform sampler2D source;
varying vec2 uv;
// Five taps of a Gaussian along axis (a unit vector), the outer pairs at the texel offsets that
// let linear filtering fold nine taps into five on the 128 x 128 glow target.
vec4 blurAlong(vec2 axis)
{
    vec2 a = axis * (1.3846 / 128.0);
    vec2 b = axis * (3.2308 / 128.0);
    vec4 s = texture2D(source, uv) * 0.2270;
    s += (texture2D(source, uv + a) + texture2D(source, uv - a)) * 0.3162;
    s += (texture2D(source, uv + b) + texture2D(source, uv - b)) * 0.0703;
    return s;
}
