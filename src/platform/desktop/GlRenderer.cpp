#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/TerrainSurface.h"
#include "platform/render/Texture.h"

namespace hw {

namespace {

constexpr int MaxPointLights = 4;
constexpr int InstanceFloats = 16;  // one model matrix per instance
constexpr float PropRadius = 20;    // bounding radius below which a mesh counts as a prop
// How thick the haze is at the far plane: exp(-k * k) of a surface's colour is left there.
constexpr float HazeAtFarPlane = 1.3f;
// The fog variant of a sky's haze: as exponential-squared fog, closing whole at the far plane.
constexpr int SkyHaze = 4;

Vec3 ToVec(Color c) { return {c.r, c.g, c.b}; }

// Towards the sun of a scene that has no directional light: high in the south-west.
Vec3 DefaultSunDirection() { return Vec3{-0.4f, 0.8f, -0.45f}.Normalized(); }

bool IsTransparent(const Material* m) {
    return m && (m->shader == "transparent" || m->shader == "water" || m->color.a < 0.999f);
}

// The sky's colour straight up and at the horizon, from the scene's sky material.
void SkyColors(const RenderSettings& settings, Vec3& zenith, Vec3& horizon) {
    zenith = {0.45f, 0.68f, 0.95f};
    horizon = {0.85f, 0.92f, 1.0f};
    if (const Material* m = settings.skybox) {
        Vec3 tint = ToVec(m->color);
        if (const Texture* t = m->mainTexture) {
            zenith = Scale(ToVec(t->tint), tint);
            horizon = Scale(ToVec(t->tint2), tint);
            if (t->pattern != "gradient") horizon = zenith * 0.5f + Vec3{0.5f, 0.5f, 0.5f};
        } else {
            zenith = tint;
            horizon = tint * 0.6f + Vec3{0.4f, 0.4f, 0.4f};
        }
    }
}

// The far land under a sky: the colour of its distant hills and tree lines, darker and greener
// than the sky at the horizon, so land and sky stay apart (a snow level's too). The ground
// hazes into it towards the far plane, so the world never ends at an edge.
Vec3 DistantLand(Vec3 horizon) { return Scale(horizon, Vec3{0.50f, 0.58f, 0.52f}) + Vec3{0.08f, 0.11f, 0.08f}; }

// The far hills' skyline round the compass, for the sky's table: the height of the ridge with
// its tree line along the top (radians above the horizon) and the fields' pattern below it
// (-1 to 1), at `a` radians from +z towards +x. Whole waves only, so the table wraps round.
Vec2 Skyline(float a) {
    const float ridge =
        0.034f + 0.016f * std::sin(3 * a + 1.3f) + 0.010f * std::sin(7 * a + 0.4f) + 0.005f * std::sin(13 * a + 2.1f);
    const float trees = 0.006f * std::fabs(std::sin(a * 150)) * (0.6f + 0.4f * std::sin(a * 23 + 0.7f));
    return {ridge + trees, std::sin(a * 57 + 0.5f)};
}

bool BuildLit(const ShaderLibrary& library, GlShader& shader, int mode, int shadows, int fog, std::string& error) {
    const std::string defines = "#define MODE " + std::to_string(mode) + "\n#define SHADOW " + std::to_string(shadows) +
                                "\n#define FOG " + std::to_string(fog) + "\n";
    return shader.Build(library.Get("lit.vert"), library.Get("lit.frag"), defines, error);
}

// A vertex array over a buffer of its own whose vertices are runs of floats: attribute i takes
// the next `sizes[i]` floats of each vertex.
void MakeFloatVertices(GLuint& vao, GLuint& vbo, std::initializer_list<int> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    int stride = 0;
    for (int n : sizes) stride += n;
    GLuint index = 0;
    size_t offset = 0;
    for (int n : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, n, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(n);
    }
    glBindVertexArray(0);
}

}  // namespace

bool GlRenderer::Frustum::Sees(Vec3 c, float r) const {
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(const std::string& shaderDir, std::string& error) {
    // Every program of the first frame's surfaces compiles now: a bad driver or a broken
    // shader file fails at start.
    passSettings = nullptr;
    if (!shaders.Load(shaderDir, error)) return false;
    for (int mode : {0, 1, 2, 3}) {
        auto shader = std::make_unique<GlShader>();
        if (!BuildLit(shaders, *shader, mode, 0, 0, error)) return false;
        litVariants[mode].shader = std::move(shader);
    }
    const auto& file = [this](std::string_view name) -> const ShaderFile& { return shaders.Get(name); };
    if (!sky.Build(file("sky.vert"), file("sky.frag"), "", error) ||
        !depth.Build(file("depth.vert"), file("depth.frag"), "", error) ||
        !particles.Build(file("particles.vert"), file("particles.frag"), "", error) ||
        !puffs.Build(file("puffs.vert"), file("puffs.frag"), "", error) ||
        !present.Build(file("rects.vert"), file("compose.frag"), "", error) ||
        !presentOverlay.Build(file("rects.vert"), file("compose.frag"), "#define OVERLAY 1\n", error) ||
        !edges.Build(file("frame.vert"), file("edges.frag"), "", error))
        return false;
    textureCache.Init();

    // The sky's skyline as a table round the compass (cheaper to read than to work out per pixel
    // on a software renderer): the ridge's height over 0.1 in red, the fields' pattern in green.
    constexpr int SkylineTexels = 2048;
    std::vector<unsigned char> skyline(SkylineTexels * 2);
    for (int i = 0; i < SkylineTexels; ++i) {
        const float a = (static_cast<float>(i) + 0.5f) / SkylineTexels * 2 * Mathf::Pi - Mathf::Pi;
        const Vec2 v = Skyline(a);
        skyline[i * 2] = static_cast<unsigned char>(std::lround(std::clamp(v.x / 0.1f, 0.0f, 1.0f) * 255));
        skyline[i * 2 + 1] = static_cast<unsigned char>(std::lround(std::clamp(v.y * 0.5f + 0.5f, 0.0f, 1.0f) * 255));
    }
    glGenTextures(1, &skylineTexture);
    glBindTexture(GL_TEXTURE_2D, skylineTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, SkylineTexels, 1, 0, GL_RG, GL_UNSIGNED_BYTE, skyline.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // A shadow sampler must always see a depth texture, even with shadows off.
    const float one = 1;
    glGenTextures(1, &dummyShadow);
    glBindTexture(GL_TEXTURE_2D, dummyShadow);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    MakeFloatVertices(puffVao, puffVbo, {4, 1});  // x, y, z, size; alpha
    MakeFloatVertices(rectVao, rectVbo, {2});     // a corner in window pixels
    meshCache.Init(instanceVbo);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i)
        if (const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            name && (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
                     std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    if (const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
        softwareGl = std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software");
    ready = true;
    return true;
}

void GlRenderer::Shutdown() {
    if (!ready) return;
    litVariants.clear();
    currentLit = nullptr;
    meshCache.Shutdown();
    textureCache.Shutdown();
    glDeleteTextures(1, &dummyShadow);
    glDeleteTextures(1, &skylineTexture);
    shadowMap.Free();
    target.Free();
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &puffVao);
    glDeleteBuffers(1, &puffVbo);
    glDeleteVertexArrays(1, &rectVao);
    glDeleteBuffers(1, &rectVbo);
    ready = false;
}

// --- Quality ---

void GlRenderer::ApplyQuality(const RenderSettings& settings, int width, int height) {
    const QualityLevel& q = settings.quality();
    if (settings.qualityRevision != appliedQualityRevision || settings.qualityLevel != qualityLevel) {
        appliedQualityRevision = settings.qualityRevision;
        qualityLevel = std::clamp(settings.qualityLevel, 0, RenderSettings::QualityLevelCount - 1);
        // The sun's shadow map is drawn only at the levels that allow soft shadows (it is the
        // single most expensive pass on a software renderer), and drawn soft there: four
        // filtered look-ups, so an edge fades over three texels instead of stepping along them.
        shadowMode = q.shadows >= 2 ? 2 : 0;
        shadowDistance = std::max(q.shadowDistance, 10.0f);
        // Props thin out towards the low levels; the level's ground and roads stay.
        distanceScale = std::clamp(0.4f + 0.4f * q.lodBias, 0.5f, 1.0f);
        static constexpr float PropReach[RenderSettings::QualityLevelCount] = {110, 150, 200, 300, 1e9f, 1e9f};
        propReach = PropReach[qualityLevel];
        // Trilinear filtering with anisotropy where the driver has it. A software renderer pays
        // for every read: there the levels below the top one read the nearest mip level only
        // (trilinear is twice the reads) and none has anisotropic filtering (it costs more than
        // the rest of the frame together).
        const bool top = qualityLevel >= RenderSettings::QualityLevelCount - 1;
        const float anisotropy = softwareGl ? 1.0f
                                            : std::min(maxAnisotropy, qualityLevel >= 4   ? 8.0f
                                                                      : qualityLevel >= 2 ? 4.0f
                                                                                          : 1.0f);
        textureCache.SetFiltering(!softwareGl || top, anisotropy);
        int size = qualityLevel >= 5 ? 2048 : 1024;
        if (shadowMode && size != shadowMap.size()) shadowMap.Make(size);
        // What the still map holds was culled by the old level's distances.
        shadowMap.Redraw();
    }
    // Multisampling through an offscreen target, rebuilt when the level or the window changes.
    // Only the top level has it (four samples at most): on a software renderer four samples
    // cost more than the rest of the frame together, so the levels below spend that on shadows.
    int samples = qualityLevel >= RenderSettings::QualityLevelCount - 1 ? std::min({q.antiAliasing, 4, maxSamples}) : 0;
    if (samples < 2) samples = 0;
    // A scaled frame goes through the same offscreen target (a multisampled one cannot be
    // scaled on its way to the window, so the top level keeps the full size). Half the window's
    // width and height at every level below it: at 0.6 (0.36 of the pixels against 0.25) the
    // software renderer's threads spent about a third more on a level-30 frame at levels 2
    // and 4, over the frame's budget; the levels tell apart by their stretch (blocky or
    // smooth), their edges and their shadows.
    renderScale = softwareGl && !samples && qualityLevel < RenderSettings::QualityLevelCount - 1 ? 0.5f : 1.0f;
    if (renderScale < 1) {
        width = std::max(1, static_cast<int>(static_cast<float>(width) * renderScale));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * renderScale));
    }
    // A level without multisampling smooths its edges after drawing, which needs the 3D in a
    // texture of its own even at full size. On a software renderer the pass costs about 3 ms
    // at half a 1280x720 window (nine reads of each pixel of the scaled frame: such a renderer
    // runs both sides of the flat-area test), some 6 ms of its two threads' time a level-30
    // frame: level 4, with the sun's soft shadows, has no room left for it there.
    static constexpr bool SoftwareSmooth[RenderSettings::QualityLevelCount] = {true, true, true, true, false, false};
    const bool smooth = !samples && (!softwareGl || SoftwareSmooth[qualityLevel]);
    const bool offscreen = samples || renderScale < 1 || smooth;
    target.Ensure(samples, width, height, offscreen, smooth);
}

// --- Caches ---

// --- The scene ---

void GlRenderer::GatherObject(SceneObject& o, Vec3 parentPos, Quat parentRot, Vec3 parentScale) {
    if (!o.activeInHierarchy()) return;
    // The same composition as Transform's world values, computed once per object per frame.
    const Transform& t = o.transform();
    Vec3 pos = parentPos + parentRot * Scale(parentScale, t.localPosition);
    Quat rot = parentRot * t.localRotation;
    Vec3 scale = Scale(parentScale, t.localScale);
    for (const auto& c : o.Components()) {
        if (!c->enabled()) continue;
        Component* comp = c.get();
        if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
            if (!mr->mesh) continue;
            GlMesh* gl = meshCache.MeshFor(mr->mesh);
            if (!gl) continue;
            Renderable r;
            r.renderer = mr;
            r.mesh = gl;
            r.model = Mat4::TRS(pos, rot, scale);
            r.center = r.model.TransformPoint(gl->center);
            r.radius = gl->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            r.layer = o.layer;
            renderables.push_back(r);
        } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
            cameras.push_back(cam);
            cameraPoses.emplace_back(pos, rot);
        } else if (auto* light = dynamic_cast<Light*>(comp)) {
            lights.push_back({light, pos, rot * Vec3::Forward(), rot});
        } else if (auto* terrain = dynamic_cast<Terrain*>(comp)) {
            terrains.push_back({terrain, pos});
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
            if (ps->isPlaying()) particleSystems.push_back({ps, pos});
        }
    }
    for (int i = 0; i < o.childCount(); ++i) GatherObject(*o.GetChild(i), pos, rot, scale);
}

