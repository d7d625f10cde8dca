/*
 * Checks where rect layouts put their boxes and which widget and control lie under a point. The
 * first group places a RectLayout in a fixed parent without an engine. The rest builds canvases
 * and asks UiHitTester, whose answer holds the topmost widget and, apart from it, the control that
 * would take the click, which may be null even when a widget was hit. Points are measured from the
 * bottom left with y going up; by default the screen is 1920 x 1080, so its centre is (960, 540).
 */
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHitTester.h"

namespace hw::test {
namespace {

// With both anchors on one point the box does not stretch: sizeDelta is its size, and position
// moves its pivot, the centre by default, away from the anchor.
RectLayout At(Vec2 anchor, Vec2 position, Vec2 size) {
    RectLayout r;
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

struct PlaceCase {
    const char* name;
    RectLayout layout;
    // Applied about the pivot, which stays in place.
    Vec2 scale;
    UiRect expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class RectPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RectPlaceTest, PlacesInsideTheParent) {
    const UiRect parent{{100, 50}, {300, 250}};  // 200 x 200
    UiRect r = GetParam().layout.Place(parent, GetParam().scale);
    EXPECT_FLOAT_EQ(r.min.x, GetParam().expected.min.x);
    EXPECT_FLOAT_EQ(r.min.y, GetParam().expected.min.y);
    EXPECT_FLOAT_EQ(r.max.x, GetParam().expected.max.x);
    EXPECT_FLOAT_EQ(r.max.y, GetParam().expected.max.y);
}

// The anchors lie on the parent's corners, so sizeDelta is added to the parent's size. In a parent
// 200 wide, -20 leaves 180 with a margin of 10 on each side.
RectLayout Stretched(Vec2 sizeDelta, Vec2 pos) {
    RectLayout r = RectLayout::Stretch();
    r.sizeDelta = sizeDelta;
    r.anchoredPosition = pos;
    return r;
}

// The pivot is the point of the box that sits on the anchor: (0, 0) for its bottom left corner,
// (1, 1) for its top right.
RectLayout Pivoted(Vec2 anchor, Vec2 pivot, Vec2 size) {
    RectLayout r = At(anchor, {0, 0}, size);
    r.pivot = pivot;
    return r;
}

// OffsetFromTheTopRight as an example: the anchor is the parent's corner (300, 250), the offset
// moves the centre to (270, 240), and half the size on each side gives 260 to 280 and 230 to 250.
// ScaledAboutTheCentre doubles the width of 40 around x = 200, giving 160 to 240. A negative scale
// must still give a min below the max.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlaceTest,
    ::testing::Values(
        PlaceCase{"CentredBox", At({0.5f, 0.5f}, {0, 0}, {40, 20}), {1, 1}, {{180, 140}, {220, 160}}},
        PlaceCase{"OffsetFromTheTopRight", At({1, 1}, {-30, -10}, {20, 20}), {1, 1}, {{260, 230}, {280, 250}}},
        PlaceCase{"StretchFills", RectLayout::Stretch(), {1, 1}, {{100, 50}, {300, 250}}},
        PlaceCase{"StretchWithMargin", Stretched({-20, -40}, {0, 0}), {1, 1}, {{110, 70}, {290, 230}}},
        PlaceCase{"PivotAtTheBottomLeftCorner", Pivoted({0, 0}, {0, 0}, {50, 30}), {1, 1}, {{100, 50}, {150, 80}}},
        PlaceCase{"ScaledAboutTheCentre", At({0.5f, 0.5f}, {0, 0}, {40, 20}), {2, 0.5f}, {{160, 145}, {240, 155}}},
        PlaceCase{"ScaledAboutACornerPivot", Pivoted({0, 0}, {0, 0}, {50, 30}), {2, 2}, {{100, 50}, {200, 110}}},
        PlaceCase{"MirroredStaysOrdered", At({0.5f, 0.5f}, {0, 0}, {40, 20}), {-1, 1}, {{180, 140}, {220, 160}}}),
    [](const auto& info) { return std::string(info.param.name); });

class HitTest : public UiFixture {
protected:
    SceneObject* MakeCanvas(const char* name, int order) {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // Makes a child object with one widget of the given type. Calls with the same parent add
    // siblings in order, and later ones lie on top.
    template <class W>
    W* Add(SceneObject* parent, const char* name, RectLayout rect) {
        SceneObject* o = engine.CreateObject(name, parent);
        W* w = o->AddComponent<W>();
        w->rect = rect;
        return w;
    }
    UiHit Pick(Vec2 p) { return tester.Pick(engine, p); }
    // Gives an empty string when the point hits nothing, so tests can compare names without a null
    // check.
    std::string PickedName(Vec2 p) {
        UiHit h = Pick(p);
        return h.widget ? h.widget->gameObject()->name : "";
    }
    UiHitTester tester;
};

TEST_F(HitTest, HigherSortingOrderWinsWhateverTheSceneOrder) {
    // Created before the HUD, so by scene order alone the HUD would lie on top.
    SceneObject* top = MakeCanvas("Popup", 10);
    SceneObject* base = MakeCanvas("Hud", 0);
    auto* hud = Add<Button>(base, "HudButton", RectLayout::Stretch());
    auto* popup = Add<Button>(top, "PopupButton", At({0.5f, 0.5f}, {0, 0}, {200, 100}));
    EXPECT_EQ(Pick({960, 540}).control, popup);
    EXPECT_EQ(Pick({100, 100}).control, hud) << "outside the popup button the HUD is reached";
    // The order is read again on each pick, so a change counts at once.
    top->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Pick({960, 540}).control, hud);
}

TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
    SceneObject* c = MakeCanvas("Canvas", 0);
    // Covers x from 810 to 1110, while the second button covers 910 to 1210. Both lie at 1000, and
    // only this one at 850.
    auto* first = Add<Button>(c, "First", At({0.5f, 0.5f}, {0, 0}, {300, 300}));
    auto* second = Add<Button>(c, "Second", At({0.5f, 0.5f}, {100, 0}, {300, 300}));
    EXPECT_EQ(Pick({1000, 540}).control, second) << "where both lie, the later sibling";
    EXPECT_EQ(Pick({850, 540}).control, first);
    // A child inside the first button, reaching over the second one.
    auto* child = Add<Button>(first->gameObject(), "Child", At({1, 0.5f}, {0, 0}, {100, 100}));
    // The child is centred on the first button's right edge and covers 1060 to 1160, so it
    // overlaps the second button here.
    EXPECT_EQ(Pick({1110, 540}).control, second) << "the second button is drawn after the first's whole tree";
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Pick({1110, 540}).control, child);
    EXPECT_EQ(Pick({960, 540}).control, first);
}

