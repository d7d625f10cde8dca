/*
 * Chooses at compile time, by the field's type, the code that converts it between JSON, Value and
 * memory. Load is strict and ends in LoadContext::Fail on bad data, while Set answers false and
 * leaves the field as it was, so a script's mistake can be reported by its caller. References by
 * "@id" are filled in by callbacks that run after Load has returned, which means a loaded field
 * must stay at its address until then. Lists and records hand the work on to the codecs of their
 * elements and to the registry, and ArgConvert applies the same Set rules to the arguments of
 * reflected operations.
 */
#pragma once
// How each kind of field is read from scene files, read and written by scripts, and
// re-pointed when an object tree is copied.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/CheckedMath.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Value.h"

namespace hw {

class TypeInfo;

// Read, get, set and remap of one field type; specialised below for every supported kind.
template <class T, class Enable = void>
struct FieldCodec;

// Record helpers, defined with the registry.
void LoadRecord(std::type_index id, void* obj, const nlohmann::json& j, LoadContext& ctx);
void RemapRecord(std::type_index id, void* obj, const RemapTable& table);

namespace codec {
// Read as a double first so that the range can be checked before narrowing: 1e39 is a valid double
// but lies beyond the largest float, about 3.4e38, and fails here instead of turning into
// infinity.
inline float ReadFloat(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    double d = j.get<double>();
    auto f = FiniteFloat(d);
    if (!f) ctx.Fail("expected a finite number within float range, got " + j.dump());
    return *f;
}
// An object that is not in the table lies outside the copied tree and is returned unchanged.
// References within the tree therefore move to the copy, while those to the rest of the scene
// still name the same object.
inline SceneObject* Remapped(SceneObject* o, const RemapTable& t) {
    auto it = t.objects.find(o);
    return it == t.objects.end() ? o : it->second;
}
}  // namespace codec

template <>
struct FieldCodec<int> {
    // The list codec reads this flag to decide whether its elements need a Remap. A codec that
    // sets it to false, like this one, need not define Remap at all.
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, int& out, LoadContext& ctx) {
        // The JSON library counts 3.0 as a float, so it is refused here, although Set below takes
        // a whole float from a script.
        if (!j.is_number_integer()) ctx.Fail("expected an integer");
        // Read unsigned apart: 2^64 - 1 read as a long long would pass as -1.
        if (j.is_number_unsigned() ? j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)
                                   : (j.get<long long>() < INT32_MIN || j.get<long long>() > INT32_MAX))
            ctx.Fail("integer out of range (" + j.dump() + "), an integer here is " + std::to_string(INT32_MIN) +
                     " to " + std::to_string(INT32_MAX));
        out = static_cast<int>(j.get<long long>());
    }
    static Value Get(int v) { return Value(v); }
    // A whole float is taken; a value that is not finite or beyond int range is refused, never wrapped.
    static bool Set(int& out, const Value& v) {
        if (v.Is<int>()) {
            out = v.As<int>();
            return true;
        }
        if (v.Is<float>()) {
            // 3.0f is stored as 3; 2.5f gives no result, and the field keeps its old value.
            auto i = WholeInt(v.As<float>());
            if (!i) return false;
            out = *i;
            return true;
        }
        return false;
    }
};

template <>
struct FieldCodec<float> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, float& out, LoadContext& ctx) { out = codec::ReadFloat(j, ctx); }
    static Value Get(float v) { return Value(v); }
    // Takes an int as well as a float, since both count as numbers.
    static bool Set(float& out, const Value& v) {
        if (!v.IsNumber()) return false;
        auto f = FiniteFloat(v.Number());
        if (!f) return false;
        out = *f;
        return true;
    }
};

template <>
struct FieldCodec<double> {
    static constexpr bool HasReferences = false;
    // Goes through ReadFloat, so a double field loaded from a scene has only float range and
    // precision: 0.1 arrives as about 0.10000000149.
    static void Load(const nlohmann::json& j, double& out, LoadContext& ctx) { out = codec::ReadFloat(j, ctx); }
    // Scripts see the value narrowed to float: 16777217 is read as 16777216. Writing back what was
    // read can therefore change the field.
    static Value Get(double v) { return Value(static_cast<float>(v)); }
    static bool Set(double& out, const Value& v) {
        if (!v.IsNumber() || !std::isfinite(v.Number())) return false;
        out = v.Number();
        return true;
    }
};

