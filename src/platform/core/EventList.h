#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace hw {

class Engine;
class TypeInfo;
struct OpInfo;

// One binding of an event list: call `op` of the `component` type on the target object,
// with an optional argument.
struct EventBinding {
    Ref<SceneObject> target;
    std::string component;
    std::string op;
    bool hasArg = false;
    Value arg;
};

// What a button click, a slider change or an ad event calls, as scene data.
class EventList {
public:
    std::vector<EventBinding> bindings;

    // Calls every binding in order; a target that is gone or lacks the component is logged
    // and skipped. `dynamicArg` is passed to bindings without an argument of their own
    // (a slider's new value).
    void Invoke(Engine& engine, const Value* dynamicArg = nullptr) const;
    // Adds a binding from code.
    void Add(SceneObject* target, std::string component, std::string op);
    bool empty() const { return bindings.empty(); }
};

// [{ "target": "@id", "component": "Manager", "op": "OnClickPause", "arg": 3 }]
template <>
struct FieldCodec<EventList> {
    static constexpr bool HasReferences = true;
    static void Load(const nlohmann::json& j, EventList& out, LoadContext& ctx);
    static Value Get(const EventList& e) { return Value(static_cast<int>(e.bindings.size())); }
    static bool Set(EventList&, const Value&) { return false; }
    static void Remap(EventList& e, const RemapTable& t) {
        for (auto& b : e.bindings) {
            FieldCodec<Ref<SceneObject>>::Remap(b.target, t);
            // A reference argument ("arg": "@id") follows the copy as the target does.
            if (b.arg.Is<SceneObject*>())
                if (SceneObject* o = b.arg.As<SceneObject*>()) b.arg = Value(codec::Remapped(o, t));
        }
    }
};

}  // namespace hw
