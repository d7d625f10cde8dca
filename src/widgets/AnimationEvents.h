#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/EventList.h"

namespace hw {

class TypeRegistry;

// Turns animation-clip events into event lists that designers bind in scene data.
class AnimationEvents : public Component {
public:
    // An event list fired by an animation event, without arguments.
    struct AnimEvent : EventList {};

    AnimEvent OnAnimationStart;
    AnimEvent OnAnimationEnd;
    std::vector<AnimEvent> CustomEvent;

    // Called by name from animation-clip events.
    void _OnAnimationStart();
    void _OnAnimationEnd();
    // Fires entry `EventIndex` of CustomEvent; an index outside the list fires nothing.
    void _CustomEvent(int EventIndex);

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

// Written like any event list.
template <>
struct FieldCodec<AnimationEvents::AnimEvent> : FieldCodec<EventList> {};

}  // namespace hw
