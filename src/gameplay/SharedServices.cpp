/*
 * Resolves a type name to a live component through the engine's registry, then works on it by
 * reflected names. Calls go through Instance and then CallOn, which checks the operation and its
 * arguments before invoking it; Field starts from the same lookup. An absent service gives
 * nullptr, false or a null Value without a log line, while a call that reaches a component and
 * fails is logged.
 */
#include "gameplay/SharedServices.h"

#include <span>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

Component* SharedServices::Instance(const Engine& engine, std::string_view typeName) {
    const TypeInfo* type = engine.types.Find(typeName);
    // A type registered without an instance getter counts as absent, just like an unknown name.
    if (!type || !type->instance) return nullptr;
    Component* c = type->instance();
    if (!c || c->IsDestroyed()) return nullptr;
    return c;
}

bool SharedServices::CallOn(Engine& engine, Component& target, std::string_view op, std::initializer_list<Value> args) {
    const TypeInfo* type = target.ReflectedType();
    // A component without type data is logged as "component" and, having no OpInfo, fails the
    // check below.
    const std::string typeName = type ? type->name : std::string("component");
    const OpInfo* info = type ? type->FindOp(op) : nullptr;
    std::vector<Value> list(args);
    if (!info || !info->accepts(std::span<const Value>(list))) {
        engine.log.Error(typeName + " has no operation " + std::string(op) + " taking " + std::to_string(list.size()) +
                         " argument(s)");
        return false;
    }
    // A ReflectError becomes a log line and false; an unrelated exception passes on to the caller.
    try {
        info->invoke(target, std::span<const Value>(list));
    } catch (const ReflectError& err) {
        engine.log.Error(typeName + "." + std::string(op) + ": " + err.what());
        return false;
    }
    return true;
}

bool SharedServices::Call(Engine& engine, std::string_view typeName, std::string_view op,
                          std::initializer_list<Value> args) {
    Component* c = Instance(engine, typeName);
    if (!c) return false;
    return CallOn(engine, *c, op, args);
}

Value SharedServices::Field(const Engine& engine, std::string_view typeName, std::string_view field) {
    Component* c = Instance(engine, typeName);
    if (!c || !c->ReflectedType()) return Value{};
    const TypeInfo* type = c->ReflectedType();
    const FieldInfo* f = type->FindField(field);
    // The getter takes the pointer that downcast yields, so a type without downcast cannot be
    // read.
    if (!f || !type->downcast) return Value{};
    return f->get(type->downcast(c));
}

}  // namespace hw
