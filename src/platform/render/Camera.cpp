/*
 * Works out what a camera covers: which layers it draws and how far, which pixels it fills, and
 * which camera is the main one. The per-layer table is written by SetLayerCullDistances and read
 * by DrawDistance, on which Draws builds its answer.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

bool Camera::SetLayerCullDistances(std::span<const float> distances) {
    auto refuse = [&](const std::string& why) {
        faults.Warn(*this, "cull distances refused: " + why);
        return false;
    };
    if (distances.size() != LayerCount)
        return refuse("expected " + std::to_string(LayerCount) + " entries, got " + std::to_string(distances.size()));
    for (float d : distances)
        if (!std::isfinite(d) || d < 0) return refuse("every entry is a finite distance of 0 or more");
    // Copied only after every entry has passed, so a refused call never leaves the table half
    // overwritten.
    std::copy(distances.begin(), distances.end(), cullDistances.begin());
    return true;
}

float Camera::DrawDistance(int layer) const {
    // The range test must come before the shift, since shifting by a negative count or by 32 is
    // undefined.
    if (layer < 0 || layer >= LayerCount || !(static_cast<unsigned>(cullingMask) & (1u << layer))) return 0;
    float d = cullDistances[static_cast<size_t>(layer)];
    // With the far plane at 1000, an entry of 200 gives 200, while 1500 and 0 both give 1000.
    return d > 0 ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::Draws(int layer, float distance) const {
    // The mask is tested here too because DrawDistance answers 0 for a hidden layer, and with a
    // near plane of 0 an object at distance 0 would pass.
    if (layer < 0 || layer >= LayerCount || !(static_cast<unsigned>(cullingMask) & (1u << layer))) return false;
    return distance >= nearClipPlane && distance <= DrawDistance(layer);
}

std::array<int, 4> Camera::PixelViewport(int width, int height) const {
    auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    const float x0 = clamp01(viewportOrigin.x), y0 = clamp01(viewportOrigin.y);
    const float x1 = clamp01(viewportOrigin.x + viewportSize.x), y1 = clamp01(viewportOrigin.y + viewportSize.y);
    auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
    // Both edges are rounded and the size is their difference, so neighbouring viewports meet
    // without a gap: at 1001 pixels, two halves become 0 to 501 and 501 to 1001.
    const int left = px(x0, width), bottom = px(y0, height);
    return {left, bottom, std::max(0, px(x1, width) - left), std::max(0, px(y1, height) - bottom)};
}

Camera* Camera::Main(const Engine& engine) {
    for (SceneObject* o : engine.FindGameObjectsWithTag("MainCamera"))
        for (auto* c : o->GetComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

void Camera::Reflect(TypeRegistry& types) {
    types.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("viewportOrigin", &Camera::viewportOrigin)
        .Field("viewportSize", &Camera::viewportSize)
        // Scene data leaves the table to the game's components; scripts can read it.
        .Property<std::vector<float>>("layerCullDistances", [](const Camera& c) {
            return std::vector<float>(c.cullDistances.begin(), c.cullDistances.end());
        });
}

}  // namespace hw
