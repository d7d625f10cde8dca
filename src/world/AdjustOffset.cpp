#include "world/AdjustOffset.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void AdjustOffset::Start() { rend = GetComponent<MeshRenderer>(); }

void AdjustOffset::Update() {
    MeshRenderer* r = rend.Get();
    if (!r) {
        faults.Warn(*this, "no MeshRenderer on this object; nothing scrolls");
        return;
    }
    // The renderer's own copy of its material: only this object scrolls, not every user of
    // the shared one.
    Material* m = r->GetMaterial();
    if (!m) {
        faults.Warn(*this, "the MeshRenderer has no material; nothing scrolls");
        return;
    }
    float u = -static_cast<float>(engine().time.time * scrollingSpeed);
    m->SetTextureOffset("_MainTex", {u, 0});
}

void AdjustOffset::Reflect(TypeRegistry& types) {
    types.Component<AdjustOffset>("AdjustOffset")
        .Field("scrollingSpeed", &AdjustOffset::scrollingSpeed)
        .Field("rend", &AdjustOffset::rend);
}

}  // namespace hw
