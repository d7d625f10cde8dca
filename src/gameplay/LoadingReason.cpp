/*
 * Words the loading overlay from the calls pending on the Manager and controls how visible it is.
 * Awake stores the scene's colours, OnEnable starts the clock and may hide the overlay, and Update
 * settles on the following frame whether to wait and fade in or show it in full.
 */
#include "gameplay/LoadingReason.h"

#include <algorithm>

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "widgets/LoadingSpinner.h"

namespace hw {

// The order ranks the causes when several are pending: a time-out together with a failure reads
// "TIME UP".
std::string LoadingReason::Words(bool completing, bool failing, bool timeUp, bool goingHome) {
    if (completing) return "LEVEL COMPLETE!";
    if (timeUp) return "TIME UP";
    if (failing) return "CARGO LOST";
    if (goingHome) return "BACK TO THE MENU...";
    return "LOADING...";
}

float LoadingReason::Entrance(double seconds, float beat, float fade) {
    if (seconds < beat) return 0;
    // Also keeps the division below from dividing by zero.
    if (fade <= 0) return 1;
    const float t = std::clamp(static_cast<float>((seconds - beat) / fade), 0.0f, 1.0f);
    // Eases in and out: with a beat of 1.5 and a fade of 0.6, 1.65 seconds gives t = 0.25 and a
    // share of about 0.16, and 1.8 seconds gives 0.5.
    return t * t * (3 - 2 * t);
}

// Has to run before the first Show, which overwrites these colours with faded ones.
void LoadingReason::Awake() {
    if (const Panel* p = GetComponent<Panel>()) panelColor = p->color;
    if (const Text* t = label.Get()) labelColor = t->color;
    if (const Text* d = detail.Get()) detailColor = d->color;
    if (const LoadingSpinner* s = spinner.Get()) spinnerColor = s->color;
}

void LoadingReason::OnEnable() {
    upSince = engine().time.unscaledTime;
    // The controller brings the overlay up before it schedules what follows, so this frame
    // cannot tell a lost load from a level being won: over a level in play it keeps out of
    // sight until the next frame says which.
    const Manager* m = Manager::instance.Get();
    overPlay = m && m->isGamePlay;
    decided = !overPlay;
    beat = false;
    Refresh(false);
}

void LoadingReason::Update() { Refresh(true); }

void LoadingReason::Refresh(bool frameRan) {
    Text* t = label.Get();
    const Manager* m = Manager::instance.Get();
    const bool broken = m && m->failedLevel > 0;
    const bool failing = m && m->IsInvoking("OnClickFailed");
    if (t) {
        // What is on its way is the result the controller has scheduled behind the overlay.
        if (Text* d = detail.Get()) d->text = broken ? m->levelLoadError : std::string();
        if (broken)
            t->text = "LEVEL " + std::to_string(m->failedLevel) + " DID NOT LOAD";
        else
            t->text = m ? Words(m->IsInvoking("OnclickComplete"), failing, m->IsInvoking("FailedDueToTime"),
                                m->IsInvoking("LoadinForHome"))
                        : Words(false, false, false, false);
    }
    // Decided once per showing; only a lost load over a level in play gets the beat, anything else
    // appears in full at once.
    if (!decided && frameRan) {
        decided = true;
        beat = overPlay && failing;
    }
    // Real time, so the fade goes on even when game time is stopped.
    const double up = engine().time.unscaledTime - upSince;
    Show(!decided ? 0.0f : beat ? Entrance(up, beatSeconds, fadeSeconds) : 1.0f);
}

void LoadingReason::Show(float share) {
    if (share == shownNow) return;
    shownNow = share;
    // Scales the stored colours, not the current ones: once alpha had reached 0, multiplying it
    // again could never bring it back.
    auto faded = [share](Color c) {
        c.a *= share;
        return c;
    };
    if (Panel* p = GetComponent<Panel>()) p->color = faded(panelColor);
    if (Text* t = label.Get()) t->color = faded(labelColor);
    if (Text* d = detail.Get()) d->color = faded(detailColor);
    if (LoadingSpinner* s = spinner.Get()) s->color = faded(spinnerColor);
}

void LoadingReason::Reflect(TypeRegistry& types) {
    types.Component<LoadingReason>("LoadingReason")
        .Field("label", &LoadingReason::label)
        .Field("detail", &LoadingReason::detail)
        .Field("spinner", &LoadingReason::spinner)
        .Field("beatSeconds", &LoadingReason::beatSeconds)
        .Field("fadeSeconds", &LoadingReason::fadeSeconds)
        .Property<float>("shown", [](const LoadingReason& r) { return r.shown(); });
}

}  // namespace hw
