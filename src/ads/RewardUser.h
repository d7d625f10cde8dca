#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// The target of the ad manager's earned-reward event list in scene data: forwards a main
// network reward to the manager's dispatch.
class RewardUser : public Component {
public:
    void KorvaRewardUserCalled();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
