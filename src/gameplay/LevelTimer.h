#pragma once
#include <string>

#include "platform/core/FaultLog.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Text;
class TypeRegistry;

// The level's countdown: the time limit of the current level, shown as minutes and seconds
// every frame; when it runs out the Manager hears of it once and the countdown stops.
class LevelTimer : public Component {
public:
    Ref<Text> TimeText;
    float t = 0;              // game time at which the countdown started
    float coverdTime = 0;     // game seconds since then
    float remainingtime = 0;  // seconds left; 0 once the time is up
    float gametime = 0;       // the level's limit; levels outside 1 to 30 keep the scene's value

    void Start() override;
    void Update() override;
    // "minutes:seconds" as the HUD shows it: whole minutes, then the seconds left over,
    // rounded on their own (119.7 shows 1:60).
    static std::string Format(float remaining);

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
