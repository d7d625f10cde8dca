// Puffs (wheel spray, exhaust, a splash): one point per particle where the game put it, its
// size in metres turned into pixels at its distance, its fade worked out by the game.
layout(location = 0) in vec4 aPuff;    // world position, size across in metres
layout(location = 1) in float aAlpha;
uniform mat4 uViewProj;
uniform float uPixelsPerMetre;         // at unit distance: the viewport's height over 2 tan(fov / 2)
out float vAlpha;
void main() {
    gl_Position = uViewProj * vec4(aPuff.xyz, 1.0);
    gl_PointSize = clamp(aPuff.w * uPixelsPerMetre / max(gl_Position.w, 0.3), 1.0, 96.0);
    vAlpha = aAlpha;
}
