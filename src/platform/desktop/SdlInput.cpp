/*
 * Turns SDL's events into the engine's input state, in a frame of three steps: BeginFrame,
 * HandleEvent for each event, then EndEvents. Some effects happen as an event arrives: touches, UI
 * presses and clicks, menu moves, and keys fed under their own name. The rest is kept as held
 * state (keysHeld, pads, pointers) and the frame's mouse and wheel sums, which EndEvents reads to
 * set axes, press the actions' game keys and mix the driving controls. Keys, pads and pedals meet
 * in Levels, so an action can come from whichever device holds it. Losing the window's focus
 * clears the held state at once, and the next EndEvents lets the actions go.
 */
#include "platform/desktop/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/desktop/KeyNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiHitTester.h"

namespace hw {

namespace {

// The action of a hold control (the HUD's pedals): a control that is neither button, toggle
// nor slider and names its action in a reflected "action" field.
std::optional<ControlAction> HoldActionOf(Selectable* s) {
    // These three are ruled out before reflection is asked, so one with an "action" field of its
    // own is still clicked or dragged by PointerDown and not held.
    if (!s || dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s) || dynamic_cast<Slider*>(s)) return std::nullopt;
    const TypeInfo* type = s->ReflectedType();
    const FieldInfo* field = type ? type->FindField("action") : nullptr;
    // The getter needs the object's own type, which only downcast can make from the Selectable, so
    // a type without either cannot be read here.
    if (!field || !field->get || !type->downcast) return std::nullopt;
    Value v = field->get(type->downcast(s));
    if (!v.Is<std::string>()) return std::nullopt;
    return ControlMap::ActionFromName(v.As<std::string>());
}

// The outermost canvas above a widget: the one whose units its rectangle is in.
const Canvas* CanvasOf(const Component& c) {
    // Each canvas met on the way up replaces the last, so the one nearest the root remains; null
    // when the widget is under no canvas.
    const Canvas* found = nullptr;
    for (SceneObject* o = c.gameObject(); o; o = o->parent())
        if (auto* canvas = o->GetComponent<Canvas>()) found = canvas;
    return found;
}

// Finished touches are passed over, so a finger id used again finds its live touch and not an
// earlier one still in the list. The result points into the touches vector, so use it before
// anything is added there.
Touch* FindTouch(Input& input, int fingerId) {
    for (auto& t : input.touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

// Made anew for each question, so the layout is worked out for the window size that came with the
// event.
UiHitTester Tester(Vec2 size) {
    UiHitTester tester;
    tester.layout.screenSize = size;
    return tester;
}

}  // namespace

// Closing a controller needs SDL still running. If SDL shuts down before this object goes,
// CloseGamepads must be called first; the map is then empty and nothing is closed here.
SdlInput::~SdlInput() { CloseGamepads(); }

void SdlInput::CloseGamepads() {
    for (auto& [id, pad] : pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    pads.clear();
}

std::optional<SDL_Keycode> SdlInput::KeycodeFor(std::string_view gameKey) { return KeyNames::KeycodeFor(gameKey); }

// In a window 720 high, y = 100 from the top becomes 620 from the bottom; x stays as it is.
Vec2 SdlInput::WindowToUi(float x, float y, int windowHeight) { return {x, static_cast<float>(windowHeight) - y}; }

// Looks at the actions' fixed game keys and not at the player's mapping, so a mapping changed
// while a key is down does not change the answer.
bool SdlInput::FeedsOwnName(std::string_view key) {
    for (ControlAction a : ControlMap::Actions())
        if (ControlMap::GameKey(a) == key) return false;
    return true;
}

void SdlInput::BeginFrame(Engine& engine) {
    // The settings panel saves a changed mapping; pick it up before this frame's keys count.
    bool saved = engine.prefs.HasKey(ControlMap::PrefsKey);
    std::string text = saved ? engine.prefs.GetString(ControlMap::PrefsKey) : std::string();
    // Parsing happens only when the saved text differs from the text last read. mapLoaded forces
    // the first load, since with nothing saved both texts are empty and would look unchanged.
    if (!mapLoaded || text != mapText) {
        map = ControlMap::Load(engine.prefs, engine.log);
        mapText = text;
        mapLoaded = true;
    }
    // These are sums over one frame's events. Without the reset, old movement would be added to
    // the axes again in EndEvents.
    mouseMove = {};
    wheel = 0;
}

// Every key goes into keysHeld, which Levels reads for the mapped actions; only keys that feed
// their own name also reach the engine and keysFed.
void SdlInput::Key(std::string_view name, bool down, Input& input) {
    std::string key(name);
    if (down) {
        keysHeld.insert(key);
        if (FeedsOwnName(name)) {
            input.PressKey(name);
            keysFed.insert(key);
        }
    } else {
        keysHeld.erase(key);
        // A release is passed on only if its press was. A key taken by a binding, or already let
        // go by ReleaseEverything, is not in keysFed and ends quietly here.
        if (keysFed.erase(key)) input.ReleaseKey(name);
    }
}

void SdlInput::HandleEvent(const SDL_Event& event, Engine& engine, int windowWidth, int windowHeight) {
    Input& input = engine.input;
    Vec2 size{static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto name = KeyNames::ForKey(event.key.keysym.sym);
            if (!name) break;
            // A binding being picked takes the next key alone (a held key's repeats are no press).
            if (event.type == SDL_KEYDOWN && !event.key.repeat && input.Capture(false, *name)) {
                // The picked key skips Key altogether, so it neither drives an action nor reaches
                // the game, and its release later finds nothing to undo.
                input.lastDevice = InputDevice::Keyboard;
                break;
            }
            if (event.type == SDL_KEYDOWN) {
                input.lastDevice = InputDevice::Keyboard;
                // A held arrow walks on at the keyboard's own repeat rate.
                if (auto move = MenuNavigation::ForKey(*name);
                    move && (!event.key.repeat || MenuNavigation::Repeats(*move)))
                    input.Navigate(*move);
            }
            // Only menu moves care about repeats. Past this point a repeat would call PressKey
            // again for a key that is already down.
            if (event.key.repeat) break;
            Key(*name, event.type == SDL_KEYDOWN, input);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, which comes as a finger too
            Vec2 at = WindowToUi(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), windowHeight);
            // The vertical step changes sign along with the position: 5 pixels down the window is
            // -5 here.
            Vec2 delta{static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)};
            input.mousePosition = at;
            // Steps are added with their signs, so shaking back and forth cancels out. A net 3
            // right and 3 down in one frame gives 3 + 3 = 6, just enough to wake the pointer.
            mouseMove = mouseMove + delta;
            // A hand on the mouse, not a nudge of the desk: the pointer is in use again.
            if (std::fabs(mouseMove.x) + std::fabs(mouseMove.y) >= PointerWakeDistance)
                input.lastDevice = InputDevice::Pointer;
            // The mouse has a pointer entry only while its left button is down, so plain hovering
            // drags nothing.
            if (pointers.count(MouseFingerId)) PointerMove(MouseFingerId, at, delta, engine, size);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse button; taking both would press the same
            // control twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Left, right and middle become 0, 1 and 2; other buttons get -1 and are dropped
            // before the array is indexed.
            int index = event.button.button == SDL_BUTTON_LEFT     ? 0
                        : event.button.button == SDL_BUTTON_RIGHT  ? 1
                        : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : -1;
            if (index < 0) break;
            input.mouseButton[index] = down;
            if (down) input.lastDevice = InputDevice::Pointer;
            // Only the left button acts as a touch and works the UI; the others just set their
            // flag.
            if (index != 0) break;
            Vec2 at = WindowToUi(static_cast<float>(event.button.x), static_cast<float>(event.button.y), windowHeight);
            input.mousePosition = at;
            if (down)
                PointerDown(MouseFingerId, at, engine, size);
            else
                PointerUp(MouseFingerId, at, engine, size);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = static_cast<float>(event.wheel.y);
            // A flipped wheel reports the opposite sign, so it is turned back: -1 flipped counts
            // as +1 notch.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            wheel += notches;
            input.lastDevice = InputDevice::Pointer;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window.
            Vec2 at = WindowToUi(event.tfinger.x * size.x, event.tfinger.y * size.y, windowHeight);
            // Movement is a fraction too: dx = 0.1 in a window 1280 wide is 128 pixels.
            Vec2 delta{event.tfinger.dx * size.x, -event.tfinger.dy * size.y};
            // Only a finger going down may get a new id. Moves and ups of a finger forgotten by
            // ReleaseEverything give -1 and are dropped below.
            int id = FingerIdFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (event.type == SDL_FINGERDOWN) input.lastDevice = InputDevice::Pointer;
            if (id < 0) break;
            if (event.type == SDL_FINGERDOWN)
                PointerDown(id, at, engine, size);
            else if (event.type == SDL_FINGERMOTION)
                PointerMove(id, at, delta, engine, size);
            else {
                PointerUp(id, at, engine, size);
                // The id is freed only after PointerUp has used it; from here the next finger may
                // take it.
                fingerIds.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad SDL's "which" is a device index, while for a removed one, and in
            // button and axis events, it is the instance id that keys pads.
            OpenPad(event.cdevice.which, engine);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which, engine);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads.find(event.cbutton.which);
            auto name = KeyNames::ForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (it == pads.end() || !name) break;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                input.lastDevice = InputDevice::Gamepad;
                // A button taken for a binding is not recorded as held, so it neither drives an
                // action nor moves the menu.
                if (input.Capture(true, *name)) break;
                it->second.buttons.insert(std::string(*name));
                if (auto move = MenuNavigation::ForButton(*name)) {
                    input.Navigate(*move);
                    // Held, it repeats from EndEvents; a press let go within the frame still counted.
                    if (MenuNavigation::Repeats(*move)) {
                        // Recording the move here keeps RepeatPadMove from taking the same press
                        // for a new direction and moving twice.
                        padMove = move;
                        padRepeat = PadRepeatDelay;
                    }
                }
            } else {
                it->second.buttons.erase(std::string(*name));
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads.find(event.caxis.which);
            // The axis number indexes a fixed array, so one beyond its end is refused first.
            if (it == pads.end() || event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
            it->second.axes[event.caxis.axis] = event.caxis.value;
            bool trigger = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                           event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            // Stick drift must not switch the device in use: a stick has to pass 32767 * 0.2,
            // about 6553, and a trigger 32767 * 0.05, about 1638. The value itself is stored
            // either way.
            if (std::abs(event.caxis.value) > 32767 * (trigger ? TriggerDeadZone : StickDeadZone))
                input.lastDevice = InputDevice::Gamepad;
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys let go while another window has the keyboard never arrive: let go of all now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything(engine);
            break;
        default:
            break;
    }
}

// Returns the finger's id, or -1 for an unknown finger when create is false. To find a free id it
// starts at 1 and, on each clash, goes one up and scans again until a whole pass finds no match:
// with 1 and 3 taken, 1 clashes and 2 is given.
int SdlInput::FingerIdFor(SDL_FingerID finger, bool create) {
    if (auto it = fingerIds.find(finger); it != fingerIds.end()) return it->second;
    if (!create) return -1;
    int id = MouseFingerId + 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [f, used] : fingerIds)
            if (used == id) {
                taken = true;
                ++id;
                break;
            }
    }
    fingerIds[finger] = id;
    return id;
}

