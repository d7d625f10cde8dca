#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/MenuNavigation.h"
#include "platform/ui/UiRect.h"

namespace hw {

class Engine;
class SceneObject;
class Selectable;
class Slider;

// The keyboard and gamepad focus of the menus. While the player's last device is the keyboard
// or a gamepad, one control on screen has the focus (the UI draws a ring round it): the arrows
// or the d-pad move it to the nearest control that way, Enter or A presses it, and Left and
// Right move a slider in focus. The controls it walks are those a click could reach: on
// screen, interactable, and not under another panel. A screen or popup that opens takes the
// focus; when it closes, the control that had the focus before gets it back.
class UiFocus {
public:
    // The window in pixels (the UI's hit tests use the same); the desktop sets it each frame.
    Vec2 screenSize{1920, 1080};

    // The control in focus (kept while the pointer is in use, but not shown then).
    Selectable* current() const { return focused.Get(); }
    // Whether the focus is on screen now: keyboard or gamepad in use, and a control has it.
    bool shown() const;

    // Frame step 4, before the UI events: follows what the screen shows and plays this
    // frame's menu moves (their clicks are UI events of the same step).
    void Update(Engine& engine);

    // --- Pure decisions, public for tests; rectangles in one space, y up ---
    // The rectangle a move from `from` reaches: the nearest lying that way, those in line
    // with it first; nothing when none lies that way (the focus stays put, no wrapping).
    static std::optional<size_t> Neighbour(const std::vector<UiRect>& rects, size_t from, MenuMove move);
    // Where a screen's focus starts: a preferred control if there is one, else the largest
    // control, the one nearest the top-left among equals. `rects` is not empty.
    static size_t FirstChoice(const std::vector<UiRect>& rects, const std::vector<bool>& preferred);
    // How far one step of Left or Right moves a slider: one for whole numbers, else a
    // twentieth of its range.
    static float SliderStep(const Slider& slider);

private:
    struct Candidate {
        Selectable* control = nullptr;
        UiRect rect;                         // window pixels, y up
        const SceneObject* panel = nullptr;  // the nearest panel it lies on
        size_t order = 0;                    // drawing order, later on top
    };
    std::vector<Candidate> Candidates(const Engine& engine) const;
    // Picks among `among` (indexes into `all`): a preferred control, else the most recent
    // control that had the focus before, else the screen's first choice.
    size_t Choose(const std::vector<Candidate>& all, const std::vector<size_t>& among);
    // The most recent control of `among` that lost the focus to a screen change, taken off the list.
    std::optional<size_t> FromHistory(const std::vector<Candidate>& all, const std::vector<size_t>& among);
    void MoveTo(Selectable* control);
    void Play(MenuMove move, const std::vector<Candidate>& all);

    Ref<Selectable> focused;
    std::vector<Ref<Selectable>> history;    // controls that lost the focus to a screen change
    std::vector<const SceneObject*> panels;  // the panels with controls, as last seen (compared only)
    std::optional<UiRect> lastRect;          // where the focus was last seen
    bool visible = false;
};

}  // namespace hw
