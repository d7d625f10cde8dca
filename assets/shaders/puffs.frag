in float vAlpha;
uniform vec3 uColor;   // the particle's colour in this light
out vec4 fragColor;
void main() {
    vec2 c = gl_PointCoord * 2.0 - 1.0;
    float r = 1.0 - dot(c, c);
    if (r <= 0.0) discard;
    // Thick in the middle, soft at the rim: a round cloud, not a disc.
    fragColor = vec4(uColor, vAlpha * r * r);
}
