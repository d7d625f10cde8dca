/*
 * Turns type, operation and field names into calls on live components by way of the engine's type
 * registry. Call finds the instance and hands over to CallOn, which picks the operation and runs
 * it; SetField writes through the same type information. Failures come back as false or nullptr,
 * so callers need no knowledge of the concrete class.
 */
#include "frontend/ServiceLink.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

Component* ServiceLink::Instance(Engine& engine, std::string_view type) {
    const TypeInfo* info = engine.types.Find(type);
    if (!info || !info->instance) return nullptr;
    Component* c = info->instance();
    // An instance pointer can still refer to a destroyed component, which counts as absent.
    if (!c || c->IsDestroyed()) return nullptr;
    return c;
}

bool ServiceLink::Call(Engine& engine, std::string_view type, std::string_view op, std::vector<Value> args,
                       Value* result) {
    Component* target = Instance(engine, type);
    // A missing service is not logged, unlike a missing operation in CallOn.
    if (!target) return false;
    return CallOn(engine, *target, op, std::move(args), result);
}

bool ServiceLink::CallOn(Engine& engine, Component& target, std::string_view op, std::vector<Value> args,
                         Value* result) {
    // The component's own reflected type wins; the registry lookup is the fallback.
    const TypeInfo* info = target.ReflectedType() ? target.ReflectedType() : engine.types.TypeOf(target);
    if (!info) return false;
    // Overloads share a name (ShowRewardedAd() and ShowRewardedAd(type, amount)): pick by arity.
    const OpInfo* chosen = nullptr;
    for (const OpInfo& o : info->ops)
        if (o.name == op && o.arity == static_cast<int>(args.size())) {
            chosen = &o;
            break;
        }
    if (!chosen) {
        engine.log.Error(info->name + " has no operation " + std::string(op) + " with " + std::to_string(args.size()) +
                         " argument(s)");
        return false;
    }
    try {
        Value r = chosen->invoke(target, args);
        // Written only on success, so the caller's value is untouched after a failure.
        if (result) *result = std::move(r);
        return true;
    } catch (const std::exception& e) {
        engine.log.Error(info->name + "." + std::string(op) + " failed: " + e.what());
        return false;
    }
}

bool ServiceLink::SetField(Engine& engine, Component& target, std::string_view field, const Value& value) {
    const TypeInfo* info = target.ReflectedType() ? target.ReflectedType() : engine.types.TypeOf(target);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f || !f->set || !info->downcast) return false;
    // The setter gets the pointer that downcast makes from the Component, so a type without
    // downcast is refused above.
    return f->set(info->downcast(&target), value);
}

}  // namespace hw
