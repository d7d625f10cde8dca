// The keyboard and gamepad focus: which control a move reaches, where a screen's focus starts,
// and the focus walking a small menu with a popup and a HUD as the frame runs it.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDrawBuilder.h"
#include "platform/ui/UiFocus.h"
#include "UiTestSupport.h"

namespace hw::test {
namespace {

UiRect Box(float x, float y, float w, float h) { return {{x - w / 2, y - h / 2}, {x + w / 2, y + h / 2}}; }

// A menu as the game lays them out (y up): a column of three in the middle, a wide one off to
// the left level with the second, two small ones at the bottom corners.
const std::vector<UiRect> Menu{
    Box(960, 700, 420, 140),   // 0 play
    Box(960, 540, 360, 110),   // 1 garage
    Box(960, 400, 360, 110),   // 2 shop
    Box(240, 560, 300, 110),   // 3 daily reward, a little above the garage
    Box(200, 100, 260, 100),   // 4 settings, bottom left
    Box(1720, 100, 260, 100),  // 5 privacy, bottom right
    Box(240, 700, 300, 110),   // 6 free cash, level with play
};

struct MoveCase {
    const char* what;
    size_t from;
    MenuMove move;
    std::optional<size_t> to;
};

TEST(UiFocusNeighbour, AMoveReachesTheNearestControlThatWayInLineFirst) {
    for (const MoveCase& c : {
             MoveCase{"down the column", 0, MenuMove::Down, 1},
             MoveCase{"up the column", 2, MenuMove::Up, 1},
             MoveCase{"left to the one level with it, not the nearer one above", 1, MenuMove::Left, 3},
             MoveCase{"left from play to free cash, in line", 0, MenuMove::Left, 6},
             MoveCase{"right back to the column", 3, MenuMove::Right, 1},
             MoveCase{"down from the left one to the corner below it", 3, MenuMove::Down, 4},
             MoveCase{"right along the bottom, past the column", 4, MenuMove::Right, 2},
             MoveCase{"nothing lies above the top", 0, MenuMove::Up, std::nullopt},
             MoveCase{"nothing lies right of the right corner", 5, MenuMove::Right, std::nullopt},
             MoveCase{"submit is no move", 1, MenuMove::Submit, std::nullopt},
         })
        EXPECT_EQ(UiFocus::Neighbour(Menu, c.from, c.move), c.to) << c.what;
}

// Two columns of a settings screen, the right one starting a little higher: a move off the top
// or bottom of a column stays put, rather than jump across the screen to the other column.
TEST(UiFocusNeighbour, TheEndOfAColumnStaysPutRatherThanJumpAcross) {
    const std::vector<UiRect> columns{
        Box(400, 600, 400, 80),   // 0 left, top
        Box(400, 500, 400, 80),   // 1 left, bottom
        Box(1200, 650, 400, 80),  // 2 right, top, higher than the left column
        Box(1200, 450, 400, 80),  // 3 right, bottom, lower than the left column
    };
    for (const MoveCase& c : {
             MoveCase{"up off the left column", 0, MenuMove::Up, std::nullopt},
             MoveCase{"down off the left column", 1, MenuMove::Down, std::nullopt},
             MoveCase{"down the right column", 2, MenuMove::Down, 3},
             MoveCase{"right, across to the column level with it", 0, MenuMove::Right, 2},
         })
        EXPECT_EQ(UiFocus::Neighbour(columns, c.from, c.move), c.to) << c.what;
}

TEST(UiFocusFirstChoice, PreferredThenLargestThenReadingOrder) {
    struct Case {
        const char* what;
        std::vector<UiRect> rects;
        std::vector<bool> preferred;
        size_t expected;
    };
    for (const Case& c : {
             Case{"the largest control", Menu, {}, 0},
             Case{"a preferred control before a larger one", Menu, {false, false, true}, 2},
             Case{"equal sizes: the top one", {Box(500, 300, 200, 100), Box(500, 600, 200, 100)}, {}, 1},
             Case{"equal sizes in a row: the left one",
                  {Box(900, 300, 300, 120), Box(500, 300, 300, 120), Box(700, 300, 301, 120)},
                  {},
                  1},
         })
        EXPECT_EQ(UiFocus::FirstChoice(c.rects, c.preferred), c.expected) << c.what;
}

// The menu of a screen, a popup over it (a full-window backdrop with two buttons) and a
// driving HUD whose buttons the keys leave alone.
class UiFocusTest : public UiFixture {
protected:
    UiFocusTest() {
        SceneObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        recorder = engine.CreateObject("Recorder")->AddComponent<Recorder>();
        menu = FullPanel(canvas, "Menu");
        play = Place<Button>(menu, "Play", {0, 200}, {420, 140});
        garage = Place<Button>(menu, "Garage", {0, 40}, {360, 110});
        volume = Place<Slider>(menu, "Volume", {0, -100}, {400, 40});
        fullscreen = Place<Toggle>(menu, "Fullscreen", {0, -220}, {360, 70});
        quit = Place<Button>(menu, "Quit", {800, 440}, {100, 100});
        volume->SetValueWithoutNotify(0.5f);
        popup = FullPanel(canvas, "Popup");
        popup->GetComponent<Panel>()->color = {0, 0, 0, 0.8f};
        yes = Place<Button>(popup, "Yes", {-200, 0}, {300, 120});
        no = Place<Button>(popup, "No", {200, 0}, {300, 120});
        no->focusFirst = true;
        popup->SetActive(false);
        hud = FullPanel(canvas, "Hud");
        hud->GetComponent<Panel>()->keyNavigation = false;
        hudPause = Place<Button>(hud, "Pause", {880, 0}, {100, 100});
        hud->SetActive(false);
        for (Button* b : {play, garage, quit, yes, no}) b->clickListeners.Add([this, b] { clicked.push_back(b); });
        Frame();
    }

