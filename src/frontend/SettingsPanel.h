#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/ControlMap.h"
#include "platform/input/Input.h"
#include "platform/system/DisplaySettings.h"

namespace hw {

class TypeRegistry;
class Engine;
class Text;
class Slider;
class Toggle;

// The settings panel: window size, full screen and vsync, graphics quality, music and effects
// volume, the controls (pick an action, press a key or a gamepad button; a key or button that
// another action has is only taken, by a trade, when pressed again; reset), pausing when the window loses
// focus, and where the game keeps its save, log and settings. Every change is saved at once;
// window changes go to the engine's display settings, whose revision tells the window.
class SettingsPanel : public Component {
public:
    // Saved keys (ints): the window size, full screen 0/1, vsync 0/1, volumes in percent, the focus pause 0/1.
    static constexpr const char* WidthKey = "DisplayWidth";
    static constexpr const char* HeightKey = "DisplayHeight";
    static constexpr const char* FullscreenKey = "Fullscreen";
    static constexpr const char* VsyncKey = "Vsync";
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* EffectsVolumeKey = "EffectsVolume";
    static constexpr const char* PauseOnFocusLossKey = "PauseOnFocusLoss";

    struct Resolution {
        int width;
        int height;
    };
    // The window sizes on offer: the display's own modes (from 800 x 600 up) when it reports
    // them, else four common 16:9 sizes.
    static std::vector<Resolution> Resolutions(const std::vector<DisplayMode>& modes);

    Ref<Text> resolutionLabel;
    Ref<Toggle> fullscreenToggle;
    Ref<Toggle> vsyncToggle;  // frames in step with the display, or as fast as they come (optional)
    Ref<Text> qualityLabel;
    Ref<Slider> musicSlider;    // 0 to 1
    Ref<Slider> effectsSlider;  // 0 to 1
    Ref<Toggle> pauseToggle;
    std::vector<Ref<Text>> actionLabels;  // one per action, in the control map's order
    Ref<Text> remapPrompt;                // what a remap waits for, and a trade it offers (optional)
    Ref<Text> savePathLabel;
    Ref<Text> logPathLabel;
    Ref<Text> settingsPathLabel;
    Ref<Text> privacyLabel;          // the privacy choice in force
    Ref<SceneObject> consentChoice;  // the consent buttons: shown only to players of 16 or over

    // Reads the saved settings into the display and audio settings, once at boot; a saved value
    // out of range gets a log line and the default (the save keeps it until the player picks another).
    static void LoadSaved(Engine& engine);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // --- Bound to the panel's controls ---
    void NextResolution();
    void PreviousResolution();
    void SetFullscreen(bool on);
    void SetVsync(bool on);
    // 0 low, 2 medium, 4 high, as the quality selector takes them.
    void SetQuality(int level);
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void SetPauseOnFocusLoss(bool on);
    // Waits for the next key or gamepad button, which becomes the only key or button of action
    // `index`. One that another action has is offered as a trade, made when it is pressed
    // again. Escape (or the gamepad's back button) cancels the remap alone, not the panel.
    void Remap(int index);
    void CancelRemap();
    void ResetControls();
    // Privacy: the age question answered again (1 under 13, 2 from 13 to 15, 3 from 16), and
    // consent to personalised ads given or withdrawn; both go to the ad manager at once.
    void SetAgeBand(int band);
    void SetAdConsent(bool give);

    // The action waiting for a key, or -1.
    int waitingAction() const { return waiting; }
    // The trade on offer, if a key or button another action has was pressed: its name.
    const std::string& offeredTrade() const { return conflict.name; }
    const ControlMap& controls() const { return map; }

    static void Reflect(TypeRegistry& types);

private:
    void StepResolution(int step);
    void Refresh();
    void ShowControls();
    void ShowPrivacy();
    void DisplayChanged();
    void TakePress(const Input::CapturedPress& press);
    void Bind(ControlAction action, const Input::CapturedPress& press, bool trade);
    void EndRemap();

    ControlMap map = ControlMap::Defaults();
    int waiting = -1;
    // A key or button that another action has, pressed once: pressing it again trades.
    struct Conflict {
        bool gamepad = false;
        std::string name;
        ControlAction owner = ControlAction::Throttle;
    } conflict;
};

}  // namespace hw
