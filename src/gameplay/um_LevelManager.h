#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// A placeholder the level scenes still carry; it has no behaviour.
class um_LevelManager : public Component {
public:
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
