in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;      // the far land: distant hills, the colour the ground hazes into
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
    // Distant hills with a tree line along their tops close the view all round; below the
    // skyline lies the far land, patched with fields and woods, hazier towards the top.
    float a = atan(d.x, d.z);
    float ridge = 0.034 + 0.016 * sin(3.0 * a + 1.3) + 0.010 * sin(7.0 * a + 0.4) + 0.005 * sin(13.0 * a + 2.1);
    float trees = 0.006 * abs(sin(a * 150.0)) * (0.6 + 0.4 * sin(a * 23.0 + 0.7));
    float skyline = ridge + trees;
    // The sun's glow and disc by repeated squaring: cheaper than pow on a software renderer.
    float s = max(dot(d, uSunDir), 0.0);
    float s4 = s * s; s4 *= s4;
    float s16 = s4 * s4; s16 *= s16;
    float s256 = s16 * s16; s256 *= s256; s256 *= s256;
    vec3 c;
    if (d.y < skyline) {
        float patches = 0.93 + 0.07 * sin(a * 57.0 + 0.5) * sin(a * 23.0 + d.y * 140.0);
        float up = clamp(d.y / skyline, 0.0, 1.0);
        c = mix(uGround * patches, mix(uGround, uHorizon, 0.3), up * up) + uSunColor * (s16 * 0.06);
    } else {
        c = mix(uHorizon, uZenith, sqrt(max(d.y, 0.0)));
        c += uSunColor * (s256 * 0.8 + s16 * 0.12);
    }
    if (uFog == 1) c = mix(uFogColor, c, clamp(abs(d.y) * 6.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