TEST_F(HitTest, AButtonWithoutItsOwnLayoutCoversItsImage) {
    // Scenes give the image on a button's object its place and leave the button at the default
    // layout: the button must take clicks over the image, and no invisible default box at the
    // centre of its parent may cover a neighbour.
    SceneObject* c = MakeCanvas("Canvas", 0);
    auto* image = Add<Image>(c, "Quit", At({0, 0}, {100, 100}, {120, 60}));
    // Its rect is left at the default, which makes it take the area of the image, 40 to 160 across
    // and 70 to 130 up.
    auto* quit = image->gameObject()->AddComponent<Button>();
    // Lies at the centre of the canvas, where a default box of the quit button would get in its
    // way.
    auto* play = Add<Button>(c, "Play", At({0.5f, 0.5f}, {0, 0}, {60, 60}));
    EXPECT_EQ(Pick({100, 100}).control, quit) << "the button covers its image";
    EXPECT_EQ(Pick({960, 540}).control, play) << "nothing of the quit button lies at the centre";
    // A button with a layout of its own keeps it.
    quit->rect = At({1, 1}, {-50, -50}, {40, 40});
    // The centre of the new box: 50 in from the right and from the top of 1920 x 1080.
    EXPECT_EQ(Pick({1870, 1030}).control, quit);
}

TEST_F(HitTest, WhatDoesNotTakeTheClickAndWhatSwallowsIt) {
    SceneObject* c = MakeCanvas("Canvas", 0);
    auto* button = Add<Button>(c, "Play", At({0.5f, 0.5f}, {0, 0}, {400, 200}));
    // Covers the whole button and lies above it, so it would take the hit if texts caught clicks
    // by default.
    auto* label = Add<Text>(button->gameObject(), "Label", RectLayout::Stretch());
    label->text = "PLAY";
    EXPECT_EQ(Pick({960, 540}).control, button) << "labels let clicks through";

    auto* icon = Add<Image>(button->gameObject(), "Icon", At({0.5f, 0.5f}, {0, 0}, {50, 50}));
    UiHit onIcon = Pick({960, 540});
    EXPECT_EQ(onIcon.widget, icon);
    EXPECT_EQ(onIcon.control, button) << "a picture inside a button belongs to the button";

    button->SetInteractable(false);
    EXPECT_EQ(Pick({960, 540}).control, nullptr);
    EXPECT_EQ(Pick({960, 540}).widget, icon) << "a button that is off still covers what is below";
    button->SetInteractable(true);

    // The last sibling and as large as the canvas, so it lies above the button and its children.
    auto* overlay = Add<Panel>(c, "Loading", RectLayout::Stretch());
    UiHit covered = Pick({960, 540});
    EXPECT_EQ(covered.widget, overlay);
    EXPECT_EQ(covered.control, nullptr) << "the loading overlay keeps clicks from the menu";
    overlay->raycastTarget = false;
    EXPECT_EQ(Pick({960, 540}).control, button);
    overlay->gameObject()->SetActive(false);
    // Turned back on while the object is hidden, to show that being inactive is enough to let
    // clicks through.
    overlay->raycastTarget = true;
    EXPECT_EQ(Pick({960, 540}).control, button);
    c->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Pick({960, 540}).widget, nullptr) << "a switched-off canvas shows and takes nothing";
}

