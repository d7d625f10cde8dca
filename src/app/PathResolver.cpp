/*
 * Turns text paths such as `Type.field[2].x` or `Root/Child.position` into reads and writes on the
 * running engine. SplitPath cuts the text into steps, ReadRoot resolves the first one or two to a
 * starting value, and Step follows one further step at a time. Read takes every step that way,
 * while Write stops one short and hands the last to WriteStep. Failures surface as ScriptError,
 * with a `where` text that grows along the path so the message names the place reached. Each call
 * resolves afresh from the engine, and even a read can build the content of an object on its way.
 */
#include "app/PathResolver.h"

#include <charconv>

#include "app/BuiltinRoots.h"
#include "app/ScriptError.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"

namespace hw {

namespace {

// "12" or "[12]" as an index; false for anything else.
bool ParseIndex(std::string_view text, int& out) {
    // Both spellings occur: SplitPath hands over bare digits, Descend passes the step with its
    // brackets.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed, so "12a" fails, as do a negative number and one too large
    // for int. `out` may already be overwritten when this returns false, so callers must test the
    // result first.
    return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}

// Tells roots that can only be object paths from bare names. A bare name is left to ReadRoot,
// which tries builtin roots and types before objects.
bool IsObjectSpec(std::string_view root) {
    return !root.empty() && (root[0] == '@' || root[0] == '#' || root.find('/') != std::string_view::npos);
}

// Used in the error text of Step. It has to be kept in line by hand with the names Step tests for.
const char* const ObjectFields =
    "name, tag, layer, active, activeSelf, activeInHierarchy, children, childCount, parent, position, "
    "localPosition, eulerAngles, or a component by its type";

// Names a value's kind for error messages; whatever matches none of the tests, null included, is
// just "value".
std::string KindOf(const Value& v) {
    if (v.Is<bool>()) return "bool";
    if (v.Is<int>()) return "int";
    if (v.Is<float>()) return "float";
    if (v.Is<std::string>()) return "string";
    if (v.Is<Vec3>()) return "vector";
    if (v.Is<Color>()) return "colour";
    if (v.Is<std::shared_ptr<Value::List>>()) return "list";
    return "value";
}

}  // namespace

// Always returns at least one step, which is why callers can use steps[0] unchecked.
// `Car.wheels[0].radius` gives Car, wheels, 0, radius. Since the root ends at the first dot, an
// object whose name contains a dot cannot be reached by that name. A trailing dot leaves an empty
// last step, which Step rejects.
std::vector<std::string> PathResolver::SplitPath(std::string_view path) {
    std::vector<std::string> steps;
    // The root runs to the first '.': an object path keeps its slashes and [index] steps.
    size_t dot = path.find('.');
    steps.emplace_back(path.substr(0, dot));
    if (dot == std::string_view::npos) return steps;
    std::string_view rest = path.substr(dot + 1);
    while (true) {
        size_t next = rest.find('.');
        std::string_view part = rest.substr(0, next);
        // env[1][2] -> env, 1, 2
        size_t bracket = part.find('[');
        // Finding a bracket proves `part` is not empty, so back() is valid here. A part with no
        // closing bracket at its end, like `env[1`, stays whole as one step.
        if (bracket != std::string_view::npos && part.back() == ']') {
            // A part that starts with a bracket has no name before it, and an empty step would be
            // rejected later.
            if (bracket > 0) steps.emplace_back(part.substr(0, bracket));
            std::string_view idx = part.substr(bracket);
            while (!idx.empty()) {
                size_t close = idx.find(']');
                // Malformed leftovers are kept as a step, not dropped, so the later lookup reports
                // them: `env[1]x]` gives env, 1 and `x]`. The break also ends the loop, as such
                // text has no index to cut off.
                if (idx[0] != '[' || close == std::string_view::npos) {
                    steps.emplace_back(idx);
                    break;
                }
                // For `[1][2]`, close is 2: one character from position 1 gives "1", and the text
                // from position 3, `[2]`, goes round again.
                steps.emplace_back(idx.substr(1, close - 1));
                idx = idx.substr(close + 1);
            }
        } else {
            steps.emplace_back(part);
        }
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
    }
    return steps;
}

std::string PathResolver::FieldList(const TypeInfo& type) {
    std::string s;
    for (const auto& f : type.fields) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "no fields" : s;
}

// The type a component reports for itself wins over the registry's lookup. The result can be null,
// so callers that use its fields check first.
const TypeInfo* PathResolver::TypeOfComponent(const Component& c) const {
    return c.ReflectedType() ? c.ReflectedType() : engine.types.TypeOf(c);
}

// Components are matched by the address of their TypeInfo, so one whose own type merely derives
// from this one does not count. Returns null when no enabled component on an active object
// matches.
Component* PathResolver::FirstActive(const TypeInfo& type) const {
    Component* found = nullptr;
    engine.VisitAll([&](SceneObject& o) {
        // The callback has no way to end the visit, so once something is found the remaining calls
        // return at once. Without this test a later match would replace the first.
        if (found || !o.activeInHierarchy()) return;
        for (const auto& c : o.Components())
            if (c->enabled() && TypeOfComponent(*c) == &type) {
                found = c.get();
                return;
            }
    });
    return found;
}

// An unknown type name throws, while a known type with nothing to show returns null. The
// class-wide instance comes first and is taken without asking whether it is active; the search
// through active objects is the fallback.
Component* PathResolver::FindComponent(std::string_view typeName) const {
    const TypeInfo* type = engine.types.Find(typeName);
    if (!type) throw ScriptError("unknown type '" + std::string(typeName) + "'");
    if (type->instance)
        if (Component* c = type->instance()) return c;
    return FirstActive(*type);
}

// Walks child steps separated by '/', by name or as `[index]`. Empty `steps` returns `from`
// itself, and a null `from` or a missing child ends the walk with null. A trailing slash is
// harmless because nothing is left after it, but a doubled one, as in `A//B`, leaves an empty step
// and throws.
SceneObject* PathResolver::Descend(SceneObject* from, std::string_view steps) const {
    while (from && !steps.empty()) {
        size_t slash = steps.find('/');
        std::string_view part = steps.substr(0, slash);
        steps = slash == std::string_view::npos ? std::string_view{} : steps.substr(slash + 1);
        if (part.empty()) throw ScriptError("empty step in an object path");
        // A level not played yet has its content built (asleep) when a path reaches into it.
        from->EnsureContent();
        int index = 0;
        if (part.front() == '[') {
            if (!ParseIndex(part, index)) throw ScriptError("bad child index '" + std::string(part) + "'");
            from = from->GetChild(index);
        } else {
            from = from->FindChild(part);
        }
    }
    return from;
}

// Accepts `@Type/...`, `#tag/...` or `Root/Child/...`. Malformed text and unknown types throw; an
// object that is simply absent gives null, and the caller decides whether that is an error.
SceneObject* PathResolver::FindObject(std::string_view path) const {
    if (path.empty()) throw ScriptError("empty object path");
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);

