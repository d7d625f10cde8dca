#include "world/GroundMesh.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Terrain.h"

namespace hw {

void GroundMesh::Awake() {
    auto* terrain = GetComponent<Terrain>();
    auto* collider = GetComponent<MeshCollider>();
    if (!terrain || !collider) {
        engine().log.Error("GroundMesh on '" + gameObject()->Path() + "' needs a Terrain and a MeshCollider beside it");
        return;
    }
    const Mesh& ground = terrain->surface().mesh;
    collider->SetMesh(ground.vertices, ground.indices);
}

void GroundMesh::Reflect(TypeRegistry& types) { types.Component<GroundMesh>("GroundMesh"); }

}  // namespace hw
