/*
 * Writes a table of cull distances by layer to the camera on the same object at every Update, so a
 * changed distance takes effect without any notification. Both distances are checked first, and
 * one bad value holds back the whole table.
 */
#include "world/DistanceDrawByLayer.h"

#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace hw {

void DistanceDrawByLayer::Update() {
    Camera* cam = GetComponent<Camera>();
    if (!cam) {
        faults.Warn(*this, "no Camera on this object");
        return;
    }
    // Infinity would pass the `>= 0` test alone, hence the isfinite check.
    auto usable = [](float d) { return std::isfinite(d) && d >= 0; };
    if (!usable(roomPropsDis) || !usable(roomWallDis)) {
        // Checked here so a bad setting is reported once, not refused by the camera every frame.
        faults.Warn(*this, "cull distances must be 0 or more (roomPropsDis " + std::to_string(roomPropsDis) +
                               ", roomWallDis " + std::to_string(roomWallDis) + "); the camera keeps its table");
        return;
    }
    // The braces zero every entry, so layers other than the two set below get no shorter distance
    // of their own.
    std::array<float, Camera::LayerCount> distances{};
    distances[PropsLayer] = roomPropsDis;
    distances[WallLayer] = roomWallDis;
    cam->SetLayerCullDistances(distances);
}

void DistanceDrawByLayer::Reflect(TypeRegistry& types) {
    types.Component<DistanceDrawByLayer>("DistanceDrawByLayer")
        .Field("roomPropsDis", &DistanceDrawByLayer::roomPropsDis)
        .Field("roomWallDis", &DistanceDrawByLayer::roomWallDis);
}

}  // namespace hw
