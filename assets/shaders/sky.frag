in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uSolid;
uniform vec3 uSolidColor;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    if (uSolid == 1) { fragColor = vec4(uSolidColor, 1.0); return; }
    vec3 d = normalize(vDir);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, min(1.0, -d.y * 5.0));
    // The sun's glow and disc by repeated squaring: cheaper than pow on a software renderer.
    float s = max(dot(d, uSunDir), 0.0);
    float s4 = s * s; s4 *= s4;
    float s16 = s4 * s4; s16 *= s16;
    float s256 = s16 * s16; s256 *= s256; s256 *= s256;
    c += uSunColor * (s256 * 0.8 + s16 * 0.12);
    if (uFog == 1) c = mix(uFogColor, c, clamp(abs(d.y) * 6.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
