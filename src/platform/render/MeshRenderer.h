#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace hw {

class TypeRegistry;

// Draws a mesh with one material per sub-mesh slot. `materials` are normally the shared
// assets: changing one changes every renderer that uses it. GetMaterial() gives the
// renderer a private copy of a slot's material the first time it is asked (named
// "<name> (Instance)") and returns that copy from then on; changes to the copy touch only
// this renderer (a texture that scrolls on one road piece only). A copy of the renderer
// (Instantiate) makes its own copies of those private materials.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    Mesh* mesh = nullptr;
    std::vector<Material*> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    // The material of slot 0 as it is, shared or private; nullptr without materials.
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    // Puts `m` in slot 0 (adding the slot when there is none).
    void SetSharedMaterial(Material* m);
    // The renderer's private material of `slot`, copied from the shared one on first use;
    // nullptr when the slot does not exist or is empty.
    Material* GetMaterial(int slot = 0);
    // Every slot made private.
    std::vector<Material*> GetMaterials();
    // Whether the slot already holds this renderer's private copy.
    bool HasPrivateMaterial(int slot = 0) const;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    bool Owns(const Material* m) const;
    std::vector<std::unique_ptr<Material>> owned;  // the private copies, any slot
};

}  // namespace hw