    SceneObject* FullPanel(SceneObject* parent, const char* name) {
        SceneObject* o = engine.CreateObject(name, parent);
        Panel* p = o->AddComponent<Panel>();
        p->rect.anchorMin = {0, 0};
        p->rect.anchorMax = {1, 1};
        return o;
    }

    template <class T>
    T* Place(SceneObject* parent, const char* name, Vec2 at, Vec2 size) {
        T* w = engine.CreateObject(name, parent)->AddComponent<T>();
        w->rect.anchoredPosition = at;
        w->rect.sizeDelta = size;
        return w;
    }

    // One frame with the player's key presses, as the devices give them.
    void Keys(std::initializer_list<MenuMove> moves, InputDevice device = InputDevice::Keyboard) {
        engine.input.lastDevice = device;
        for (MenuMove m : moves) engine.input.Navigate(m);
        Frame();
    }

    Selectable* Focus() const { return engine.focus.shown() ? engine.focus.current() : nullptr; }

    Recorder* recorder = nullptr;
    SceneObject *menu = nullptr, *popup = nullptr, *hud = nullptr;
    Button *play = nullptr, *garage = nullptr, *quit = nullptr, *yes = nullptr, *no = nullptr, *hudPause = nullptr;
    Slider* volume = nullptr;
    Toggle* fullscreen = nullptr;
    std::vector<Button*> clicked;
};

TEST_F(UiFocusTest, ThePointerShowsNoFocusAndItsMovesDoNothing) {
    Keys({MenuMove::Down, MenuMove::Submit}, InputDevice::Pointer);
    EXPECT_EQ(Focus(), nullptr);
    Frame();
    EXPECT_TRUE(clicked.empty());
}

TEST_F(UiFocusTest, TheKeysWalkTheMenuPressButtonsFlipTogglesAndMoveSliders) {
    Keys({MenuMove::Down});
    EXPECT_EQ(Focus(), play) << "the first key shows the focus on the screen's largest control, without moving it";
    Keys({MenuMove::Down});
    EXPECT_EQ(Focus(), garage);
    Keys({MenuMove::Submit});
    Frame();
    EXPECT_EQ(clicked, std::vector<Button*>{garage}) << "Enter presses the control in focus";

    Keys({MenuMove::Down});
    EXPECT_EQ(Focus(), volume);
    Keys({MenuMove::Right, MenuMove::Right});
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), 0.6f) << "Right moves a slider a twentieth of its range a press";
    EXPECT_EQ(Focus(), volume) << "and the focus stays on it";
    Keys({MenuMove::Left});
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), 0.55f);

    Keys({MenuMove::Down});
    ASSERT_EQ(Focus(), fullscreen);
    bool was = fullscreen->isOn();
    Keys({MenuMove::Submit});
    Frame();
    EXPECT_NE(fullscreen->isOn(), was);
    Keys({MenuMove::Down});
    EXPECT_EQ(Focus(), fullscreen) << "nothing lies below: the focus stays put";

    Keys({}, InputDevice::Pointer);
    EXPECT_EQ(Focus(), nullptr) << "back on the mouse, the focus hides";
}

