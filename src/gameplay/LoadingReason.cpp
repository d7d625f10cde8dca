#include "gameplay/LoadingReason.h"

#include "gameplay/Manager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

std::string LoadingReason::Words(bool completing, bool failing, bool timeUp, bool goingHome) {
    if (completing) return "LEVEL COMPLETE!";
    if (timeUp) return "TIME UP";
    if (failing) return "CARGO LOST";
    if (goingHome) return "BACK TO THE MENU...";
    return "LOADING...";
}

void LoadingReason::OnEnable() { Refresh(); }
void LoadingReason::Update() { Refresh(); }

void LoadingReason::Refresh() {
    Text* t = label.Get();
    if (!t) return;
    // What is on its way is the result the controller has scheduled behind the overlay.
    const Manager* m = Manager::instance.Get();
    const bool broken = m && m->failedLevel > 0;
    if (Text* d = detail.Get()) d->text = broken ? m->levelLoadError : std::string();
    if (broken) {
        t->text = "LEVEL " + std::to_string(m->failedLevel) + " DID NOT LOAD";
        return;
    }
    t->text = m ? Words(m->IsInvoking("OnclickComplete"), m->IsInvoking("OnClickFailed"),
                        m->IsInvoking("FailedDueToTime"), m->IsInvoking("LoadinForHome"))
                : Words(false, false, false, false);
}

void LoadingReason::Reflect(TypeRegistry& types) {
    types.Component<LoadingReason>("LoadingReason")
        .Field("label", &LoadingReason::label)
        .Field("detail", &LoadingReason::detail);
}

}  // namespace hw
