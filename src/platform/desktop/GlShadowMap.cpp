#include "platform/desktop/GlShadowMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hw {

namespace {

// How far the box's centre may fall behind the point it is fitted round before it is fitted
// again, as a share of its half-size: the box is that much larger, so what it must cover stays
// inside it, and the still world is drawn again only every few metres driven.
constexpr float Slack = 0.25f;

bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

}  // namespace

bool GlShadowMap::Make(int size) {
    Free();
    const GlRenderTarget::Layout layout{size, size, GlRenderTarget::Color::None, GlRenderTarget::Depth::ShadowTexture};
    if (!still.Make(layout) || !live.Make(layout)) {
        Free();
        return false;
    }
    mapSize = size;
    return true;
}

void GlShadowMap::Free() {
    still.Free();
    live.Free();
    mapSize = 0;
    fitted = stillValid = false;
    kept.clear();
    movers.clear();
    lastRects.clear();
}

void GlShadowMap::Fit(Vec3 sunForward, Vec3 centre, float distance) {
    // A box of the sun's view round `centre`, reaching `distance` * 2 towards and away from the sun.
    const float half = distance * 0.55f * (1 + Slack);
    const Vec3 lightPos = centre - sunForward * (distance * 2);
    const Quat lightRot =
        Quat::LookRotation(sunForward, std::fabs(sunForward.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // Snapped to whole texels, so shadow edges do not crawl from one fit to the next.
    Mat4 view = Mat4::View(lightPos, lightRot);
    const float texel = (2 * half) / static_cast<float>(mapSize);
    const Vec3 origin = view.TransformPoint(Vec3{});
    view.At(0, 3) += std::round(origin.x / texel) * texel - origin.x;
    view.At(1, 3) += std::round(origin.y / texel) * texel - origin.y;
    viewProj = Mat4::Ortho(half, half, 0.1f, distance * 4) * view;
    // Two texels along the normal at a grazing sun; half a texel of depth (the map's depth
    // runs linearly over the box's 4 * distance).
    lookupBias = {2.0f * texel, 0.5f * texel / (distance * 4 - 0.1f)};
    fitted = true;
    stillValid = false;
    fitCentre = centre;
    fitSun = sunForward;
    fitDistance = distance;
    fitHalf = half;
}

GlShadowMap::Rect GlShadowMap::Bounds(const Caster& c) const {
    // An orthographic light: the bounds' sphere covers a circle of the same radius in the map.
    const Vec3 p = viewProj.TransformPoint(c.center);
    const float size = static_cast<float>(mapSize);
    const float x = (p.x * 0.5f + 0.5f) * size, y = (p.y * 0.5f + 0.5f) * size;
    const float r = c.radius / (2 * fitHalf) * size + 2;  // and a texel or two for the rounding
    Rect rect{static_cast<int>(std::floor(x - r)), static_cast<int>(std::floor(y - r)),
              static_cast<int>(std::ceil(x + r)), static_cast<int>(std::ceil(y + r))};
    rect.x0 = std::clamp(rect.x0, 0, mapSize);
    rect.y0 = std::clamp(rect.y0, 0, mapSize);
    rect.x1 = std::clamp(rect.x1, 0, mapSize);
    rect.y1 = std::clamp(rect.y1, 0, mapSize);
    return rect;
}

void GlShadowMap::Merge(std::vector<Rect>& rects) {
    // Overlapping rectangles become their common bounds (the truck's parts one rectangle, each
    // car one): fewer, larger copies.
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Rect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }),
                rects.end());
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                Rect& a = rects[i];
                const Rect& b = rects[j];
                if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
    }
}

void GlShadowMap::Restore(const std::vector<Rect>& from) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, still.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live.fbo());
    for (const Rect& r : from)
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, live.fbo());
}

void GlShadowMap::Update(Vec3 sunForward, Vec3 eye, Vec3 forward, float distance, const std::vector<Caster>& casters,
                         const Draw& draw) {
    if (!made()) return;
    ++update;
    sunForward = sunForward.Normalized();
    // The box is fitted round a point ahead of the eye, and again once that point has moved
    // across the sun's view by more than the box's slack; along the sun's view the box is deep
    // enough as it is. Any turn of the sun or change of the distance fits it again.
    const Vec3 focus = eye + forward * (distance * 0.4f);
    bool refit = !fitted || distance != fitDistance || sunForward.x != fitSun.x || sunForward.y != fitSun.y ||
                 sunForward.z != fitSun.z;
    if (!refit) {
        Vec3 across = focus - fitCentre;
        across = across - sunForward * Dot(across, sunForward);
        refit = across.Length() > distance * 0.55f * Slack;
    }
    if (refit)
        Fit(sunForward, focus, distance);
    else if (!stillValid)
        Fit(sunForward, fitCentre, distance);

    // What the still map holds where it was drawn is not drawn again; what moved since is a
    // mover from now on, and the still map is drawn again without it.
    drawn.clear();
    bool stale = !stillValid;
    for (size_t i = 0; i < casters.size(); ++i) {
        const Caster& c = casters[i];
        if (auto it = kept.find(c.key); it != kept.end()) {
            if (it->second.mesh == c.mesh && SameMatrix(it->second.model, c.model)) {
                it->second.seen = update;
                continue;
            }
            movers.insert(c.key);
            stale = true;
        }
        drawn.push_back(i);
    }
    // One kept that is missing while within reach is gone (or no longer casts): its shadow must go.
    if (!stale)
        for (const auto& [key, k] : kept)
            if (k.seen != update && std::max(0.0f, Distance(k.center, eye) - k.radius) < k.reach) {
                stale = true;
                break;
            }

    glDisable(GL_SCISSOR_TEST);  // the whole map, whatever part of the screen the camera has (blits too)
    glViewport(0, 0, mapSize, mapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Front faces into the map, each pushed back by its slope: a face seen edge-on from the
    // sun spans many depths within one texel. (Back faces instead would let thin walls, the
    // truck bed's sides, shadow nothing where they meet the floor.)
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2.0f);

    if (stale) {
        // Movers no longer among the casters are forgotten (a level's objects once it is left).
        kept.clear();
        std::vector<size_t> stillOnes;
        drawn.clear();
        std::unordered_set<const void*> stillMoving;
        for (size_t i = 0; i < casters.size(); ++i) {
            const Caster& c = casters[i];
            if (movers.count(c.key)) {
                stillMoving.insert(c.key);
                drawn.push_back(i);
                continue;
            }
            kept[c.key] = {c.mesh, c.model, c.center, c.radius, c.reach, update};
            stillOnes.push_back(i);
        }
        movers.swap(stillMoving);
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo());
        glClear(GL_DEPTH_BUFFER_BIT);
        draw(stillOnes, viewProj);
        stillValid = true;
        ++stillDrawCount;
        Restore({{0, 0, mapSize, mapSize}});
        lastRects.clear();
    }
    // The movers' texels now and a frame ago back to the still world, then the movers over it.
    rects.clear();
    for (size_t i : drawn) rects.push_back(Bounds(casters[i]));
    std::vector<Rect> restore = rects;
    restore.insert(restore.end(), lastRects.begin(), lastRects.end());
    Merge(restore);
    if (!stale) Restore(restore);
    glBindFramebuffer(GL_FRAMEBUFFER, live.fbo());
    if (!drawn.empty()) draw(drawn, viewProj);
    lastRects.swap(rects);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace hw
