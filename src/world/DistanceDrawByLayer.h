#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "widgets/LayerCulling.h"

namespace hw {

class TypeRegistry;

// Culls far objects of two layers early on the camera of this object: layer 10 (props)
// beyond `roomPropsDis`, layer 11 (walls) beyond `roomWallDis`. The quality settings change
// the two distances (as a LayerCulling); the camera's table is rewritten every frame.
class DistanceDrawByLayer : public Component, public LayerCulling {
public:
    float roomPropsDis = 50;  // world units; 0 = up to the far plane
    float roomWallDis = 150;

    static constexpr int PropsLayer = 10;
    static constexpr int WallLayer = 11;

    void Update() override;
    void SetDrawDistances(float props, float walls) override {
        roomPropsDis = props;
        roomWallDis = walls;
    }

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
