/*
 * Reads script words as typed values and decides whether a comparison between two values holds.
 * Literal tries the fixed words, then a number, then a tuple, and returns nullopt for anything
 * else so that the caller can treat the word as a path. Holds sends == and != through Equal, which
 * knows many kinds of value, and the ordering operators through Order and Apply, which take only
 * numbers and strings. Kinds that do not compare end in a ScriptError, not in a false result.
 */
#include "app/ScriptValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <vector>

#include "app/ScriptError.h"
#include "platform/core/Asset.h"
#include "platform/core/CheckedMath.h"
#include "platform/core/SceneObject.h"

namespace hw {

namespace {

// The spelling picks the type: `12` is an int and `12.0` a float. Text that is only partly a
// number, such as `12abc`, gives nullopt.
std::optional<Value> Number(std::string_view t) {
    if (t.empty()) return std::nullopt;
    bool isFloat = t.find_first_of(".eE") != std::string_view::npos;
    if (!isFloat) {
        long long i = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
        if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
        // A whole number too big for an int becomes a float: 3000000000 is above 2147483647, so it
        // is stored as 3e9.
        if (i < INT32_MIN || i > INT32_MAX) return Value(static_cast<float>(i));
        return Value(static_cast<int>(i));
    }
    // strtod accepts "nan", "inf" and hex; a script number is plain decimal.
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+')
            return std::nullopt;
    std::string s(t);
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so `1.2.3` ends after `1.2` and is
    // refused here.
    if (end != s.c_str() + s.size() || std::isnan(d)) return std::nullopt;
    // Beyond float range (1e308, or 1e400 that strtod makes infinite) a number reads as an
    // infinity of its sign, which every count, duration and field then refuses by name.
    if (auto f = FiniteFloat(d)) return Value(*f);
    return Value(d < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity());
}

// "(1, 2, 3)" as a vector, "(1, 0.5, 0, 1)" as a colour.
std::optional<Value> Tuple(std::string_view t) {
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return std::nullopt;
    std::vector<float> parts;
    std::string_view body = t.substr(1, t.size() - 2);
    while (true) {
        size_t comma = body.find(',');
        // On the last part comma is npos, and substr then takes all that remains. An empty part,
        // as in `(1, , 3)` or `()`, fails in Number and rejects the whole tuple.
        std::string_view part = body.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        auto n = Number(part);
        if (!n) return std::nullopt;
        parts.push_back(static_cast<float>(n->Number()));
        if (comma == std::string_view::npos) break;
        body = body.substr(comma + 1);
    }
    if (parts.size() == 3) return Value(Vec3{parts[0], parts[1], parts[2]});
    if (parts.size() == 4) return Value(Color{parts[0], parts[1], parts[2], parts[3]});
    return std::nullopt;
}

bool IsReference(const Value& v) { return v.Is<SceneObject*>() || v.Is<Component*>() || v.Is<const Asset*>(); }

std::string Describe(const Value& v) {
    // Quoted so that a message tells the string "5" from the number 5.
    if (v.Is<std::string>()) return "\"" + v.As<std::string>() + "\"";
    return v.ToString();
}

// Being noreturn lets Holds end with this call and no return value.
[[noreturn]] void Incomparable(const Value& a, ScriptValue::Op op, const Value& b) {
    throw ScriptError("cannot compare " + Describe(a) + " " + ScriptValue::OpText(op) + " " + Describe(b));
}

// Ordering result for ordered kinds: negative, zero or positive.
template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Turns the sign of Order into the answer for one operator: 2 <= 3 has order -1, and -1 <= 0
// holds.
bool Apply(ScriptValue::Op op, int order) {
    switch (op) {
        case ScriptValue::Op::Eq:
            return order == 0;
        case ScriptValue::Op::Ne:
            return order != 0;
        case ScriptValue::Op::Lt:
            return order < 0;
        case ScriptValue::Op::Le:
            return order <= 0;
        case ScriptValue::Op::Gt:
            return order > 0;
        case ScriptValue::Op::Ge:
            return order >= 0;
    }
    return false;
}

// Relative, so the game's "zero time" scale 0.000001 stays apart from a real 0, with a tiny
// absolute floor for physics noise around zero.
bool NearlyEqual(double a, double b) {
    // Around 100 the relative part allows about 0.01, so 100.005 equals 100 and 100.02 does not.
    // For 0.000001 against 0 it allows only 1e-10 and the floor 1e-7, both below the difference of
    // 1e-6, so they stay unequal.
    double diff = std::fabs(a - b);
    return diff <= ScriptValue::Tolerance * std::max(std::fabs(a), std::fabs(b)) || diff <= ScriptValue::ZeroTolerance;
}

// Equality of any two values, for == and != (and the elements of lists); nullopt when the two
// kinds do not compare.
std::optional<bool> Equal(const Value& a, const Value& b) {
    // Comes before the kind checks so that a null can be tested against any kind: null against 5
    // is plain false, not an error.
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    if (a.IsNumber() && b.IsNumber()) {
        // Two ints compare exactly; the relative tolerance would make 100000 equal to 100001.
        if (a.Is<int>() && b.Is<int>()) return a.As<int>() == b.As<int>();
        return NearlyEqual(a.Number(), b.Number());
    }
    if (a.Is<bool>() && b.Is<bool>()) return a.As<bool>() == b.As<bool>();
    if (a.Is<std::string>() && b.Is<std::string>()) return a.As<std::string>() == b.As<std::string>();
    if (a.Is<Vec3>() && b.Is<Vec3>()) {
        Vec3 x = a.As<Vec3>(), y = b.As<Vec3>();
        return NearlyEqual(x.x, y.x) && NearlyEqual(x.y, y.y) && NearlyEqual(x.z, y.z);
    }
    if (a.Is<Color>() && b.Is<Color>()) {
        Color x = a.As<Color>(), y = b.As<Color>();
        return NearlyEqual(x.r, y.r) && NearlyEqual(x.g, y.g) && NearlyEqual(x.b, y.b) && NearlyEqual(x.a, y.a);
    }
    // A reference against text: an object by its name, an asset by what it displays.
    if (IsReference(a) && b.Is<std::string>()) return a.ToString() == b.As<std::string>();
    // Swapped so that the line above handles both orders; the second call has the reference first
    // and goes no deeper.
    if (a.Is<std::string>() && IsReference(b)) return Equal(b, a);
    // Compares the variants, so both the kind of reference and the pointer have to match.
    if (IsReference(a) && IsReference(b)) return a.v == b.v;
    if (a.Is<RecordRef>() && b.Is<RecordRef>()) return a.As<RecordRef>() == b.As<RecordRef>();
    using ListPtr = std::shared_ptr<Value::List>;
    if (a.Is<ListPtr>() && b.Is<ListPtr>()) {
        const auto& x = a.As<ListPtr>();
        const auto& y = b.As<ListPtr>();
        // A null list pointer counts as an empty list. The loop then has no rounds, so the pointer
        // is not dereferenced.
        size_t nx = x ? x->size() : 0, ny = y ? y->size() : 0;
        if (nx != ny) return false;
        for (size_t i = 0; i < nx; ++i) {
            auto e = Equal((*x)[i], (*y)[i]);
            // The first element that is not equal decides: (1, "a") against (2, 3) as lists is
            // false at once, but against (1, 3) it reaches "a" and 3, which do not compare.
            if (!e) return std::nullopt;
            if (!*e) return false;
        }
        return true;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Value> ScriptValue::Literal(const ScriptWord& word) {
    // Quoting comes first, so "5" and "true" stay strings.
    if (word.quoted) return Value(word.text);
    const std::string& t = word.text;
    if (t == "true") return Value(true);
    if (t == "false") return Value(false);
    // An empty Value inside the optional means a null literal; nullopt means no literal at all.
    if (t == "null" || t == "absent") return Value{};
    if (auto n = Number(t)) return n;
    if (auto v = Tuple(t)) return v;
    return std::nullopt;
}

std::optional<ScriptValue::Op> ScriptValue::ParseOp(std::string_view t) {
    if (t == "==") return Op::Eq;
    if (t == "!=") return Op::Ne;
    if (t == "<") return Op::Lt;
    if (t == "<=") return Op::Le;
    if (t == ">") return Op::Gt;
    if (t == ">=") return Op::Ge;
    return std::nullopt;
}

const char* ScriptValue::OpText(Op op) {
    switch (op) {
        case Op::Eq:
            return "==";
        case Op::Ne:
            return "!=";
        case Op::Lt:
            return "<";
        case Op::Le:
            return "<=";
        case Op::Gt:
            return ">";
        case Op::Ge:
            return ">=";
    }
    return "?";
}

bool ScriptValue::Holds(const Value& actual, Op op, const Value& expected) {
    if (op == Op::Eq || op == Op::Ne) {
        auto eq = Equal(actual, expected);
        // Also thrown for !=, so a mismatch of kinds cannot pass as "not equal".
        if (!eq) Incomparable(actual, op, expected);
        return op == Op::Eq ? *eq : !*eq;
    }
    if (actual.IsNumber() && expected.IsNumber()) {
        if (actual.Is<int>() && expected.Is<int>()) return Apply(op, Order(actual.As<int>(), expected.As<int>()));
        // Ordering has no tolerance: 1.00001 > 1.0 holds even though == holds for the same pair.
        return Apply(op, Order(actual.Number(), expected.Number()));
    }
    // Strings order character by character, so "10" < "9" holds.
    if (actual.Is<std::string>() && expected.Is<std::string>())
        return Apply(op, Order(actual.As<std::string>(), expected.As<std::string>()));
    Incomparable(actual, op, expected);
}

}  // namespace hw
