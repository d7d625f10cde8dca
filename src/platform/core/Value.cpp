/*
 * Turns a reflected Value into readable text by visiting its variant with one overload for each
 * stored type. Composite values are built from the same float formatter, and a list calls back
 * into ToString for its elements, so nested lists come out as nested brackets.
 */
#include "platform/core/Value.h"

#include <cstdio>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
// %g keeps six significant digits and drops trailing zeros: 2.50f gives "2.5" and 1234567.0f gives
// "1.23457e+06", so the text need not read back as the same float.
std::string FormatFloat(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
}  // namespace

std::string Value::ToString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return FormatFloat(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Vec3 v) const {
            return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ")";
        }
        std::string operator()(Color c) const {
            return "rgba(" + FormatFloat(c.r) + ", " + FormatFloat(c.g) + ", " + FormatFloat(c.b) + ", " +
                   FormatFloat(c.a) + ")";
        }
        std::string operator()(SceneObject* o) const { return o ? o->name : "null"; }
        std::string operator()(Component* c) const {
            if (!c) return "null";
            std::string t = c->ReflectedType() ? c->ReflectedType()->name : "Component";
            // Reads "object:type" for a component on an object, and the bare type name without
            // one.
            return c->gameObject() ? c->gameObject()->name + ":" + t : t;
        }
        std::string operator()(RecordRef r) const { return r.type ? r.type->name() : "record"; }
        std::string operator()(const Asset* a) const { return a ? a->DisplayName() : "null"; }
        std::string operator()(const std::shared_ptr<List>& l) const {
            std::string s = "[";
            // A null list pointer prints as "[]", the same as an empty list.
            if (l)
                for (size_t i = 0; i < l->size(); ++i) s += (i ? ", " : "") + (*l)[i].ToString();
            return s + "]";
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace hw
