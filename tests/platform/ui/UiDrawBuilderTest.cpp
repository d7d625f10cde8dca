/*
 * Turns small scenes into draw lists and checks the commands: their kind, place, colour and order.
 * The helpers build the scene JSON, the fixture loads it, and UiDrawBuilder::Build makes a new
 * list for a given window size, so a test can change a widget and build again without reloading.
 * Commands carry the widget they came from, which is how CommandsOf picks out those of one widget.
 * Expected positions are in window pixels with y running down, while scene data places widgets
 * with y running up. The line test stands apart and calls AddLine with no scene at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDrawBuilder.h"

namespace hw::test {
namespace {

using nlohmann::json;

// At this window size the canvas scale is 1, so sizes in scene data can be read directly as
// pixels.
constexpr Vec2 Reference{1920, 1080};

// Anchored to the middle of the parent: x and y are the offset of the rectangle's centre from
// there, with positive y upwards. In the reference window, Rect(0, 120, 420, 140) is centred at
// pixel (960, 420).
json Rect(float x, float y, float w, float h) {
    return {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

// Anchors at opposite corners with no extra size make the rectangle exactly as large as its
// parent.
json Stretch() { return {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}; }

// One canvas holding `children`.
json CanvasWith(json children, int order = 0, const std::string& name = "Canvas") {
    // The result is a list of root objects with one entry. A test that wants two canvases in one
    // scene takes element 0 of each and joins them.
    return json::array(
        {{{"name", name}, {"components", {{{"type", "Canvas"}, {"sortingOrder", order}}}}, {"children", children}}});
}

// A menu button as the scenes make them: a coloured image, the button, a centred label.
json MenuButton(const std::string& name, json extra = json::object()) {
    json button = {{"type", "Button"}};
    // Keys in extra are added to the Button component alone and replace any of the same name; the
    // image and the label are untouched.
    button.update(extra);
    return {{"name", name},
            {"components", {{{"type", "Image"}, {"color", "#2fa84f"}, {"rect", Rect(0, 120, 420, 140)}}, button}},
            {"children",
             {{{"name", "Label"},
               {"components",
                {{{"type", "Text"}, {"text", "PLAY"}, {"fontSize", 36}, {"alignment", 4}, {"rect", Stretch()}}}}}}}};
}

class UiDrawBuilderTest : public UiDrawFixture {
protected:
    UiDrawBuilder builder;  // characters 0.5 em wide
};

TEST_F(UiDrawBuilderTest, ButtonFaceShowsItsStateAndTheLabelStaysAsItIs) {
    LoadObjects(CanvasWith({MenuButton("Play")}));
    auto* face = Widget<Image>("Play");
    auto* button = Widget<Button>("Play");
    auto* label = Widget<Text>("Play/Label");
    // A misspelt path would give null, and the pointers are used without further checks below.
    ASSERT_TRUE(face && button && label);

    struct Look {
        Color top;
        Color bottom;
        Color label;
    };
    // Builds afresh on each call, so it shows the button's state at that moment. The colours are
    // copied into Look, because the list is gone once the lambda returns.
    auto look = [&] {
        UiDrawList list = builder.Build(engine, Reference);
        auto faces = CommandsOf(list, face);
        auto texts = CommandsOf(list, label);
        EXPECT_EQ(faces.size(), 1u);
        EXPECT_EQ(texts.size(), 1u);
        // An ASSERT cannot be used in a lambda that returns a value, so the empty case returns
        // early here to keep faces[0] and texts[0] valid.
        if (faces.empty() || texts.empty()) return Look{};
        EXPECT_TRUE(CommandsOf(list, button).empty()) << "a button draws through its image";
        return Look{faces[0].color, faces[0].color2, texts[0].color};
    };

    Look normal = look();
    button->SetPressed(true);
    Look pressed = look();
    // Released before it is disabled, so that the third look shows the disabled state alone and
    // not a mix of the two.
    button->SetPressed(false);
    button->SetInteractable(false);
    Look disabled = look();

    // The margin of 0.05 asks for a darkening that can be seen, not just a difference in the last
    // digits.
    EXPECT_LT(Brightness(pressed.top), Brightness(normal.top) - 0.05f);
    EXPECT_LT(Brightness(pressed.bottom), Brightness(normal.bottom) - 0.05f);
    EXPECT_FLOAT_EQ(pressed.top.a, 1.0f);
    EXPECT_LT(disabled.top.a, 0.75f);                              // faded out
    EXPECT_GT(Brightness(normal.top), Brightness(normal.bottom));  // lit from above
    // The tint belongs to the button's face; the label is a separate widget and must keep its
    // colour in all three states.
    for (const Look& l : {normal, pressed, disabled}) EXPECT_EQ(l.label, normal.label);
}

TEST_F(UiDrawBuilderTest, AButtonWithoutTintLooksTheSameInEveryState) {
    // Transition 0 turns the tint off, so pressing and disabling must leave the face's colour
    // exactly as it was, hence the comparison without tolerance.
    LoadObjects(CanvasWith({MenuButton("Play", {{"transition", 0}})}));
    auto* face = Widget<Image>("Play");
    auto* button = Widget<Button>("Play");
    Color normal = CommandsOf(builder.Build(engine, Reference), face).at(0).color;
    button->SetPressed(true);
    EXPECT_EQ(CommandsOf(builder.Build(engine, Reference), face).at(0).color, normal);
    button->SetInteractable(false);
    EXPECT_EQ(CommandsOf(builder.Build(engine, Reference), face).at(0).color, normal);
}

TEST_F(UiDrawBuilderTest, LabelsSitWhereTheirAlignmentSays) {
    // A 400 x 200 label at the middle of the reference window: its top-left corner is at
    // (760, 440) in window pixels. "ABCD" at 40 px is 80 px wide, one line 46.8 px high.
    const float lineH = 40 * UiDrawBuilder::LineSpacing;
    struct Case {
        int alignment;
        float x;
        float y;
    };
    // The numbers run row by row from the top left: the remainder by 3 gives the column, the
    // quotient the row. For 4 the free width is 400 - 80 = 320, so the text starts at 760 + 160 =
    // 920, and the line is centred on y 540, its top half a line height above.
    const Case cases[] = {
        {0, 760, 440},
        {1, 920, 440},
        {2, 1080, 440},
        {3, 760, 540 - lineH / 2},
        {4, 920, 540 - lineH / 2},
        {5, 1080, 540 - lineH / 2},
        {6, 760, 640 - lineH},
        {7, 920, 640 - lineH},
        {8, 1080, 640 - lineH},
    };
    LoadObjects(CanvasWith(
        {{{"name", "Label"},
          {"components", {{{"type", "Text"}, {"text", "ABCD"}, {"fontSize", 40}, {"rect", Rect(0, 0, 400, 200)}}}}}}));
    auto* label = Widget<Text>("Label");
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        // Changed on the loaded widget: Build reads the alignment each time, so one scene serves
        // all nine cases.
        label->alignment = static_cast<TextAlignment>(c.alignment);
        auto lines = CommandsOf(builder.Build(engine, Reference), label);
        ASSERT_EQ(lines.size(), 1u) << "alignment " << c.alignment;
        EXPECT_EQ(lines[0].kind, UiDrawKind::Text);
        EXPECT_NEAR(lines[0].min.x, c.x, 0.01f) << "alignment " << c.alignment;
        EXPECT_NEAR(lines[0].min.y, c.y, 0.01f) << "alignment " << c.alignment;
        EXPECT_NEAR(lines[0].width(), 80, 0.01f);
        EXPECT_FLOAT_EQ(lines[0].fontPixels, 40);
    }
}

TEST_F(UiDrawBuilderTest, LongLabelsWrapAtSpacesWithinTheirWidth) {
    // 20 px characters are 10 px wide: 12 characters fit in 120 px.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // "Free Cash" is 9 characters, and adding "Rewarded" would make 18, so the line breaks there.
    // "Successfully" is 12 characters, exactly 120 px, and still fits. A newline in the text
    // breaks the line even where there is room.
    const Case cases[] = {
        {"Free Cash Rewarded Successfully", {"Free Cash", "Rewarded", "Successfully"}},
        {"Not Enough Cash!", {"Not Enough", "Cash!"}},
        {"First\nSecond line", {"First", "Second line"}},
        {"Unbreakablewordhere ok", {"Unbreakablewordhere", "ok"}},  // too long for a line, kept whole
        {"Fits in one", {"Fits in one"}},
    };
    for (const Case& c : cases) {
        auto lines = builder.WrapLines(c.text, 20, 120, false);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    // Drawn, the lines stack downwards one line height apart.
    UiDrawList out;
    builder.AddText(out, {{0, 0}, {120, 300}}, cases[0].text, 20, TextAlignment::UpperLeft, {1, 1, 1, 1}, false);
    // Must hold before out[0] and out[1] are read. The three commands match the three wrapped
    // lines of the first case.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[1].min.y - out[0].min.y, 20 * UiDrawBuilder::LineSpacing, 0.01f);
    for (const auto& line : out) EXPECT_LE(line.width(), 120.0f + 0.01f);
}

TEST_F(UiDrawBuilderTest, TheReferenceCanvasScalesToA1280x720Window) {
    LoadObjects(CanvasWith({MenuButton("Play")}));
    auto* face = Widget<Image>("Play");
    auto* label = Widget<Text>("Play/Label");
    // At 1920 x 1080 the button is 420 x 140 with its centre 120 above the middle.
    auto big = CommandsOf(builder.Build(engine, Reference), face).at(0);
    // Left edge 960 - 210 = 750; top edge 540 - 120 - 70 = 350, the offset being subtracted
    // because it points upwards.
    EXPECT_NEAR(big.min.x, 750, 0.01f);
    EXPECT_NEAR(big.min.y, 350, 0.01f);  // y runs down in window pixels
    EXPECT_NEAR(big.width(), 420, 0.01f);

    UiDrawList small = builder.Build(engine, {1280, 720});
    auto f = CommandsOf(small, face).at(0);
    // Both windows have the same shape, so one factor of 2/3 applies to positions, sizes and fonts
    // alike. The left edge lands at 640 - 140 = 500, and the 36 px font becomes 24 px.
    const float s = 720.0f / 1080.0f;
    EXPECT_NEAR(f.min.x, 640 - 210 * s, 0.01f);
    EXPECT_NEAR(f.min.y, 360 - (120 + 70) * s, 0.01f);
    EXPECT_NEAR(f.width(), 420 * s, 0.01f);
    EXPECT_NEAR(f.height(), 140 * s, 0.01f);
    auto text = CommandsOf(small, label).at(0);
    EXPECT_NEAR(text.fontPixels, 36 * s, 0.01f);
    // Still centred on the button.
    EXPECT_NEAR((text.min.x + text.max.x) / 2, (f.min.x + f.max.x) / 2, 0.01f);
    // Compares the middles of the text and the face, which holds at any scale as long as the label
    // stretches over its button.
    EXPECT_NEAR((text.min.y + text.max.y) / 2, (f.min.y + f.max.y) / 2, 0.01f);
}

TEST_F(UiDrawBuilderTest, HiddenPanelsCanvasesAndClearPanelsDrawNothingOfTheirOwn) {
    json panel = {{"name", "Popup"},
                  {"components", {{{"type", "Panel"}, {"color", "#000000c0"}, {"rect", Stretch()}}}},
                  {"children", {MenuButton("Ok")}}};
    // No colour is given here, unlike the popup above, so this panel relies on the default being
    // transparent.
    json clear = {{"name", "Frame"},
                  {"components", {{{"type", "Panel"}, {"rect", Stretch()}}}},
                  {"children", {MenuButton("Inside")}}};
    LoadObjects(CanvasWith({panel, clear}));
    SceneObject* popup = engine.Find("Popup");
    ASSERT_NE(popup, nullptr);
    auto* popupPanel = popup->GetComponent<Panel>();
    auto* ok = Widget<Image>("Ok");
    auto* okLabel = Widget<Text>("Ok/Label");

    // Kept as the baseline: the count after hiding the popup is compared with this list.
    UiDrawList shown = builder.Build(engine, Reference);
    EXPECT_EQ(CommandsOf(shown, popupPanel).size(), 1u);
    EXPECT_EQ(CommandsOf(shown, ok).size(), 1u);
    // A transparent panel is only a frame: nothing of its own, its children drawn.
    EXPECT_TRUE(CommandsOf(shown, Widget<Panel>("Frame")).empty());
    EXPECT_EQ(CommandsOf(shown, Widget<Image>("Inside")).size(), 1u);

    popup->SetActive(false);
    UiDrawList hidden = builder.Build(engine, Reference);
    EXPECT_TRUE(CommandsOf(hidden, popupPanel).empty());
    EXPECT_TRUE(CommandsOf(hidden, ok).empty());
    EXPECT_TRUE(CommandsOf(hidden, okLabel).empty());
    // Hiding the popup takes away three commands: its panel, the Ok image and the Ok label. The
    // button adds none of its own, and the other panel's contents must stay.
    EXPECT_EQ(hidden.size(), shown.size() - 3);

    // Shown again first, so that the empty list below can only come from the disabled canvas.
    popup->SetActive(true);
    engine.Find("Canvas")->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(builder.Build(engine, Reference).empty());
}

TEST_F(UiDrawBuilderTest, LaterCanvasesAndChildrenDrawOnTop) {
    json front = CanvasWith(
        {{{"name", "Front"}, {"components", {{{"type", "Panel"}, {"color", "#ff0000"}, {"rect", Stretch()}}}}}}, 5,
        "Top");
    json back = CanvasWith({{{"name", "Back"},
                             {"components", {{{"type", "Panel"}, {"color", "#00ff00"}, {"rect", Stretch()}}}},
                             {"children", {MenuButton("Child")}}}},
                           0, "Bottom");
    // The front canvas is loaded first on purpose. If load order decided, it would be drawn
    // underneath; its sorting order of 5 against 0 has to win.
    LoadObjects(json::array({front[0], back[0]}));
    UiDrawList list = builder.Build(engine, Reference);
    // Gives the place of the widget's first command; a higher index is drawn later and so on top.
    // The type is written hw::Widget because plain Widget names the fixture's lookup template
    // here.
    auto index = [&](const hw::Widget* w) {
        auto it = std::find_if(list.begin(), list.end(), [&](const UiDrawCommand& c) { return c.widget == w; });
        return it - list.begin();
    };
    EXPECT_LT(index(Widget<Panel>("Back")), index(Widget<Image>("Child")));
    EXPECT_LT(index(Widget<Image>("Child")), index(Widget<Panel>("Front")));
}

TEST_F(UiDrawBuilderTest, SliderAndToggleShowTheirValue) {
    LoadObjects(
        CanvasWith({{{"name", "Age"},
                     {"components",
                      {{{"type", "Slider"},
                        {"minValue", 1},
                        {"maxValue", 100},
                        {"wholeNumbers", true},
                        {"rect", Rect(0, 0, 900, 60)}}}}},
                    {{"name", "Sound"}, {"components", {{{"type", "Toggle"}, {"rect", Rect(0, -200, 60, 60)}}}}}}));
    auto* slider = Widget<Slider>("Age");
    auto* toggle = Widget<Toggle>("Sound");
    ASSERT_TRUE(slider && toggle);
    // The slider draws several shapes, and the knob is recognised as its circle. The list is
    // rebuilt on each call to pick up the value just set.
    auto knobX = [&] {
        for (const auto& c : CommandsOf(builder.Build(engine, Reference), slider))
            if (c.kind == UiDrawKind::Circle) return (c.min.x + c.max.x) / 2;
        ADD_FAILURE() << "no knob";
        return 0.0f;
    };
    // Set silently, since drawing depends on the value and not on the change event.
    slider->SetValueWithoutNotify(1);
    float low = knobX();
    slider->SetValueWithoutNotify(100);
    float high = knobX();
    slider->SetValueWithoutNotify(51);
    float mid = knobX();
    // The knob stays inside the slider (510 .. 1410) and moves with the value.
    EXPECT_NEAR(low, 510 + 30, 0.01f);
    EXPECT_NEAR(high, 1410 - 30, 0.01f);
    // The centre travels 1380 - 540 = 840 px over 99 steps. The value 51 is 50 steps above the
    // minimum, which gives about 964.2.
    EXPECT_NEAR(mid, 540 + 840 * 50.0f / 99.0f, 0.01f);

    // The toggle starts on, so this count includes the mark. Only the difference is checked, which
    // leaves the look of the box itself free to change.
    size_t on = CommandsOf(builder.Build(engine, Reference), toggle).size();
    toggle->SetIsOnWithoutNotify(false);
    size_t off = CommandsOf(builder.Build(engine, Reference), toggle).size();
    EXPECT_EQ(on, off + 1);  // the check mark
}

TEST_F(UiDrawBuilderTest, ImagesFillFromTheLeftAndSpritesGetAGeneratedLook) {
    // The texture and the sprite are registered before the scene loads, because the scene refers
    // to the sprite by name.
    auto* texture = engine.assets.Add<Texture>("sky");
    texture->pattern = "gradient";
    texture->tint = {0.5f, 0.8f, 1, 1};
    texture->tint2 = {1, 1, 1, 1};
    engine.assets.Add<Sprite>("skySprite")->texture = texture;
    LoadObjects(CanvasWith(
        {{{"name", "Bar"}, {"components", {{{"type", "Image"}, {"color", "#ff0000"}, {"rect", Rect(0, 0, 400, 40)}}}}},
         {{"name", "Sky"},
          {"components", {{{"type", "Image"}, {"sprite", "skySprite"}, {"rect", Rect(0, 300, 200, 100)}}}}}}));
    auto* bar = Widget<Image>("Bar");
    bar->SetFillAmount(0.25f);
    UiDrawList list = builder.Build(engine, Reference);
    auto b = CommandsOf(list, bar).at(0);
    EXPECT_EQ(b.kind, UiDrawKind::Rect);
    EXPECT_NEAR(b.min.x, 760, 0.01f);
    // A quarter of 400 px. The left edge stays at 960 - 200 = 760, so the bar shrinks from the
    // right.
    EXPECT_NEAR(b.width(), 100, 0.01f);
    EXPECT_EQ(b.color, (Color{1, 0, 0, 1}));

    auto sky = CommandsOf(list, Widget<Image>("Sky")).at(0);
    // The texture's pattern decides the kind of command, and its two tints become the two ends of
    // the gradient.
    EXPECT_EQ(sky.kind, UiDrawKind::Gradient);
    EXPECT_EQ(sky.color, texture->tint);
    EXPECT_EQ(sky.color2, texture->tint2);

    bar->SetFillAmount(0);
    // An empty bar yields no command at all, rather than one of zero width.
    EXPECT_TRUE(CommandsOf(builder.Build(engine, Reference), bar).empty());
}

TEST(UiLine, ABarRunsBetweenItsEndsAsWideAsAskedOrNotAtAll) {
    const Color yellow{1, 0.8f, 0.2f, 1};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vec2 from, to;
        float width;
        Color color;
        bool drawn;
    };
    // Zero length and zero width are treated differently: a line whose ends meet is still drawn,
    // as a dot as wide as the line, while one without a positive width adds nothing. Ends and
    // widths that are not finite numbers must never reach the list.
    const Case cases[] = {
        {"a level line", {100, 100}, {160, 100}, 8, yellow, true},
        {"a line going up and left", {300, 300}, {260, 250}, 6, yellow, true},
        {"no length: a round dot", {10, 10}, {10, 10}, 12, yellow, true},
        {"no width", {0, 0}, {50, 0}, 0, yellow, false},
        {"a negative width", {0, 0}, {50, 0}, -3, yellow, false},
        {"an end that is not a number", {0, 0}, {nan, 0}, 3, yellow, false},
        {"an end at infinity", {0, 0}, {inf, 0}, 3, yellow, false},
        {"a width that is not a number", {0, 0}, {50, 0}, nan, yellow, false},
        {"an invisible colour", {0, 0}, {50, 0}, 3, {1, 1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDrawList out;
        AddLine(out, c.from, c.to, c.width, c.color);
        ASSERT_EQ(out.size(), c.drawn ? 1u : 0u);
        // Nothing was added in these cases, so out[0] below would not exist.
        if (!c.drawn) continue;
        // Its two ends, in the order given, not a box around them.
        EXPECT_EQ(out[0].kind, UiDrawKind::Line);
        // The min and max fields hold the first and second end here, so min may be the larger: for
        // the line going up and left it is (300, 300) and max is (260, 250).
        EXPECT_EQ(out[0].min, c.from);
        EXPECT_EQ(out[0].max, c.to);
        EXPECT_FLOAT_EQ(out[0].thickness, c.width);
        EXPECT_EQ(out[0].color, c.color);
    }
}

// A widget that paints one dot in the middle of its rectangle, sized with the canvas.
class DotWidget : public PaintedWidget {
public:
    void Paint(UiDrawList& out, const PixelRect& r, float scale) const override {
        painted = r;
        paintedScale = scale;
        // Passing this ties the command to the widget; without it CommandsOf could not find the
        // dot.
        out.push_back(
            CircleCommand({(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}, 10 * scale, {0, 1, 0, 1}, this));
    }
    // What Paint was last given, kept for the test to read. Mutable, because Paint is const.
    mutable PixelRect painted;
    mutable float paintedScale = 0;
};

TEST_F(UiDrawBuilderTest, PaintedWidgetsDrawTheirOwnShapesInPlaceAndOrder) {
    // Must come before LoadObjects, as the scene names the type "DotWidget" and it has to be known
    // by then.
    engine.types.Component<DotWidget>("DotWidget").Base<hw::Widget>(hw::Widget::BaseType(engine.types));
    LoadObjects(
        CanvasWith({{{"name", "Back"},
                     {"components", {{{"type", "Image"}, {"color", "#202020"}, {"rect", Rect(0, 0, 400, 400)}}}}},
                    {{"name", "Dot"}, {"components", {{{"type", "DotWidget"}, {"rect", Rect(300, 0, 200, 100)}}}}},
                    {{"name", "Front"},
                     {"components", {{{"type", "Image"}, {"color", "#ffffff"}, {"rect", Rect(0, 0, 10, 10)}}}}}}));
    auto* dot = Widget<DotWidget>("Dot");
    // A window smaller than the reference, so that a widget handed unscaled numbers would be
    // noticed.
    UiDrawList list = builder.Build(engine, {1280, 720});
    const float s = 720.0f / 1080.0f;
    EXPECT_NEAR(dot->paintedScale, s, 1e-4f);
    // The left edge is 200 right of the middle in canvas units, which gives 640 + 133.3 = 773.3
    // px. The top is half the height, 50 units, above the middle: 360 - 33.3 = 326.7 px.
    EXPECT_NEAR(dot->painted.min.x, 640 + (300 - 100) * s, 0.01f);
    EXPECT_NEAR(dot->painted.min.y, 360 - 50 * s, 0.01f);
    EXPECT_NEAR(dot->painted.width(), 200 * s, 0.01f);
    ASSERT_EQ(CommandsOf(list, dot).size(), 1u);
    // Drawn between the widgets before and after it, like any other.
    auto at = [&](const hw::Widget* w) {
        return std::find_if(list.begin(), list.end(), [w](const UiDrawCommand& c) { return c.widget == w; }) -
               list.begin();
    };
    // The three are siblings, so their order in the scene data is their drawing order, and a
    // widget that paints itself gets no special place.
    EXPECT_LT(at(Widget<Image>("Back")), at(dot));
    EXPECT_LT(at(dot), at(Widget<Image>("Front")));

    Widget<DotWidget>("Dot")->gameObject()->SetActive(false);
    EXPECT_TRUE(CommandsOf(builder.Build(engine, Reference), dot).empty());
}

}  // namespace
}  // namespace hw::test