template <>
struct FieldCodec<bool> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        // No conversion from numbers: 0 and 1 are refused.
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
    static Value Get(bool v) { return Value(v); }
    static bool Set(bool& out, const Value& v) {
        if (!v.Is<bool>()) return false;
        out = v.As<bool>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string");
        out = j.get<std::string>();
    }
    static Value Get(const std::string& v) { return Value(v); }
    static bool Set(std::string& out, const Value& v) {
        if (!v.Is<std::string>()) return false;
        out = v.As<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, Vec3& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 3) ctx.Fail("expected [x, y, z]");
        out = {codec::ReadFloat(j[0], ctx), codec::ReadFloat(j[1], ctx), codec::ReadFloat(j[2], ctx)};
    }
    static Value Get(Vec3 v) { return Value(v); }
    static bool Set(Vec3& out, const Value& v) {
        if (!v.Is<Vec3>()) return false;
        // All three parts are checked before the assignment, so a vector with one infinite or NaN
        // part is refused whole and never half written.
        if (!std::isfinite(v.As<Vec3>().x) || !std::isfinite(v.As<Vec3>().y) || !std::isfinite(v.As<Vec3>().z))
            return false;
        out = v.As<Vec3>();
        return true;
    }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, Vec2& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 2) ctx.Fail("expected [x, y]");
        out = {codec::ReadFloat(j[0], ctx), codec::ReadFloat(j[1], ctx)};
    }
    // Scripts have no separate two-part value here: a Vec2 travels as a Vec3 with z set to 0, and
    // Set drops z again, so (1, 2, 9) is stored as (1, 2).
    static Value Get(Vec2 v) { return Value(Vec3{v.x, v.y, 0}); }
    static bool Set(Vec2& out, const Value& v) {
        if (!v.Is<Vec3>()) return false;
        out = {v.As<Vec3>().x, v.As<Vec3>().y};
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, Color& out, LoadContext& ctx) {
        if (j.is_string()) {
            // "#rrggbb" or "#rrggbbaa"
            std::string s = j.get<std::string>();
            // Seven characters are '#' and three pairs of digits, nine add a pair for alpha;
            // checking this first keeps every substr below within the string.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail("expected \"#rrggbb\" or [r, g, b, a]");
            // Turns the two digits at `i` into a channel from 0 to 1: "ff" gives 1, "80" gives 128
            // / 255, about 0.502.
            auto hex = [&](size_t i) {
                try {
                    return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f;
                } catch (...) {
                    // std::stoi throws when it finds no digits; the exception is turned into a
                    // load error that carries the context's place. The lambda returns nothing on
                    // this path, so Fail must not come back.
                    ctx.Fail("bad colour digits");
                }
            };
            out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            return;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail("expected \"#rrggbb\" or [r, g, b, a]");
        // The list form is not scaled by 255: [1, 0, 0] is the same colour as "#ff0000". In both
        // forms a missing alpha means 1.
        out = {codec::ReadFloat(j[0], ctx), codec::ReadFloat(j[1], ctx), codec::ReadFloat(j[2], ctx),
               j.size() == 4 ? codec::ReadFloat(j[3], ctx) : 1.0f};
    }
    static Value Get(Color c) { return Value(c); }
    static bool Set(Color& out, const Value& v) {
        if (!v.Is<Color>()) return false;
        out = v.As<Color>();
        return true;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, Quat& out, LoadContext& ctx) {
        Vec3 e;
        // Borrows the Vec3 codec, so a rotation has the same shape and finite-number checks as a
        // position.
        FieldCodec<Vec3>::Load(j, e, ctx);
        out = Quat::Euler(e);
    }
    static Value Get(const Quat& q) { return Value(q.EulerAngles()); }
    // Takes the same Euler angles that Get hands out; a script never sees the quaternion's own
    // four parts.
    static bool Set(Quat& out, const Value& v) {
        if (!v.Is<Vec3>()) return false;
        out = Quat::Euler(v.As<Vec3>());
        return true;
    }
};

// Enumerations are written as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, E& out, LoadContext& ctx) {
        int i = 0;
        // Passing through the int codec gives enumerations its range check and its rules: a script
        // may set 2 or 2.0f, but not 2.5f.
        FieldCodec<int>::Load(j, i, ctx);
        out = static_cast<E>(i);
    }
    static Value Get(E v) { return Value(static_cast<int>(v)); }
    static bool Set(E& out, const Value& v) {
        int i = 0;
        if (!FieldCodec<int>::Set(i, v)) return false;
        out = static_cast<E>(i);
        return true;
    }
};

