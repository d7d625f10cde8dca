/*
 * Copies object trees in two passes. The first duplicates nodes and components, recording each old
 * address with its new one in a RemapTable. The second walks the copied components and redirects
 * their reference fields through that table. The passes can't be merged, since a field may point
 * at an object that is copied later.
 */
#include "platform/core/ObjectCloner.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
using Copies = std::vector<std::pair<Component*, const TypeInfo*>>;

// Uses the component's own type record when it has one, otherwise the registry's. A type without a
// clone function throws, which abandons the whole copy.
std::shared_ptr<Component> CopyComponent(const Component& c, const TypeRegistry& types, RemapTable& table,
                                         Copies& copies) {
    const TypeInfo* t = c.ReflectedType() ? c.ReflectedType() : types.TypeOf(c);
    if (!t || !t->clone) throw std::logic_error("component type cannot be copied: " + std::string(typeid(c).name()));
    auto copy = t->clone(c);
    table.components[&c] = copy.get();
    copies.emplace_back(copy.get(), t);
    return copy;
}

// Copies one node and then its children recursively, keeping component and child order. Reference
// fields still hold their old targets until Remap runs.
std::unique_ptr<SceneObject> CopyNode(const SceneObject& src, const TypeRegistry& types, RemapTable& table,
                                      Copies& copies) {
    auto dst = std::make_unique<SceneObject>(src.name);
    dst->SetTag(src.tag());
    dst->layer = src.layer;
    dst->SetActive(src.activeSelf());
    dst->transform().SetLocalPosition(src.transform().localPosition);
    dst->transform().SetLocalRotation(src.transform().localRotation);
    dst->transform().SetLocalScale(src.transform().localScale);
    dst->SetDeferredContent(src.DeferredContentOf());
    table.objects[&src] = dst.get();
    for (const auto& c : src.Components()) dst->AddComponent(CopyComponent(*c, types, table, copies));
    for (int i = 0; i < src.childCount(); ++i) dst->AddChild(CopyNode(*src.GetChild(i), types, table, copies));
    return dst;
}

// References into the copied trees now point at the copies.
void Remap(const Copies& copies, const RemapTable& table) {
    for (const auto& [component, type] : copies) {
        // The field functions take an untyped pointer, so the component must first be converted to
        // the address of its concrete type.
        void* obj = type->downcast(component);
        for (const auto& f : type->fields)
            if (f.remap) f.remap(obj, table);
    }
}
}  // namespace

std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, const TypeRegistry& types) {
    RemapTable table;
    table.types = &types;
    Copies copies;
    auto root = CopyNode(original, types, table, copies);
    Remap(copies, table);
    return root;
}

std::vector<std::unique_ptr<SceneObject>> CloneTrees(const std::vector<const SceneObject*>& originals,
                                                     const TypeRegistry& types) {
    // One table and one Remap after the last tree let the first root refer to objects in the
    // third, for instance.
    RemapTable table;
    table.types = &types;
    Copies copies;
    std::vector<std::unique_ptr<SceneObject>> out;
    out.reserve(originals.size());
    for (const SceneObject* o : originals) out.push_back(CopyNode(*o, types, table, copies));
    Remap(copies, table);
    return out;
}

void CloneInto(const SceneObject& original, SceneObject& target, const TypeRegistry& types) {
    RemapTable table;
    table.types = &types;
    // The root isn't copied here, so its mapping is entered by hand; without it, references to
    // `original` would stay on the original.
    table.objects[&original] = &target;
    Copies copies;
    // Components and children are all copied and re-pointed before any of them is attached,
    // so nothing the target wakes sees a reference into the original.
    std::vector<std::shared_ptr<Component>> components;
    // These vectors own the copies until they are attached, which keeps the raw pointers in
    // `copies` valid for Remap.
    for (const auto& c : original.Components()) components.push_back(CopyComponent(*c, types, table, copies));
    std::vector<std::unique_ptr<SceneObject>> children;
    for (int i = 0; i < original.childCount(); ++i)
        children.push_back(CopyNode(*original.GetChild(i), types, table, copies));
    Remap(copies, table);
    // Attaching adds to what `target` already has; its existing components and children aren't
    // removed here.
    for (auto& c : components) target.AddComponent(std::move(c));
    for (auto& ch : children) target.AddChild(std::move(ch));
}

}  // namespace hw
