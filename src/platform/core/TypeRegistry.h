#pragma once
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/core/StringHash.h"
#include "platform/core/Value.h"

namespace hw {

// A call through reflection that cannot be made (unknown name, wrong argument).
class ReflectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldInfo {
    std::string name;
    // `obj` points at an instance of the type the field was registered on.
    std::function<void(void* obj, const nlohmann::json&, LoadContext&)> load;
    std::function<Value(void* obj)> get;
    std::function<bool(void* obj, const Value&)> set;  // false when the value does not fit
    std::function<void(void* obj, const RemapTable&)> remap;
};

struct OpInfo {
    std::string name;
    int arity = 0;
    // Throws ReflectError when an argument does not convert.
    std::function<Value(Component&, std::span<const Value>)> invoke;
    // Whether these arguments would convert (used to check event lists at load).
    std::function<bool(std::span<const Value>)> accepts;
};

// Reflection of one component, record or asset type: its fields and operations by name.
class TypeInfo {
public:
    std::string name;
    std::type_index id{typeid(void)};
    bool isComponent = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    std::function<std::shared_ptr<Component>()> create;
    std::function<std::shared_ptr<Component>(const Component&)> clone;
    std::function<void*(Component*)> downcast;
    // The class-wide instance, when the type has one.
    std::function<Component*()> instance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
};

// Builds the TypeInfo of T: `t.Field("ObjectToUnLoad", &StartTrigger::ObjectToUnLoad)
// .Op("CarGoActive", &StartTrigger::CarGoActive);`
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info(info) {}

    template <class M>
    TypeBuilder& Field(std::string fieldName, M T::*member);
    // A field read and written through accessors (a computed property).
    template <class M>
    TypeBuilder& Property(std::string fieldName, std::function<M(const T&)> getter,
                          std::function<void(T&, const M&)> setter = {});
    template <class R, class... A>
    TypeBuilder& Op(std::string opName, R (T::*fn)(A...));
    template <class R, class... A>
    TypeBuilder& Op(std::string opName, R (T::*fn)(A...) const);
    // Copies the fields and operations of a registered base class.
    template <class B>
    TypeBuilder& Base(const TypeInfo& base);
    // The class-wide instance that scripts start from (`SelectLevel.CurrentLevel`).
    TypeBuilder& Instance(std::function<T*()> get) {
        info.instance = [get] { return static_cast<Component*>(get()); };
        return *this;
    }

private:
    TypeInfo& info;
};

// Every reflected type, by name and by C++ type. Owned by the engine.
class TypeRegistry {
public:
    template <class T>
    TypeBuilder<T> Component(std::string name);
    template <class T>
    TypeBuilder<T> Record(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index id) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // A new component of a registered type, or nullptr.
    std::shared_ptr<hw::Component> Create(std::string_view name) const;
    // The type of a live component (its most derived registered type).
    const TypeInfo* TypeOf(const hw::Component& c) const;
    // The names of every registered component type, in the order they were registered.
    std::vector<std::string> ComponentNames() const;

    // Class-wide state that a fresh start of the program begins without (instances, flags);
    // the game puts it back with these when it restarts inside one process.
    void OnRestart(std::function<void()> reset) { restartResets.push_back(std::move(reset)); }
    std::vector<std::function<void()>> TakeRestartResets() { return std::move(restartResets); }

private:
    TypeInfo& Add(std::string name, std::type_index id);
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*, StringHash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byId;
    std::vector<std::function<void()>> restartResets;
};

}  // namespace hw

#include "platform/core/FieldCodec.h"

namespace hw {

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string fieldName, M T::*member) {
    using C = FieldCodec<M>;
    FieldInfo f;
    f.name = std::move(fieldName);
    f.load = [member](void* o, const nlohmann::json& j, LoadContext& ctx) {
        C::Load(j, static_cast<T*>(o)->*member, ctx);
    };
    f.get = [member](void* o) { return C::Get(static_cast<T*>(o)->*member); };
    f.set = [member](void* o, const Value& v) { return C::Set(static_cast<T*>(o)->*member, v); };
    if constexpr (C::HasReferences)
        f.remap = [member](void* o, const RemapTable& t) { C::Remap(static_cast<T*>(o)->*member, t); };
    info.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string fieldName, std::function<M(const T&)> getter,
                                         std::function<void(T&, const M&)> setter) {
    using C = FieldCodec<M>;
    FieldInfo f;
    f.name = std::move(fieldName);
    f.load = [setter](void* o, const nlohmann::json& j, LoadContext& ctx) {
        if (!setter) ctx.Fail("read-only property");
        M m{};
        C::Load(j, m, ctx);
        setter(*static_cast<T*>(o), m);
    };
    f.get = [getter](void* o) { return C::Get(getter(*static_cast<T*>(o))); };
    f.set = [setter](void* o, const Value& v) {
        if (!setter) return false;
        M m{};
        if (!C::Set(m, v)) return false;
        setter(*static_cast<T*>(o), m);
        return true;
    };
    info.fields.push_back(std::move(f));
    return *this;
}

