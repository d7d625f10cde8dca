/*
 * Connects the settings page to the display, audio, quality, ad privacy and control settings.
 * LoadSaved fills the engine's display and volume settings from prefs without needing a panel;
 * after that the setters change the live value, save it and, where a label depends on it, redraw
 * through Refresh. Display changes also raise a revision counter. Remapping is a small state
 * machine: Remap sets `waiting` and opens input capture, Update polls for a press, TakePress
 * judges it, and Bind or CancelRemap ends the wait. `conflict` remembers a press that belongs to
 * another action until it is repeated.
 */
#include "frontend/SettingsPanel.h"

#include <cctype>
#include <cmath>

#include "frontend/GameAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "widgets/QualitySelector.h"

namespace hw {

namespace {

// Window sizes the desktop can sensibly open.
constexpr int MinWidth = 640, MaxWidth = 7680, MinHeight = 360, MaxHeight = 4320;

// A saved int within [lo, hi], else the default with a log line. An absent key is the default
// without a word.
int SavedInt(Engine& e, const char* key, int lo, int hi, int def) {
    if (!e.prefs.HasKey(key)) return def;
    int v = e.prefs.GetInt(key, def);
    // A bad value is replaced by the default, not clamped: a saved height of 200 does not become
    // 360. The stored value is left alone, so the warning returns on the next load until the
    // setting is saved again.
    if (e.prefs.GetString(key) != "" || v < lo || v > hi) {
        e.log.Warn(std::string("SettingsPanel: the saved ") + key + " is out of range (" + std::to_string(lo) + " to " +
                   std::to_string(hi) + "); using " + std::to_string(def));
        return def;
    }
    return v;
}

// Clamps before rounding, so the result is 0 to 100: 0.456 gives 46 and 1.7 gives 100. NaN would
// pass through the clamp, so callers must turn away non-finite values first.
int Percent(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f)); }

// Only levels 0, 2 and 4 have names; the ones between show as a number, such as "LEVEL 3".
std::string QualityName(int level) {
    switch (level) {
        case 0:
            return "LOW";
        case 2:
            return "MEDIUM";
        case 4:
            return "HIGH";
        default:
            return "LEVEL " + std::to_string(level);
    }
}

}  // namespace

