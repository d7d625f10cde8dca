in vec2 vUv;
in vec2 vUv2;
in vec2 vWeights;
in vec3 vLight;
in vec3 vSun;
in vec3 vShadowPos;
in vec3 vFromEye;
in float vFog;              // how much of the surface's own colour the fog leaves
uniform sampler2D uTex;
uniform sampler2D uTex2;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uFogColor;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uTime;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunLight;
out vec4 fragColor;

#if SHADOW != 0
float Shadow() {
    vec3 p = vShadowPos;
#if SHADOW == 1
    float lit = texture(uShadowMap, p);
#else
    // Four filtered taps apart: sixteen texels of soft edge.
    float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, p.z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, p.z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, p.z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, p.z)));
#endif
    // Outside the map's box: lit (the clamped border reads as far away).
    bool outside = p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0;
    return outside ? 1.0 : mix(1.0, lit, uShadowStrength);
}
#endif

void main() {
#if MODE == 2
    vec4 a = texture(uTex, vUv);
    vec4 b = texture(uTex2, vUv2);
    float sum = max(vWeights.r + vWeights.g, 0.001);
    vec4 base = mix(a, (a * vWeights.r + b * vWeights.g) / sum, step(0.002, vWeights.r + vWeights.g)) * uColor;
#elif MODE == 3
    // Water: two sets of ripples drifting across each other tilt the surface; seen from
    // above it shows its own colour, towards the horizon more and more of the sky, with the
    // sun's glints on the crests; it thins out towards its shores.
    vec2 p = vUv;
    vec2 g = vec2(cos(p.x * 0.9 + p.y * 0.4 + uTime * 1.3), cos(p.y * 1.1 - p.x * 0.3 + uTime * 1.1)) * 0.10 +
             vec2(cos(p.x * 2.7 - p.y * 1.9 - uTime * 2.3), cos(p.y * 3.1 + p.x * 1.3 + uTime * 1.9)) * 0.05;
    vec3 n = normalize(vec3(g.x, 1.0, g.y));
    vec3 v = normalize(-vFromEye);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float f2 = facing * facing;
    float fresnel = 0.05 + 0.95 * f2 * f2 * facing;
    vec3 r = reflect(-v, n);
    vec3 sky = mix(uSkyHorizon, uSkyZenith, clamp(r.y * 1.5, 0.0, 1.0));
    vec4 base = texture(uTex, vUv * 0.08 + g * 0.2) * uColor;
    float glint = max(dot(r, uSunDirection), 0.0);
    glint *= glint; glint *= glint; glint *= glint; glint *= glint; glint *= glint;   // to the 32nd
    vec2 edge = min(vUv2, 1.0 - vUv2);
    float shore = smoothstep(0.0, 0.2, min(edge.x, edge.y * 10.0));   // a long river: its banks, then its ends
#else
    vec4 base = texture(uTex, vUv) * uColor;
#endif
#if SHADOW == 0
    vec3 color = base.rgb * vLight;
#else
    vec3 color = base.rgb * (vLight + vSun * Shadow());
#endif
#if MODE == 3
    color = mix(color, sky, fresnel) + uSunLight * glint * 0.8;
    base.a = clamp(mix(base.a, 1.0, fresnel) + glint, 0.0, 1.0) * shore;
#endif
#if FOG != 0
    color = mix(uFogColor, color, vFog);
#endif
    fragColor = vec4(color, base.a);
}