    if (head[0] == '@') {
        const TypeInfo* type = engine.types.Find(head.substr(1));
        if (!type) throw ScriptError("unknown type '" + std::string(head.substr(1)) + "'");
        // This goes straight to the active components, so unlike FindComponent it does not consult
        // the type's class-wide instance.
        Component* c = FirstActive(*type);
        return c ? Descend(c->gameObject(), rest) : nullptr;
    }
    if (head[0] == '#') {
        if (head.size() == 1) throw ScriptError("a tag needs a name after '#'");
        return Descend(engine.FindWithTag(head.substr(1)), rest);
    }
    // A path of names: the first root of that name on which the whole path exists.
    const Scene* scenes[] = {&engine.scenes().Persistent(), engine.scenes().ActiveScene()};
    for (const Scene* scene : scenes) {
        // There may be no active scene, and then just the persistent one is searched. The
        // persistent scene comes first, so its root wins over a namesake.
        if (!scene) continue;
        for (const auto& root : scene->Roots()) {
            if (root->name != head || root->IsDestroyed()) continue;
            // A root of the right name that lacks the rest of the path does not end the search.
            // With two roots called A, where only the second has a child B, `A/B` finds the
            // second.
            if (SceneObject* found = Descend(root.get(), rest)) return found;
        }
    }
    return nullptr;
}

