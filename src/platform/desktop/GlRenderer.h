#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/core/Math.h"
#include "platform/desktop/GlFrameTarget.h"
#include "platform/desktop/GlMath.h"
#include "platform/desktop/GlMeshCache.h"
#include "platform/desktop/GlRenderTarget.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/GlShadowMap.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/ShaderLibrary.h"
#include "platform/desktop/UiTiles.h"

namespace hw {

class Camera;
class Engine;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class SceneObject;
class Terrain;
class Texture;

// Draws the 3D scene with OpenGL 3.3 core: every enabled camera in ascending depth into its
// viewport, the sky, meshes (instanced per mesh, sub-mesh and material), the terrain with its
// two blended ground layers, water, the sun and point lights, fog or the sky's haze, weather
// particles and, at the high quality levels, the sun's shadows. Meshes and textures live in
// their caches (GlMeshCache, GlTextureCache), the frame's target and its way onto the window
// in GlFrameTarget, the shaders' text in ShaderLibrary.
class GlRenderer {
public:
    // What the last frame drew, for the render benchmark and the log.
    struct Stats {
        int cameras = 0;
        int objects = 0;  // mesh renderers drawn, over all cameras
        int drawCalls = 0;
        long triangles = 0;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Reads the shaders from `shaderDir`, compiles them and makes the fallback textures on the
    // current GL context; false with the reason (a shader's file, line and driver message).
    bool Init(const std::string& shaderDir, std::string& error);
    // Frees every GL object (the context must still be current).
    void Shutdown();
    // Draws the scene into the window's framebuffer of `width` x `height` pixels, with the UI
    // layer `overlay` (a texture of the window's size, its colours weighted by their cover; 0
    // for none) laid over the tiles of `tiles` it covers (over all the window without tiles).
    void Render(Engine& engine, int width, int height, unsigned int overlay = 0, const UiTiles* tiles = nullptr);
    const Stats& stats() const { return frameStats; }

    // Where the last frame's 3D went, pass by pass, in milliseconds, for the render benchmark:
    // with `timePasses` on, each pass is waited for before the next starts (slower frames, but
    // each figure is that pass's own).
    struct PassTimes {
        double shadow = 0;     // the sun's shadow map
        double props = 0;      // the opaque meshes
        double terrain = 0;    // the ground
        double sky = 0;        // the sky behind them
        double clear = 0;      // the target's clear
        double blended = 0;    // water and other see-through surfaces
        double particles = 0;  // weather and puffs
        double smooth = 0;     // the edge smoothing
        double compose = 0;    // the 3D stretched over the window, the UI laid over it
    };
    bool timePasses = false;
    // Times the sun's shadow map drew the still world (the rest of the frames drew only what
    // moves over a copy of it), for the render benchmark.
    long shadowStillDraws() const { return shadowMap.stillDraws(); }
    // Draws the still world into the shadow map afresh next frame, over the same ground: that
    // frame must be the one the kept map gives.
    void RedrawShadows() { shadowMap.Redraw(); }
    // Whether the last frame looked its shadows up in the sun's shadow map.
    bool shadowsDrawn() const { return shadowsThisFrame; }
    const PassTimes& passTimes() const { return frameTimes; }

private:
    struct DrawItem {
        const Material* material = nullptr;
        GlMesh* mesh = nullptr;
        int first = 0, count = 0;  // the indices drawn: one sub-mesh, or all of them
        Mat4 model;
        float distance = 0;
        bool castShadows = true;
        bool transparent = false;
    };
    struct TerrainItem {
        Terrain* terrain = nullptr;
        Vec3 origin;
    };
    struct LightItem {
        const Light* light = nullptr;
        Vec3 position;
        Vec3 forward;
        Quat rotation;
    };
    struct ParticleItem {
        const ParticleSystem* system = nullptr;
        Vec3 position;
    };
    struct Renderable {
        MeshRenderer* renderer = nullptr;
        GlMesh* mesh = nullptr;
        Mat4 model;
        Vec3 center;  // world centre of the mesh's bounds
        float radius = 0;
        int layer = 0;
    };
    struct Frustum {
        float planes[6][4];
        bool Sees(Vec3 c, float r) const;
    };

