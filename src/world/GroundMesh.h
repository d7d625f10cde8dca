#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"

namespace hw {

class TypeRegistry;

// Gives the MeshCollider of the same object the ground of its Terrain, as its grid of heights,
// when the level wakes, so trucks, loads and traffic roll on exactly the ground that is drawn
// (hills, embankments, river beds). Without a Terrain or a MeshCollider beside it, it logs once and does nothing.
class GroundMesh : public Component {
public:
    void Awake() override;

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
