// One rectangle over the whole target, made from the vertex number alone: the passes that read
// the 3D frame back pixel for pixel (the edge smoothing).
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
