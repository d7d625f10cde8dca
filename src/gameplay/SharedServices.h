#pragma once
#include <initializer_list>
#include <string_view>

#include "platform/core/Value.h"

namespace hw {

class Component;
class Engine;

// How the level flow reaches services that live in other parts of the game (the ad manager,
// the truck store, the menu controller): through their class-wide instances, looked up by
// type name in the reflection registry and called by operation name.
// A service whose type is not registered, or whose instance is gone, is simply absent.
class SharedServices {
public:
    // The live class-wide instance of `typeName`, or nullptr.
    static Component* Instance(const Engine& engine, std::string_view typeName);
    // Calls `op` on that instance. False when the service is absent; an instance that lacks the
    // operation or refuses the arguments is logged.
    static bool Call(Engine& engine, std::string_view typeName, std::string_view op,
                     std::initializer_list<Value> args = {});
    // Calls `op` on a given component by name, logging what cannot be called.
    static bool CallOn(Engine& engine, Component& target, std::string_view op, std::initializer_list<Value> args = {});
    // A field of the instance, read through reflection; null when absent.
    static Value Field(const Engine& engine, std::string_view typeName, std::string_view field);
};

}  // namespace hw