void GlRenderer::Gather(Engine& e) {
    cameras.clear();
    cameraPoses.clear();
    renderables.clear();
    terrains.clear();
    lights.clear();
    particleSystems.clear();
    for (const auto& root : e.scenes().Persistent().Roots()) GatherObject(*root, {}, Quat::Identity(), Vec3::One());
    if (Scene* s = e.scenes().ActiveScene())
        for (const auto& root : s->Roots()) GatherObject(*root, {}, Quat::Identity(), Vec3::One());
}

void GlRenderer::Render(Engine& e, int width, int height, unsigned int overlay, const UiTiles* tiles) {
    if (!ready || width <= 0 || height <= 0) return;
    engine = &e;
    ++frame;
    meshCache.BeginFrame(&e, frame);
    textureCache.BeginFrame(&e, frame);
    time = static_cast<float>(e.time.time);
    frameStats = {};
    frameTimes = {};
    if (timePasses) {
        glFinish();
        passMark =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    const RenderSettings& settings = e.renderSettings;
    ApplyQuality(settings, width, height);
    Gather(e);
    // The size the 3D is drawn at: the window's, or the scaled offscreen target's.
    const int windowWidth = width, windowHeight = height;
    if (target.active()) {
        width = target.width();
        height = target.height();
    }

    target.Bind();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EndPass(&PassTimes::clear);

    // Cameras in ascending depth; equal depths keep scene order.
    std::vector<size_t> order(cameras.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cameras[a]->depth < cameras[b]->depth; });
    if (order.empty()) {
        // No camera (the menu's UI covers the screen): the sky seen level towards +z.
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        float tanY = std::tan(30 * Mathf::Deg2Rad);
        DrawSky(settings, Vec3::Forward(), Vec3::Right() * (tanY * aspect), Vec3::Up() * tanY, nullptr);
    }
    for (size_t i : order) {
        DrawCamera(e, *cameras[i], cameraPoses[i].first, cameraPoses[i].second, width, height);
        ++frameStats.cameras;
    }

    HandOver();
    // Blocky at the low levels, smooth above.
    const GLuint frameTexture = target.Resolve(edges, emptyVao, windowWidth, windowHeight, [this] {
        HandOver();
        EndPass(&PassTimes::smooth);
    });
    ComposeWindow(frameTexture, overlay, tiles, windowWidth, windowHeight, qualityLevel <= 1);
    HandOver();  // drawn while the next frame's UI is laid out
    EndPass(&PassTimes::compose);
    glBindVertexArray(0);
    glUseProgram(0);
    if (frame % 120 == 0) {
        meshCache.Prune();
        textureCache.Prune();
    }
}

