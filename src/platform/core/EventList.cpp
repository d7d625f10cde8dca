/*
 * Reads event bindings from scene data and later carries them out by name. Loading checks the
 * component and operation names against the type registry, so a misspelt one stops the load, while
 * object ids are only noted and filled in when the file's ids are resolved. Invoke looks both
 * names up again on the live target, which may have changed or gone by then, and prefers the
 * binding's own argument to the caller's. Bindings added from code skip the load checks and rely
 * on those in Invoke.
 */
#include "platform/core/EventList.h"

#include "platform/core/Engine.h"

namespace hw {

namespace {
// Integers are tested before numbers in general because is_number is true for them too: 3 becomes
// an int, 3.5 a float. Nothing is returned after the last Fail, so Fail must not come back.
Value ArgFromJson(const nlohmann::json& j, LoadContext& ctx, std::function<void(SceneObject*)>* deferred) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(static_cast<int>(j.get<long long>()));
    if (j.is_number()) return Value(static_cast<float>(j.get<double>()));
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_null()) return Value{};
    ctx.Fail("an argument is an int, a float, a bool, a string or \"@id\"");
}
}  // namespace

void FieldCodec<EventList>::Load(const nlohmann::json& j, EventList& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list of bindings");
    out.bindings.clear();
    // Sized once, before the loop, because deferred references keep pointers to the elements;
    // resizing the list before they resolve would leave those pointers dangling.
    out.bindings.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::KeyScope k(ctx, std::to_string(i));
        const auto& b = j[i];
        if (!b.is_object()) ctx.Fail("expected { \"target\", \"component\", \"op\" }");
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg") {
                LoadContext::KeyScope kk(ctx, it.key());
                ctx.Fail("unknown key of a binding");
            }
        EventBinding& binding = out.bindings[i];
        if (!b.contains("target") || !b.contains("component") || !b.contains("op"))
            ctx.Fail("a binding needs \"target\", \"component\" and \"op\"");
        {
            LoadContext::KeyScope kk(ctx, "target");
            FieldCodec<Ref<SceneObject>>::Load(b["target"], binding.target, ctx);
        }
        if (!b["component"].is_string() || !b["op"].is_string()) ctx.Fail("\"component\" and \"op\" are names");
        binding.component = b["component"].get<std::string>();
        binding.op = b["op"].get<std::string>();
        // Only the type is checked here; whether the target really carries such a component is
        // found out in Invoke.
        const TypeInfo* type = ctx.types.Find(binding.component);
        if (!type || !type->isComponent) {
            LoadContext::KeyScope kk(ctx, "component");
            ctx.Fail("unknown component type '" + binding.component + "'");
        }
        const OpInfo* op = type->FindOp(binding.op);
        if (!op) {
            LoadContext::KeyScope kk(ctx, "op");
            ctx.Fail(binding.component + " has no operation '" + binding.op + "'");
        }
        if (b.contains("arg")) {
            LoadContext::KeyScope kk(ctx, "arg");
            const auto& a = b["arg"];
            binding.hasArg = true;
            if (a.is_string() && !a.get<std::string>().empty() && a.get<std::string>()[0] == '@') {
                // A reference argument: resolved with the other ids of the file.
                EventBinding* target = &binding;
                ctx.DeferReference(std::string_view(a.get_ref<const std::string&>()).substr(1),
                                   [target](SceneObject* o, std::string_view) { target->arg = Value(o); });
                // Null until the deferred callback sets the object, so for now only the argument
                // count can be checked, not whether the operation accepts the value.
                binding.arg = Value(static_cast<SceneObject*>(nullptr));
                if (op->arity != 1) ctx.Fail(binding.op + " takes " + std::to_string(op->arity) + " argument(s)");
            } else {
                binding.arg = ArgFromJson(a, ctx, nullptr);
                Value one[] = {binding.arg};
                if (!op->accepts(one)) ctx.Fail("argument does not fit " + binding.component + "." + binding.op);
            }
        } else if (op->arity > 1) {
            // An operation with one argument may leave out "arg", since the caller of Invoke can
            // supply it; two or more could never be filled, as Invoke passes at most one.
            ctx.Fail(binding.op + " takes " + std::to_string(op->arity) + " arguments");
        }
    }
}

void EventList::Invoke(Engine& engine, const Value* dynamicArg) const {
    // Copy: a binding may load a scene or change this list.
    auto copy = bindings;
    for (const auto& b : copy) {
        SceneObject* target = b.target.Get();
        if (!target) {
            engine.log.Warn("event binding skipped: its target is gone (" + b.component + "." + b.op + ")");
            continue;
        }
        Component* c = target->GetComponentByTypeName(b.component);
        const TypeInfo* type = c ? c->ReflectedType() : nullptr;
        const OpInfo* op = type ? type->FindOp(b.op) : nullptr;
        if (!op) {
            engine.log.Warn("event binding skipped: " + target->Path() + " has no " + b.component + "." + b.op);
            continue;
        }
        try {
            // The binding's own argument wins: with "arg": 3, a slider value of 0.5 is not passed
            // on.
            if (b.hasArg) {
                Value args[] = {b.arg};
                op->invoke(*c, args);
            } else if (op->arity == 1 && dynamicArg) {
                Value args[] = {*dynamicArg};
                op->invoke(*c, args);
            } else if (op->arity == 0) {
                // A caller's value is dropped when the operation takes none.
                op->invoke(*c, {});
            } else {
                engine.ReportCallError("event binding " + b.component + "." + b.op + " needs an argument");
            }
        } catch (const std::exception& e) {
            // Caught per binding, so a failing operation does not keep the later ones from running
            // unless the report itself throws.
            engine.ReportCallError("event binding " + b.component + "." + b.op + ": " + e.what());
        }
    }
}

// The names are not checked here; a wrong one shows up as a warning at each Invoke.
void EventList::Add(SceneObject* target, std::string component, std::string op) {
    EventBinding b;
    b.target = target;
    b.component = std::move(component);
    b.op = std::move(op);
    bindings.push_back(std::move(b));
}

}  // namespace hw
