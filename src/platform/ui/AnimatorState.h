#pragma once
#include <string>
#include <vector>

#include "platform/ui/AnimationEvent.h"

namespace hw {

class TypeRegistry;

// One state of an animator with the clip it plays: its length, whether it loops, and the
// state that follows when a clip that does not loop ends ("" stays on the last frame).
struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of the clip at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::string next;
    std::vector<AnimationEvent> events;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

// A trigger that moves the animator from `from` (empty: from any state) to `to`.
struct AnimatorTransition {
    std::string from;
    std::string trigger;
    std::string to;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