// "@id" for an object of the same file, "template:NAME" for a prototype, null for none.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr bool HasReferences = true;
    static void Load(const nlohmann::json& j, Ref<SceneObject>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected \"@id\" or \"template:NAME\"");
        const std::string& s = j.get_ref<const std::string&>();
        // Searching back from position 0 makes this a plain prefix test. The prefix has 9
        // characters, so "template:Truck" looks up "Truck". A template is looked up at once,
        // unlike an "@id".
        if (s.rfind("template:", 0) == 0) {
            SceneObject* t = ctx.FindTemplate(std::string_view(s).substr(9));
            if (!t) ctx.Fail("unknown template '" + s.substr(9) + "'");
            out = t;
            return;
        }
        if (s.empty() || s[0] != '@') ctx.Fail("expected \"@id\" or \"template:NAME\"");
        // The object may stand later in the file, so the id is only queued here. The callback
        // writes through a reference to the field, and whatever holds the field must not move or
        // free it before the ids are resolved.
        ctx.DeferReference(std::string_view(s).substr(1), [&out](SceneObject* o, std::string_view) { out = o; });
    }
    static Value Get(const Ref<SceneObject>& r) { return r ? Value(r.Get()) : Value{}; }
    static bool Set(Ref<SceneObject>& out, const Value& v) {
        if (v.IsNull()) {
            out.Reset();
            return true;
        }
        if (!v.Is<SceneObject*>()) return false;
        out = v.As<SceneObject*>();
        return true;
    }
    // An empty reference stays empty; one to an object outside the copied tree is assigned the
    // object it already had.
    static void Remap(Ref<SceneObject>& r, const RemapTable& t) {
        if (auto* o = r.Get()) r = codec::Remapped(o, t);
    }
};

// A reference to a component: "@id" names its object, which must carry a T.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool HasReferences = true;
    static void Load(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string() || j.get_ref<const std::string&>().empty() || j.get_ref<const std::string&>()[0] != '@')
            ctx.Fail("expected \"@id\"");
        // The callback outlives this call and may still have to report a failure, so the context
        // must exist until the ids are resolved.
        LoadContext* c = &ctx;
        ctx.DeferReference(std::string_view(j.get_ref<const std::string&>()).substr(1),
                           [&out, c](SceneObject* o, std::string_view id) {
                               o->EnsureContent();  // a template instance or level asleep has its components built now
                               T* t = o->GetComponent<T>();
                               if (!t)
                                   c->Fail("object '" + std::string(id) + "' has no component of the referenced type");
                               out = t;
                           });
    }
    // Handed out as the base Component pointer, so one kind of Value serves every component type;
    // Set finds the exact type again with a dynamic_cast.
    static Value Get(const Ref<T>& r) { return r ? Value(static_cast<Component*>(r.Get())) : Value{}; }
    static bool Set(Ref<T>& out, const Value& v) {
        if (v.IsNull()) {
            out.Reset();
            return true;
        }
        if (v.Is<Component*>()) {
            if (auto* t = dynamic_cast<T*>(v.As<Component*>())) {
                out = t;
                return true;
            }
            return false;
        }
        // An object may be given in place of its component: the T it carries is taken, and the
        // value is refused if it has none.
        if (v.Is<SceneObject*>()) {
            if (auto* t = v.As<SceneObject*>()->GetComponent<T>()) {
                out = t;
                return true;
            }
        }
        return false;
    }
    static void Remap(Ref<T>& r, const RemapTable& t) {
        if (auto* c = r.Get()) {
            // Components have their own table, apart from the objects. The cast is unchecked and
            // relies on the table pairing each component with a copy of the same type.
            auto it = t.components.find(c);
            if (it != t.components.end()) r = static_cast<T*>(it->second);
        }
    }
};

// Where an asset kind keeps its stand-in for a name that names nothing: in scene data a type
// with a `Placeholder()` (sprites, textures, materials, meshes) is read leniently, the name
// reported and the stand-in drawn.
template <class A, class = void>
struct HasPlaceholder : std::false_type {};
// Chosen when A::Placeholder() is a valid expression; for other types the substitution fails
// quietly and the false default above stays.
template <class A>
struct HasPlaceholder<A, std::void_t<decltype(A::Placeholder())>> : std::true_type {};

