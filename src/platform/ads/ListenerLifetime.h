#pragma once
#include <memory>

namespace hw {

// Lets a network that holds a listener by pointer tell whether it still exists: a callback
// owed to a listener that is gone is dropped. A copy is a new listener with a life of its own.
class ListenerLifetime {
public:
    // Expires when the listener is destroyed.
    std::weak_ptr<const void> Lifetime() const { return token; }

protected:
    ListenerLifetime() = default;
    ListenerLifetime(const ListenerLifetime&) {}
    ListenerLifetime& operator=(const ListenerLifetime&) { return *this; }
    ~ListenerLifetime() = default;

private:
    std::shared_ptr<const char> token = std::make_shared<const char>('\0');
};

}  // namespace hw
