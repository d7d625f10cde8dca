/*
 * Works the settings panel as a player would, with clicks, drags and presses, and follows the
 * choices to the engine's display, audio and render settings, to prefs and to the labels on
 * screen. SettingsPanel::LoadSaved is the way back: tests clear the engine's state or store bad
 * values, then call it to see what a start restores. Controls are saved as one text under
 * ControlMap::PrefsKey. Remapping takes a click on an action's row and then a press, with a second
 * press needed when the binding belongs to another action.
 */
#include "frontend/SettingsPanel.h"
#include "game/frontend/MenuFixture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace hw::test {
namespace {

// TextOf, Toggle and Drag put this path in front of theirs, so tests name a widget by its path
// below the panel.
constexpr const char* Panel = "Canvas/SettingPanel";

// The settings panel of the real menu, opened from the main menu's settings button.
class SettingsPanelTest : public MenuFixture {
protected:
    // Loads the menu anew on each call, so prefs changed just before it are what the panel starts
    // from. The fatal assertion ends this helper only; the calling test runs on.
    void Open() {
        LoadMenu();
        Click("Canvas/MenuPanel/SettingsButton");
        ASSERT_TRUE(Active(Panel));
    }
    SettingsPanel& Settings() { return *Obj(Panel)->GetComponent<SettingsPanel>(); }
    std::string TextOf(const std::string& path) {
        return Obj(std::string(Panel) + "/" + path)->GetComponent<Text>()->text;
    }
    DisplaySettings& Display() { return engine->system.display; }
    // Inside the fixture this name hides the widget class, which is why the class is written as
    // hw::Toggle here and in the tests.
    void Toggle(const std::string& path) {
        auto* t = Obj(std::string(Panel) + "/" + path)->GetComponent<hw::Toggle>();
        ASSERT_NE(t, nullptr);
        t->Click();
        Frames(1);
    }
    void Drag(const std::string& path, float value) {
        Obj(std::string(Panel) + "/" + path)->GetComponent<Slider>()->Drag(value);
        Frames(1);
    }
    // Press and release get a frame each, so the key is seen down and then up again. The swap test
    // depends on this, because it presses the same key twice and the second press must count as a
    // new one.
    void Key(const char* key) {
        engine->input.PressKey(key);
        Frames(1);
        engine->input.ReleaseKey(key);
        Frames(1);
    }
};

TEST_F(SettingsPanelTest, WindowChoicesGoToTheDisplayAndTheSave) {
    Open();
    EXPECT_EQ(TextOf("Resolution"), "1280 x 720");
    // Later checks count from this value, so it does not matter how often the display changed
    // while the menu loaded.
    int revision = Display().revision;
    Click(std::string(Panel) + "/ResolutionUp");
    EXPECT_EQ(Display().width, 1600);
    EXPECT_EQ(Display().height, 900);
    EXPECT_EQ(Display().revision, revision + 1) << "the window hears of it";
    EXPECT_EQ(TextOf("Resolution"), "1600 x 900");
    // From 1600 x 900 the first click returns to 1280 x 720, the smallest size, and the second
    // goes round to 2560 x 1440.
    Click(std::string(Panel) + "/ResolutionDown");
    Click(std::string(Panel) + "/ResolutionDown");
    EXPECT_EQ(Display().width, 2560) << "round from the smallest to the largest";
    EXPECT_EQ(prefs.GetInt(SettingsPanel::WidthKey, 0), 2560);
    EXPECT_EQ(prefs.GetInt(SettingsPanel::HeightKey, 0), 1440);

    Toggle("Fullscreen");
    EXPECT_TRUE(Display().fullscreen);
    EXPECT_EQ(prefs.GetInt(SettingsPanel::FullscreenKey, -1), 1);
    // This switch and Vsync start on, so one click turns each off and stores 0. The fallback of -1
    // tells that 0 from a key never written.
    Toggle("PauseOnFocusLoss");
    EXPECT_FALSE(Display().pauseOnFocusLoss);
    EXPECT_EQ(prefs.GetInt(SettingsPanel::PauseOnFocusLossKey, -1), 0);
    EXPECT_TRUE(Obj(std::string(Panel) + "/Vsync")->GetComponent<hw::Toggle>()->isOn()) << "vsync is on by default";
    Toggle("Vsync");
    EXPECT_FALSE(Display().vsync);
    EXPECT_EQ(prefs.GetInt(SettingsPanel::VsyncKey, -1), 0);
    // Six changes since the revision was read: three resolution clicks and three toggles, with one
    // step for each.
    EXPECT_EQ(Display().revision, revision + 6);

    // The next start opens the window as the player left it.
    Restart();
    // Without this reset the old values could still be in the engine, and the checks below would
    // pass even if LoadSaved read nothing.
    Display() = DisplaySettings{};
    SettingsPanel::LoadSaved(*engine);
    EXPECT_EQ(Display().width, 2560);
    EXPECT_TRUE(Display().fullscreen);
    EXPECT_FALSE(Display().pauseOnFocusLoss);
    EXPECT_FALSE(Display().vsync);
}

// Volumes are saved as whole percents, 0.25 as 25 and 0.6 as 60, and turned back into fractions on
// loading.
TEST_F(SettingsPanelTest, VolumesAndQualityAreSaved) {
    Open();
    Drag("MusicVolume", 0.25f);
    Drag("EffectsVolume", 0.6f);
    EXPECT_FLOAT_EQ(engine->audio.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(engine->audio.effectsVolume, 0.6f);
    EXPECT_EQ(prefs.GetInt(SettingsPanel::MusicVolumeKey, -1), 25);
    EXPECT_EQ(prefs.GetInt(SettingsPanel::EffectsVolumeKey, -1), 60);

    EXPECT_EQ(TextOf("Quality"), "HIGH");
    Click(std::string(Panel) + "/QualityLow");
    EXPECT_EQ(prefs.GetInt("qualityLevel", -1), 0);
    EXPECT_EQ(engine->renderSettings.qualityLevel, 0);
    EXPECT_EQ(TextOf("Quality"), "LOW");

    Restart();
    // A new AudioSystem forgets the dragged volumes, so the values below can only come from the
    // save. LoadSaved runs before the panel is opened, and the slider then has to show the
    // restored volume.
    engine->audio = AudioSystem{};
    SettingsPanel::LoadSaved(*engine);
    EXPECT_FLOAT_EQ(engine->audio.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(engine->audio.effectsVolume, 0.6f);
    Click("Canvas/MenuPanel/SettingsButton");
    EXPECT_FLOAT_EQ(Obj(std::string(Panel) + "/MusicVolume")->GetComponent<Slider>()->value(), 0.25f)
        << "the slider shows the saved volume";
}

TEST_F(SettingsPanelTest, OutOfRangeSavedValuesGetTheDefaultAndALine) {
    struct Case {
        const char* key;
        int value;
    };
    // The switches get 7, 2 and 3, which are neither off nor on, and the volumes get 250 and -1,
    // outside 0 to 100 percent. Each bad key must fall back by itself and be named in the log.
    for (const Case& c : {Case{SettingsPanel::WidthKey, 99999}, Case{SettingsPanel::HeightKey, -5},
                          Case{SettingsPanel::FullscreenKey, 7}, Case{SettingsPanel::MusicVolumeKey, 250},
                          Case{SettingsPanel::EffectsVolumeKey, -1}, Case{SettingsPanel::PauseOnFocusLossKey, 2},
                          Case{SettingsPanel::VsyncKey, 3}})
        prefs.SetInt(c.key, c.value);
    // This replaces the 99999 stored by the loop, so the width reaches LoadSaved as text. It is
    // reported with the same words as a number out of range.
    prefs.SetString(SettingsPanel::WidthKey, "wide");  // the wrong type altogether
    // Drops earlier lines, so the log checks below match only what loading and opening the panel
    // report.
    log.ClearCaptured();
    SettingsPanel::LoadSaved(*engine);  // as the boot does
    Open();
    // Comparing with a freshly built DisplaySettings keeps the test valid when a default changes.
    const DisplaySettings defaults;
    EXPECT_EQ(Display().width, defaults.width);
    EXPECT_EQ(Display().height, defaults.height);
    EXPECT_EQ(Display().fullscreen, defaults.fullscreen);
    EXPECT_EQ(Display().pauseOnFocusLoss, defaults.pauseOnFocusLoss);
    EXPECT_EQ(Display().vsync, defaults.vsync);
    EXPECT_FLOAT_EQ(engine->audio.musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(engine->audio.effectsVolume, 1.0f);
    for (const char* key : {SettingsPanel::WidthKey, SettingsPanel::HeightKey, SettingsPanel::FullscreenKey,
                            SettingsPanel::MusicVolumeKey, SettingsPanel::EffectsVolumeKey,
                            SettingsPanel::PauseOnFocusLossKey, SettingsPanel::VsyncKey})
        EXPECT_TRUE(LogHas(std::string("SettingsPanel: the saved ") + key + " is out of range")) << key;
    EXPECT_EQ(prefs.GetString(SettingsPanel::WidthKey), "wide") << "left as saved until the player picks";
    EXPECT_EQ(prefs.GetInt(SettingsPanel::MusicVolumeKey, 0), 250);
}

TEST_F(SettingsPanelTest, RemapAKeyAndAGamepadButtonByClickingAnActionAndPressingIt) {
    Open();
    const std::string throttle = std::string(Panel) + "/Throttle";
    EXPECT_EQ(TextOf("Throttle/Label"), "Accelerate: W / Up | RT");
    EXPECT_EQ(TextOf("CameraView/Label"), "Camera view: C | Y");
    EXPECT_EQ(TextOf("RemapPrompt"), "");
    Click(throttle);
    // The waiting action is an index, with -1 for none. Throttle is 0, so waiting has to be tested
    // as zero or more, not as nonzero.
    EXPECT_EQ(Settings().waitingAction(), 0);
    EXPECT_EQ(TextOf("Throttle/Label"), "Accelerate: press a key or button");
    EXPECT_EQ(TextOf("RemapPrompt"), "Press a key or gamepad button. Escape/B cancels.");
    // The one new key replaces both W and Up, while the gamepad side keeps RT.
    Key("I");
    EXPECT_EQ(Settings().waitingAction(), -1);
    EXPECT_EQ(TextOf("Throttle/Label"), "Accelerate: I | RT");
    EXPECT_EQ(TextOf("RemapPrompt"), "");

    // A gamepad button, pressed as the devices give it: the key stays, the trigger too.
    Click(throttle);
    engine->input.Capture(true, "X");
    Frames(1);
    EXPECT_EQ(TextOf("Throttle/Label"), "Accelerate: I | X");
    const ControlMap& m = Settings().controls();
    EXPECT_TRUE(m.HasButton(ControlAction::Throttle, "X"));
    // The label names only X once a button is bound, so the binding itself has to be asked whether
    // the trigger survived.
    EXPECT_EQ(m.Binding(ControlAction::Throttle).axis, "+RightTrigger");
    EXPECT_TRUE(m.HasKey(ControlAction::Throttle, "I"));
    std::vector<std::string> problems;
    // Parsing the saved text and comparing maps keeps the check independent of how the text is
    // laid out.
    EXPECT_EQ(ControlMap::Parse(prefs.GetString(ControlMap::PrefsKey), problems), m) << "saved at once";
    EXPECT_TRUE(LogHas("SettingsPanel: Throttle is now X"));

    Click(std::string(Panel) + "/ResetControls");
    EXPECT_EQ(TextOf("Throttle/Label"), "Accelerate: W / Up | RT");
    EXPECT_EQ(ControlMap::Parse(prefs.GetString(ControlMap::PrefsKey), problems), ControlMap::Defaults());
}

// Taking D for steer left: the panel says D is steer right's and swaps only when D is pressed
// again; Escape (or B) then gives up the remap alone and the panel stays open. The same for a
// gamepad button.
TEST_F(SettingsPanelTest, ABindingOfAnotherActionIsSwappedOnlyWhenPressedAgain) {
    // A null prompt skips the check of the wording. In a swap the taken key replaces all of the
    // action's own keys, and the other action gets the first of them: Steer left goes from A /
    // Left to D, and Steer right from D / Right to A / Right.
    struct Case {
        const char* what;
        const char* row;
        bool gamepad;
        const char* press;
        const char* prompt;
        const char* cancel;  // or nothing: press again and swap
        const char* rowAfter;
        const char* otherRow;
        const char* otherAfter;
    };
    for (const Case& c : {
             Case{"a key, swapped", "SteerLeft", false, "D",
                  "D is Steer right's. Press it again to swap (it gets A). Escape/B cancels.", nullptr,
                  "Steer left: D | D-pad left", "SteerRight", "Steer right: A / Right | D-pad right"},
             Case{"a key, given up with Escape", "SteerLeft", false, "D", nullptr, "Escape",
                  "Steer left: A / Left | D-pad left", "SteerRight", "Steer right: D / Right | D-pad right"},
             Case{"a button, swapped", "CameraView", true, "A",
                  "A is Handbrake's. Press it again to swap (it gets Y). Escape/B cancels.", nullptr,
                  "Camera view: C | A", "Handbrake", "Handbrake: Space | Y"},
             Case{"a button, given up with B", "CameraView", true, "A", nullptr, "B", "Camera view: C | Y", "Handbrake",
                  "Handbrake: Space | A"},
         }) {
        SCOPED_TRACE(c.what);
        // A swap is saved at once, so the key must be removed before Open, or the next case would
        // start from the swapped controls.
        prefs.DeleteKey(ControlMap::PrefsKey);
        Open();
        auto press = [&](bool gamepad, const char* name) {
            if (gamepad) {
                // The button is handed over by Capture rather than by a device, so the last used
                // device is set by hand first.
                engine->input.lastDevice = InputDevice::Gamepad;
                engine->input.Capture(true, name);
                Frames(2);
            } else {
                Key(name);
            }
        };
        Click(std::string(Panel) + "/" + c.row);
        press(c.gamepad, c.press);
        // The first press may only make the offer: the action still waits, the offered name is the
        // pressed one, and the controls equal the defaults.
        EXPECT_EQ(Settings().waitingAction() >= 0, true) << "still waiting: nothing taken yet";
        EXPECT_EQ(Settings().offeredTrade(), c.press);
        if (c.prompt) EXPECT_EQ(TextOf("RemapPrompt"), c.prompt);
        EXPECT_EQ(Settings().controls(), ControlMap::Defaults());
        // B cancels as a gamepad button and Escape as a key. Sent through Key, B would arrive as
        // the letter on the keyboard.
        if (c.cancel)
            press(std::string(c.cancel) == "B", c.cancel);
        else
            press(c.gamepad, c.press);
        EXPECT_EQ(Settings().waitingAction(), -1);
        EXPECT_TRUE(Active(Panel)) << "the remap ends, the panel stays: the menu did not see a back key";
        EXPECT_EQ(TextOf(std::string(c.row) + "/Label"), c.rowAfter);
        EXPECT_EQ(TextOf(std::string(c.otherRow) + "/Label"), c.otherAfter);
        EXPECT_EQ(TextOf("RemapPrompt"), "");
        // The panel's ordinary way out must still work once the remap has ended.
        Click(std::string(Panel) + "/BackButton");
        EXPECT_FALSE(Active(Panel));
    }
}

// Each action is judged by itself: Throttle's Q is used, and only Brake falls back to its
// defaults. A valid entry replaces the action's whole binding, so Throttle loses RT, which its
// entry does not list.
TEST_F(SettingsPanelTest, ABrokenSavedMappingShowsTheDefaultsAndIsKeptUntilAChange) {
    prefs.SetString(ControlMap::PrefsKey, R"({"Throttle": {"keys": ["Q"]}, "Brake": {"keys": ["Nope"]}})");
    Open();
    EXPECT_EQ(TextOf("Throttle/Label"), "Accelerate: Q");
    EXPECT_EQ(TextOf("Brake/Label"), "Brake / reverse: S / Down | LT");
    EXPECT_TRUE(LogHas("ControlMap: the saved Brake has an unknown key"));
    // Opening the panel must not write the repaired mapping over the saved text.
    EXPECT_EQ(prefs.GetString(ControlMap::PrefsKey), R"({"Throttle": {"keys": ["Q"]}, "Brake": {"keys": ["Nope"]}})");
}

// The paths are set before Open, and each label must show its own one in full behind its prefix.
TEST_F(SettingsPanelTest, ThePathsAreShown) {
    Display().savePath = "/home/p/.local/share/haulway/save.db";
    Display().logPath = "/home/p/.local/state/haulway/haulway.log";
    Display().settingsPath = "/opt/haulway/assets/settings.json";
    Open();
    EXPECT_EQ(TextOf("SavePath"), "Save: /home/p/.local/share/haulway/save.db");
    EXPECT_EQ(TextOf("LogPath"), "Log: /home/p/.local/state/haulway/haulway.log");
    EXPECT_EQ(TextOf("SettingsPath"), "Settings: /opt/haulway/assets/settings.json");
}

}  // namespace
}  // namespace hw::test