void GlRenderer::ComposeWindow(GLuint frameTexture, unsigned int overlay, const UiTiles* tiles, int width, int height,
                               bool blocky) {
    if (!frameTexture && !overlay) return;
    // The window as runs of tiles, those under the UI after the clear ones; without tiles the
    // layer goes over the whole window.
    std::vector<UiTiles::Run> runs =
        tiles ? tiles->Runs() : std::vector<UiTiles::Run>{{0, 0, width, height, overlay != 0}};
    rectData.clear();
    int clearVertices = 0;
    for (int coveredPass = 0; coveredPass < 2; ++coveredPass)
        for (const UiTiles::Run& r : runs) {
            const bool underUi = r.covered && overlay != 0;
            if (underUi != (coveredPass == 1) || (!frameTexture && !underUi)) continue;
            const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
            const auto x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
            rectData.insert(rectData.end(), {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1});
            if (coveredPass == 0) clearVertices += 6;
        }
    const auto coveredVertices = static_cast<GLsizei>(rectData.size() / 2) - clearVertices;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(rectVao);
    glBindBuffer(GL_ARRAY_BUFFER, rectVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rectData.size() * sizeof(float)), rectData.data(),
                 GL_STREAM_DRAW);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    if (frameTexture) {
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frameTexture);
        const GLint filter = blocky ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        if (clearVertices) {
            present.Use();
            present.Set("uFrame", 0);
            present.Set("uWindow", w, h);
            glDrawArrays(GL_TRIANGLES, 0, clearVertices);
        }
        if (coveredVertices) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, overlay);
            glActiveTexture(GL_TEXTURE0);
            presentOverlay.Use();
            presentOverlay.Set("uFrame", 0);
            presentOverlay.Set("uOverlay", 1);
            presentOverlay.Set("uWindow", w, h);
            glDrawArrays(GL_TRIANGLES, clearVertices, coveredVertices);
        }
    } else if (coveredVertices) {
        // The 3D is on the window already: the layer is blended over it where it covers.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        present.Use();
        present.Set("uFrame", 0);
        present.Set("uWindow", w, h);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, overlay);
        glDrawArrays(GL_TRIANGLES, 0, coveredVertices);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

