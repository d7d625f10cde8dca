#pragma once
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <SDL.h>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/desktop/DrivingMixer.h"
#include "platform/input/ControlMap.h"
#include "platform/input/MenuNavigation.h"

namespace hw {

class Engine;
class Input;
class Selectable;

// The desktop's devices into the engine's input: keyboard keys by game key name, the mouse as
// touch 0 and the "Mouse X", "Mouse Y" and "Mouse ScrollWheel" axes, real fingers as further
// touches, clicks and holds on UI controls, gamepads, and each frame the driving controls from
// the player's ControlMap. Keys named like an action's game key ("Escape", "C", "Space",
// "Pause") reach the game only through that action, so a remapped key stops doing its old job.
class SdlInput {
public:
    SdlInput() = default;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    // Before a frame's events.
    void BeginFrame(Engine& engine);
    // One SDL event: keys, mouse (touch 0, "Mouse X/Y/ScrollWheel", clicks on UI widgets through UiHitTester),
    // gamepads, touch.
    void HandleEvent(const SDL_Event& event, Engine& engine, int windowWidth, int windowHeight);
    // After the frame's events: the driving controls from the mapped keys, gamepad and HUD pedals.
    void EndEvents(Engine& engine);
    // The SDL key for a game key name ("Escape", "Space", "C", "W", "Up", "F11"...), for scripts that push key events.
    static std::optional<SDL_Keycode> KeycodeFor(std::string_view gameKey);

    // Closes every open gamepad (before SDL shuts down).
    void CloseGamepads();
    // The mapping in use (re-read from the save whenever the settings panel changes it).
    const ControlMap& controls() const { return map; }

    // --- Pure decisions, public for tests ---
    // A window point (pixels, origin top-left) in the UI's convention (origin bottom-left).
    static Vec2 WindowToUi(float x, float y, int windowHeight);
    // Whether a physical key reaches the game under its own name: every key but the game keys
    // of actions, which only their action presses.
    static bool FeedsOwnName(std::string_view key);
    // Pixels of mouse movement to the "Mouse X"/"Mouse Y" axes, wheel notches to "Mouse ScrollWheel".
    static constexpr float PointerAxisScale = 0.1f;
    static constexpr float WheelAxisScale = 0.1f;
    static constexpr float StickDeadZone = 0.2f;
    static constexpr float TriggerDeadZone = 0.05f;
    // Window pixels the mouse must move in a frame to count as in use again (the on-screen
    // controls come back, the menu focus hides).
    static constexpr float PointerWakeDistance = 6;
    // The left stick walks the menus once pushed this far; a held d-pad or stick repeats its
    // move after the delay, then at the interval (seconds).
    static constexpr float StickMenuThreshold = 0.5f;
    static constexpr float PadRepeatDelay = 0.4f;
    static constexpr float PadRepeatInterval = 0.12f;
    // The mouse is touch 0; fingers take the lowest free id from 1.
    static constexpr int MouseFingerId = 0;

private:
    struct Pointer {
        int fingerId = 0;
        Ref<Selectable> pressed;   // the control the pointer went down on (buttons, toggles)
        Ref<Selectable> held;      // the hold control under the pointer (pedals)
        Ref<Selectable> dragging;  // a slider being dragged
    };
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::set<std::string> buttons;
        std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
    };

    void Key(std::string_view name, bool down, Input& input);
    void PointerDown(int fingerId, Vec2 window, Engine& engine, Vec2 size);
    void PointerMove(int fingerId, Vec2 window, Vec2 delta, Engine& engine, Vec2 size);
    void PointerUp(int fingerId, Vec2 window, Engine& engine, Vec2 size);
    void ReleaseEverything(Engine& engine);
    void OpenPad(int deviceIndex, Engine& engine);
    void ClosePad(SDL_JoystickID id, Engine& engine);
    int FingerIdFor(SDL_FingerID finger, bool create);
    ActionLevels Levels() const;
    // The way a gamepad's d-pad or left stick is held for the menus, if any.
    std::optional<MenuMove> PadDirection() const;
    void RepeatPadMove(Input& input, float dt);

    ControlMap map = ControlMap::Defaults();
    std::string mapText;  // the saved text `map` was read from, to notice changes
    bool mapLoaded = false;
    DrivingMixer mixer;
    bool devicesDriving = false;     // the last frame's controls came from the devices
    std::set<std::string> keysHeld;  // physical keys down, by game name
    std::set<std::string> keysFed;   // of those, the ones the engine saw under their own name
    std::array<bool, ControlMap::ActionCount> gameKeyDown{};
    std::map<SDL_JoystickID, Pad> pads;
    std::map<int, Pointer> pointers;        // by finger id
    std::map<SDL_FingerID, int> fingerIds;  // SDL's fingers to the game's ids
    Vec2 mouseMove;
    std::optional<MenuMove> padMove;  // the menu move a gamepad holds, and the time to its repeat
    float padRepeat = 0;
    float wheel = 0;
};

}  // namespace hw