// Assets by name; null for none.
template <class A>
struct FieldCodec<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr bool HasReferences = false;
    static void Load(const nlohmann::json& j, A*& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an asset name");
        auto name = j.get<std::string>();
        Asset* a = ctx.FindAsset(std::type_index(typeid(std::remove_const_t<A>)), name);
        if constexpr (HasPlaceholder<std::remove_const_t<A>>::value) {
            if (!a && ctx.standIns) {
                ctx.Warn("unknown asset '" + name + "': its placeholder is shown");
                out = std::remove_const_t<A>::Placeholder();
                return;
            }
        }
        if (!a) ctx.Fail("unknown asset '" + name + "'");
        // The cast is unchecked: FindAsset was asked for this very type and has to return an asset
        // of it.
        out = static_cast<A*>(a);
    }
    static Value Get(const A* a) { return a ? Value(static_cast<const Asset*>(a)) : Value{}; }
    static bool Set(A*& out, const Value& v) {
        if (v.IsNull()) {
            out = nullptr;
            return true;
        }
        if (!v.Is<const Asset*>()) return false;
        // A Value holds its asset as const, while the field's pointer may not be, so const is cast
        // away first. The dynamic_cast then refuses an asset of another kind and leaves the field
        // alone.
        auto* a = dynamic_cast<A*>(const_cast<Asset*>(v.As<const Asset*>()));
        if (!a) return false;
        out = a;
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    using C = FieldCodec<T>;
    static constexpr bool HasReferences = C::HasReferences;
    static void Load(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list");
        out.clear();
        out.resize(j.size());  // sized first: deferred references point into the elements
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::KeyScope k(ctx, i);
            // std::vector<bool> packs its elements and cannot give out a bool&, which Load needs,
            // so the value goes through a local.
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                C::Load(j[i], b, ctx);
                out[i] = b;
            } else {
                C::Load(j[i], out[i], ctx);
            }
        }
    }
    // Builds a new list on each call, so adding to or removing from it does not change the field.
    // Record elements are the exception to the copying: their values point into this vector and go
    // stale when it is resized.
    static Value Get(const std::vector<T>& v) {
        auto list = std::make_shared<Value::List>();
        list->reserve(v.size());
        for (const auto& e : v) {
            if constexpr (std::is_same_v<T, bool>)
                list->push_back(Value(static_cast<bool>(e)));
            else
                list->push_back(C::Get(e));
        }
        return Value(list);
    }
    // A list cannot be replaced through a Value; every attempt is refused.
    static bool Set(std::vector<T>& out, const Value& v) { return false; }
    static void Remap(std::vector<T>& v, const RemapTable& t) {
        // The compile-time test keeps C::Remap from being named for element codecs that do not
        // have it.
        if constexpr (C::HasReferences)
            for (auto& e : v) C::Remap(e, t);
    }
};

namespace codec {
// This trait and IsRef below keep lists and references out of the record codec. Both are
// default-constructible classes, so without the exclusion two partial specialisations would match
// and the choice would be ambiguous. Strings, vectors and colours need no such test, because a
// full specialisation wins over a partial one.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace codec

// Any other struct: a record registered with TypeRegistry::Record, written as an object.
template <class R>
struct FieldCodec<
    R, std::enable_if_t<std::is_class_v<R> && std::is_default_constructible_v<R> && !codec::IsVector<R>::value &&
                        !codec::IsRef<R>::value && !std::is_base_of_v<Component, R> && !std::is_base_of_v<Asset, R>>> {
    // Set for every record, since its fields are known to the registry and not to this template;
    // RemapRecord is left to find out what there is to re-point.
    static constexpr bool HasReferences = true;
    static void Load(const nlohmann::json& j, R& out, LoadContext& ctx) {
        LoadRecord(std::type_index(typeid(R)), &out, j, ctx);
    }
    // Refers to the record in place rather than copying it, which is why const is cast away. The
    // Value must not be used after the record has moved or gone.
    static Value Get(const R& r) { return Value(RecordRef{const_cast<R*>(&r), &typeid(R)}); }
    static bool Set(R&, const Value&) { return false; }
    static void Remap(R& r, const RemapTable& t) { RemapRecord(std::type_index(typeid(R)), &r, t); }
};

// Arguments of operations called through reflection.
template <class T>
struct ArgConvert {
    // Starts from a default value and lets the field codec fill it, so an int parameter takes 3.0f
    // and refuses 2.5f just as an int field does. When an operation called by an event binding
    // throws this, EventList::Invoke catches and reports it.
    static T From(const Value& v) {
        T out{};
        if (!FieldCodec<T>::Set(out, v)) throw std::runtime_error("argument of the wrong type: " + v.ToString());
        return out;
    }
    // Runs the same Set on a throwaway value, so the answer agrees with what From would do,
    // without an exception.
    static bool Accepts(const Value& v) {
        T out{};
        return FieldCodec<T>::Set(out, v);
    }
};
// Plain object pointers have no field codec, so they are converted here. Null is a valid argument
// and arrives as nullptr, which the called operation has to expect.
template <>
struct ArgConvert<SceneObject*> {
    static SceneObject* From(const Value& v) {
        if (v.IsNull()) return nullptr;
        if (!v.Is<SceneObject*>()) throw std::runtime_error("expected an object, got " + v.ToString());
        return v.As<SceneObject*>();
    }
    static bool Accepts(const Value& v) { return v.IsNull() || v.Is<SceneObject*>(); }
};

}  // namespace hw
