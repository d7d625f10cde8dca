/*
 * Hands out a renderer's materials either shared or as private copies. `materials` holds plain
 * pointers for both kinds, while `owned` keeps the private ones alive, so whether a slot is
 * private is decided by searching `owned` for its pointer. GetMaterial turns a shared slot
 * private, and GetMaterials and the reflected `material` property go through it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      materials(other.materials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {
    // The slots still point at the other renderer's private copies here; left so, they would
    // dangle once that renderer is destroyed.
    for (auto& m : materials) {
        if (!other.Owns(m)) continue;
        owned.push_back(std::make_unique<Material>(*m));
        m = owned.back().get();
    }
}

bool MeshRenderer::Owns(const Material* m) const {
    for (const auto& o : owned)
        if (o.get() == m) return true;
    return false;
}

// A private copy this replaces stays in `owned` until the renderer goes, so pointers handed out
// earlier remain valid.
void MeshRenderer::SetSharedMaterial(Material* m) {
    if (materials.empty())
        materials.push_back(m);
    else
        materials[0] = m;
}

Material* MeshRenderer::GetMaterial(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= materials.size()) return nullptr;
    // A reference, so that assigning the copy below rewrites the slot itself.
    Material*& m = materials[static_cast<size_t>(slot)];
    if (!m || Owns(m)) return m;
    auto copy = std::make_unique<Material>(*m);
    copy->name = m->name + " (Instance)";
    m = copy.get();
    owned.push_back(std::move(copy));
    return m;
}

std::vector<Material*> MeshRenderer::GetMaterials() {
    for (int i = 0; i < static_cast<int>(materials.size()); ++i) GetMaterial(i);
    return materials;
}

bool MeshRenderer::HasPrivateMaterial(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < materials.size() && Owns(materials[static_cast<size_t>(slot)]);
}

void MeshRenderer::Reflect(TypeRegistry& types) {
    types.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Property<Material*>(
            "sharedMaterial", [](const MeshRenderer& r) { return r.sharedMaterial(); },
            [](MeshRenderer& r, Material* const& m) { r.SetSharedMaterial(m); })
        // Reading `material` makes it private, as the game's scripts expect of it.
        .Property<Material*>("material",
                             [](const MeshRenderer& r) { return const_cast<MeshRenderer&>(r).GetMaterial(); });
}

}  // namespace hw
