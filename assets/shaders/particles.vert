// Snow and rain: points placed and moved from their index and the time alone, in a box that
// wraps around the eye, so they cost no buffer upload.
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uTime;
uniform float uFall;
uniform float uSize;
uniform float uViewHeight;
float Hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    float i = float(gl_VertexID);
    vec3 box = vec3(60.0, 30.0, 60.0);
    vec3 p = vec3(Hash(i * 1.7), Hash(i * 3.1 + 1.0), Hash(i * 5.3 + 2.0)) * box;
    p.y = mod(p.y - uTime * uFall * (0.8 + 0.4 * Hash(i)), box.y);
    p.x += sin(uTime * 0.7 + i) * 0.6;
    vec3 world = vec3(mod(p.x - uEye.x, box.x) + uEye.x - box.x * 0.5,
                      p.y + uEye.y - box.y * 0.4,
                      mod(p.z - uEye.z, box.z) + uEye.z - box.z * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
    gl_PointSize = clamp(uSize * uViewHeight / max(gl_Position.w, 0.5), 1.0, 6.0);
}