void SdlInput::PointerDown(int fingerId, Vec2 at, Engine& engine, Vec2 size) {
    Input& input = engine.input;
    // This must come before push_back, which may move the vector's storage and leave the found
    // pointer dangling.
    if (Touch* old = FindTouch(input, fingerId)) old->phase = TouchPhase::Ended;  // an up we never saw
    Touch t;
    t.fingerId = fingerId;
    t.position = at;
    t.phase = TouchPhase::Began;
    input.touches.push_back(t);

    Pointer p;
    p.fingerId = fingerId;
    UiHitTester tester = Tester(size);
    UiHit hit = tester.Pick(engine, at);
    if (Selectable* control = hit.control) {
        // The control under the pointer gets one of three roles, held, dragging or pressed, and
        // PointerMove and PointerUp go by that role.
        if (HoldActionOf(control)) {
            p.held = control;
            control->SetPressed(true);
        } else if (auto* slider = dynamic_cast<Slider*>(control)) {
            p.dragging = slider;
            tester.Click(engine, at);
        } else {
            // Buttons and toggles act when the pointer comes up on them, as players expect.
            p.pressed = control;
            control->SetPressed(true);
        }
    }
    // Stored even when no control was hit, replacing what this finger left behind.
    pointers[fingerId] = std::move(p);
}

