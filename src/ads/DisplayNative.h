#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// Like RectangleBanner, for panels that only release the second banner when disabled (not
// when destroyed).
class DisplayNative : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
