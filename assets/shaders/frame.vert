// The scaled 3D frame stretched over the window: two triangles of one rectangle, sampled
// once per window pixel (cheaper than a framebuffer blit on a software renderer).
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