void SdlInput::PointerMove(int fingerId, Vec2 at, Vec2 delta, Engine& engine, Vec2 size) {
    if (Touch* t = FindTouch(engine.input, fingerId)) {
        t->position = at;
        t->deltaPosition = t->deltaPosition + delta;
        // A touch that began this frame keeps Began even if it moves at once, so its start is not
        // lost; the movement still adds up in its delta.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    }
    auto it = pointers.find(fingerId);
    if (it == pointers.end()) return;
    Pointer& p = it->second;
    // A drag goes on wherever the finger goes, even off the slider. The cast below holds because
    // PointerDown puts only sliders in dragging.
    if (Selectable* s = p.dragging.Get()) {
        auto* slider = static_cast<Slider*>(s);
        UiHitTester tester = Tester(size);
        const Canvas* canvas = CanvasOf(*slider);
        auto rect = tester.layout.RectOf(engine, *slider);
        // The rectangle is in canvas units, so the pointer is converted before comparing, and a
        // zero width is skipped to avoid dividing by it. With the left edge at 100, a width of 200
        // and the pointer at 150, f is 0.25; a slider from 0 to 8 is then dragged to 2. Beyond
        // either end f stays at 0 or 1.
        if (canvas && rect && rect->width() > 0) {
            Vec2 cp = canvas->ScreenToCanvas(at, size, tester.layout.SafeArea(engine));
            float f = Mathf::Clamp01((cp.x - rect->min.x) / rect->width());
            slider->Drag(slider->minValue + (slider->maxValue - slider->minValue) * f);
        }
        return;
    }
    // Only a pointer that went down on a hold control can slide to another. Sliding onto empty
    // space keeps the first one pressed, since the switch needs a new hold control under the
    // finger.
    if (!p.held) return;
    // A finger sliding from one pedal onto another presses the other one instead.
    UiHit hit = Tester(size).Pick(engine, at);
    if (hit.control && hit.control != p.held.Get() && HoldActionOf(hit.control)) {
        Selectable* old = p.held.Get();
        // The pointer takes its new control before the loop below, so it no longer counts as
        // holding the old one. The old control is let go only if no other finger is on it.
        p.held = hit.control;
        hit.control->SetPressed(true);
        bool stillHeld = false;
        for (const auto& [id, other] : pointers) stillHeld = stillHeld || (other.held.Get() == old);
        if (old && !stillHeld) old->SetPressed(false);
    }
}

void SdlInput::PointerUp(int fingerId, Vec2 at, Engine& engine, Vec2 size) {
    if (Touch* t = FindTouch(engine.input, fingerId)) {
        t->position = at;
        t->phase = TouchPhase::Ended;
    }
    auto it = pointers.find(fingerId);
    if (it == pointers.end()) return;
    // The entry leaves the map before the check for other holders; otherwise this pointer would
    // find itself and the pedal would stay pressed.
    Pointer p = std::move(it->second);
    pointers.erase(it);
    if (Selectable* held = p.held.Get()) {
        bool stillHeld = false;
        for (const auto& [id, other] : pointers) stillHeld = stillHeld || (other.held.Get() == held);
        if (!stillHeld) held->SetPressed(false);
    }
    if (Selectable* pressed = p.pressed.Get()) {
        pressed->SetPressed(false);
        UiHitTester tester = Tester(size);
        // The click counts only if the pointer comes up over the control it went down on, so
        // sliding off calls the press off.
        if (tester.Pick(engine, at).control == pressed) tester.Click(engine, at);
    }
}

void SdlInput::ReleaseEverything(Engine& engine) {
    Input& input = engine.input;
    // Only keys fed under their own name are released here. The actions' game keys are left to
    // EndEvents, which finds their levels gone and, through gameKeyDown, sends the releases.
    for (const auto& k : keysFed) input.ReleaseKey(k);
    keysFed.clear();
    keysHeld.clear();
    for (auto& [id, pad] : pads) {
        pad.buttons.clear();
        // A stick still pushed over counts as centred until SDL reports a new value for that axis.
        pad.axes.fill(0);
    }
    std::vector<int> ids;
    for (const auto& [id, p] : pointers) ids.push_back(id);
    for (int id : ids) {
        auto& p = pointers[id];
        if (Selectable* s = p.held.Get()) s->SetPressed(false);
        // The press is dropped without a click, unlike in PointerUp.
        if (Selectable* s = p.pressed.Get()) s->SetPressed(false);
        if (Touch* t = FindTouch(input, id)) t->phase = TouchPhase::Canceled;
    }
    pointers.clear();
    // Fingers still on the screen are now unknown, so their later moves and ups are ignored until
    // they touch down again.
    fingerIds.clear();
    mixer.Reset();
    padMove.reset();
}

void SdlInput::OpenPad(int deviceIndex, Engine& engine) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine.log.Warn(std::string("SdlInput: cannot open the gamepad: ") + SDL_GetError());
        return;
    }
    // The device index can change as pads come and go; the instance id stays with the pad while it
    // is connected, so it is the key.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads.count(id)) {  // SDL reports pads present at start-up once more
        // SDL counts opens of the same pad. This close gives back only the second one, and the pad
        // already in the map stays open.
        SDL_GameControllerClose(controller);
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    engine.log.Info(std::string("SdlInput: gamepad connected: ") + (name ? name : "unnamed"));
    // This creates the entry, with no buttons held and all axes at rest, so it must come before
    // the count is taken.
    pads[id].controller = controller;
    engine.input.padsConnected = static_cast<int>(pads.size());
}