namespace detail {
template <class T, class R, class... A, class Fn, std::size_t... I>
Value CallWith(T& self, Fn fn, std::span<const Value> args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A))
        throw ReflectError("expects " + std::to_string(sizeof...(A)) + " argument(s), got " +
                           std::to_string(args.size()));
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(ArgConvert<std::decay_t<A>>::From(args[I])...);
        return Value{};
    } else {
        return FieldCodec<std::decay_t<R>>::Get((self.*fn)(ArgConvert<std::decay_t<A>>::From(args[I])...));
    }
}
template <class... A, std::size_t... I>
bool AcceptsAll(std::span<const Value> args, std::index_sequence<I...>) {
    return args.size() == sizeof...(A) && (ArgConvert<std::decay_t<A>>::Accepts(args[I]) && ...);
}
}  // namespace detail

template <class T>
template <class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Op(std::string opName, R (T::*fn)(A...)) {
    OpInfo op;
    op.name = std::move(opName);
    op.arity = sizeof...(A);
    op.invoke = [fn](hw::Component& c, std::span<const Value> args) {
        return detail::CallWith<T, R, A...>(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
    };
    op.accepts = [](std::span<const Value> args) {
        return detail::AcceptsAll<A...>(args, std::index_sequence_for<A...>{});
    };
    info.ops.push_back(std::move(op));
    return *this;
}

template <class T>
template <class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Op(std::string opName, R (T::*fn)(A...) const) {
    OpInfo op;
    op.name = std::move(opName);
    op.arity = sizeof...(A);
    op.invoke = [fn](hw::Component& c, std::span<const Value> args) {
        return detail::CallWith<const T, R, A...>(static_cast<const T&>(c), fn, args, std::index_sequence_for<A...>{});
    };
    op.accepts = [](std::span<const Value> args) {
        return detail::AcceptsAll<A...>(args, std::index_sequence_for<A...>{});
    };
    info.ops.push_back(std::move(op));
    return *this;
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base(const TypeInfo& base) {
    static_assert(std::is_base_of_v<B, T>);
    for (const FieldInfo& bf : base.fields) {
        FieldInfo f = bf;
        auto up = [](void* o) -> void* { return static_cast<B*>(static_cast<T*>(o)); };
        f.load = [l = bf.load, up](void* o, const nlohmann::json& j, LoadContext& c) { l(up(o), j, c); };
        f.get = [g = bf.get, up](void* o) { return g(up(o)); };
        f.set = [s = bf.set, up](void* o, const Value& v) { return s(up(o), v); };
        if (bf.remap) f.remap = [r = bf.remap, up](void* o, const RemapTable& t) { r(up(o), t); };
        info.fields.push_back(std::move(f));
    }
    for (const OpInfo& op : base.ops) info.ops.push_back(op);  // ops take Component&
    if (base.hasUpdate) info.hasUpdate = true;
    if (base.hasLateUpdate) info.hasLateUpdate = true;
    return *this;
}

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string name) {
    static_assert(std::is_base_of_v<hw::Component, T>, "components derive from hw::Component");
    TypeInfo& info = Add(std::move(name), std::type_index(typeid(T)));
    info.isComponent = true;
    info.create = [] { return std::static_pointer_cast<hw::Component>(std::make_shared<T>()); };
    info.clone = [](const hw::Component& c) {
        return std::static_pointer_cast<hw::Component>(std::make_shared<T>(static_cast<const T&>(c)));
    };
    info.downcast = [](hw::Component* c) -> void* { return static_cast<T*>(c); };
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (hw::Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (hw::Component::*)()>;
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Record(std::string name) {
    TypeInfo& info = Add(std::move(name), std::type_index(typeid(T)));
    return TypeBuilder<T>(info);
}

}  // namespace hw
