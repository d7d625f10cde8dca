#include "platform/core/ObjectCloner.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
using Copies = std::vector<std::pair<Component*, const TypeInfo*>>;

std::unique_ptr<SceneObject> CopyNode(const SceneObject& src, const TypeRegistry& types, RemapTable& table,
                                      Copies& copies) {
    auto dst = std::make_unique<SceneObject>(src.name);
    dst->SetTag(src.tag());
    dst->layer = src.layer;
    dst->SetActive(src.activeSelf());
    dst->transform().SetLocalPosition(src.transform().localPosition);
    dst->transform().SetLocalRotation(src.transform().localRotation);
    dst->transform().SetLocalScale(src.transform().localScale);
    table.objects[&src] = dst.get();
    for (const auto& c : src.Components()) {
        const TypeInfo* t = c->ReflectedType() ? c->ReflectedType() : types.TypeOf(*c);
        if (!t || !t->clone) throw std::logic_error("component type cannot be copied: " + std::string(typeid(*c).name()));
        auto copy = t->clone(*c);
        table.components[c.get()] = copy.get();
        copies.emplace_back(copy.get(), t);
        dst->AddComponent(std::move(copy));
    }
    for (int i = 0; i < src.childCount(); ++i) dst->AddChild(CopyNode(*src.GetChild(i), types, table, copies));
    return dst;
}
}  // namespace

std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, const TypeRegistry& types) {
    RemapTable table;
    table.types = &types;
    Copies copies;
    auto root = CopyNode(original, types, table, copies);
    // References into the copied tree now point at the copies.
    for (auto& [component, type] : copies) {
        void* obj = type->downcast(component);
        for (const auto& f : type->fields)
            if (f.remap) f.remap(obj, table);
    }
    return root;
}

}  // namespace hw