void SdlInput::ClosePad(SDL_JoystickID id, Engine& engine) {
    auto it = pads.find(id);
    if (it == pads.end()) return;
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    // The pad's held buttons and axes go with its entry, so an action it was driving drops out of
    // Levels in the same frame.
    pads.erase(it);
    engine.log.Info("SdlInput: gamepad disconnected");
    engine.input.padsConnected = static_cast<int>(pads.size());
    engine.input.padDisconnected = true;
}

// The first pad, in id order, that shows a direction decides. Within a pad the d-pad comes before
// the stick, and with two d-pad buttons down the earlier in the list wins: Up and Right together
// give Up.
std::optional<MenuMove> SdlInput::PadDirection() const {
    for (const auto& [id, pad] : pads) {
        for (auto [button, move] : {std::pair{"DPadUp", MenuMove::Up}, std::pair{"DPadDown", MenuMove::Down},
                                    std::pair{"DPadLeft", MenuMove::Left}, std::pair{"DPadRight", MenuMove::Right}})
            if (pad.buttons.count(button)) return move;
        // The left stick pushed well over, the way it leans most (the UI's y is up, the stick's down).
        float x = static_cast<float>(pad.axes[SDL_CONTROLLER_AXIS_LEFTX]) / 32767.0f;
        float y = static_cast<float>(pad.axes[SDL_CONTROLLER_AXIS_LEFTY]) / 32767.0f;
        // A stick near its centre does not end the search; the next pad is tried. For x = 0.6 and
        // y = -0.8 the larger lean is y, and its minus sign means Up; equal leans go sideways.
        if (std::max(std::fabs(x), std::fabs(y)) < StickMenuThreshold) continue;
        if (std::fabs(x) >= std::fabs(y)) return x > 0 ? MenuMove::Right : MenuMove::Left;
        return y > 0 ? MenuMove::Down : MenuMove::Up;
    }
    return std::nullopt;
}

