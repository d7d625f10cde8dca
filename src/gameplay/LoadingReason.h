#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hw {

class LoadingSpinner;
class Panel;
class Text;
class TypeRegistry;

// Words the gameplay loading overlay after why it is up, as far as the level knows: the level
// was completed, the cargo was lost, the time ran out, or the game goes back to the menu; or
// the level's file could not be read, with the file and the error under it.
//
// When the load is lost while the truck is driven, the overlay is up at once but comes into
// sight only after a beat: the player sees the truck go into the river, or the load hit the
// ground, and then the overlay fades in over it.
class LoadingReason : public Component {
public:
    Ref<Text> label;
    Ref<Text> detail;  // the file and the error of a level that could not be read; empty otherwise
    Ref<LoadingSpinner> spinner;
    float beatSeconds = 1.5f;  // a lost load stays in plain sight this long
    float fadeSeconds = 0.6f;  // then the overlay fades in over this long

    // The overlay's words for the result the level controller has on its way.
    static std::string Words(bool completing, bool failing, bool timeUp, bool goingHome);
    // How much of the overlay is in sight (0 to 1) `seconds` after it came up over a lost load.
    static float Entrance(double seconds, float beat, float fade);

    // How much of the overlay is in sight now (the script checks read it).
    float shown() const { return shownNow; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeRegistry& types);

private:
    // `frameRan`: a frame has gone by since the overlay came up.
    void Refresh(bool frameRan);
    void Show(float share);

    // The colours the scene gave the backdrop, the words and the spinner: the overlay in full.
    Color panelColor{0, 0, 0, 0}, labelColor{1, 1, 1, 1}, detailColor{1, 1, 1, 1}, spinnerColor{1, 1, 1, 1};
    double upSince = 0;     // real seconds when the overlay came up
    bool overPlay = false;  // it came up over a level being driven
    bool decided = false;   // whether the first frame has told what it is up for
    bool beat = false;      // it is up for a lost load: it waits, then fades in
    float shownNow = 1;
};

}  // namespace hw
