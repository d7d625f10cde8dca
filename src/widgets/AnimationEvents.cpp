/*
 * Forwards calls made by name from animation clips to bound event lists. Reflect publishes both
 * the lists, for scene data to fill, and the handler names that clips call, so renaming a
 * handler's string breaks the clips that use it.
 */
#include "widgets/AnimationEvents.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void AnimationEvents::_OnAnimationStart() { OnAnimationStart.Invoke(engine()); }

void AnimationEvents::_OnAnimationEnd() { OnAnimationEnd.Invoke(engine()); }

void AnimationEvents::_CustomEvent(int EventIndex) {
    // With three entries, 0 to 2 pass; a negative index must stop here, before the cast to size_t
    // makes it huge.
    if (EventIndex < 0 || EventIndex >= static_cast<int>(CustomEvent.size())) {
        faults.Warn(*this, "no custom event " + std::to_string(EventIndex) + " (" + std::to_string(CustomEvent.size()) +
                               " bound)");
        return;
    }
    CustomEvent[static_cast<size_t>(EventIndex)].Invoke(engine());
}

void AnimationEvents::Reflect(TypeRegistry& types) {
    types.Component<AnimationEvents>("AnimationEvents")
        .Field("OnAnimationStart", &AnimationEvents::OnAnimationStart)
        .Field("OnAnimationEnd", &AnimationEvents::OnAnimationEnd)
        .Field("CustomEvent", &AnimationEvents::CustomEvent)
        .Op("_OnAnimationStart", &AnimationEvents::_OnAnimationStart)
        .Op("_OnAnimationEnd", &AnimationEvents::_OnAnimationEnd)
        .Op("_CustomEvent", &AnimationEvents::_CustomEvent);
}

}  // namespace hw