// Runs once a frame and sends at most one move. A direction held steadily moves at the start,
// again after 0.4 s, then about every 0.12 s.
void SdlInput::RepeatPadMove(Input& input, float dt) {
    std::optional<MenuMove> now = PadDirection();
    if (now != padMove) {
        // A new lean of the stick moves at once (a d-pad press already did, as it came).
        if (now) input.Navigate(*now);
        // Letting go passes here as well: padMove becomes empty, so the same direction pushed
        // again counts as new.
        padMove = now;
        padRepeat = PadRepeatDelay;
        return;
    }
    if (!now) return;
    padRepeat -= dt;
    if (padRepeat <= 0) {
        input.Navigate(*now);
        // The timer starts afresh and carries no overshoot, so one long frame does not bring a
        // burst of moves.
        padRepeat = PadRepeatInterval;
    }
}

ActionLevels SdlInput::Levels() const {
    ActionLevels levels;
    for (ControlAction a : ControlMap::Actions()) {
        const ActionBinding& b = map.Binding(a);
        // Reads keysHeld and not keysFed, so a key kept from the engine under its own name still
        // drives the actions it is mapped to.
        for (const auto& k : b.keys) levels.RaiseDigital(a, keysHeld.count(k) > 0);
        for (const auto& [id, pad] : pads) {
            for (const auto& button : b.buttons) levels.RaiseDigital(a, pad.buttons.count(button) > 0);
            // An axis binding is a direction character followed by the axis name, so anything
            // shorter than two characters names no axis.
            if (b.axis.size() < 2) continue;
            std::string_view axisName = std::string_view(b.axis).substr(1);
            for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i) {
                auto name = KeyNames::ForAxis(static_cast<SDL_GameControllerAxis>(i));
                if (!name || *name != axisName) continue;
                bool trigger = i == SDL_CONTROLLER_AXIS_TRIGGERLEFT || i == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                levels.RaiseAnalog(a, AxisLevel(pad.axes[static_cast<size_t>(i)], b.axis[0],
                                                trigger ? TriggerDeadZone : StickDeadZone));
            }
        }
    }
    for (const auto& [id, p] : pointers) {
        Selectable* held = p.held.Get();
        // A pedal that is hidden or disabled under a finger stops counting, though the pointer
        // still holds it.
        if (!held || !held->IsActiveAndEnabled()) continue;
        if (auto a = HoldActionOf(held)) levels.RaiseDigital(*a, true);
    }
    return levels;
}

