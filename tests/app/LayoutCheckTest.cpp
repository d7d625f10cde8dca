/*
 * Checks that the layout checker finds controls that are cut off, overlapping, too small for their
 * text or under the banner, and stays quiet about sound ones. One panel described in JSON holds
 * faulty and fault-free widgets side by side; the fixture loads it once per test and lays it out
 * for a given window size and safe area. The tests then search the returned faults by widget path
 * and wording. A last test covers the list of window sizes the checker offers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LayoutCheck.h"
#include "platform/ui/UiTestSupport.h"

namespace hw::test {
namespace {

// A panel with one fault of each kind, and controls that are fine beside them.
const char* PanelJson = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "components": [ { "type": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
      "children": [
        { "name": "Fine", "components": [ { "type": "Image", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [300, 100] } },
                                          { "type": "Button" } ],
          "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "PLAY", "fontSize": 40,
                          "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ] } ] },
        { "name": "PastTheRight", "components": [ { "type": "Image", "rect": { "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [60, 0], "sizeDelta": [200, 100] } },
                                                  { "type": "Button" } ] },
        { "name": "InTheStrip", "components": [ { "type": "Image", "rect": { "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 1], "anchoredPosition": [0, 40], "sizeDelta": [200, 80] } },
                                                { "type": "Button" } ] },
        { "name": "OverA", "components": [ { "type": "Image", "rect": { "anchoredPosition": [0, 200], "sizeDelta": [200, 100] } }, { "type": "Button" } ] },
        { "name": "OverB", "components": [ { "type": "Image", "rect": { "anchoredPosition": [150, 220], "sizeDelta": [200, 100] } }, { "type": "Button" } ] },
        { "name": "Row", "components": [ { "type": "Image", "rect": { "anchoredPosition": [0, -200], "sizeDelta": [400, 80] } }, { "type": "Button" } ],
          "children": [ { "name": "Check", "components": [ { "type": "Toggle", "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [60, 60] } } ] } ] },
        { "name": "LongLabel", "components": [ { "type": "Text", "text": "A WORD THAT IS FAR TOO LONG", "fontSize": 40,
                                                 "rect": { "anchoredPosition": [0, -350], "sizeDelta": [200, 60] } } ] },
        { "name": "TallText", "components": [ { "type": "Text", "text": "one two three four five six seven", "fontSize": 40,
                                                "rect": { "anchoredPosition": [600, -350], "sizeDelta": [300, 60] } } ] },
        { "name": "Hidden", "active": false, "components": [ { "type": "Image", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [50, 50] } }, { "type": "Button" } ] }
      ] } ] } ])";

// Loads the panel in its constructor, so each test starts with freshly built objects. Widgets are
// told apart by name, so a new entry in the panel needs a name that is not part of another's path.
class LayoutCheckTest : public UiFixture {
protected:
    LayoutCheckTest() { root = LoadObjects(nlohmann::json::parse(PanelJson)); }

    // Checks only the subtree at Canvas/Panel. Without a second argument the safe area is the
    // default one, which stands for a window without a banner.
    std::vector<LayoutCheck::Fault> Check(Vec2 size, UiSafeArea safe = {}) {
        return LayoutCheck::CheckView(engine, *root->FindPath("Canvas/Panel"), size, safe, text);
    }
    // Both strings are matched as parts, so a test can give the end of a path and a piece of the
    // message. Both must match within the same fault.
    static bool Has(const std::vector<LayoutCheck::Fault>& faults, const std::string& widget, const std::string& what) {
        return std::any_of(faults.begin(), faults.end(), [&](const LayoutCheck::Fault& f) {
            return f.widget.find(widget) != std::string::npos && f.what.find(what) != std::string::npos;
        });
    }
    // The slash in front ties the match to the start of a path element, and faults of descendants
    // count too: "Fine" also matches a fault on Fine/Label.
    static int CountFor(const std::vector<LayoutCheck::Fault>& faults, const std::string& widget) {
        return static_cast<int>(std::count_if(faults.begin(), faults.end(), [&](const LayoutCheck::Fault& f) {
            return f.widget.find("/" + widget) != std::string::npos;
        }));
    }

    SceneObject* root = nullptr;
    UiDrawBuilder text;  // 0.5 em a character
};

TEST_F(LayoutCheckTest, NamesEachFaultByWidget) {
    // The overlap follows from the numbers: OverA and OverB are 200 by 100, with offsets 150 apart
    // across and 20 apart up, so they share an area of 50 by 80. The label PLAY has 4 characters
    // of 20 units each at font size 40, so its 80 units fit the 300-unit button.
    auto faults = Check({1920, 1080});
    EXPECT_TRUE(Has(faults, "Panel/PastTheRight", "cut off by the window's right edge"));
    EXPECT_TRUE(Has(faults, "Panel/OverA", "overlaps Loaded/Canvas/Panel/OverB"));
    EXPECT_TRUE(Has(faults, "Panel/LongLabel", "does not fit its box at font size 40"))
        << "one word wider than its box";
    // At 20 units a character a 300-unit line holds 15 characters, so the text breaks into "one
    // two three", "four five six" and "seven". Three lines of size 40 cannot fit a box 60 high.
    EXPECT_TRUE(Has(faults, "Panel/TallText", "does not fit its box")) << "wrapped onto more lines than its box holds";
    EXPECT_EQ(CountFor(faults, "Fine"), 0) << "a label inside its button fits";
    EXPECT_EQ(CountFor(faults, "Row"), 0) << "a toggle on its own row is part of it, not an overlap";
    EXPECT_EQ(CountFor(faults, "Check"), 0);
    EXPECT_EQ(CountFor(faults, "Hidden"), 0) << "what is not shown is not checked";
    // The button still hangs below the panel, from 40 units above its bottom edge to 40 units
    // under it. Only a fault that mentions the banner is ruled out here.
    EXPECT_FALSE(Has(faults, "InTheStrip", "banner")) << "no banner, no strip";
}

TEST_F(LayoutCheckTest, TheBannerStripIsKeptFreeOfControls) {
    // Laid out above the strip, the button reaching down from the canvas's bottom edge sits in it.
    auto faults = Check({1280, 720}, LayoutCheck::BannerStrip());
    EXPECT_TRUE(Has(faults, "Panel/InTheStrip", "under the banner strip"));
    // Fine hangs from the top left corner, far from the strip, so keeping the strip free must not
    // bring a complaint about it.
    EXPECT_FALSE(Has(faults, "Panel/Fine", "banner"));
}

TEST_F(LayoutCheckTest, AWindowOfAnotherShapeMovesNoCornerControlOffScreen) {
    // The three windows have ratios of about 1.33, 2.37 and 1.6. A control anchored to a corner
    // must stay inside in all of them, while the one pushed past the right edge must be caught in
    // each.
    for (Vec2 size : {Vec2{800, 600}, Vec2{2560, 1080}, Vec2{1680, 1050}}) {
        auto faults = Check(size, LayoutCheck::BannerStrip());
        EXPECT_EQ(CountFor(faults, "Fine"), 0) << size.x << "x" << size.y;
        EXPECT_TRUE(Has(faults, "PastTheRight", "right edge")) << size.x << "x" << size.y;
    }
}

// Pins the smallest and largest expected sizes and asks for at least one size near each common
// shape, so the list can grow without changing this test.
TEST(LayoutCheckSizes, CoverEveryShapeFromSmallestToLargest) {
    const auto& sizes = LayoutCheck::Sizes();
    auto has = [&](int w, int h) {
        return std::find(sizes.begin(), sizes.end(), LayoutCheck::WindowSize{w, h}) != sizes.end();
    };
    EXPECT_TRUE(has(800, 600));
    EXPECT_TRUE(has(2560, 1440));
    for (double shape : {4.0 / 3, 16.0 / 10, 16.0 / 9, 21.0 / 9})
        EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [&](const auto& s) {
            // The tolerance lets near matches count: 2560 by 1080 is 2.370 against 21/9 = 2.333.
            // It is still narrow enough to keep 16:10 (1.600) and 16:9 (1.778) apart.
            return std::abs(double(s.width) / s.height - shape) < 0.05;
        })) << shape;
}

}  // namespace
}  // namespace hw::test
