uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec2 c = gl_PointCoord * 2.0 - 1.0;
    float a = 1.0 - dot(c, c);
    if (a <= 0.0) discard;
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