// Resolves the start of a path and sets `next` to the first step not yet used: 1 for an object or
// component, 2 for a builtin root, which takes its field along. The order decides name clashes:
// object path, builtin root, registered type, then root object by bare name.
Value PathResolver::ReadRoot(const std::vector<std::string>& steps, size_t& next) const {
    const std::string& root = steps[0];
    if (IsObjectSpec(root)) {
        SceneObject* o = FindObject(root);
        if (!o) throw ScriptError("no object '" + root + "'");
        next = 1;
        return Value(o);
    }
    if (BuiltinRoots::Has(root)) {
        if (steps.size() < 2)
            throw ScriptError(root + " needs a field, as in " + root + "." +
                              (root == "Settings" ? "applicationId" : BuiltinRoots::Fields(root).front()));
        next = 2;
        // A field the root does not serve itself is looked up in the root's record, if it has one.
        // Write makes the same choice, and the two must agree or a path would read one place and
        // set another.
        if (!BuiltinRoots::Serves(root, steps[1]))
            if (Value record = BuiltinRoots::Record(engine, root); !record.IsNull())
                return Step(record, steps[1], root);
        return BuiltinRoots::Read(engine, root, steps[1]);
    }
    if (!engine.types.Find(root)) {
        // A root object by its bare name: `Canvas.active`.
        if (SceneObject* o = FindObject(root)) {
            next = 1;
            return Value(o);
        }
        throw ScriptError("unknown type or object '" + root + "'");
    }
    // When a type and a root object share a name, the component is preferred; `@` or a slash in
    // the path is not needed for that.
    Component* c = FindComponent(root);
    if (!c) {
        // A type that shares its name with a root object (a "Canvas" object without a Canvas).
        if (SceneObject* o = FindObject(root)) {
            next = 1;
            return Value(o);
        }
        throw ScriptError("no " + root + " now: no class-wide instance and no active component of that type");
    }
    next = 1;
    return Value(c);
}

