/*
 * Folds the saved preferences and the active objects of two scenes into one 64-bit number. Of
 * creates a single Fnv and passes it by reference through HashObject and HashValue, so each item
 * changes the state that the next one starts from. The order of the calls is therefore part of the
 * result, and adding, removing or moving one changes every fingerprint. Text only formats what Of
 * returns.
 */
#include "app/StateHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {

// 64-bit FNV-1a: small, stable across builds and machines.
class Fnv {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            // The byte goes in before the multiplication, which wraps modulo 2^64; swapping the
            // two steps gives a different hash.
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void Text(std::string_view s) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Int(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    // By bit pattern, so a drift in the last bit counts; -0 and 0 are one value.
    void Float(float f) {
        // -0 compares equal to 0 but has its sign bit set, so it is replaced before the bits are
        // taken.
        if (f == 0) f = 0;
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Vec(Vec3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    std::uint64_t h = 14695981039346656037ull;
};

void HashValue(Fnv& f, const Value& v, const TypeRegistry& types, int depth) {
    // The kind goes in first, so int 0 and false differ. It is the variant's index, so reordering
    // the alternatives of Value changes the fingerprints.
    f.Int(static_cast<std::int64_t>(v.v.index()));
    // Bounds the recursion, since lists and records can nest or lead back to themselves. Beyond
    // level 8 only the kind counts.
    if (depth > 8) return;
    if (v.Is<bool>())
        f.Int(v.As<bool>());
    else if (v.Is<int>())
        f.Int(v.As<int>());
    else if (v.Is<float>())
        f.Float(v.As<float>());
    else if (v.Is<std::string>())
        f.Text(v.As<std::string>());
    else if (v.Is<Vec3>())
        f.Vec(v.As<Vec3>());
    else if (v.Is<Color>()) {
        Color c = v.As<Color>();
        for (float x : {c.r, c.g, c.b, c.a}) f.Float(x);
    }
    // References by what they name, never by address.
    else if (v.Is<SceneObject*>())
        f.Text(v.As<SceneObject*>() ? v.As<SceneObject*>()->Path() : "");
    else if (v.Is<Component*>()) {
        Component* c = v.As<Component*>();
        f.Text(c && c->gameObject() ? c->gameObject()->Path() : "");
        if (c && c->ReflectedType()) f.Text(c->ReflectedType()->name);
    } else if (v.Is<const Asset*>())
        f.Text(v.As<const Asset*>() ? v.As<const Asset*>()->name : "");
    else if (v.Is<std::shared_ptr<Value::List>>()) {
        const auto& list = v.As<std::shared_ptr<Value::List>>();
        // -1 keeps a missing list apart from an empty one, which gives 0.
        f.Int(list ? static_cast<std::int64_t>(list->size()) : -1);
        if (list)
            for (const auto& e : *list) HashValue(f, e, types, depth + 1);
    } else if (v.Is<RecordRef>()) {
        const RecordRef& r = v.As<RecordRef>();
        const TypeInfo* t = r.type ? types.Find(std::type_index(*r.type)) : nullptr;
        // A record with no registered type or no pointer adds only its kind.
        if (!t || !r.ptr) return;
        for (const auto& field : t->fields)
            if (field.get) HashValue(f, field.get(r.ptr), types, depth + 1);
    }
}

void HashObject(Fnv& f, SceneObject& o, const TypeRegistry& types) {
    o.VisitActive([&](SceneObject& x) {
        f.Text(x.Path());
        f.Text(x.tag());
        f.Int(x.layer);
        const Transform& t = x.transform();
        f.Vec(t.position());
        Quat q = t.rotation();
        for (float c : {q.x, q.y, q.z, q.w}) f.Float(c);
        f.Vec(t.lossyScale());
        for (const auto& c : x.Components()) {
            // A disabled component adds nothing, not even its name, so switching one on or off
            // shows in the hash.
            if (!c->enabled()) continue;
            const TypeInfo* type = c->ReflectedType() ? c->ReflectedType() : types.TypeOf(*c);
            if (!type) continue;
            f.Text(type->name);
            // The field getters take an untyped pointer to the concrete component, so the base
            // pointer has to be converted first.
            void* raw = type->downcast(c.get());
            for (const auto& field : type->fields) {
                // The owning object is already in the hash through its path.
                if (!field.get || field.name == "gameObject") continue;
                f.Text(field.name);
                HashValue(f, field.get(raw), types, 0);
            }
        }
        return false;
    });
}

}  // namespace

std::uint64_t StateHash::Of(const Engine& engine) {
    Fnv f;
    auto prefs = engine.prefs.All();
    // Sorted by key so that the order in which the store lists its entries does not count.
    std::sort(prefs.begin(), prefs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : prefs) {
        f.Text(key);
        if (std::holds_alternative<int>(value))
            f.Int(std::get<int>(value));
        else
            f.Text(std::get<std::string>(value));
    }
    // The cast is only there to call scenes() on a const engine; the result is held as const and
    // read.
    const SceneManager& scenes = const_cast<Engine&>(engine).scenes();
    // There may be no active scene, and the null check below then skips it.
    for (const Scene* s : {static_cast<const Scene*>(scenes.ActiveScene()), &scenes.Persistent()}) {
        if (!s) continue;
        f.Text(s->name);
        for (const auto& root : s->Roots()) HashObject(f, *root, engine.types);
    }
    return f.h;
}

std::string StateHash::Text(const Engine& engine) {
    // Sixteen digits and the terminator. Leading zeros are kept, so 0x1f prints as
    // 000000000000001f.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Of(engine)));
    return buf;
}

}  // namespace hw
