#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Animator;

// Switches an animator back on whenever its object is hidden, so the animation plays again
// the next time the object is shown.
class EnableAnimator : public Component {
public:
    Ref<Animator> anim;

    void OnDisable() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