    void Gather(Engine& engine);
    void GatherObject(SceneObject& o, Vec3 pos, Quat rot, Vec3 scale);
    void ApplyQuality(const RenderSettings& settings, int width, int height);
    // Lets the drawing of the passes so far start (a software renderer's threads).
    void HandOver() const;
    // With `timePasses`, waits for the passes so far and adds the time since the last mark to
    // `slot` of this frame's times.
    void EndPass(double PassTimes::*slot);
    void DrawCamera(Engine& engine, const Camera& camera, Vec3 eye, Quat rot, int width, int height);
    // `right` and `up` reach the screen's edges from `forward` at unit distance.
    void DrawSky(const RenderSettings& settings, Vec3 forward, Vec3 right, Vec3 up, const Color* solid);
    void DrawBatches(GlShader& shader, std::vector<DrawItem>& items, bool depthOnly);
    // The ground chunks inside the frustum and nearer than `reach`.
    void DrawTerrains(const Frustum& frustum, Vec3 eye, float reach);
    // Weather around the eye, then the puffs (spray, exhaust, splashes): one draw a system.
    // `pixelsPerMetre` is a metre's size in pixels at unit distance.
    void DrawParticles(const RenderSettings& settings, const Mat4& viewProj, Vec3 eye, float height,
                       float pixelsPerMetre);
    void DrawPuffs(const RenderSettings& settings, const Mat4& viewProj, float pixelsPerMetre);
    void RenderShadowMap(const LightItem& sun, Vec3 eye, Vec3 forward, float distance);
    void SetLighting(GlShader& shader, const RenderSettings& settings, Vec3 eye);
    void BindMaterial(GlShader& shader, const Material* material);
    // The window's last pass: the 3D's texture `frame` (0 when the 3D is on the window already)
    // stretched over the window, the UI layer `overlay` laid over the tiles it covers.
    void ComposeWindow(GLuint frame, unsigned int overlay, const UiTiles* tiles, int width, int height, bool blocky);

    bool ready = false;
    // The lit program of a surface (0 lit, 1 unlit, 2 terrain) for this pass's shadows and
    // fog, made on first use, with this pass's view, lights and fog set.
    GlShader& UseLit(int mode);
    static int ModeOf(const Material* m);

    struct LitVariant {
        std::unique_ptr<GlShader> shader;
        unsigned pass = 0;  // the camera pass whose uniforms it holds
    };
    std::unordered_map<int, LitVariant> litVariants;
    GlShader* currentLit = nullptr;
    unsigned pass = 0;
    Mat4 passViewProj;
    Vec3 passEye;
    const RenderSettings* passSettings = nullptr;
    int passFogMode = 0;               // 0 none, else a FogMode
    Vec3 passFogColor, passFogParams;  // density, start, end
    ShaderLibrary shaders;
    GlShader sky, depth, particles, puffs, present, presentOverlay, edges;
    GLuint emptyVao = 0, instanceVbo = 0;
    GLuint puffVao = 0, puffVbo = 0;
    GLuint rectVao = 0, rectVbo = 0;
    std::vector<float> rectData;  // the window pass's runs of tiles: two triangles each, in pixels
    std::vector<float> puffData;  // x, y, z, size, alpha of each puff of one system
    GlShadowMap shadowMap;        // the sun's
    GLuint dummyShadow = 0;
    GLuint skylineTexture = 0;  // the far hills' skyline round the compass
    GlFrameTarget target;
    GlMeshCache meshCache;
    GlTextureCache textureCache;
    int maxSamples = 0;
    float maxAnisotropy = 1;  // 1 when the driver has no anisotropic filtering
    // On a software renderer the 3D is drawn at a fraction of the window's size and scaled up
    // (the UI stays sharp over it): pixels are what such a renderer pays for.
    bool softwareGl = false;
    float renderScale = 1;
    unsigned appliedQualityRevision = ~0u;
    int qualityLevel = -1;
    int shadowMode = 0;  // 0 none, 1 hard, 2 soft
    float shadowDistance = 0;
    float distanceScale = 1;  // of the layers' own cull distances at this quality level
    float propReach = 1e9f;   // how far small meshes are drawn at this quality level
    bool shadowsThisFrame = false;
    float shadowStrength = 1;

    std::unordered_set<std::string> warned;  // surface programs that did not compile, logged once
    Engine* engine = nullptr;
    unsigned frame = 0;
    float time = 0;

    // This frame's scene, gathered once for all cameras.
    std::vector<Camera*> cameras;
    std::vector<std::pair<Vec3, Quat>> cameraPoses;
    std::vector<Renderable> renderables;
    std::vector<TerrainItem> terrains;
    std::vector<LightItem> lights;
    std::vector<ParticleItem> particleSystems;
    std::vector<DrawItem> opaque, transparent, shadowCasters, shadowBatch;
    std::vector<GlShadowMap::Caster> shadowCasterBounds;  // shadowCasters' objects and bounds
    std::vector<float> instanceData;
    Stats frameStats;
    PassTimes frameTimes;
    double passMark = 0;  // ms on the steady clock at the last pass's end
};

}  // namespace hw
