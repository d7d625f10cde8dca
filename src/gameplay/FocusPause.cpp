/*
 * Pauses a level on lost focus, a lost gamepad or the pause key, checked in that order each frame.
 * Driving decides whether a pause is allowed, and the Manager's own button handlers carry it out.
 */
#include "gameplay/FocusPause.h"

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/system/SystemServices.h"

namespace hw {

namespace {
// A reference that is not set counts as not shown, so a scene may leave panels out.
bool Shown(const Ref<SceneObject>& o) {
    const SceneObject* p = o.Get();
    return p && p->activeInHierarchy();
}
}  // namespace

bool FocusPause::Driving(const Manager& m) {
    if (!m.isGamePlay || m.isPause || !Shown(m.GamePlayPanel)) return false;
    for (const Ref<SceneObject>* panel :
         {&m.PausePanel, &m.levelDescriptionPanel, &m.levelCompletePanel, &m.levelFailedPanel,
          &m.levelFailedPanelForTimeEnd, &m.loadingPanel, &m.WatchVideoPanel, &m.controlPanel, &m.RateUsPannel,
          &m.LoadingText, &m.LoadingText1, &m.Truckunloading})
        if (Shown(*panel)) return false;
    // The controls panel creeps at a thousandth, panels hold the game at ZeroTime.
    return m.engine().time.timeScale == 1.0f;
}

void FocusPause::Update() {
    Engine& e = engine();
    Manager* m = Manager::instance.Get();
    bool focused = e.system.windowFocused;
    bool lost = wasFocused && !focused;
    // Updated before any return, so a focus loss counts in one frame only; one that comes while
    // nobody is driving is not made up for later.
    wasFocused = focused;
    if (!m) return;
    if (lost && e.system.display.pauseOnFocusLoss && Driving(*m)) {
        e.log.Info("FocusPause: the window lost focus, pausing the level");
        m->OnClickPause();
        // Leaving here keeps a pause key pressed in the same frame from resuming the level just
        // paused.
        return;
    }
    // A pad pulled out (or out of battery) mid-drive leaves the truck without a driver.
    if (e.input.padDisconnected && Driving(*m)) {
        // Unlike the focus case, this does not depend on the pauseOnFocusLoss setting.
        e.log.Info("FocusPause: a gamepad was disconnected, pausing the level");
        m->OnClickPause();
        return;
    }
    if (e.input.GetKeyDown("Pause")) {
        if (Driving(*m))
            m->OnClickPause();
        else if (m->isPause)
            m->OnClickResume();
    }
}

void FocusPause::Reflect(TypeRegistry& types) { types.Component<FocusPause>("FocusPause"); }

}  // namespace hw