// Follows one step from a value, choosing by the kind the value holds. `where` is the path so far
// and serves the error messages alone. A null value throws here, so a path may end on null but not
// go through it.
Value PathResolver::Step(const Value& from, const std::string& step, const std::string& where) const {
    if (from.IsNull()) throw ScriptError(where + " is null");
    if (step.empty()) throw ScriptError("empty step after " + where);

    if (from.Is<SceneObject*>()) {
        SceneObject* o = from.As<SceneObject*>();
        if (step == "name") return Value(o->name);
        if (step == "tag") return Value(o->tag());
        if (step == "layer") return Value(o->layer);
        if (step == "active" || step == "activeSelf") return Value(o->activeSelf());
        if (step == "activeInHierarchy") return Value(o->activeInHierarchy());
        // Beyond its name and flags an object not built yet (a level not played) is read as
        // if it had always been built.
        if (step != "name" && step != "active" && step != "activeSelf" && step != "activeInHierarchy" &&
            step != "parent")
            o->EnsureContent();
        if (step == "childCount") return Value(o->childCount());
        // A root object's parent reads as null, not as an error, so a script can compare it.
        if (step == "parent") return o->parent() ? Value(o->parent()) : Value{};
        if (step == "position") return Value(o->transform().position());
        if (step == "localPosition") return Value(o->transform().localPosition);
        if (step == "eulerAngles") return Value(o->transform().eulerAngles());
        if (step == "children") {
            // The list is built at the moment of reading and does not follow children added or
            // removed later.
            auto list = std::make_shared<Value::List>();
            for (int i = 0; i < o->childCount(); ++i) list->push_back(Value(o->GetChild(i)));
            return Value(list);
        }
        if (Component* c = o->GetComponentByTypeName(step)) return Value(c);
        // Separates a real component type that this object lacks from a name that means nothing,
        // so the message points at the right mistake.
        if (engine.types.Find(step)) throw ScriptError(where + " (" + o->Path() + ") has no " + step + " component");
        throw ScriptError(where + " is an object; it has no '" + step + "' (an object has " + ObjectFields + ")");
    }

    if (from.Is<Component*>()) {
        Component* c = from.As<Component*>();
        const TypeInfo* type = TypeOfComponent(*c);
        if (type)
            if (const FieldInfo* f = type->FindField(step)) return f->get(type->downcast(c));
        if (step == "enabled") return Value(c->enabled());
        if (step == "gameObject") return c->gameObject() ? Value(c->gameObject()) : Value{};
        std::string name = type ? type->name : "component";
        throw ScriptError(name + " has no field '" + step + "' (fields: " + (type ? FieldList(*type) : "none") +
                          ", enabled, gameObject)");
    }

    if (from.Is<RecordRef>()) {
        const RecordRef& r = from.As<RecordRef>();
        // A record carries a bare pointer plus its C++ type, and that type is the sole guide to
        // its fields, hence the error when it is not registered.
        const TypeInfo* type = r.type ? engine.types.Find(std::type_index(*r.type)) : nullptr;
        if (!type) throw ScriptError(where + " is a record of a type that is not registered");
        if (const FieldInfo* f = type->FindField(step)) return f->get(r.ptr);
        throw ScriptError(type->name + " has no field '" + step + "' (fields: " + FieldList(*type) + ")");
    }

    if (from.Is<const Asset*>()) {
        const Asset* a = from.As<const Asset*>();
        if (step == "name") return Value(a->name);
        if (step == "displayName") return Value(a->DisplayName());
        // typeid on the dereferenced pointer gives the asset's actual class, so fields of the
        // derived asset types are found through an Asset pointer.
        const TypeInfo* type = engine.types.Find(std::type_index(typeid(*a)));
        // Record fields take the asset's most derived object.
        if (type)
            if (const FieldInfo* f = type->FindField(step))
                return f->get(const_cast<void*>(dynamic_cast<const void*>(a)));
        throw ScriptError(where + " is the asset '" + a->name + "'; it has no field '" + step +
                          "' (fields: name, displayName" + (type ? ", " + FieldList(*type) : std::string()) + ")");
    }

    if (from.Is<std::shared_ptr<Value::List>>()) {
        const auto& list = from.As<std::shared_ptr<Value::List>>();
        // A missing list counts as empty. Every index then fails the range check below, and the
        // null pointer is never dereferenced.
        int size = list ? static_cast<int>(list->size()) : 0;
        if (step == "count" || step == "length") return Value(size);
        int index = 0;
        if (!ParseIndex(step, index))
            throw ScriptError(where + " is a list; '" + step + "' is not an index (or count)");
        // ParseIndex has already refused negatives, so the upper bound is enough: with 3 elements,
        // index 3 is refused and 2 is the last one allowed.
        if (index >= size)
            throw ScriptError(where + " has " + std::to_string(size) + " element(s); index " + step +
                              " is out of range");
        return (*list)[static_cast<size_t>(index)];
    }

    // An unknown letter on a vector or colour falls through to the general error at the end, which
    // also covers plain numbers, bools and strings.
    if (from.Is<Vec3>()) {
        Vec3 v = from.As<Vec3>();
        if (step == "x") return Value(v.x);
        if (step == "y") return Value(v.y);
        if (step == "z") return Value(v.z);
    }
    if (from.Is<Color>()) {
        Color c = from.As<Color>();
        if (step == "r") return Value(c.r);
        if (step == "g") return Value(c.g);
        if (step == "b") return Value(c.b);
        if (step == "a") return Value(c.a);
    }
    throw ScriptError(where + " is a " + KindOf(from) + " (" + from.ToString() + "); it has no '" + step + "'");
}

Value PathResolver::Read(std::string_view path) const {
    std::vector<std::string> steps = SplitPath(path);
    size_t next = 0;
    Value v = ReadRoot(steps, next);
    std::string where = steps[0];
    // A builtin root has used two steps, so both belong in the text; the loop then starts at the
    // third.
    if (next == 2) where += "." + steps[1];
    for (size_t i = next; i < steps.size(); ++i) {
        v = Step(v, steps[i], where);
        where += "." + steps[i];
    }
    return v;
}

