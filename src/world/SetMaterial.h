#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"

namespace hw {

class Material;
class Texture;
class TypeRegistry;

// Gives the truck body the colour chosen in the store when the level starts.
class SetMaterial : public Component {
public:
    Material* bodymaterial = nullptr;    // shared: every body that uses it changes with it
    std::vector<Texture*> bodytextures;  // one per colour, in the store's order

    void Start() override;

    // The colour chosen in the store (its class-wide choice, kept across scene changes).
    static int ChosenColour();

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
