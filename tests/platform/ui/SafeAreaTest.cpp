#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiHitTester.h"

namespace hw::test {
namespace {

RectLayout Corner(Vec2 anchor, Vec2 size) {
    RectLayout r;
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.sizeDelta = size;
    return r;
}

struct ShapeCase {
    const char* name;
    Vec2 window;
    UiSafeArea safe;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class CanvasShapeTest : public UiFixture, public ::testing::WithParamInterface<ShapeCase> {};

// At every shape the canvas's area holds the whole reference size, lies inside the window and
// above the reserved strip, and a click at a corner button's window point reaches it.
TEST_P(CanvasShapeTest, TheReferenceAreaFitsAboveTheStrip) {
    const ShapeCase& c = GetParam();
    SceneObject* root = engine.CreateObject("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    engine.uiSafeArea = c.safe;

    UiRect area = canvas->CanvasArea(c.window, c.safe);
    const float s = canvas->ScaleFactor(c.window, c.safe);
    EXPECT_GE(area.width() + 1e-3f, 1920);
    EXPECT_GE(area.height() + 1e-3f, 1080);
    EXPECT_NEAR(area.max.x * s, c.window.x, 0.01f);
    EXPECT_NEAR(area.min.y * s, c.window.y * c.safe.bottom, 0.01f) << "the strip is kept below the area";
    EXPECT_NEAR(area.max.y * s, c.window.y * (1 - c.safe.top), 0.01f);

    std::vector<Button*> corners;
    for (Vec2 a : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        SceneObject* o = engine.CreateObject("Corner", root);
        auto* b = o->AddComponent<Button>();
        b->rect = Corner(a, {200, 100});
        corners.push_back(b);
    }
    UiHitTester tester;
    tester.layout.screenSize = c.window;
    for (Button* b : corners) {
        auto r = tester.layout.RectOf(engine, *b);
        ASSERT_TRUE(r);
        EXPECT_GE(r->min.y * s, c.window.y * c.safe.bottom - 0.01f) << "no control in the strip";
        EXPECT_LE(r->max.x * s, c.window.x + 0.01f);
        EXPECT_EQ(tester.Pick(engine, r->center() * s).control, b) << "a click where it shows reaches it";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CanvasShapeTest,
                         ::testing::Values(ShapeCase{"FourByThree", {800, 600}, {}},
                                           ShapeCase{"FourByThreeWithBanner", {800, 600}, {0, 60.0f / 540}},
                                           ShapeCase{"SixteenByTen", {1680, 1050}, {0, 50.0f / 540}},
                                           ShapeCase{"SixteenByNine", {1280, 720}, {0, 50.0f / 540}},
                                           ShapeCase{"TwentyOneByNine", {2560, 1080}, {0, 60.0f / 540}},
                                           ShapeCase{"BannerAtTheTop", {1920, 1080}, {50.0f / 540, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScale, SafeAreaBandsOutOfRangeCountAsNone) {
    Canvas canvas;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1920, 1080}, {-1, std::nanf("")}), 1.0f);
    // More than half the window asked for on one edge is held to half.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1920, 1080}, {0, 3}), 0.5f);
    // The older blend stays on offer: matched to the width, a narrower window cuts height off.
    canvas.scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({960, 1080}), 0.5f);
}

}  // namespace
}  // namespace hw::test
