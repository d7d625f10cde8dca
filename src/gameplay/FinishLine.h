#pragma once
#include "platform/core/FaultLog.h"
#include "platform/core/Component.h"
#include "widgets/LevelGoal.h"

namespace hw {

class TypeRegistry;

// The end of a level: the first time the truck crosses it, the truck is held where it is and
// the level is complete a second later. Later crossings only log.
class FinishLine : public Component, public LevelGoal {
public:
    bool passed = false;  // the truck has crossed the line

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // A second after the crossing: the Manager's completion.
    void levelPass();

    // The HUD's guide: the last goal, reached once the line is crossed.
    GuideGoal goalKind() const override { return GuideGoal::Finish; }
    bool goalReached() const override { return passed; }

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
