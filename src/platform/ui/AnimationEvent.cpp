/*
 * Registers a clip event's time, function name and argument with the type registry, under those
 * same names.
 */
#include "platform/ui/AnimationEvent.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void AnimationEvent::Reflect(TypeRegistry& types) {
    types.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("function", &AnimationEvent::function)
        .Field("arg", &AnimationEvent::arg);
}

}  // namespace hw
