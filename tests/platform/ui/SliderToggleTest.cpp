/*
 * Checks how sliders and toggles settle a new value and when they tell their listeners. The
 * fixture binds a slider's change event to a Recorder, whose list of calls is what the tests
 * compare. SetValue acts at once, while Drag and Click wait for the next Frame, where the widget's
 * state is looked at again. Values from scene data and from script fields are held to the same
 * range as those set in code.
 */
#include <cmath>
#include <limits>

#include "UiTestSupport.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace hw::test {
namespace {

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        target = engine.CreateObject("Target");
        recorder = target->AddComponent<Recorder>();
        slider = engine.CreateObject("AgeSlider")->AddComponent<Slider>();
        slider->onValueChanged.Add(target, "Recorder", "Amount");
    }
    SceneObject* target;
    Recorder* recorder;
    Slider* slider;
};

// One change from start to expected. When the two are equal, the test demands that nothing is
// reported.
struct SetCase {
    const char* name;
    float minValue, maxValue;
    bool wholeNumbers;
    float start, input, expected;
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SliderSetTest : public SliderTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SliderSetTest, SettlesAndReportsOnlyRealChanges) {
    const SetCase& c = GetParam();
    slider->minValue = c.minValue;
    slider->maxValue = c.maxValue;
    slider->wholeNumbers = c.wholeNumbers;
    // The limits go in first: the default maximum is 1, so a start of 10 needs the wider range.
    // The start is set silently to leave the recorder empty for the SetValue below.
    slider->SetValueWithoutNotify(c.start);
    slider->SetValue(c.input);
    EXPECT_FLOAT_EQ(slider->value(), c.expected);
    if (c.expected == c.start) {
        EXPECT_TRUE(recorder->calls.empty()) << "no change, no report";
    } else {
        ASSERT_EQ(recorder->calls.size(), 1u);
        // std::to_string writes six decimals, so 21.5 is recorded as "Amount 21.500000".
        EXPECT_EQ(recorder->calls[0], "Amount " + std::to_string(c.expected)) << "the settled value is passed on";
    }
}

// Rounding and limits work together: 10.49 becomes 10, which lies within 0.5 to 10.5. A backwards
// range of 100 to 0 acts as 0 to 100, so 150 settles at 100. NaN and infinity are ignored rather
// than clamped, leaving 10 and no report.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderSetTest,
    ::testing::Values(SetCase{"InRange", 0, 100, false, 10, 21.5f, 21.5f},
                      SetCase{"AboveMax", 0, 100, false, 10, 150, 100}, SetCase{"BelowMin", 5, 100, false, 10, -3, 5},
                      SetCase{"RoundsWhole", 0, 100, true, 10, 20.6f, 21},
                      SetCase{"RoundsThenStaysInRange", 0.5f, 10.5f, true, 5, 10.49f, 10},
                      SetCase{"SameAfterRounding", 0, 100, true, 21, 21.2f, 21},
                      SetCase{"BackwardsRange", 100, 0, false, 10, 150, 100},
                      SetCase{"NotANumber", 0, 100, false, 10, std::numeric_limits<float>::quiet_NaN(), 10},
                      SetCase{"Infinite", 0, 100, false, 10, std::numeric_limits<float>::infinity(), 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliderTest, DragIsAUiEventGatedLikeAClick) {
    slider->maxValue = 100;
    slider->Drag(40);
    EXPECT_FLOAT_EQ(slider->value(), 0) << "a drag waits for the UI step";
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 40);

    slider->Drag(60);
    // The drag was made while the slider was still usable. It is dropped because the check happens
    // when the frame handles it, not when Drag is called.
    slider->SetInteractable(false);
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 40);

    slider->SetInteractable(true);
    slider->Drag(70);
    slider->gameObject()->SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 40);
}

TEST_F(SliderTest, BindingWithoutArgumentsStillRuns) {
    // The fixture's Amount binding is removed so that Hit is the sole call recorded.
    slider->onValueChanged.bindings.clear();
    slider->onValueChanged.Add(target, "Recorder", "Hit");
    slider->SetValue(0.5f);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Hit"});
}

TEST_F(SliderTest, SceneDataIsSettledWhenTheSliderWakesWithoutAReport) {
    // Keys come in any order; the value is only checked against the range once all are read.
    SceneObject* root = LoadObjects(nlohmann::json::parse(R"([
        { "id": "rec", "name": "Rec", "components": [ { "type": "Recorder" } ] },
        { "name": "Age", "components": [ { "type": "Slider", "value": 140.4, "wholeNumbers": true,
            "minValue": 1, "maxValue": 99,
            "onValueChanged": [ { "target": "@rec", "component": "Recorder", "op": "Amount" } ] } ] } ])"));
    auto* s = root->FindPath("Age")->GetComponent<Slider>();
    auto* rec = root->FindPath("Rec")->GetComponent<Recorder>();
    // Here value is read before its limits. Clamping it on the spot would have used the default
    // maximum of 1; settled on waking, 140.4 comes down to 99.
    EXPECT_FLOAT_EQ(s->value(), 99);
    EXPECT_TRUE(rec->calls.empty());
    s->SetNormalizedValue(0.5f);
    // Halfway along 1 to 99 is 1 + 0.5 * 98 = 50.
    EXPECT_FLOAT_EQ(s->value(), 50);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"Amount " + std::to_string(50.0f)});
}

TEST_F(SliderTest, ScriptWritesGoThroughTheSameChecks) {
    const FieldInfo* f = engine.types.Find("Slider")->FindField("value");
    ASSERT_NE(f, nullptr);
    // A number outside the range still counts as accepted: set returns true and the value is
    // clamped. Only a value of the wrong type is refused.
    EXPECT_TRUE(f->set(slider, Value(3)));
    EXPECT_FLOAT_EQ(slider->value(), 1) << "clamped to maxValue";
    EXPECT_EQ(recorder->calls.size(), 1u);
    EXPECT_FALSE(f->set(slider, Value("three")));
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, ToggleClickFlipsAndReportsTheNewState) {
    auto* toggle = engine.CreateObject("Sound")->AddComponent<Toggle>();
    toggle->onValueChanged.Add(target, "Recorder", "Flag");
    ASSERT_TRUE(toggle->isOn());
    toggle->Click();
    EXPECT_TRUE(toggle->isOn());
    Frame();
    EXPECT_FALSE(toggle->isOn());
    toggle->SetIsOn(false);  // no change
    toggle->SetInteractable(false);
    toggle->Click();
    Frame();
    EXPECT_FALSE(toggle->isOn());
    // One report from two clicks and a SetIsOn: the repeated state is no change, and the second
    // click came while the toggle was not interactable.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Flag false"});
}

}  // namespace
}  // namespace hw::test
