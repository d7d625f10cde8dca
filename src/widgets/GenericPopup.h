#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class AudioSource;
class AudioClip;
class Text;
class Button;

// The game's one message box service: a list of prepared popup panels, each known by a type
// name ("complete" is the one every caller uses). It survives scene changes; rewards and coin
// packs reach it through `instance`.
class GenericPopup : public Component {
public:
    // One prepared popup, filled in scene data.
    struct Popup {
        std::string popupName = "null";  // "null" never matches: it marks an unnamed entry
        Ref<SceneObject> panel;
        Ref<Text> heading;
        Ref<Text> description;
        AudioClip* audio = nullptr;
        Ref<Button> btn_ok;
        // Only the first entry is used: shown with the popup the first time and gone 1 s later.
        std::vector<Ref<SceneObject>> additionalObjs;
    };

    static inline Ref<GenericPopup> instance;

    Ref<AudioSource> startAudioSource;
    std::vector<Popup> popups;

    void Awake() override;

    // Shows the first popup named `name` with the two texts; with `DisablePopup` it closes
    // itself 3 seconds later. False (and a log line) when there is no such popup.
    bool ShowPopup(std::string name, std::string heading, std::string description, bool DisablePopup);
    // Button handlers bound in scene data.
    void BtnOkClick(SceneObject* ObjectToDisable);
    void OnPoppersDestroy(SceneObject* poppers);

    static void Reflect(TypeRegistry& types);

private:
    Routine okbuttonOff(Ref<SceneObject> panel);
};

}  // namespace hw