void SdlInput::EndEvents(Engine& engine) {
    Input& input = engine.input;
    // The axes are written every frame, so they fall back to 0 when nothing moves. 30 pixels give
    // 3.0, and one wheel notch gives 0.1.
    input.SetAxis("Mouse X", mouseMove.x * PointerAxisScale);
    input.SetAxis("Mouse Y", mouseMove.y * PointerAxisScale);
    input.SetAxis("Mouse ScrollWheel", wheel * WheelAxisScale);
    // The right stick looks around ("Look Y" up is positive), whatever actions it also drives.
    float lookX = 0, lookY = 0;
    for (const auto& [id, pad] : pads) {
        auto level = [&](SDL_GameControllerAxis axis, char direction) {
            return AxisLevel(pad.axes[static_cast<size_t>(axis)], direction, StickDeadZone);
        };
        // Each direction is read as a level of its own, and the difference is the signed axis. For
        // y the two are swapped, because the stick's down is positive.
        float x = level(SDL_CONTROLLER_AXIS_RIGHTX, '+') - level(SDL_CONTROLLER_AXIS_RIGHTX, '-');
        float y = level(SDL_CONTROLLER_AXIS_RIGHTY, '-') - level(SDL_CONTROLLER_AXIS_RIGHTY, '+');
        // With several pads the strongest lean wins on each axis; they are not added up.
        if (std::fabs(x) > std::fabs(lookX)) lookX = x;
        if (std::fabs(y) > std::fabs(lookY)) lookY = y;
    }
    input.SetAxis("Look X", lookX);
    input.SetAxis("Look Y", lookY);

    // This follows the frame's events, so it sees the final d-pad and stick state and the padMove
    // a button press has set.
    RepeatPadMove(input, engine.time.unscaledDeltaTime);
    ActionLevels levels = Levels();
    // Actions that the game's components read as keys: press and release their game key.
    for (ControlAction a : ControlMap::Actions()) {
        std::string_view gameKey = ControlMap::GameKey(a);
        if (gameKey.empty()) continue;
        // An action counts as down only above half: exactly 0.5 is still up. Comparing with the
        // last frame sends one press and one release however long it is held.
        bool down = levels.Level(a) > 0.5f;
        bool& was = gameKeyDown[static_cast<size_t>(a)];
        if (down && !was) input.PressKey(gameKey);
        if (!down && was) input.ReleaseKey(gameKey);
        was = down;
    }
    // The devices hold the controls while any of them is in use, and hand them back at rest
    // (once zeroed), so a script's or the HUD's own pedal presses are not overwritten.
    DrivingControls mixed = mixer.Mix(levels, engine.time.unscaledDeltaTime);
    bool inUse = mixed.throttle != 0 || mixed.brake != 0 || mixed.steer != 0 || mixed.handbrake != 0;
    // devicesDriving still tells of the last frame here, so the first frame at rest writes its
    // zeros too. For throttle 1, 0, 0 the first two frames are written and the third leaves
    // driving alone.
    if (inUse || devicesDriving) input.driving = mixed;
    devicesDriving = inUse;

    // What the game asked for last frame, on every pad that can rumble (both motors alike).
    if (Input::RumbleRequest r = input.TakeRumble(); r.strength > 0) {
        // Strength 1 becomes 0xFFFF, the motors' full range, and 0.5 becomes 32768. SDL takes the
        // time in milliseconds, so 0.25 s is sent as 250.
        const auto level = static_cast<Uint16>(std::lround(r.strength * 0xFFFF));
        const auto ms = static_cast<Uint32>(std::lround(r.seconds * 1000));
        for (auto& [id, pad] : pads)
            if (pad.controller) SDL_GameControllerRumble(pad.controller, level, level, ms);
    }
}

}  // namespace hw
