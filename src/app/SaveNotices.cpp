#include "app/SaveNotices.h"

#include <algorithm>

#include "widgets/GenericPopup.h"

namespace hw {

void SaveNotices::Tick() {
    for (SaveNotice& notice : store.TakeNotices()) waiting.push_back(std::move(notice));
    if (waiting.empty()) return;
    GenericPopup* popup = GenericPopup::instance.Get();
    if (!popup) return;  // the start-up scene has not made it yet
    // A message the player has not closed yet is not covered by the next one.
    const bool busy = std::any_of(popup->popups.begin(), popup->popups.end(), [](const GenericPopup::Popup& p) {
        const SceneObject* panel = p.panel.Get();
        return panel && panel->activeSelf();
    });
    if (busy) return;
    // "complete" is the game's one message popup; without it the log line is all there is.
    popup->ShowPopup("complete", waiting.front().heading, waiting.front().text, false);
    waiting.pop_front();
}

}  // namespace hw
