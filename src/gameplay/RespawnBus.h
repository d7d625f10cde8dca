#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;

// Counts the truck's entries into a respawn zone (the saved "counter", reset whenever a zone
// is created) and writes each count to the save at once. The count goes to the log when it
// changes, not every frame, so a long drive does not fill the log with the same line.
class RespawnBus : public Component {
public:
    static inline int Counter = 0;  // kept for the scene data; the count lives in the save
    static inline Ref<RespawnBus> instance;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeRegistry& types);

private:
    std::optional<int> logged;  // the count last written to the log
};

}  // namespace hw
