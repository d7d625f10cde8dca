#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class SceneObject;
class Text;
class TypeRegistry;

// What the store's truck card tells beside the truck: for an owned truck OWNED, or SELECTED
// when it is the one the player drives, where a price would read 0; the continue face's word
// after the same; and which colour swatch is the chosen one. Drawn after the store has set
// its labels for the frame.
class StoreCard : public Component {
public:
    Ref<Text> priceLabel;                       // the store's price label
    Ref<Text> continueLabel;                    // the buy button's continue face
    std::vector<Ref<SceneObject>> swatchMarks;  // one per colour, in colour order: shown on the chosen one

    // The card's word for truck `index`: "SELECTED", "OWNED" or empty (a price is shown).
    static std::string OwnedWord(bool owned, bool selected);

    void OnEnable() override;
    void LateUpdate() override;
    // Puts the card's words and marks right now.
    void Refresh();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
