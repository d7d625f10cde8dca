#pragma once
#include <string>

#include "platform/core/FieldCodec.h"

namespace hw {

// An enumeration written as its integer value that accepts only the values it has, so a
// scene file with `"shadows": 7` fails with its key instead of drawing something undefined.
// Used as `template <> struct FieldCodec<LightShadows> : BoundedEnumCodec<LightShadows, 0, 2> {};`
template <class E, int Min, int Max>
struct BoundedEnumCodec {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, E& out, LoadContext& ctx) {
        int i = 0;
        FieldCodec<int>::Load(j, i, ctx);
        if (i < Min || i > Max)
            ctx.Fail("expected an integer from " + std::to_string(Min) + " to " + std::to_string(Max));
        out = static_cast<E>(i);
    }
    static Value Get(E v) { return Value(static_cast<int>(v)); }
    static bool Set(E& out, const Value& v) {
        int i = 0;
        if (!FieldCodec<int>::Set(i, v) || i < Min || i > Max) return false;
        out = static_cast<E>(i);
        return true;
    }
};

}  // namespace hw
