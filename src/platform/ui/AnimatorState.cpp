/*
 * Registers the states and transitions that make up an animator's data, field by field.
 */
#include "platform/ui/AnimatorState.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void AnimatorState::Reflect(TypeRegistry& types) {
    types.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("next", &AnimatorState::next)
        .Field("events", &AnimatorState::events);
}

// Both ends are state names rather than indexes, so states can be reordered freely, but renaming
// one means updating its transitions.
void AnimatorTransition::Reflect(TypeRegistry& types) {
    types.Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("trigger", &AnimatorTransition::trigger)
        .Field("to", &AnimatorTransition::to);
}

}  // namespace hw
