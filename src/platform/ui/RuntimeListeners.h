#pragma once
#include <functional>
#include <vector>

namespace hw {

// Callbacks added by code at run time (the popups' OK buttons), called after a control's
// scene-data event list. They belong to the live control only: a copied control starts
// with none, since the callbacks usually capture the original's surroundings.
template <class... Args>
class RuntimeListeners {
public:
    using Fn = std::function<void(Args...)>;

    RuntimeListeners() = default;
    RuntimeListeners(const RuntimeListeners&) {}
    RuntimeListeners& operator=(const RuntimeListeners&) { return *this; }

    // Adds a callback; the returned id removes it again.
    int Add(Fn fn) {
        entries.push_back({++lastId, std::move(fn)});
        return lastId;
    }
    void Remove(int id) {
        std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { entries.clear(); }
    bool empty() const { return entries.empty(); }
    int count() const { return static_cast<int>(entries.size()); }

    // Calls every callback on a copy, so a callback may add or remove listeners.
    void Invoke(Args... args) const {
        auto copy = entries;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> entries;
    int lastId = 0;
};

}  // namespace hw
