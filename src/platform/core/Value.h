#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class SceneObject;
class Component;
class Asset;
class TypeInfo;

// A reflected struct that is neither a component nor an asset (an element of a list, say).
struct RecordRef {
    void* ptr = nullptr;
    const std::type_info* type = nullptr;  // resolved through the type registry
    bool operator==(const RecordRef&) const = default;
};

// A value read or written through reflection: by scenario scripts, event-list arguments and
// operation calls. Scene objects, components and assets are held by address for the duration
// of one call only.
struct Value {
    using List = std::vector<Value>;
    using Storage = std::variant<std::monostate, bool, int, float, std::string, Vec3, Color, SceneObject*, Component*,
                                 RecordRef, const Asset*, std::shared_ptr<List>>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(static_cast<float>(d)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(Vec3 x) : v(x) {}
    Value(Color c) : v(c) {}
    Value(SceneObject* o) : v(o) {}
    Value(Component* c) : v(c) {}
    Value(RecordRef r) : v(r) {}
    Value(const Asset* a) : v(a) {}
    Value(std::shared_ptr<List> l) : v(std::move(l)) {}

    bool IsNull() const { return v.index() == 0; }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v);
    }
    template <class T>
    const T& As() const {
        return std::get<T>(v);
    }

    // Numbers read as float whether stored as int or float.
    bool IsNumber() const { return Is<int>() || Is<float>(); }
    double Number() const { return Is<int>() ? As<int>() : Is<float>() ? As<float>() : 0.0; }

    // A readable form for messages: numbers, text, names of objects and assets.
    std::string ToString() const;
};

}  // namespace hw
