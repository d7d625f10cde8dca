/*
 * Looks up the store's colour number in a list of textures once at level start and puts the match
 * on a shared material.
 */
#include "world/SetMaterial.h"

#include "frontend/StoreManager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

namespace hw {

int SetMaterial::ChosenColour() { return StoreManager::truckcolor; }

void SetMaterial::Start() {
    if (!bodymaterial) {
        faults.Warn(*this, "bodymaterial is not set; the truck keeps its look");
        return;
    }
    int colour = ChosenColour();
    // With 3 textures, colours 0 to 2 pick an entry, while -1 and 3 give null, as an empty entry
    // does. The test against 0 must come before the cast, which would turn -1 into a huge index.
    Texture* texture = colour >= 0 && colour < static_cast<int>(bodytextures.size())
                           ? bodytextures[static_cast<size_t>(colour)]
                           : nullptr;
    // A colour without a texture keeps the body as it is.
    if (!texture) {
        faults.Warn(*this,
                    "no body texture for truck colour " + std::to_string(colour) + "; the material stays as it is");
        return;
    }
    bodymaterial->mainTexture = texture;
}

void SetMaterial::Reflect(TypeRegistry& types) {
    types.Component<SetMaterial>("SetMaterial")
        .Field("bodymaterial", &SetMaterial::bodymaterial)
        .Field("bodytextures", &SetMaterial::bodytextures);
}

}  // namespace hw