TEST_F(UiFocusTest, APopupTakesTheFocusAndGivesItBackWhenItCloses) {
    Keys({});
    Keys({MenuMove::Down});
    ASSERT_EQ(Focus(), garage);
    popup->SetActive(true);
    Keys({});
    EXPECT_EQ(Focus(), no) << "the popup's own first choice, the safe answer; got "
                           << (Focus() ? Focus()->gameObject()->Path() : "none");
    Keys({MenuMove::Up});
    EXPECT_EQ(Focus(), no) << "the menu under the backdrop is out of reach";
    Keys({MenuMove::Left});
    EXPECT_EQ(Focus(), yes);
    popup->SetActive(false);
    Keys({});
    EXPECT_EQ(Focus(), garage) << "the control that had the focus before the popup";

    // A screen that replaces the menu and comes back: the same.
    Keys({MenuMove::Right});
    ASSERT_EQ(Focus(), quit);
    menu->SetActive(false);
    popup->SetActive(true);
    Keys({});
    EXPECT_EQ(Focus(), no);
    popup->SetActive(false);
    menu->SetActive(true);
    Keys({});
    EXPECT_EQ(Focus(), quit);
}

TEST_F(UiFocusTest, AControlThatStopsTakingPressesHandsTheFocusToItsNeighbour) {
    Keys({});
    Keys({MenuMove::Down});
    ASSERT_EQ(Focus(), garage);
    garage->SetInteractable(false);
    Keys({});
    EXPECT_EQ(Focus(), volume) << "the nearest control to where the focus was";
    Keys({MenuMove::Up});
    EXPECT_EQ(Focus(), play) << "and the walk skips the one that takes no presses";
}

TEST_F(UiFocusTest, TheDrivingHudIsNotWalked) {
    menu->SetActive(false);
    hud->SetActive(true);
    Keys({});
    Keys({MenuMove::Right, MenuMove::Submit});
    Frame();
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(UiFocusTest, TheRingIsDrawnRoundTheFocusOnlyWhileItShows) {
    auto rings = [&] {
        std::vector<UiDrawCommand> out;
        for (const auto& c : UiDrawBuilder().Build(engine, {1920, 1080}))
            if (c.kind == UiDrawKind::Frame && c.color == UiDrawBuilder::FocusRingColor) out.push_back(c);
        return out;
    };
    EXPECT_TRUE(rings().empty());
    Keys({});
    auto shown = rings();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].widget, play);
    // Round the play button (960 +- 210, 340 +- 70 in window pixels, y down), outside it.
    EXPECT_LT(shown[0].min.x, 750);
    EXPECT_GT(shown[0].max.x, 1170);
    EXPECT_LT(shown[0].min.y, 270);
    EXPECT_GT(shown[0].max.y, 410);
    EXPECT_GT(shown[0].min.x, 700) << "close round it, not round the screen";
    auto all = UiDrawBuilder().Build(engine, {1920, 1080});
    EXPECT_EQ(all.back().widget, play) << "drawn over everything";
    Keys({}, InputDevice::Pointer);
    EXPECT_TRUE(rings().empty());
}

}  // namespace
}  // namespace hw::test
