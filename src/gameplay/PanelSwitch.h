#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// Lets a button's click list show or hide a panel of the level screen (the controls help has
// no Manager operation that closes it).
class PanelSwitch : public Component {
public:
    void Show();
    void Hide();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
