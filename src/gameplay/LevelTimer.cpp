/*
 * Counts a level's time down and reports a time-out to the Manager. Start fixes the limit and the
 * starting moment; Update derives the time left from the clock instead of summing frame times, so
 * no error builds up.
 */
#include "gameplay/LevelTimer.h"

#include <cmath>

#include "facts/LevelFacts.h"
#include "frontend/SelectLevel.h"
#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

// Takes a value of 0 or more, which Update ensures by clamping first. 90 gives "1:30"; seconds are
// not padded, so 65 gives "1:5".
std::string LevelTimer::Format(float remaining) {
    int minutes = static_cast<int>(remaining) / 60;
    // std::lround rounds halves away from zero.
    long seconds = std::lround(std::fmod(remaining, 60.0f));
    return std::to_string(minutes) + ":" + std::to_string(seconds);
}

void LevelTimer::Start() {
    // A limit of 0 means the facts have none for this level, and gametime stays as the scene set
    // it.
    if (int limit = LevelFacts::TimeLimit(SelectLevel::Current())) gametime = static_cast<float>(limit);
    remainingtime = gametime;
    t = static_cast<float>(engine().time.time);
}

void LevelTimer::Update() {
    Engine& e = engine();
    coverdTime = static_cast<float>(e.time.time) - t;
    remainingtime = gametime - coverdTime;
    if (remainingtime < 0) {
        // Clamped before the label is written further down, so the last text is "0:0" even though
        // the timer is disabled by then.
        remainingtime = 0;
        if (Manager* m = Manager::instance.Get())
            m->LevelFailedOnTimeEnd();
        else
            faults.Warn(*this, "the time is up but there is no Manager to tell");
        if (LevelTimer* first = e.FindObjectOfType<LevelTimer>()) first->SetEnabled(false);
        // Stop this one too, even if another timer was found first: a time-out is told once.
        SetEnabled(false);
    }
    if (Text* label = TimeText.Get())
        label->text = Format(remainingtime);
    else
        faults.Warn(*this, "TimeText is not set; the time left cannot be shown");
}

void LevelTimer::Reflect(TypeRegistry& types) {
    types.Component<LevelTimer>("LevelTimer")
        .Field("TimeText", &LevelTimer::TimeText)
        .Field("t", &LevelTimer::t)
        .Field("coverdTime", &LevelTimer::coverdTime)
        .Field("remainingtime", &LevelTimer::remainingtime)
        .Field("gametime", &LevelTimer::gametime);
}

}  // namespace hw
