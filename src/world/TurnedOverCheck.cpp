/*
 * Turns a lasting tilt into a single lost level. Each frame the angle either clears the timer or
 * adds the frame's game time to it, and a full timer sets a latch that ends the checking. Only
 * then are the Manager's panels consulted.
 */
#include "world/TurnedOverCheck.h"

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "world/ManagerLink.h"

namespace hw {

namespace {
bool Shown(const Ref<SceneObject>& panel) {
    const SceneObject* o = panel.Get();
    return o && o->activeInHierarchy();
}
}  // namespace

float TurnedOverCheck::TiltDeg(const Transform& t) { return Angle(t.up(), Vec3::Up()); }

bool TurnedOverCheck::OutcomeUnderWay() const {
    const Manager* m = Manager::instance.Get();
    return m && (Shown(m->loadingPanel) || Shown(m->levelFailedPanel) || Shown(m->levelFailedPanelForTimeEnd) ||
                 Shown(m->levelCompletePanel));
}

void TurnedOverCheck::Update() {
    if (reported) return;
    // A tilt of exactly the limit still clears the count: 2.9 s at 70 degrees, then one frame at
    // 60, starts again from 0.
    if (TiltDeg(transform()) <= maxTiltDeg) {
        tilted = 0;
        return;
    }
    tilted += engine().time.deltaTime;
    if (tilted < seconds) return;
    // Set before the panels are looked at, so a loss skipped here is not reported later when they
    // close.
    reported = true;
    // A truck that went over while the level was already being won or lost changes nothing.
    if (OutcomeUnderWay()) return;
    engine().log.Info("TurnedOverCheck: " + gameObject()->name + " lies turned over; the level is lost");
    ManagerLink::LevelFailed(*this, faults);
}

void TurnedOverCheck::Reflect(TypeRegistry& types) {
    types.Component<TurnedOverCheck>("TurnedOverCheck")
        .Field("maxTiltDeg", &TurnedOverCheck::maxTiltDeg)
        .Field("seconds", &TurnedOverCheck::seconds);
}

}  // namespace hw
