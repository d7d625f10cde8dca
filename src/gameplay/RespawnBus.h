#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;

// Counts the truck's entries into a respawn zone (the saved "counter", reset whenever a zone
// is created) and writes each count to the save at once.
class RespawnBus : public Component {
public:
    static inline int Counter = 0;   // kept for the scene data; the count lives in the save
    static inline Ref<RespawnBus> instance;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
