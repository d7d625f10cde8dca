#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/ScriptLine.h"
#include "platform/core/Value.h"

namespace hw {

// Literals of scenario scripts and how two values compare.
//
// Literals: whole numbers (int), numbers with a point or exponent (float), true, false,
// null (also written absent), "strings", and (x, y, z) vectors or (r, g, b, a) colours.
//
// Comparison: numbers numerically (an int against a float is fine; between floats == and !=
// allow a relative 1e-4, and 1e-7 near zero, so 0.000001 and 0 still differ),
// strings exactly, bools by value, vectors and colours per component, lists element by element;
// objects, components and assets by identity, an object against a string by its name and an
// asset against a string by its display name; null equals only null.
class ScriptValue {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

    // The literal a word spells, or nullopt when it is not a literal (a path, say).
    static std::optional<Value> Literal(const ScriptWord& word);
    static std::optional<Op> ParseOp(std::string_view text);
    static const char* OpText(Op op);
    // Whether `actual OP expected` holds; throws ScriptError when the two cannot be compared.
    static bool Holds(const Value& actual, Op op, const Value& expected);

    // Relative tolerance of == and != between numbers, and the absolute one near zero.
    static constexpr double Tolerance = 1e-4;
    static constexpr double ZeroTolerance = 1e-7;
};

}  // namespace hw
