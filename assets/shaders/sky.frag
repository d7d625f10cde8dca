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
uniform sampler2D uSkyline;   // round the horizon: the hills' height over 0.1 (r), the fields' pattern (g)
out vec4 fragColor;
void main() {
    if (uSolid == 1) { fragColor = vec4(uSolidColor, 1.0); return; }
    vec3 d = normalize(vDir);
    // Distant hills with a tree line along their tops close the view all round; below the
    // skyline lies the far land, patched with fields and woods, hazier towards the top.
    // The skyline's shape round the compass is worked out once, into a table read here.
    float a = atan(d.x, d.z);
    vec2 line = texture(uSkyline, vec2(a * 0.15915494 + 0.5, 0.5)).rg;
    float skyline = line.r * 0.1;
    // The sun's glow and disc by repeated squaring: cheaper than pow on a software renderer.
    float s = max(dot(d, uSunDir), 0.0);
    float s4 = s * s; s4 *= s4;
    float s16 = s4 * s4; s16 *= s16;
    float s256 = s16 * s16; s256 *= s256; s256 *= s256;
    vec3 c;
    if (d.y < skyline) {
        float patches = 0.93 + 0.07 * (line.g * 2.0 - 1.0) * sin(a * 23.0 + d.y * 140.0);
        float up = clamp(d.y / skyline, 0.0, 1.0);
        c = mix(uGround * patches, mix(uGround, uHorizon, 0.3), up * up) + uSunColor * (s16 * 0.06);
    } else {
        c = mix(uHorizon, uZenith, sqrt(max(d.y, 0.0)));
        c += uSunColor * (s256 * 0.8 + s16 * 0.12);
    }
    if (uFog == 1) c = mix(uFogColor, c, clamp(abs(d.y) * 6.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