void GlRenderer::HandOver() const {
    // A software renderer draws a pass on its worker threads once it is handed over; without
    // this it waits for the end of the frame while this thread sets up the next passes.
    if (softwareGl) glFlush();
}

void GlRenderer::EndPass(double PassTimes::*slot) {
    if (!timePasses) return;
    glFinish();
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    frameTimes.*slot += now - passMark;
    passMark = now;
}

void GlRenderer::DrawCamera(Engine& e, const Camera& camera, Vec3 eye, Quat rot, int targetWidth, int targetHeight) {
    const RenderSettings& settings = e.renderSettings;
    // The camera's own part of the target: its clears and drawing stay inside it.
    const std::array<int, 4> view = camera.PixelViewport(targetWidth, targetHeight);
    const int width = view[2], height = view[3];
    if (width <= 0 || height <= 0) return;
    glViewport(view[0], view[1], width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view[0], view[1], width, height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearPlane = std::max(camera.nearClipPlane, 0.01f);
    const float farPlane = std::max(camera.farClipPlane, nearPlane + 0.1f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    const Mat4 viewProj = Mat4::Perspective(fov, aspect, nearPlane, farPlane) * Mat4::View(eye, rot);
    const Vec3 forward = rot * Vec3::Forward(), right = rot * Vec3::Right(), up = rot * Vec3::Up();

    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Frustum planes from the combined matrix (row sums), for sphere tests.
    Frustum frustum{};
    for (int p = 0; p < 6; ++p) {
        int row = p / 2;
        float sign = (p % 2) ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c) frustum.planes[p][c] = viewProj.At(3, c) + sign * viewProj.At(row, c);
        float len =
            std::sqrt(frustum.planes[p][0] * frustum.planes[p][0] + frustum.planes[p][1] * frustum.planes[p][1] +
                      frustum.planes[p][2] * frustum.planes[p][2]);
        if (len > 0)
            for (float& v : frustum.planes[p]) v /= len;
    }

    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    shadowCasterBounds.clear();
    const float shadowReach = shadowDistance * 1.5f;
    for (const Renderable& r : renderables) {
        float d = std::max(0.0f, Distance(r.center, eye) - r.radius);
        float reach = camera.DrawDistance(r.layer);
        if (reach <= 0) continue;
        // A layer with its own cull distance is a prop layer: it thins out at low quality.
        if (camera.layerCullDistances()[static_cast<size_t>(r.layer)] > 0) reach *= distanceScale;
        // Small things far off (trees, cones, far buildings) go first at the low levels.
        if (r.radius < PropRadius) reach = std::min(reach, propReach);
        if (d > reach) continue;
        GlMesh* gl = r.mesh;
        const std::vector<Material*>& slots = r.renderer->materials;
        const bool seen = frustum.Sees(r.center, r.radius);
        bool castsWhole = false;
        // One draw per sub-mesh with its slot's material; a sub-mesh beyond the last slot
        // wears the last material. Neighbouring sub-meshes of the same material are one draw
        // (a draw call costs a software renderer more than its few triangles).
        // A mesh the assets lack stands as a cube in the checker, whatever its materials say.
        const bool standIn = r.renderer->mesh == Mesh::Placeholder();
        auto slotMaterial = [&](size_t i) -> const Material* {
            if (standIn) return Material::Placeholder();
            return slots.empty() ? nullptr : slots[std::min(i, slots.size() - 1)];
        };
        for (size_t i = 0; i < gl->subMeshes.size(); ++i) {
            const Material* m = slotMaterial(i);
            auto [first, count] = gl->subMeshes[i];
            while (i + 1 < gl->subMeshes.size() && slotMaterial(i + 1) == m &&
                   gl->subMeshes[i + 1].first == first + count)
                count += gl->subMeshes[++i].second;
            if (count <= 0) continue;
            DrawItem item{m, gl, first, count, r.model, d, r.renderer->castShadows, IsTransparent(m)};
            if (shadowMode && item.castShadows && !item.transparent && d < shadowReach) castsWhole = true;
            if (seen) (item.transparent ? transparent : opaque).push_back(item);
        }
        if (castsWhole) {
            shadowCasters.push_back({nullptr, gl, 0, gl->indexCount, r.model, d, true, false});
            shadowCasterBounds.push_back({r.renderer, gl, r.model, r.center, r.radius, std::min(reach, shadowReach)});
        }
        if (seen) ++frameStats.objects;
    }

    // The sun: the first directional light (else a default one high in the south-west).
    const LightItem* sun = nullptr;
    for (const auto& l : lights)
        if (l.light->lightType == LightType::Directional) {
            sun = &l;
            break;
        }
    shadowsThisFrame = false;
    // A level without a sun of its own is lit by the default one, which casts soft shadows
    // wherever the quality level allows them.
    LightItem defaultSun;
    defaultSun.forward = -DefaultSunDirection();
    const bool sunShadows =
        sun ? sun->light->EffectiveShadows(settings) != LightShadows::None : settings.shadowQuality() >= 2;
    if (shadowMode && sunShadows && shadowMap.made() && camera.clearFlags != CameraClearFlags::Depth) {
        RenderShadowMap(sun ? *sun : defaultSun, eye, forward, shadowDistance);
        shadowsThisFrame = true;
        HandOver();
        EndPass(&PassTimes::shadow);
        shadowStrength = sun ? std::clamp(sun->light->shadowStrength, 0.0f, 1.0f) : 0.65f;
        target.Bind();
        glViewport(view[0], view[1], width, height);
        glEnable(GL_SCISSOR_TEST);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    if (target.multisampled()) glEnable(GL_MULTISAMPLE);

    ++pass;
    passViewProj = viewProj;
    passEye = eye;
    passSettings = &settings;
    // The scene's own fog, else a haze of the sky's horizon colour that thickens towards the
    // far plane: the world fades into the sky instead of ending at an edge.
    if (settings.fog) {
        passFogMode = static_cast<int>(settings.fogMode);
        passFogColor = ToVec(settings.fogColor);
        passFogParams = {settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance};
    } else if (camera.clearFlags == CameraClearFlags::Skybox && settings.skybox) {
        Vec3 zenith, horizon;
        SkyColors(settings, zenith, horizon);
        passFogColor = DistantLand(horizon);
        passFogMode = SkyHaze;
        passFogParams = {HazeAtFarPlane / farPlane, 0, farPlane};
    } else {
        passFogMode = 0;
    }
    currentLit = nullptr;
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        int ma = ModeOf(a.material), mb = ModeOf(b.material);
        if (ma != mb) return ma < mb;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.first != b.first) return a.first < b.first;
        return a.distance < b.distance;
    });
    DrawBatches(depth, opaque, false);
    HandOver();
    EndPass(&PassTimes::props);
    // The ground after what stands on it, pushed back a little so roads laid on it win.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    DrawTerrains(frustum, eye, farPlane);
    glDisable(GL_POLYGON_OFFSET_FILL);
    HandOver();
    EndPass(&PassTimes::terrain);

    // The sky last among the opaque: it only fills what nothing else covered.
    if (camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor) {
        float tanY = std::tan(fov * 0.5f * Mathf::Deg2Rad);
        const Color* solid =
            camera.clearFlags == CameraClearFlags::SolidColor || !settings.skybox ? &camera.backgroundColor : nullptr;
        DrawSky(settings, forward, right * (tanY * aspect), up * tanY, solid);
    }
    EndPass(&PassTimes::sky);

    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        std::sort(transparent.begin(), transparent.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
        DrawBatches(depth, transparent, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    EndPass(&PassTimes::blended);
    if (!particleSystems.empty()) {
        const float pixelsPerMetre = static_cast<float>(height) / (2 * std::tan(fov * 0.5f * Mathf::Deg2Rad));
        DrawParticles(settings, viewProj, eye, static_cast<float>(height), pixelsPerMetre);
    }
    EndPass(&PassTimes::particles);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::SetLighting(GlShader& shader, const RenderSettings& settings, Vec3 eye) {
    Vec3 sunDir = DefaultSunDirection();
    Vec3 sunColor{0.9f, 0.88f, 0.8f};
    int points = 0;
    float pointPos[MaxPointLights * 4] = {};
    float pointColor[MaxPointLights * 3] = {};
    bool sunFound = false;
    const int pointBudget = std::min(MaxPointLights, std::max(settings.quality().pixelLightCount, 1));
    for (const auto& l : lights) {
        Vec3 c = ToVec(l.light->color) * l.light->intensity;
        if (l.light->lightType == LightType::Directional) {
            if (sunFound) continue;
            sunFound = true;
            sunDir = (-l.forward).Normalized();
            sunColor = c;
        } else if (points < pointBudget) {
            pointPos[points * 4 + 0] = l.position.x;
            pointPos[points * 4 + 1] = l.position.y;
            pointPos[points * 4 + 2] = l.position.z;
            pointPos[points * 4 + 3] = std::max(l.light->range, 0.01f);
            pointColor[points * 3 + 0] = c.x;
            pointColor[points * 3 + 1] = c.y;
            pointColor[points * 3 + 2] = c.z;
            ++points;
        }
    }
    shader.Set("uTex", 0);
    shader.Set("uTex2", 1);
    shader.Set("uAlpha", 2);
    shader.Set("uShadowMap", 3);
    shader.Set("uAmbient", settings.ambient.r, settings.ambient.g, settings.ambient.b);
    shader.Set("uSunDir", sunDir.x, sunDir.y, sunDir.z);
    shader.Set("uSunColor", sunColor.x, sunColor.y, sunColor.z);
    shader.Set("uPointCount", points);
    glUniform4fv(shader.Uniform("uPointPos"), MaxPointLights, pointPos);
    glUniform3fv(shader.Uniform("uPointColor"), MaxPointLights, pointColor);
    shader.Set("uEye", eye.x, eye.y, eye.z);
    shader.Set("uFogColor", passFogColor.x, passFogColor.y, passFogColor.z);
    shader.Set("uFogParams", passFogParams.x, passFogParams.y, passFogParams.z);
    Vec3 zenith, horizon;
    SkyColors(settings, zenith, horizon);
    shader.Set("uSkyZenith", zenith.x, zenith.y, zenith.z);
    shader.Set("uSkyHorizon", horizon.x, horizon.y, horizon.z);
    shader.Set("uSunDirection", sunDir.x, sunDir.y, sunDir.z);
    shader.Set("uSunLight", sunColor.x, sunColor.y, sunColor.z);
    shader.Set("uTime", time);
    shader.Set("uShadowStrength", shadowStrength);
    shader.Set("uShadowTexel", shadowMap.size() ? 1.0f / static_cast<float>(shadowMap.size()) : 0.0f);
    shader.Set("uShadowBias", shadowMap.bias().x, shadowMap.bias().y);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowsThisFrame ? shadowMap.texture() : dummyShadow);
    glActiveTexture(GL_TEXTURE0);
}

int GlRenderer::ModeOf(const Material* m) {
    if (!m) return 0;
    if (m->shader == "unlit" || m->shader == "sky") return 1;
    return m->shader == "water" ? 3 : 0;
}

GlShader& GlRenderer::UseLit(int mode) {
    const int shadows = shadowsThisFrame ? shadowMode : 0;
    const int fog = passSettings ? passFogMode : 0;
    const int key = mode | shadows << 2 | fog << 4;
    LitVariant& v = litVariants[key];
    if (!v.shader) {
        v.shader = std::make_unique<GlShader>();
        std::string error;
        if (!BuildLit(shaders, *v.shader, mode, shadows, fog, error) && engine &&
            warned.insert("shader:" + std::to_string(key)).second)
            engine->log.Error("renderer: a surface program does not compile: " + error);
    }
    GlShader& shader = *v.shader;
    if (currentLit != &shader) {
        shader.Use();
        currentLit = &shader;
    }
    if (v.pass != pass && passSettings) {
        v.pass = pass;
        shader.Set("uViewProj", passViewProj);
        shader.Set("uLightViewProj", shadowMap.lightViewProj());
        SetLighting(shader, *passSettings, passEye);
    }
    return shader;
}

void GlRenderer::BindMaterial(GlShader&, const Material* m) {
    static const Material fallback;
    if (!m) m = &fallback;
    GlShader& shader = UseLit(ModeOf(m));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureCache.TextureFor(m->mainTexture));
    shader.Set("uColor", m->color.r, m->color.g, m->color.b, m->color.a);
    shader.Set("uTexST", m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
}

void GlRenderer::DrawBatches(GlShader& shader, std::vector<DrawItem>& items, bool depthOnly) {
    if (items.empty()) return;
    if (!depthOnly) currentLit = nullptr;  // another program may have run since
    // All instance matrices of the pass in one upload; each run of the same mesh and
    // material is one instanced draw.
    instanceData.resize(items.size() * InstanceFloats);
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(&instanceData[i * InstanceFloats], items[i].model.m, sizeof(float) * InstanceFloats);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), instanceData.data(),
                 GL_STREAM_DRAW);

    const Material* bound = reinterpret_cast<const Material*>(1);
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        // Transparent items keep their back-to-front order: only neighbours batch.
        while (end < items.size() && items[end].mesh == items[start].mesh && items[end].first == items[start].first &&
               items[end].count == items[start].count && (depthOnly || items[end].material == items[start].material))
            ++end;
        const DrawItem& first = items[start];
        if (!depthOnly && first.material != bound) {
            BindMaterial(shader, first.material);
            bound = first.material;
        }
        glBindVertexArray(first.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(
                static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, InstanceFloats * sizeof(float),
                reinterpret_cast<void*>((start * InstanceFloats + static_cast<size_t>(c) * 4) * sizeof(float)));
        auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, first.count, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(first.first) * sizeof(GLuint)), count);
        ++frameStats.drawCalls;
        frameStats.triangles += static_cast<long>(first.count / 3) * count;
        start = end;
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawTerrains(const Frustum& frustum, Vec3 eye, float reach) {
    if (terrains.empty()) return;
    currentLit = nullptr;
    for (const TerrainItem& t : terrains) {
        TerrainData& data = t.terrain->terrainData;
        Vec3 size = data.size;
        if (size.x <= 0 || size.z <= 0) continue;
        const TerrainSurface& surface = t.terrain->surface();
        GlMesh* ground = meshCache.MeshFor(&surface.mesh);
        if (!ground) continue;
        // Only the chunks in view; neighbours in a row lie together in the index buffer and
        // go as one draw.
        std::vector<DrawItem> visible;
        for (const TerrainSurface::Chunk& c : surface.chunks) {
            Vec3 centre = t.origin + c.center;
            if (Distance(centre, eye) - c.radius > reach || !frustum.Sees(centre, c.radius)) continue;
            if (!visible.empty() && visible.back().first + visible.back().count == c.first) {
                visible.back().count += c.count;
                continue;
            }
            DrawItem item;
            item.mesh = ground;
            item.first = c.first;
            item.count = c.count;
            item.model = Mat4::TRS(t.origin, Quat::Identity(), Vec3::One());
            visible.push_back(item);
        }
        if (visible.empty()) continue;
        const TerrainLayer* l0 = data.layers.size() > 0 ? &data.layers[0] : nullptr;
        const TerrainLayer* l1 = data.layers.size() > 1 ? &data.layers[1] : l0;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureCache.TextureFor(l0 ? l0->diffuseTexture : nullptr));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textureCache.TextureFor(l1 ? l1->diffuseTexture : nullptr));
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, textureCache.AlphaTextureFor(*t.terrain));
        glActiveTexture(GL_TEXTURE0);
        auto tile = [](const TerrainLayer* l) {
            return l ? Vec2{std::max(l->tileSize.x, 0.01f), std::max(l->tileSize.y, 0.01f)} : Vec2{15, 15};
        };
        Vec2 t0 = tile(l0), t1 = tile(l1);
        GlShader& shader = UseLit(2);
        shader.Set("uColor", 1, 1, 1, 1);
        shader.Set("uTerrainTile", t0.x, t0.y, t1.x, t1.y);
        shader.Set("uTerrainRect", t.origin.x, t.origin.z, size.x, size.z);
        DrawBatches(shader, visible, true);  // textures are bound above, not from a material
    }
}

