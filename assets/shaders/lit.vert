// Lit surfaces: meshes and the terrain (MODE 0 lit, 1 unlit, 2 terrain blending two ground
// layers by the alpha map, 3 water; SHADOW 0 none, 1 hard, 2 soft; FOG 0 none, 1 linear,
// 2 exp, 3 exp2). The renderer puts the version and these defines before the file's first line.
// Both stages are compiled once per variant: a software renderer runs both sides of every
// branch, so what a surface does not need must not be in its program at all. The light is
// worked out per vertex (the low-poly faces are flat, so it is the same light as per pixel);
// so is the fog (it changes slowly with distance, and the ground's cells are a few metres);
// only the shadow, which changes across a face, is looked up per pixel.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uShadowBias;   // world units along the normal at a grazing sun, map depth towards the sun
uniform vec4 uTexST;        // scale xy, offset zw
uniform vec4 uTerrainTile;  // world units per repeat of layer 0 (xy) and layer 1 (zw)
uniform vec4 uTerrainRect;  // origin xz, size xz
uniform sampler2D uAlpha;
uniform vec3 uAmbient;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];  // xyz, range
uniform vec3 uPointColor[4];
uniform vec3 uEye;
uniform vec3 uFogParams;    // density, start, end
out vec2 vUv;
out vec2 vUv2;
out vec2 vWeights;
out vec3 vLight;            // ambient and point lights, and the sun when nothing shadows it
out vec3 vSun;              // the sun's share a shadow can take away
out vec3 vShadowPos;        // in the shadow map, the depth already biased
out vec3 vFromEye;
out float vFog;             // the share of the surface's colour left through the fog
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vFromEye = world.xyz - uEye;
#if MODE == 2
    vUv = world.xz / uTerrainTile.xy;
    vUv2 = world.xz / uTerrainTile.zw;
    vWeights = textureLod(uAlpha, (world.xz - uTerrainRect.xy) / uTerrainRect.zw, 0.0).rg;
#elif MODE == 3
    vUv = world.xz;   // the ripples run in metres, whatever the surface's size
    vUv2 = aNormal.y > 0.5 ? aUv : vec2(0.0);   // across the top, 0 to 1: its shores; the sides are not seen
    vWeights = vec2(0.0);
#else
    vUv = aUv * uTexST.xy + uTexST.zw;
    vUv2 = vec2(0.0);
    vWeights = vec2(0.0);
#endif
#if MODE == 1
    vLight = vec3(1.0);
    vSun = vec3(0.0);
    vShadowPos = vec3(0.0);
#else
    // The inverse transpose of turn-and-scale is the turn over the scale: M * S^-2.
    mat3 m = mat3(aModel);
    vec3 n = normalize(m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]))));
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 light = uAmbient;
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - world.xyz;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fall * fall;
    }
#if SHADOW == 0
    vLight = light + uSunColor * sun;
    vSun = vec3(0.0);
    vShadowPos = vec3(0.0);
#else
    vLight = light;
    vSun = uSunColor * sun;
    // Looked up from a point pushed off the surface along its normal, further the more the
    // surface leans away from the sun (where one texel of the map spans the most depth), and a
    // little nearer the sun: a lit face never shadows itself in stripes. Exact per vertex on
    // flat faces.
    vec3 lifted = world.xyz + n * (uShadowBias.x * (1.0 - sun));
    vec4 s = uLightViewProj * vec4(lifted, 1.0);   // an orthographic light: w is 1
    vShadowPos = s.xyz * 0.5 + 0.5;
    vShadowPos.z -= uShadowBias.y;
#endif
#endif
#if FOG != 0
    float d = length(vFromEye);
#if FOG == 1
    vFog = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
#elif FOG == 2
    vFog = exp(-uFogParams.x * d);
#elif FOG == 3
    vFog = exp(-(uFogParams.x * d) * (uFogParams.x * d));
#else
    // A sky's haze: thickening with distance and whole by the far plane (uFogParams.z), so the
    // land fades into the far land the sky draws instead of ending at an edge.
    float k = uFogParams.x * d;
    vFog = exp(-k * k) * clamp((uFogParams.z - d) / (0.3 * uFogParams.z), 0.0, 1.0);
#endif
#else
    vFog = 1.0;
#endif
    gl_Position = uViewProj * world;
}
