/*
 * Enables the referenced animator when this component is disabled, and does nothing if the
 * reference is empty.
 */
#include "widgets/EnableAnimator.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Animator.h"

namespace hw {

void EnableAnimator::OnDisable() {
    if (Animator* a = anim.Get()) a->SetEnabled(true);
}

void EnableAnimator::Reflect(TypeRegistry& types) {
    types.Component<EnableAnimator>("EnableAnimator").Field("anim", &EnableAnimator::anim);
}

}  // namespace hw
