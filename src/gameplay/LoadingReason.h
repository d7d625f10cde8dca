#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Text;
class TypeRegistry;

// Words the gameplay loading overlay after why it is up, as far as the level knows: the level
// was completed, the cargo was lost, the time ran out, or the game goes back to the menu; or
// the level's file could not be read, with the file and the error under it.
class LoadingReason : public Component {
public:
    Ref<Text> label;
    Ref<Text> detail;  // the file and the error of a level that could not be read; empty otherwise

    // The overlay's words for the result the level controller has on its way.
    static std::string Words(bool completing, bool failing, bool timeUp, bool goingHome);

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeRegistry& types);

private:
    void Refresh();
};

}  // namespace hw
