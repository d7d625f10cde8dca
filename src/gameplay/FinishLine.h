#pragma once
#include "gameplay/ReportOnce.h"
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;

// The end of a level: the first time the truck crosses it, the truck is held where it is and
// the level is complete a second later. Later crossings only log.
class FinishLine : public Component {
public:
    bool passed = false;   // the truck has crossed the line

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // A second after the crossing: the Manager's completion.
    void levelPass();

    static void Reflect(TypeRegistry& types);

private:
    ReportOnce report;
};

}  // namespace hw