void GlRenderer::DrawSky(const RenderSettings& settings, Vec3 forward, Vec3 right, Vec3 up, const Color* solid) {
    Vec3 zenith, horizon;
    SkyColors(settings, zenith, horizon);
    Vec3 sunDir = DefaultSunDirection();
    Vec3 sunColor{1, 0.95f, 0.85f};
    for (const auto& l : lights)
        if (l.light->lightType == LightType::Directional) {
            sunDir = (-l.forward).Normalized();
            sunColor = ToVec(l.light->color) * l.light->intensity;
            break;
        }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    sky.Use();
    sky.Set("uForward", forward.x, forward.y, forward.z);
    sky.Set("uRight", right.x, right.y, right.z);
    sky.Set("uUp", up.x, up.y, up.z);
    sky.Set("uZenith", zenith.x, zenith.y, zenith.z);
    sky.Set("uHorizon", horizon.x, horizon.y, horizon.z);
    Vec3 ground = DistantLand(horizon);
    sky.Set("uGround", ground.x, ground.y, ground.z);
    sky.Set("uSunDir", sunDir.x, sunDir.y, sunDir.z);
    sky.Set("uSunColor", sunColor.x, sunColor.y, sunColor.z);
    sky.Set("uSolid", solid ? 1 : 0);
    if (solid) sky.Set("uSolidColor", solid->r, solid->g, solid->b);
    sky.Set("uFog", settings.fog ? 1 : 0);
    sky.Set("uFogColor", settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    sky.Set("uSkyline", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skylineTexture);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++frameStats.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const RenderSettings& settings, const Mat4& viewProj, Vec3 eye, float height,
                               float pixelsPerMetre) {
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    particles.Use();
    particles.Set("uViewProj", viewProj);
    particles.Set("uEye", eye.x, eye.y, eye.z);
    particles.Set("uViewHeight", height / 720.0f);
    glBindVertexArray(emptyVao);
    bool anyPuffs = false;
    for (const ParticleItem& p : particleSystems) {
        const ParticleSystem& ps = *p.system;
        if (ps.worldSpace) {
            anyPuffs = true;
            continue;
        }
        bool rain = ps.effect == "rain";
        bool rising = ps.effect == "smoke" || ps.effect == "dust";
        // A stopped emitter keeps what is already falling for a moment: fewer points.
        int count =
            static_cast<int>(std::clamp(ps.emissionRate * 6.0f, 0.0f, 1200.0f) * (ps.isEmitting() ? 1.0f : 0.3f));
        if (count <= 0) continue;
        particles.Set("uTime", ps.time());
        particles.Set("uFall", rain ? 18.0f : rising ? -1.5f : 2.0f);
        particles.Set("uSize", rain ? 1.6f : 3.5f);
        Color c = ps.startColor;
        if (rain) c = {0.7f, 0.75f, 0.85f, 0.6f * c.a};
        particles.Set("uColor", c.r, c.g, c.b, c.a);
        glDrawArrays(GL_POINTS, 0, count);
        ++frameStats.drawCalls;
    }
    glBindVertexArray(0);
    if (anyPuffs) DrawPuffs(settings, viewProj, pixelsPerMetre);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_PROGRAM_POINT_SIZE);
}

