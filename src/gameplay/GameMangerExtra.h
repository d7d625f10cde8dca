#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Manager;
class TypeRegistry;

// Keeps a handle on the gameplay controller found when it is created; nothing reads it.
class GameMangerExtra : public Component {
public:
    static inline Ref<GameMangerExtra> instance;
    Ref<Manager> GM;

    void Awake() override;
    void Start() override;

    static void Reflect(TypeRegistry& types);

private:
    void FindManager();
};

}  // namespace hw
