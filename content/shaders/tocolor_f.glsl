uniform float fadeToColor;
void main()
{
    gl_FragColor = vec4(0.98, 0.91, 0.76, clamp(fadeToColor, 0.0, 1.0));
}