// Keeps the display's own modes of at least 800 by 600, in the order given, and falls back to four
// common sizes when none qualify. The result is therefore never empty, which StepResolution relies
// on when it indexes the list and divides by its size.
std::vector<SettingsPanel::Resolution> SettingsPanel::Resolutions(const std::vector<DisplayMode>& modes) {
    std::vector<Resolution> own;
    for (const DisplayMode& m : modes)
        if (m.width >= 800 && m.height >= 600) own.push_back({m.width, m.height});
    if (!own.empty()) return own;
    return {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
}

void SettingsPanel::LoadSaved(Engine& e) {
    DisplaySettings& d = e.system.display;
    const DisplaySettings defaults;
    // Kept for comparison, so that the revision rises only when a loaded display value really
    // differs. Volumes take no part in it.
    DisplaySettings before = d;
    d.width = SavedInt(e, WidthKey, MinWidth, MaxWidth, defaults.width);
    d.height = SavedInt(e, HeightKey, MinHeight, MaxHeight, defaults.height);
    d.fullscreen = SavedInt(e, FullscreenKey, 0, 1, defaults.fullscreen ? 1 : 0) == 1;
    d.vsync = SavedInt(e, VsyncKey, 0, 1, defaults.vsync ? 1 : 0) == 1;
    d.pauseOnFocusLoss = SavedInt(e, PauseOnFocusLossKey, 0, 1, defaults.pauseOnFocusLoss ? 1 : 0) == 1;
    // Volumes are saved as whole percentages and used as fractions: 75 becomes 0.75. An absent key
    // means full volume.
    e.audio.musicVolume = static_cast<float>(SavedInt(e, MusicVolumeKey, 0, 100, 100)) / 100.0f;
    e.audio.effectsVolume = static_cast<float>(SavedInt(e, EffectsVolumeKey, 0, 100, 100)) / 100.0f;
    if (d.width != before.width || d.height != before.height || d.fullscreen != before.fullscreen ||
        d.vsync != before.vsync || d.pauseOnFocusLoss != before.pauseOnFocusLoss)
        ++d.revision;
}

// The display and volumes were read at boot (and a window the player resized since keeps its
// size); only the controls are read here.
void SettingsPanel::Awake() { map = ControlMap::Load(engine().prefs, engine().log); }

void SettingsPanel::OnEnable() { Refresh(); }

void SettingsPanel::OnDisable() {
    // Ending the remap also closes the input capture; left open, it would go on holding the
    // player's keys after the panel has gone.
    if (waiting >= 0) EndRemap();
    // Closed with the panel around it (the back key leaves the pause panel), the settings close
    // too, so that panel opens on its own page the next time. Inactive in the hierarchy
    // already, this only clears the panel's own flag.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

// Copies the live settings into whichever widgets are connected; each reference may be empty. The
// WithoutNotify setters keep a redraw from being reported as a change by the player, which could
// lead back into the setters and save again.
void SettingsPanel::Refresh() {
    Engine& e = engine();
    const DisplaySettings& d = e.system.display;
    if (Text* t = resolutionLabel.Get()) t->text = std::to_string(d.width) + " x " + std::to_string(d.height);
    if (Toggle* t = fullscreenToggle.Get()) t->SetIsOnWithoutNotify(d.fullscreen);
    if (Toggle* t = vsyncToggle.Get()) t->SetIsOnWithoutNotify(d.vsync);
    if (Toggle* t = pauseToggle.Get()) t->SetIsOnWithoutNotify(d.pauseOnFocusLoss);
    if (Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(e.audio.musicVolume);
    if (Slider* s = effectsSlider.Get()) s->SetValueWithoutNotify(e.audio.effectsVolume);
    // This form of QualityLevel reads the level; the one with a second argument, used in
    // SetQuality, sets it.
    if (Text* t = qualityLabel.Get()) t->text = QualityName(QualitySelector::QualityLevel(e));
    if (Text* t = savePathLabel.Get()) t->text = "Save: " + d.savePath;
    if (Text* t = logPathLabel.Get()) t->text = "Log: " + d.logPath;
    if (Text* t = settingsPathLabel.Get()) t->text = "Settings: " + d.settingsPath;
    ShowControls();
    ShowPrivacy();
}

void SettingsPanel::ShowPrivacy() {
    Engine& e = engine();
    // Ads may be off altogether (no ad manager).
    GameAds* ads = FindInterface<GameAds>(e);
    if (Text* t = privacyLabel.Get()) {
        std::string text = ads ? ads->DescribePrivacy() : std::string("ads are off");
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        t->text = "AGE: " + text;
    }
    // A player under 16 is not asked for consent, here as on the first start.
    if (SceneObject* row = consentChoice.Get()) {
        const bool show = ads && ads->AsksConsent();
        // Switched only on a real change, so repeated redraws do not touch an already correct row.
        if (row->activeSelf() != show) row->SetActive(show);
    }
}

void SettingsPanel::SetAgeBand(int band) {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ChangeAgeBand(band);
    // Redrawn because the age band can change both the text and whether the consent row is shown.
    // With no ad manager the choice is dropped.
    ShowPrivacy();
}

void SettingsPanel::SetAdConsent(bool give) {
    if (GameAds* ads = FindInterface<GameAds>(engine())) ads->ChangeConsent(give);
    ShowPrivacy();
}

void SettingsPanel::ShowControls() {
    const auto& actions = ControlMap::Actions();
    // Label i belongs to action i of ControlMap::Actions(), so the scene's label order must match.
    // Stopping at the shorter list allows a panel with fewer labels.
    for (size_t i = 0; i < actionLabels.size() && i < actions.size(); ++i) {
        Text* t = actionLabels[i].Get();
        if (!t) continue;
        std::string what(ControlMap::ActionLabel(actions[i]));
        // `waiting` is an index into the same list, or negative when no remap is under way.
        if (waiting == static_cast<int>(i)) {
            t->text = what + ": press a key or button";
            continue;
        }
        // The keys, then the gamepad's first binding: its button, else its stick or trigger.
        const ActionBinding& b = map.Binding(actions[i]);
        std::string pad = !b.buttons.empty() ? ControlMap::PadName(b.buttons.front())
                          : !b.axis.empty()  ? ControlMap::PadName(b.axis)
                                             : std::string();
        t->text = what + ": " + map.KeysText(actions[i]) + (pad.empty() ? "" : " | " + pad);
    }
    Text* prompt = remapPrompt.Get();
    if (!prompt) return;
    if (waiting < 0) {
        prompt->text.clear();
        return;
    }
    ControlAction action = actions[static_cast<size_t>(waiting)];
    const auto& back = map.Binding(ControlAction::Back).buttons;
    // Names the first button bound to Back, if there is one, because TakePress accepts it as a way
    // out besides Escape.
    std::string cancel =
        "Escape" + (back.empty() ? std::string() : "/" + ControlMap::PadName(back.front())) + " cancels.";
    if (conflict.name.empty()) {
        prompt->text = "Press a key or gamepad button. " + cancel;
        return;
    }
    // Taken from another action only when pressed again: say whose it is, and what that one gets.
    std::string shown = conflict.gamepad ? ControlMap::PadName(conflict.name) : conflict.name;
    // Works out what the other action would receive: the first binding of the waiting action on
    // the same kind of device. If that is W and the player presses a P owned by another action,
    // the prompt offers a swap in which the other gets W. With no binding to give, it offers to
    // take the key instead.
    const auto& mine = conflict.gamepad ? map.Binding(action).buttons : map.Binding(action).keys;
    std::string given = mine.empty() || mine.front() == conflict.name
                            ? std::string()
                            : (conflict.gamepad ? ControlMap::PadName(mine.front()) : mine.front());
    prompt->text = shown + " is " + std::string(ControlMap::ActionLabel(conflict.owner)) + "'s. Press it again to " +
                   (given.empty() ? "take it. " : "swap (it gets " + given + "). ") + cancel;
}

// Raises the revision that marks the display settings as changed, then redraws. Setters call it
// after the live value is in place, so the labels show the new state.
void SettingsPanel::DisplayChanged() {
    ++engine().system.display.revision;
    Refresh();
}

void SettingsPanel::StepResolution(int step) {
    DisplaySettings& d = engine().system.display;
    const std::vector<Resolution> all = Resolutions(d.modes);
    // From the offer nearest to the size in use (a size saved by hand need not be on offer).
    size_t nearest = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (std::abs(all[i].width - d.width) + std::abs(all[i].height - d.height) <
            std::abs(all[nearest].width - d.width) + std::abs(all[nearest].height - d.height))
            nearest = i;
    bool onOffer = all[nearest].width == d.width && all[nearest].height == d.height;
    int n = static_cast<int>(all.size());
    // The double modulo wraps both ways, since % keeps the sign in C++: stepping -1 from index 0
    // of 4 gives (-1 + 4) % 4 = 3. When the current size is not on offer, either direction first
    // lands on the nearest one: 1300 x 700 goes to 1280 x 720 from the fallback list.
    int next = onOffer ? ((static_cast<int>(nearest) + step) % n + n) % n : static_cast<int>(nearest);
    d.width = all[static_cast<size_t>(next)].width;
    d.height = all[static_cast<size_t>(next)].height;
    // Saved under the keys LoadSaved reads, so the choice returns at the next boot.
    engine().prefs.SetInt(WidthKey, d.width);
    engine().prefs.SetInt(HeightKey, d.height);
    DisplayChanged();
}

void SettingsPanel::NextResolution() { StepResolution(1); }
void SettingsPanel::PreviousResolution() { StepResolution(-1); }

void SettingsPanel::SetFullscreen(bool on) {
    engine().system.display.fullscreen = on;
    // Stored as 0 or 1, the only values LoadSaved accepts for a switch.
    engine().prefs.SetInt(FullscreenKey, on ? 1 : 0);
    DisplayChanged();
}

void SettingsPanel::SetVsync(bool on) {
    engine().system.display.vsync = on;
    engine().prefs.SetInt(VsyncKey, on ? 1 : 0);
    DisplayChanged();
}

void SettingsPanel::SetPauseOnFocusLoss(bool on) {
    engine().system.display.pauseOnFocusLoss = on;
    engine().prefs.SetInt(PauseOnFocusLossKey, on ? 1 : 0);
    DisplayChanged();
}

void SettingsPanel::SetQuality(int level) {
    Engine& e = engine();
    // The scene's selector also sets the sun, shadows and distances; without one, only the level.
    if (auto* selector = e.FindObjectOfType<QualitySelector>()) {
        // The level goes to the selector unchecked by this method; the range test below covers
        // only the case without a selector.
        selector->SetQualityLevel(level);
    } else if (level < 0 || level >= RenderSettings::QualityLevelCount) {
        e.log.Warn("SettingsPanel: there is no quality level " + std::to_string(level) + ", nothing changed");
    } else {
        QualitySelector::QualityLevel(e, level);
    }
    // Also runs after a refused level, so the label goes on showing the level in force.
    Refresh();
}

void SettingsPanel::SetMusicVolume(float volume) {
    // A NaN or infinity is ignored, since Percent cannot round it, and the previous volume stays.
    if (!std::isfinite(volume)) return;
    // Rounded to the saved precision at once, so this session sounds as the next will: 0.333
    // becomes 33 percent and plays at 0.33. The slider is not redrawn here.
    engine().audio.musicVolume = static_cast<float>(Percent(volume)) / 100.0f;
    engine().prefs.SetInt(MusicVolumeKey, Percent(volume));
}

void SettingsPanel::SetEffectsVolume(float volume) {
    if (!std::isfinite(volume)) return;
    engine().audio.effectsVolume = static_cast<float>(Percent(volume)) / 100.0f;
    engine().prefs.SetInt(EffectsVolumeKey, Percent(volume));
}

void SettingsPanel::Remap(int index) {
    // This check protects the later indexing of Actions() with `waiting`, which is not checked
    // again.
    if (index < 0 || index >= ControlMap::ActionCount) {
        engine().log.Warn("SettingsPanel: there is no action " + std::to_string(index) + " to remap");
        return;
    }
    // Starting on another action while one is waiting simply moves the wait; the old conflict is
    // dropped so that it cannot confirm a trade for the new action.
    waiting = index;
    conflict = {};
    // The next key or button is the panel's alone: no back key, no menu move, no action.
    engine().input.OpenCapture();
    ShowControls();
}

// Clears the state without redrawing, so callers that stay on screen follow it with ShowControls.
// Anything still needed from `conflict` must be read before this call.
void SettingsPanel::EndRemap() {
    waiting = -1;
    conflict = {};
    engine().input.CloseCapture();
}

void SettingsPanel::CancelRemap() {
    EndRemap();
    ShowControls();
}

void SettingsPanel::ResetControls() {
    // Stops a pending remap first, so that a later press cannot alter the fresh defaults.
    if (waiting >= 0) EndRemap();
    map.ResetToDefaults();
    map.Save(engine().prefs);
    ShowControls();
}

void SettingsPanel::Update() {
    if (waiting < 0) return;
    Input& in = engine().input;
    if (!in.capturing()) in.OpenCapture();  // someone else closed it: the remap still waits
    std::optional<Input::CapturedPress> press = in.captured();
    if (!press) return;
    // Closed before the press is judged, because TakePress opens it again when it needs another
    // press; closing afterwards would undo that.
    in.CloseCapture();
    TakePress(*press);
}

void SettingsPanel::TakePress(const Input::CapturedPress& press) {
    // Escape, and the gamepad's back button, stay the way out: never taken as a binding.
    if ((!press.gamepad && press.name == "Escape") ||
        (press.gamepad && map.HasButton(ControlAction::Back, press.name))) {
        CancelRemap();
        return;
    }
    ControlAction action = ControlMap::Actions()[static_cast<size_t>(waiting)];
    bool known = press.gamepad ? ControlMap::IsButtonName(press.name) : ControlMap::IsKeyName(press.name);
    if (!known) {
        // The wait and any offered trade stay as they are, so an unusable key in between does not
        // lose the offer.
        engine().input.OpenCapture();  // a key the controls cannot hold: wait for another
        return;
    }
    // Both device and name must match for a press to count as the confirmation. Pressing a
    // different taken key replaces the conflict below, and that key then needs its own second
    // press.
    if (!conflict.name.empty() && conflict.gamepad == press.gamepad && conflict.name == press.name) {
        Bind(action, press, true);
        return;
    }
    auto owner = press.gamepad ? map.ButtonOwner(press.name, action) : map.KeyOwner(press.name, action);
    if (owner) {
        // Another action's: say so, and trade only when it is pressed again.
        conflict = {press.gamepad, press.name, *owner};
        // Capture opens again for the second press, while `waiting` stays set.
        engine().input.OpenCapture();
        ShowControls();
        return;
    }
    Bind(action, press, false);
}

// Applies the press, saves the whole map and ends the wait. `trade` is true only after a confirmed
// conflict; then `given` is what the other action received, or empty if it got nothing.
void SettingsPanel::Bind(ControlAction action, const Input::CapturedPress& press, bool trade) {
    std::string given;
    if (press.gamepad)
        given = trade ? map.SwapButton(action, press.name) : (map.RemapButton(action, press.name), "");
    else
        given = trade ? map.SwapKey(action, press.name) : (map.Remap(action, press.name), "");
    map.Save(engine().prefs);
    std::string line = "SettingsPanel: " + std::string(ControlMap::ActionName(action)) + " is now " + press.name;
    // Reads conflict.owner, so the line must be built before EndRemap clears it.
    if (trade)
        line += given.empty()
                    ? ", taken from " + std::string(ControlMap::ActionName(conflict.owner))
                    : ", " + std::string(ControlMap::ActionName(conflict.owner)) + " has " + given + " in its place";
    engine().log.Info(line);
    EndRemap();
    ShowControls();
}

// Makes the widget references and handlers reachable by name. The remap state is exposed through
// getters only, so it can be read here but changes through Remap, CancelRemap and the other
// handlers.
void SettingsPanel::Reflect(TypeRegistry& types) {
    types.Component<SettingsPanel>("SettingsPanel")
        .Field("resolutionLabel", &SettingsPanel::resolutionLabel)
        .Field("fullscreenToggle", &SettingsPanel::fullscreenToggle)
        .Field("vsyncToggle", &SettingsPanel::vsyncToggle)
        .Field("qualityLabel", &SettingsPanel::qualityLabel)
        .Field("musicSlider", &SettingsPanel::musicSlider)
        .Field("effectsSlider", &SettingsPanel::effectsSlider)
        .Field("pauseToggle", &SettingsPanel::pauseToggle)
        .Field("actionLabels", &SettingsPanel::actionLabels)
        .Field("remapPrompt", &SettingsPanel::remapPrompt)
        .Field("savePathLabel", &SettingsPanel::savePathLabel)
        .Field("logPathLabel", &SettingsPanel::logPathLabel)
        .Field("settingsPathLabel", &SettingsPanel::settingsPathLabel)
        .Field("privacyLabel", &SettingsPanel::privacyLabel)
        .Field("consentChoice", &SettingsPanel::consentChoice)
        .Property<int>("waitingAction", [](const SettingsPanel& p) { return p.waitingAction(); })
        .Property<std::string>("offeredTrade", [](const SettingsPanel& p) { return p.offeredTrade(); })
        .Op("NextResolution", &SettingsPanel::NextResolution)
        .Op("PreviousResolution", &SettingsPanel::PreviousResolution)
        .Op("SetFullscreen", &SettingsPanel::SetFullscreen)
        .Op("SetVsync", &SettingsPanel::SetVsync)
        .Op("SetQuality", &SettingsPanel::SetQuality)
        .Op("SetMusicVolume", &SettingsPanel::SetMusicVolume)
        .Op("SetEffectsVolume", &SettingsPanel::SetEffectsVolume)
        .Op("SetPauseOnFocusLoss", &SettingsPanel::SetPauseOnFocusLoss)
        .Op("Remap", &SettingsPanel::Remap)
        .Op("CancelRemap", &SettingsPanel::CancelRemap)
        .Op("ResetControls", &SettingsPanel::ResetControls)
        .Op("SetAgeBand", &SettingsPanel::SetAgeBand)
        .Op("SetAdConsent", &SettingsPanel::SetAdConsent);
}

}  // namespace hw
