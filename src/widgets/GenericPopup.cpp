/*
 * Shows prepared popup panels by name and closes them by button, by timer or by a bound handler.
 * Awake publishes the service, hides the panels and wires their OK buttons, so it has to run
 * before ShowPopup is used. ShowPopup looks up the entry, fills its texts, shows the panel and
 * plays its clip if sound is on.
 */
#include "widgets/GenericPopup.h"

#include "facts/SaveKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
constexpr float AutoCloseSeconds = 3.0f;
constexpr float DecorationSeconds = 1.0f;
}  // namespace

void GenericPopup::Awake() {
    // Each new service replaces the previous one; keep it in a scene that loads once.
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
    for (Popup& p : popups) {
        if (SceneObject* panel = p.panel.Get()) panel->SetActive(false);
        if (Button* ok = p.btn_ok.Get()) {
            // Captures the reference rather than a raw pointer, so a click after the panel is gone
            // does nothing.
            ok->clickListeners.Add([panel = p.panel] {
                if (SceneObject* o = panel.Get()) o->SetActive(false);
            });
        }
    }
}

bool GenericPopup::ShowPopup(std::string name, std::string heading, std::string description, bool DisablePopup) {
    Popup* chosen = nullptr;
    for (Popup& p : popups) {
        if (p.popupName == name) {
            chosen = &p;
            break;
        }
    }
    // Asking for "null" does find an unnamed entry in the loop, so it is refused here.
    if (!chosen || chosen->popupName == "null") {
        engine().log.Error("popup " + name + " not available.");
        return false;
    }
    SceneObject* panel = chosen->panel.Get();
    // Checked before the timer and the texts, so a failed call changes nothing.
    if (!panel) {
        engine().log.Error("popup " + name + " has no panel to show.");
        return false;
    }
    if (DisablePopup) StartRoutine(okbuttonOff(chosen->panel));
    if (Text* t = chosen->heading.Get()) t->text = heading;
    if (Text* t = chosen->description.Get()) t->text = description;
    panel->SetActive(true);
    if (!chosen->additionalObjs.empty()) {
        // Once the decoration has been destroyed the reference yields null, and later showings
        // skip this step.
        if (SceneObject* decoration = chosen->additionalObjs.front().Get()) {
            decoration->SetActive(true);
            engine().Destroy(decoration, DecorationSeconds);
        }
    }
    // The sound flag defaults to 0, so popups are silent until it is stored as 1.
    if (engine().prefs.GetInt(SaveKeys::Sound, 0) == 1) {
        if (AudioSource* source = startAudioSource.Get()) source->PlayOneShot(chosen->audio);
    }
    return true;
}

// Takes the reference by value, because the routine outlives the ShowPopup call, and resolves it
// only after the wait, when the panel may be gone.
Routine GenericPopup::okbuttonOff(Ref<SceneObject> panel) {
    co_await WaitForSeconds{AutoCloseSeconds};
    if (SceneObject* o = panel.Get()) o->SetActive(false);
}

void GenericPopup::BtnOkClick(SceneObject* ObjectToDisable) {
    if (ObjectToDisable) ObjectToDisable->SetActive(false);
}

void GenericPopup::OnPoppersDestroy(SceneObject* poppers) {
    if (poppers) engine().Destroy(poppers);
}

void GenericPopup::Reflect(TypeRegistry& types) {
    types.Record<Popup>("GenericPopup.Popup")
        .Field("popupName", &Popup::popupName)
        .Field("panel", &Popup::panel)
        .Field("heading", &Popup::heading)
        .Field("description", &Popup::description)
        .Field("audio", &Popup::audio)
        .Field("btn_ok", &Popup::btn_ok)
        .Field("additionalObjs", &Popup::additionalObjs);
    // The instance is looked up on each request, so callers get the latest service that woke.
    types.Component<GenericPopup>("GenericPopup")
        .Instance([] { return instance.Get(); })
        .Field("startAudioSource", &GenericPopup::startAudioSource)
        .Field("popups", &GenericPopup::popups)
        .Op("ShowPopup", &GenericPopup::ShowPopup)
        .Op("BtnOkClick", &GenericPopup::BtnOkClick)
        .Op("OnPoppersDestroy", &GenericPopup::OnPoppersDestroy);
}

}  // namespace hw