// Sets one field of an already resolved target, and either does so or throws. Each branch checks
// the value's kind before calling As, without converting between kinds.
void PathResolver::WriteStep(const Value& target, const std::string& step, const Value& value,
                             const std::string& where) const {
    const std::string name = where + "." + step;
    // It always throws, so the lines after a refuse() run only with an accepted value.
    auto refuse = [&] { throw ScriptError(name + " cannot take the value " + value.ToString()); };
    if (target.IsNull()) throw ScriptError(where + " is null");

    if (target.Is<SceneObject*>()) {
        SceneObject* o = target.As<SceneObject*>();
        if (step == "active" || step == "activeSelf") {
            if (!value.Is<bool>()) refuse();
            o->SetActive(value.As<bool>());
        } else if (step == "name" || step == "tag") {
            if (!value.Is<std::string>()) refuse();
            if (step == "name")
                o->name = value.As<std::string>();
            else
                o->SetTag(value.As<std::string>());
        } else if (step == "layer") {
            if (!value.Is<int>()) refuse();
            o->layer = value.As<int>();
        } else if (step == "position" || step == "localPosition") {
            if (!value.Is<Vec3>()) refuse();
            if (step == "position")
                o->transform().SetPosition(value.As<Vec3>());
            else
                o->transform().SetLocalPosition(value.As<Vec3>());
        } else if (step == "eulerAngles") {
            // A body in the physics world is carried to the new rotation at the next step.
            if (!value.Is<Vec3>()) refuse();
            o->transform().SetEulerAngles(value.As<Vec3>());
        } else {
            throw ScriptError(name +
                              " cannot be set (an object takes active, name, tag, layer, position, localPosition, "
                              "eulerAngles)");
        }
        return;
    }

    if (target.Is<Component*>()) {
        Component* c = target.As<Component*>();
        const TypeInfo* type = TypeOfComponent(*c);
        if (type)
            if (const FieldInfo* f = type->FindField(step)) {
                // A field without a setter and a setter that returns false for the value are
                // reported the same way.
                if (!f->set || !f->set(type->downcast(c), value)) refuse();
                return;
            }
        if (step == "enabled") {
            if (!value.Is<bool>()) refuse();
            c->SetEnabled(value.As<bool>());
            return;
        }
        throw ScriptError((type ? type->name : std::string("component")) + " has no field '" + step +
                          "' (fields: " + (type ? FieldList(*type) : "none") + ", enabled)");
    }

    // Records and assets share the end of this function: each supplies its type and a raw pointer
    // to the object that holds the field.
    const TypeInfo* type = nullptr;
    void* raw = nullptr;
    if (target.Is<RecordRef>()) {
        const RecordRef& r = target.As<RecordRef>();
        type = r.type ? engine.types.Find(std::type_index(*r.type)) : nullptr;
        raw = r.ptr;
    } else if (target.Is<const Asset*>()) {
        const Asset* a = target.As<const Asset*>();
        type = engine.types.Find(std::type_index(typeid(*a)));
        // The asset is changed in place, so whatever else points at the same asset object sees the
        // new value.
        raw = const_cast<void*>(dynamic_cast<const void*>(a));
    } else {
        // Vectors, colours and lists are refused as targets: `X.position.y` cannot be set, the
        // whole vector must be written to `X.position`. A record inside a list works, because the
        // target is then the record.
        throw ScriptError(name + " cannot be set: " + where + " is a " + KindOf(target) +
                          ", not an object, component, record or asset");
    }
    // For an asset this means `name` can be set only if its type registers such a field, though
    // Step reads it for any asset.
    const FieldInfo* f = type ? type->FindField(step) : nullptr;
    if (!f)
        throw ScriptError(where + " has no field '" + step + "'" + (type ? " (fields: " + FieldList(*type) + ")" : ""));
    if (!f->set || !f->set(raw, value)) refuse();
}

void PathResolver::Write(std::string_view path, const Value& value) const {
    std::vector<std::string> steps = SplitPath(path);
    if (BuiltinRoots::Has(steps[0])) {
        // Exactly two steps on a builtin root are handled here, because ReadRoot would use up both
        // and leave no field to set. Longer paths go through the general route below.
        if (steps.size() == 2) {
            Value record = BuiltinRoots::Serves(steps[0], steps[1]) ? Value{} : BuiltinRoots::Record(engine, steps[0]);
            if (!record.IsNull())
                WriteStep(record, steps[1], value, steps[0]);
            else
                BuiltinRoots::Write(engine, steps[0], steps[1], value);
            return;
        }
        if (steps.size() < 2) throw ScriptError(steps[0] + " needs a field to set");
    }
    if (steps.size() < 2)
        throw ScriptError("cannot set '" + steps[0] + "' itself: name a field, as in " + steps[0] + ".FIELD");
    size_t next = 0;
    Value v = ReadRoot(steps, next);
    std::string where = steps[0];
    if (next == 2) where += "." + steps[1];
    // Stops before the last step, which is the field to set. For `Car.speed`, next is 1 and there
    // are 2 steps, so the loop does nothing and WriteStep gets the component and "speed".
    for (size_t i = next; i + 1 < steps.size(); ++i) {
        v = Step(v, steps[i], where);
        where += "." + steps[i];
    }
    WriteStep(v, steps.back(), value, where);
}

}  // namespace hw
