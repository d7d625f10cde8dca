#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace hw {

class Component;
class Engine;

// Reaches the game's shared services (the ad manager, the popup, the orbit camera) through
// the reflection registry, so the menu works whether or not those services are in this build
// or in the running scenes: an absent service simply skips the step.
class ServiceLink {
public:
    // The class-wide instance of the registered type `type`, or nullptr.
    static Component* Instance(Engine& engine, std::string_view type);
    // Calls operation `op` (matched by name and argument count) on the instance of `type`.
    // False when the service or the operation is missing or the call failed (logged).
    static bool Call(Engine& engine, std::string_view type, std::string_view op, std::vector<Value> args = {},
                     Value* result = nullptr);
    // Calls `op` on a given component of a registered type.
    static bool CallOn(Engine& engine, Component& target, std::string_view op, std::vector<Value> args = {},
                       Value* result = nullptr);
    // Sets a reflected field of a component; false when there is no such field or the value does not fit.
    static bool SetField(Engine& engine, Component& target, std::string_view field, const Value& value);
};

}  // namespace hw
