#include "gameplay/LevelTimer.h"

#include <array>
#include <cmath>

#include "frontend/SelectLevel.h"
#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
// Seconds allowed for levels 1 to 30.
constexpr std::array<int, 30> Limits = {200, 230, 250, 280, 300, 270, 330, 340, 350, 480,
                                        380, 390, 340, 350, 500, 300, 310, 320, 350, 460,
                                        470, 490, 500, 510, 520, 330, 340, 400, 500, 400};
}  // namespace

int LevelTimer::TimeLimit(int level) {
    if (level < 1 || level > static_cast<int>(Limits.size())) return 0;
    return Limits[static_cast<size_t>(level - 1)];
}

std::string LevelTimer::Format(float remaining) {
    int minutes = static_cast<int>(remaining) / 60;
    // std::lround rounds halves away from zero.
    long seconds = std::lround(std::fmod(remaining, 60.0f));
    return std::to_string(minutes) + ":" + std::to_string(seconds);
}

void LevelTimer::Start() {
    if (int limit = TimeLimit(SelectLevel::Current())) gametime = static_cast<float>(limit);
    remainingtime = gametime;
    t = static_cast<float>(engine().time.time);
}

void LevelTimer::Update() {
    Engine& e = engine();
    coverdTime = static_cast<float>(e.time.time) - t;
    remainingtime = gametime - coverdTime;
    if (remainingtime < 0) {
        remainingtime = 0;
        if (Manager* m = Manager::instance.Get())
            m->LevelFailedOnTimeEnd();
        else
            report.Warn(*this, "the time is up but there is no Manager to tell");
        if (LevelTimer* first = e.FindObjectOfType<LevelTimer>()) first->SetEnabled(false);
        // Stop this one too, even if another timer was found first: a time-out is told once.
        SetEnabled(false);
    }
    if (Text* label = TimeText.Get())
        label->text = Format(remainingtime);
    else
        report.Warn(*this, "TimeText is not set; the time left cannot be shown");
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