void GlRenderer::DrawPuffs(const RenderSettings& settings, const Mat4& viewProj, float pixelsPerMetre) {
    // Puffs take the scene's light: bright dust at noon, grey at dusk.
    Vec3 sunColor{0.9f, 0.88f, 0.8f};
    for (const auto& l : lights)
        if (l.light->lightType == LightType::Directional) {
            sunColor = ToVec(l.light->color) * l.light->intensity;
            break;
        }
    Vec3 light = ToVec(settings.ambient) + sunColor * 0.7f;
    light = {std::min(light.x, 1.2f), std::min(light.y, 1.2f), std::min(light.z, 1.2f)};
    puffs.Use();
    puffs.Set("uViewProj", viewProj);
    puffs.Set("uPixelsPerMetre", pixelsPerMetre);
    glBindVertexArray(puffVao);
    glBindBuffer(GL_ARRAY_BUFFER, puffVbo);
    for (const ParticleItem& p : particleSystems) {
        const ParticleSystem& ps = *p.system;
        if (!ps.worldSpace || ps.particleCount() == 0) continue;
        // Every live puff of the system in one upload and one draw.
        puffData.clear();
        for (const ParticleSystem::Particle& q : ps.particles()) {
            const float t = std::clamp(ps.AgeOf(q), 0.0f, 1.0f);
            const float fadeIn = std::min(1.0f, t * 8.0f);
            puffData.insert(puffData.end(),
                            {q.position.x, q.position.y, q.position.z, ps.startSize + (ps.endSize - ps.startSize) * t,
                             ps.startColor.a * fadeIn * (1.0f - t)});
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(puffData.size() * sizeof(float)), puffData.data(),
                     GL_STREAM_DRAW);
        const Color c = ps.startColor;
        puffs.Set("uColor", c.r * light.x, c.g * light.y, c.b * light.z);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(puffData.size() / 5));
        ++frameStats.drawCalls;
    }
    glBindVertexArray(0);
}

void GlRenderer::RenderShadowMap(const LightItem& sun, Vec3 eye, Vec3 forward, float distance) {
    shadowMap.Update(sun.forward, eye, forward, distance, shadowCasterBounds,
                     [this](const std::vector<size_t>& which, const Mat4& lightViewProj) {
                         shadowBatch.clear();
                         for (size_t i : which) shadowBatch.push_back(shadowCasters[i]);
                         std::sort(shadowBatch.begin(), shadowBatch.end(),
                                   [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
                         depth.Use();
                         depth.Set("uViewProj", lightViewProj);
                         DrawBatches(depth, shadowBatch, true);
                     });
}

}  // namespace hw
