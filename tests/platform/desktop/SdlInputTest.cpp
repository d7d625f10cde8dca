/*
 * Sends hand-made SDL events through SdlInput and checks what the engine's input then holds: keys
 * by name, touches, pointer axes, menu moves and driving controls. A simulated frame has two
 * halves: FrameWith takes the events and works out the controls, then RunFrame lets the engine act
 * on them and ends the one-frame states. Checks on such states therefore stand between the two
 * calls. The tests at the top need no engine and cover the key names and the change of
 * coordinates.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/desktop/KeyNames.h"
#include "platform/desktop/SdlInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "support/TestEngineFixture.h"

namespace hw {
namespace {

// --- The key table ------------------------------------------------------------------------

TEST(KeyNamesTest, SdlKeysHaveTheGameNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    // Two keys can share one name: the keyboard's Escape and a phone's back key both give
    // "Escape". The other way round a single key has to be chosen, which is checked below.
    for (const Case& c : {Case{SDLK_w, "W"}, Case{SDLK_ESCAPE, "Escape"}, Case{SDLK_SPACE, "Space"}, Case{SDLK_c, "C"},
                          Case{SDLK_UP, "Up"}, Case{SDLK_F11, "F11"}, Case{SDLK_7, "7"}, Case{SDLK_KP_7, "Keypad7"},
                          Case{SDLK_LSHIFT, "LeftShift"}, Case{SDLK_AC_BACK, "Escape"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyNames::ForKey(c.key), std::optional<std::string_view>(c.name));
    }
    // A key without a name gives an empty result, not an empty string.
    EXPECT_FALSE(KeyNames::ForKey(SDLK_MUTE));
    EXPECT_EQ(SdlInput::KeycodeFor("Escape"), std::optional<SDL_Keycode>(SDLK_ESCAPE));  // not the phone's back
    EXPECT_EQ(SdlInput::KeycodeFor("F11"), std::optional<SDL_Keycode>(SDLK_F11));
    // Names must match in case, and a mouse button's name is not a keyboard key.
    EXPECT_FALSE(SdlInput::KeycodeFor("escape"));
    EXPECT_FALSE(SdlInput::KeycodeFor("Mouse0"));
}

// Every key the settings panel can bind is one a keyboard can send, and back again.
TEST(KeyNamesTest, EveryBindableKeyRoundTrips) {
    for (std::string_view name : ControlMap::KeyNames()) {
        auto code = KeyNames::KeycodeFor(name);
        ASSERT_TRUE(code) << name;
        EXPECT_EQ(KeyNames::ForKey(*code), name);
    }
    // Runs from the first button through the last of the D-pad. Buttons that SDL numbers after it
    // are left out.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1; ++b) {
        auto name = KeyNames::ForButton(static_cast<SDL_GameControllerButton>(b));
        ASSERT_TRUE(name) << b;
        EXPECT_TRUE(ControlMap::IsButtonName(*name)) << *name;
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        auto name = KeyNames::ForAxis(static_cast<SDL_GameControllerAxis>(a));
        ASSERT_TRUE(name) << a;
        // An axis can be bound one direction at a time, so its plain name becomes a binding only
        // with a sign in front.
        EXPECT_TRUE(ControlMap::IsAxisBinding("+" + std::string(*name))) << *name;
    }
}

TEST(SdlInputPure, WindowPointsTurnToTheUiConvention) {
    Vec2 p = SdlInput::WindowToUi(100, 30, 720);
    // SDL counts y down from the top and the UI counts it up from the bottom: 720 - 30 = 690.
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 690);
    // The game hears these names through the action they stand for, not from the key itself. Fed
    // directly as well, Escape would still go back after the player had mapped that action to
    // another key.
    for (const char* k : {"Escape", "C", "Space", "Pause"}) EXPECT_FALSE(SdlInput::FeedsOwnName(k)) << k;
    for (const char* k : {"W", "P", "F11", "Up"}) EXPECT_TRUE(SdlInput::FeedsOwnName(k)) << k;
}

// --- Events into an engine -----------------------------------------------------------------

// A pedal as the HUD has it: a control that acts while held and names its action.
class TestPedal : public Selectable {
public:
    std::string action = "Throttle";
    // The input code cannot know a type that exists only in this test, so the pedal's action has
    // to be found through the field name registered here.
    static void Reflect(TypeRegistry& types) {
        types.Component<TestPedal>("TestPedal")
            .Base<Selectable>(Selectable::BaseType(types))
            .Field("action", &TestPedal::action);
    }
};

class Clicks : public Component {
public:
    int count = 0;
    void Hit() { ++count; }
    // Registering Hit by name lets the button's onClick entry, which holds an object, a type name
    // and an operation name, call it.
    static void Reflect(TypeRegistry& types) { types.Component<Clicks>("Clicks").Op("Hit", &Clicks::Hit); }
};

// The window size used for every event. The canvas centre is at (960, 540), so a widget's window
// place is 960 + x and 540 - y.
constexpr int W = 1920, H = 1080;

class SdlInputTest : public test::TestEngineFixture<> {
protected:
    SdlInput input;
    Button* button = nullptr;
    TestPedal* pedal = nullptr;
    Slider* slider = nullptr;
    Clicks* clicks = nullptr;

    // The reflect functions go to the base class so that both types are registered before
    // AddComponent asks for them.
    SdlInputTest() : TestEngineFixture({TestPedal::Reflect, Clicks::Reflect}) {
        SceneObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        clicks = engine.CreateObject("Clicks")->AddComponent<Clicks>();
        button = Place<Button>(canvas, "Button", {0, 0}, {200, 100});  // window centre
        button->onClick.Add(clicks->gameObject(), "Clicks", "Hit");
        pedal = Place<TestPedal>(canvas, "Pedal", {600, 0}, {200, 200});  // window (1560, 540)
        // The y of -300 is below the centre: 540 + 300 = 840. The width of 1000 reaches 500 to
        // each side of x = 960.
        slider = Place<Slider>(canvas, "Slider", {0, -300}, {1000, 40});  // window y 840, x 460..1460
        engine.Frame(1.0f / 60);
        // Set by hand because events are handled outside Frame, and steering by keys needs a time
        // step there too.
        engine.time.unscaledDeltaTime = 1.0f / 60;
    }

    template <class T>
    T* Place(SceneObject* parent, const char* name, Vec2 at, Vec2 size) {
        T* w = engine.CreateObject(name, parent)->AddComponent<T>();
        w->rect.anchoredPosition = at;
        w->rect.sizeDelta = size;
        return w;
    }

    // The window size goes along with each event: it is needed to turn y over and to scale finger
    // positions, which SDL gives as fractions.
    void Send(const SDL_Event& e) { input.HandleEvent(e, engine, W, H); }

    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        Send(e);
    }
    // The last argument names the device. SDL marks mouse events it makes from a finger with
    // SDL_TOUCH_MOUSEID.
    void MouseButton(int x, int y, bool down, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        Send(e);
    }
    // The position and the relative movement are separate in SDL's event and are not checked
    // against each other here, so callers must pass values that agree.
    void MouseMove(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Send(e);
    }
    // Takes window pixels for easy reading and converts them to SDL's range of 0 to 1: x = 1560
    // becomes 1560 / 1920 = 0.8125.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / W;
        e.tfinger.y = y / H;
        Send(e);
    }

    // One frame the way the window runs it: events, then the frame.
    template <class F>
    void FrameWith(F events) {
        // BeginFrame must come before the events and EndEvents after them. The driving controls
        // are ready once EndEvents returns, which is why tests read them without running the
        // engine's frame.
        input.BeginFrame(engine);
        events();
        input.EndEvents(engine);
    }
    // Ends what lasts for one frame, such as menu moves and finished touches, so a test calls it
    // between two batches of events.
    void RunFrame() {
        engine.Frame(1.0f / 60);
        engine.time.unscaledDeltaTime = 1.0f / 60;
    }
};

TEST_F(SdlInputTest, MappedKeysDriveTheTruckAndReachTheGameByName) {
    FrameWith([&] { Key(SDLK_w, true); });
    // Asked before RunFrame, since GetKeyDown is true only in the frame of the press.
    EXPECT_TRUE(engine.input.GetKeyDown("W"));
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 1);
    RunFrame();
    // Both keys change in the same batch, so the throttle goes from 1 to -1 with no frame at 0
    // between them.
    FrameWith([&] {
        Key(SDLK_w, false);
        Key(SDLK_DOWN, true);
    });
    EXPECT_TRUE(engine.input.GetKeyUp("W"));
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, -1) << "the brake key brakes, then reverses";
    RunFrame();
    FrameWith([&] { Key(SDLK_SPACE, true); });
    EXPECT_FLOAT_EQ(engine.input.driving.handbrake, 1);
    EXPECT_TRUE(engine.input.GetKeyDown("Space")) << "the handbrake action presses the game's Space";
}

// Devices at rest leave the controls alone (a script or a HUD pedal pressed by a call drives);
// once used they own them until they are let go, and then hand them back at zero.
TEST_F(SdlInputTest, DevicesAtRestLeaveTheControlsToOthers) {
    // Stands for a value written by something other than a device. It must survive frames in which
    // no device is touched.
    engine.input.driving.throttle = 0.4f;
    FrameWith([] {});
    RunFrame();
    FrameWith([] {});
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0.4f);
    // This key only steers, yet the throttle drops to 0 as well: once a device is in use it owns
    // all the driving controls together.
    FrameWith([&] { Key(SDLK_a, true); });
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0) << "a key in use: the devices drive";
    EXPECT_LT(engine.input.driving.steer, 0);
    RunFrame();
    FrameWith([&] { Key(SDLK_a, false); });
    // The wheel has to come back before the controls are handed over. One frame at 3 per second
    // turns it by 0.05, so 30 frames are far more than the return needs.
    for (int i = 0; i < 30; ++i) {
        RunFrame();
        FrameWith([] {});
    }
    EXPECT_FLOAT_EQ(engine.input.driving.steer, 0) << "the wheel came back to the middle";
    // Written after the wheel has settled. If the devices still held the controls, the next frame
    // would put this back to 0.
    engine.input.driving.throttle = 0.7f;
    RunFrame();
    FrameWith([] {});
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0.7f);
}

TEST_F(SdlInputTest, GameKeysFollowTheirActionWhenRemapped) {
    FrameWith([&] { Key(SDLK_ESCAPE, true); });
    EXPECT_TRUE(engine.input.GetKeyDown("Escape"));
    RunFrame();
    FrameWith([&] { Key(SDLK_ESCAPE, false); });
    EXPECT_TRUE(engine.input.GetKeyUp("Escape"));
    RunFrame();

    // The settings panel saves a new mapping: back on Backspace, the camera on W.
    ControlMap m = ControlMap::Defaults();
    m.Remap(ControlAction::Back, "Backspace");
    m.Remap(ControlAction::CameraView, "W");
    // Saving to the prefs is all the test does. The input must notice the new mapping by itself by
    // the next batch of events.
    m.Save(prefs);
    FrameWith([&] {
        // The keys that used to go back and switch the camera are tried first. Under the new
        // mapping they must not reach the game even by their own names.
        Key(SDLK_ESCAPE, true);
        Key(SDLK_c, true);
    });
    EXPECT_FALSE(engine.input.GetKey("Escape")) << "Escape no longer goes back";
    EXPECT_FALSE(engine.input.GetKey("C")) << "C no longer switches the camera";
    RunFrame();
    FrameWith([&] {
        Key(SDLK_BACKSPACE, true);
        Key(SDLK_w, true);
    });
    // The game goes on asking for "Escape" and "C", whichever keys the player has chosen for those
    // actions.
    EXPECT_TRUE(engine.input.GetKeyDown("Escape"));
    EXPECT_TRUE(engine.input.GetKeyDown("C"));
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0) << "W left the throttle for the camera";
}

TEST_F(SdlInputTest, TheMouseIsTouchZeroAndThePointerAxes) {
    // Window y 50 becomes 1080 - 50 = 1030 for the touch.
    FrameWith([&] { MouseButton(100, 50, true); });
    ASSERT_EQ(engine.input.touchCount(), 1);
    EXPECT_EQ(engine.input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(engine.input.GetTouch(0).position.y, H - 50);
    RunFrame();
    FrameWith([&] {
        // Movements within one frame add up: 10 + 10 = 20 across, and -5 - 5 = -10 in window
        // terms, which is 10 upwards. The axes give a tenth of that, 2.0 and 1.0, and two wheel
        // steps give 0.2.
        MouseMove(110, 45, 10, -5);
        MouseMove(120, 40, 10, -5);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = 2;
        Send(wheel);
    });
    const Touch& t = engine.input.GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t.deltaPosition.x, 20);
    EXPECT_FLOAT_EQ(t.deltaPosition.y, 10) << "up the screen is up";
    EXPECT_FLOAT_EQ(engine.input.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(engine.input.GetAxis("Mouse Y"), 1.0f);
    EXPECT_FLOAT_EQ(engine.input.GetAxis("Mouse ScrollWheel"), 0.2f);
    RunFrame();
    FrameWith([&] { MouseButton(120, 40, false); });
    // A lifted touch is still reported for one frame as Ended, so that the game can see it go. The
    // engine's frame then removes it.
    EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Ended);
    RunFrame();
    EXPECT_EQ(engine.input.touchCount(), 0);
    // Moving without a button is no touch, only the axes.
    FrameWith([&] { MouseMove(130, 40, 10, 0); });
    EXPECT_EQ(engine.input.touchCount(), 0);
    EXPECT_FLOAT_EQ(engine.input.GetAxis("Mouse X"), 1.0f);
}

TEST_F(SdlInputTest, AButtonClicksWhenThePointerComesUpOnIt) {
    struct Case {
        const char* what;
        int upX, upY;
        int clicks;
    };
    for (const Case& c : {Case{"up on the button", 960, 540, 1}, Case{"dragged off before letting go", 300, 300, 0}}) {
        SCOPED_TRACE(c.what);
        clicks->count = 0;
        // The press and the release are in separate frames, so the button is seen pressed before
        // the click is decided.
        FrameWith([&] { MouseButton(960, 540, true); });
        EXPECT_TRUE(button->isPressed());
        RunFrame();
        FrameWith([&] { MouseButton(c.upX, c.upY, false); });
        RunFrame();
        // The button lets go in both cases. Only the place where the pointer comes up decides
        // whether it counts as a click.
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(clicks->count, c.clicks);
    }
    // The mouse events SDL makes up from a finger are not a second pointer.
    FrameWith([&] {
        // The finger sends events of its own, so taking these as well would count one tap twice.
        MouseButton(960, 540, true, SDL_TOUCH_MOUSEID);
        MouseButton(960, 540, false, SDL_TOUCH_MOUSEID);
    });
    RunFrame();
    EXPECT_EQ(clicks->count, 0);
    EXPECT_EQ(engine.input.touchCount(), 0);
}

TEST_F(SdlInputTest, ASliderFollowsTheDragPastItsEnds) {
    // The slider starts at x = 460 and is 1000 wide, so a press 250 further on means 250 / 1000 =
    // 0.25.
    FrameWith([&] { MouseButton(460 + 250, 840, true); });
    RunFrame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3);
    // From (710, 840) to (1900, 700): past the right end at 1460 and well above the bar. The
    // slider keeps the drag because the press began on it.
    FrameWith([&] { MouseMove(1900, 700, 1190, -140); });
    RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "past the end is the end, even off the slider";
    FrameWith([&] { MouseButton(1900, 700, false); });
    RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(SdlInputTest, HeldPedalsActWhileAPointerIsDownOnThem) {
    FrameWith([&] { MouseButton(1560, 540, true); });
    EXPECT_TRUE(pedal->isPressed());
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 1);
    RunFrame();
    // A frame without events. The pedal's effect must come from its being held, not from the press
    // event.
    FrameWith([] {});
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 1) << "held, not clicked";
    RunFrame();
    FrameWith([&] { MouseButton(1560, 540, false); });
    EXPECT_FALSE(pedal->isPressed());
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0);
    RunFrame();

    // Two fingers: one on the pedal, one steering with a key elsewhere; the pedal holds until
    // its own finger lifts, whatever the other does.
    pedal->action = "Brake";
    // SDL's finger ids can be any numbers. They become small ids from 1 upwards in order of
    // arrival, because 0 belongs to the mouse.
    FrameWith([&] {
        Finger(SDL_FINGERDOWN, 77, 1560, 540);
        Finger(SDL_FINGERDOWN, 78, 100, 100);
    });
    ASSERT_EQ(engine.input.touchCount(), 2);
    EXPECT_EQ(engine.input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(engine.input.GetTouch(1).fingerId, 2);
    // The second finger is down on empty space and adds nothing, so the brake pedal alone gives
    // -1.
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, -1);
    RunFrame();
    // Only the finger with this id is let go. Releasing every touch here would drop the pedal too
    // early.
    FrameWith([&] { Finger(SDL_FINGERUP, 78, 100, 100); });
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, -1);
    RunFrame();
    FrameWith([&] { Finger(SDL_FINGERUP, 77, 1560, 540); });
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0);
    EXPECT_FALSE(pedal->isPressed());
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
    // A driving key, a key that acts for the game and a pointer on the pedal are all held, because
    // each is kept track of in its own way.
    FrameWith([&] {
        Key(SDLK_w, true);
        Key(SDLK_ESCAPE, true);
        MouseButton(1560, 540, true);
    });
    RunFrame();
    // No release events follow: a window without focus does not get them, so the input must let go
    // of everything itself or the truck would drive on.
    FrameWith([&] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        Send(e);
    });
    EXPECT_FALSE(engine.input.GetKey("W"));
    EXPECT_FALSE(engine.input.GetKey("Escape"));
    EXPECT_FALSE(pedal->isPressed());
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0);
    EXPECT_FLOAT_EQ(engine.input.driving.steer, 0);
}

// The arrows and Enter walk the menus: a held arrow repeats at the keyboard's rate, Enter does
// not. The device used last is what the screen shows for: the keys, or the mouse once moved.
TEST_F(SdlInputTest, KeysWalkTheMenusAndTheLastDeviceFollowsThePlayer) {
    // SDL marks the presses it repeats for a held key, and the Key helper does not set that mark.
    auto repeat = [&](SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = 1;
        Send(e);
    };
    EXPECT_EQ(engine.input.lastDevice, InputDevice::Pointer);
    FrameWith([&] {
        Key(SDLK_DOWN, true);
        repeat(SDLK_DOWN);
        Key(SDLK_RETURN, true);
        repeat(SDLK_RETURN);
        Key(SDLK_w, true);
    });
    // The repeated Down counts and the repeated Enter does not, so holding Enter cannot confirm
    // one menu after another. W adds no move.
    EXPECT_EQ(engine.input.menuMoves, (std::vector<MenuMove>{MenuMove::Down, MenuMove::Down, MenuMove::Submit}));
    EXPECT_EQ(engine.input.lastDevice, InputDevice::Keyboard);
    RunFrame();
    EXPECT_TRUE(engine.input.menuMoves.empty()) << "the moves last one frame";
    // A move of (2, 1) pixels is too small to change the device, while 20 pixels in one frame is
    // enough.
    FrameWith([&] { MouseMove(500, 500, 2, 1); });
    EXPECT_EQ(engine.input.lastDevice, InputDevice::Keyboard) << "a nudge of the mouse is not taking it up";
    RunFrame();
    FrameWith([&] { MouseMove(520, 500, 20, 0); });
    EXPECT_EQ(engine.input.lastDevice, InputDevice::Pointer);
}

// While the settings panel waits for a new binding, the next key is its alone: not the
// game's back key, not a menu move.
TEST_F(SdlInputTest, AnOpenCaptureTakesTheNextKeyAlone) {
    // Capture stays open until CloseCapture, even after a key has been taken.
    engine.input.OpenCapture();
    // Two keys arrive in one batch. The first is the one captured, and the second must neither
    // replace it nor move the menu.
    FrameWith([&] {
        Key(SDLK_ESCAPE, true);
        Key(SDLK_DOWN, true);
    });
    ASSERT_TRUE(engine.input.captured());
    EXPECT_EQ(engine.input.captured()->name, "Escape");
    EXPECT_FALSE(engine.input.captured()->gamepad);
    EXPECT_FALSE(engine.input.GetKey("Escape"));
    EXPECT_TRUE(engine.input.menuMoves.empty());
    RunFrame();
    engine.input.CloseCapture();
    // Both keys are let go first, so that the Escape below is a new press and not one still held
    // from the capture.
    FrameWith([&] {
        Key(SDLK_ESCAPE, false);
        Key(SDLK_DOWN, false);
    });
    RunFrame();
    FrameWith([&] { Key(SDLK_ESCAPE, true); });
    EXPECT_TRUE(engine.input.GetKeyDown("Escape")) << "closed, the keys reach the game again";
}

TEST_F(SdlInputTest, ABrokenSavedMappingStillDrivesWithTheDefaults) {
    prefs.SetString(ControlMap::PrefsKey, "{not json");
    // Reading the mapping must fall back without throwing, so that W still means throttle.
    FrameWith([&] { Key(SDLK_w, true); });
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 1);
    EXPECT_TRUE(log.Contains("ControlMap: the saved controls are not readable"));
    // The unreadable text stays as it was and is not overwritten with the defaults.
    EXPECT_EQ(prefs.GetString(ControlMap::PrefsKey), "{not json");
}

// A gamepad plugged in and pulled out through the window system's own events (a virtual pad):
// counted, its loss flagged for the frame (the level pauses on it), and the game's rumble felt.
struct RumbleLog {
    // Counts the calls as well as keeping the last strengths, so a request that is sent twice
    // shows up.
    int calls = 0;
    Uint16 low = 0, high = 0;
};

// SDL calls this with the pointer stored in the description's userdata. Returning 0 tells it the
// rumble worked.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(userdata);
    ++log->calls;
    log->low = low;
    log->high = high;
    return 0;
}

TEST_F(SdlInputTest, AGamepadComesGoesAndRumbles) {
    // A machine without gamepad support skips the test and does not fail it.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        GTEST_SKIP() << "no gamepad subsystem here: " << SDL_GetError();
    RumbleLog rumbles;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    // SDL keeps this pointer for as long as the pad is attached, so the log must live until the
    // pad is detached.
    desc.userdata = &rumbles;
    desc.Rumble = RecordRumble;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Unlike the other tests, this one takes events from SDL's real queue, because attaching and
    // detaching a pad is announced there.
    auto pumpFrame = [&] {
        FrameWith([&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) Send(e);
        });
    };
    pumpFrame();
    EXPECT_EQ(engine.input.padsConnected, 1);
    EXPECT_FALSE(engine.input.padDisconnected);

    // The request waits in the engine's input until the next batch of events passes it to the pad.
    engine.input.Rumble(0.5f, 0.25f);
    pumpFrame();
    EXPECT_EQ(rumbles.calls, 1);
    // Half strength on SDL's 16-bit scale is 0.5 * 65535, about 32767. Both motors get it, so the
    // second argument is not the strength of the other motor.
    EXPECT_NEAR(rumbles.low, 0x7FFF, 2);
    EXPECT_EQ(rumbles.low, rumbles.high);
    pumpFrame();
    EXPECT_EQ(rumbles.calls, 1) << "one request, one rumble";

    // The index is the one given on attaching, which holds as long as the list of devices has not
    // changed since.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pumpFrame();
    EXPECT_EQ(engine.input.padsConnected, 0);
    EXPECT_TRUE(engine.input.padDisconnected);
    RunFrame();
    EXPECT_FALSE(engine.input.padDisconnected) << "for the frame it happened in only";
    // Pads are closed before the subsystem that owns them is shut down.
    input.CloseGamepads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace hw
