/*
 * Holds the type descriptions and uses them to create components, fill records from JSON and remap
 * record fields. Add enters a type under both its name and its C++ type id, and the Find overloads
 * read those two maps. LoadRecord and RemapRecord find the type by id, then leave the work to the
 * functions stored with its fields.
 */
#include "platform/core/TypeRegistry.h"

#include <set>

namespace hw {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index id) {
    // Checked before anything is stored, so a repeated name leaves the registry as it was.
    if (byName.count(name)) throw std::logic_error("type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->id = id;
    TypeInfo* raw = info.get();
    // The vector owns the info through a pointer, so raw stays valid when the vector grows.
    types.push_back(std::move(info));
    byName[raw->name] = raw;
    byId[id] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

std::shared_ptr<hw::Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    // Record types are registered without a create function, so their names give nullptr too.
    if (!t || !t->create) return nullptr;
    auto c = t->create();
    c->type = t;
    return c;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> out;
    for (const auto& t : types)
        if (t->isComponent) out.push_back(t->name);
    return out;
}

const TypeInfo* TypeRegistry::TypeOf(const hw::Component& c) const { return Find(std::type_index(typeid(c))); }

void LoadRecord(std::type_index id, void* obj, const nlohmann::json& j, LoadContext& ctx) {
    const TypeInfo* t = ctx.types.Find(id);
    if (!t) ctx.Fail("record type is not registered");
    if (!j.is_object()) ctx.Fail("expected an object with the fields of " + t->name);
    // Only keys present are loaded; a field left out keeps its value in obj.
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::KeyScope k(ctx, it.key());
        const FieldInfo* f = t->FindField(it.key());
        if (!f) ctx.Fail("unknown field of " + t->name);
        f->load(obj, it.value(), ctx);
    }
}

void RemapRecord(std::type_index id, void* obj, const RemapTable& table) {
    if (!table.types) return;
    const TypeInfo* t = table.types->Find(id);
    if (!t) return;
    // remap is empty for fields without references, and calling an empty std::function throws.
    for (const auto& f : t->fields)
        if (f.remap) f.remap(obj, table);
}

}  // namespace hw
