#pragma once
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Value.h"

namespace hw {

class TypeRegistry;

// The optional argument of an animation event: an int, float, bool or string, or none.
struct AnimationArgument {
    bool set = false;
    Value value;
};

// A point on an animation clip that calls `function` on the components of the animated
// object, the way the designers bind `_OnAnimationEnd` and friends.
struct AnimationEvent {
    float time = 0;        // seconds from the start of the clip
    std::string function;  // an operation name, looked up on every component of the object
    AnimationArgument arg;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

// Written as the plain JSON value (1, 0.5, true, "text"); null or absent for none.
template <>
struct FieldCodec<AnimationArgument> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, AnimationArgument& out, LoadContext& ctx) {
        out = {};
        if (j.is_null()) return;
        out.set = true;
        if (j.is_boolean())
            out.value = Value(j.get<bool>());
        else if (j.is_number_integer()) {
            int i = 0;
            FieldCodec<int>::Load(j, i, ctx);
            out.value = Value(i);
        } else if (j.is_number())
            out.value = Value(codec::ReadFloat(j, ctx));
        else if (j.is_string())
            out.value = Value(j.get<std::string>());
        else
            ctx.Fail("an event argument is an int, a float, a bool or a string");
    }
    static Value Get(const AnimationArgument& a) { return a.set ? a.value : Value{}; }
    static bool Set(AnimationArgument& out, const Value& v) {
        if (!v.IsNull() && !v.Is<bool>() && !v.Is<int>() && !v.Is<float>() && !v.Is<std::string>()) return false;
        out.set = !v.IsNull();
        out.value = v;
        return true;
    }
};

}  // namespace hw
