#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// Put on a panel that carries the second banner: the banner is requested while the panel is
// enabled and released when it is disabled or destroyed.
class RectangleBanner : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