TEST_F(HitTest, ClickAtAPointQueuesTheControlsOwnAction) {
    SceneObject* c = MakeCanvas("Canvas", 0);
    auto* rec = engine.CreateObject("Rec")->AddComponent<Recorder>();
    auto* button = Add<Button>(c, "Go", At({0, 0}, {100, 100}, {100, 100}));
    button->onClick.Add(rec->gameObject(), "Recorder", "Hit");
    auto* slider = Add<Slider>(c, "Age", At({0.5f, 0.5f}, {0, 0}, {1000, 40}));
    // The slider is 1000 wide around x = 960, so it starts at 460. A click 250 further on is a
    // quarter of the way, which gives 25 out of 100.
    slider->maxValue = 100;

    EXPECT_EQ(tester.Click(engine, {100, 100}), button);
    EXPECT_EQ(tester.Click(engine, {460 + 250, 540}), slider);
    EXPECT_EQ(tester.Click(engine, {1800, 1000}), nullptr);
    // Click has already returned the control, but its action waits for the UI step in the next
    // frame.
    EXPECT_TRUE(rec->calls.empty());
    Frame();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"Hit"});
    EXPECT_FLOAT_EQ(slider->value(), 25);
}

TEST_F(HitTest, ScaledObjectsScaleTheirChildren) {
    SceneObject* c = MakeCanvas("Canvas", 0);
    auto* frame = Add<Panel>(c, "Frame", At({0.5f, 0.5f}, {0, 0}, {200, 200}));
    frame->raycastTarget = false;
    auto* corner = Add<Button>(frame->gameObject(), "Corner", Pivoted({1, 1}, {1, 1}, {20, 20}));
    // Doubles the 200 x 200 frame about its centre, so its right edge moves from 1060 to 1160. The
    // corner button grows from 20 to 40 and stays in the frame's corner.
    frame->gameObject()->transform().SetLocalScale({2, 2, 1});
    auto r = tester.layout.RectOf(engine, *corner);
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->max.x, 960 + 200);
    EXPECT_FLOAT_EQ(r->min.x, 960 + 200 - 40);
    EXPECT_EQ(Pick({1150, 730}).control, corner);
}

TEST_F(HitTest, LayoutFromSceneData) {
    // Pause sits 20 in from the top right and covers 1780 to 1900 across and 940 to 1060 up. Hint
    // stretches over the full width along the bottom, 80 high.
    SceneObject* root = LoadObjects(nlohmann::json::parse(R"([
        { "id": "rec", "name": "Rec", "components": [ { "type": "Recorder" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 2 } ], "children": [
          { "name": "Pause", "components": [
              { "type": "Image", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                           "anchoredPosition": [-20, -20], "sizeDelta": [120, 120] } },
              { "type": "Button", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                            "anchoredPosition": [-20, -20], "sizeDelta": [120, 120] },
                "onClick": [ { "target": "@rec", "component": "Recorder", "op": "Hit" } ] } ] },
          { "name": "Hint", "components": [ { "type": "Text", "text": "Tap to pause", "raycastTarget": true,
              "rect": { "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 80], "pivot": [0.5, 0] } } ] } ] } ])"));
    EXPECT_NE(Pick({1840, 1000}).control, nullptr);
    EXPECT_EQ(Pick({1840, 1000}).control->gameObject()->name, "Pause");
    EXPECT_EQ(PickedName({960, 40}), "Hint") << "a label can be made to catch clicks";
    // The text catches the point, but there is no control for the click to go to.
    EXPECT_EQ(Pick({960, 40}).control, nullptr);
    tester.Click(engine, {1800, 1050});
    Frame();
    EXPECT_EQ(root->FindPath("Rec")->GetComponent<Recorder>()->calls.size(), 1u);

    std::string err = SceneError(nlohmann::json::parse(R"([
        { "name": "Bad", "components": [ { "type": "Image", "rect": { "anchorMin": [1] } } ] } ])"));
    EXPECT_NE(err.find("Image.rect.anchorMin: expected [x, y]"), std::string::npos) << err;
}

TEST_F(HitTest, WindowPointsScaleToTheReferenceCanvas) {
    SceneObject* c = MakeCanvas("Canvas", 0);
    auto* canvas = c->GetComponent<Canvas>();
    auto* button = Add<Button>(c, "TopRight", Pivoted({1, 1}, {1, 1}, {100, 100}));
    // Half-size window of the same shape: everything halves.
    tester.layout.screenSize = {960, 540};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor({960, 540}), 0.5f);
    // The button's 100 units are 50 window pixels here, so it covers 910 to 960 across and 490 to
    // 540 up. The next point, at 480, falls just below it.
    EXPECT_EQ(Pick({955, 535}).control, button);
    EXPECT_EQ(Pick({955, 480}).control, nullptr);
    // A wider window: the canvas grows in width, the button stays in the corner.
    tester.layout.screenSize = {2560, 1080};
    Vec2 size = canvas->CanvasSize({2560, 1080});
    EXPECT_GT(size.x, 1920);
    auto r = tester.layout.RectOf(engine, *button);
    ASSERT_TRUE(r);
    // RectOf answers in canvas units, so the edge is compared with the canvas width and not with
    // the window's 2560 pixels.
    EXPECT_FLOAT_EQ(r->max.x, size.x);
}

}  // namespace
}  // namespace hw::test
