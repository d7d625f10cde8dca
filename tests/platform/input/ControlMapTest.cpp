/*
 * Checks how actions are mapped to keys, gamepad buttons and an axis: what the defaults hold,
 * which names are accepted, how bindings move between actions and how a mapping is saved and
 * loaded. The edit tests start from Defaults(), change their own map and compare single bindings
 * or the whole map. Remap and RemapButton simply take a name from the action holding it, while
 * SwapKey and SwapButton hand something back in exchange. The save tests share a fixture with an
 * in-memory store and a capturing log, so they can check the loaded mapping together with what was
 * logged.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/ControlMap.h"

namespace hw {
namespace {

// Which actions a key, a gamepad button or an axis drives in the default mapping.
TEST(ControlMapDefaults, KeysButtonsAndAxesDriveTheirActions) {
    const ControlMap m = ControlMap::Defaults();
    struct Case {
        const char* key;
        ControlAction action;
    };
    for (const Case& c :
         {Case{"W", ControlAction::Throttle}, Case{"Up", ControlAction::Throttle}, Case{"S", ControlAction::Brake},
          Case{"Down", ControlAction::Brake}, Case{"A", ControlAction::SteerLeft},
          Case{"Left", ControlAction::SteerLeft}, Case{"D", ControlAction::SteerRight},
          Case{"Right", ControlAction::SteerRight}, Case{"Space", ControlAction::Handbrake},
          Case{"C", ControlAction::CameraView}, Case{"Escape", ControlAction::Back}, Case{"P", ControlAction::Pause},
          Case{"Q", ControlAction::LookBack}}) {
        SCOPED_TRACE(c.key);
        // Walking all the actions, not just the expected one, makes a row fail as well when its
        // key drives a second action: for "W", HasKey must be true for Throttle and false for the
        // rest.
        for (ControlAction a : ControlMap::Actions())
            EXPECT_EQ(m.HasKey(a, c.key), a == c.action) << ControlMap::ActionName(a);
    }
    // The sign picks one half of an axis, so the two steering actions share LeftX, one on each
    // side of its centre.
    EXPECT_EQ(m.Binding(ControlAction::Throttle).axis, "+RightTrigger");
    EXPECT_EQ(m.Binding(ControlAction::Brake).axis, "+LeftTrigger");
    EXPECT_EQ(m.Binding(ControlAction::SteerLeft).axis, "-LeftX");
    EXPECT_EQ(m.Binding(ControlAction::SteerRight).axis, "+LeftX");
    EXPECT_TRUE(m.HasButton(ControlAction::Back, "B"));
    EXPECT_TRUE(m.HasButton(ControlAction::LookBack, "RightStick"));
    // No key and no gamepad button does two things out of the box.
    for (ControlAction a : ControlMap::Actions())
        for (ControlAction b : ControlMap::Actions()) {
            // An action does hold its own keys and buttons, so comparing it with itself would fail
            // at once.
            if (a == b) continue;
            for (const auto& k : m.Binding(a).keys) EXPECT_FALSE(m.HasKey(b, k)) << k;
            for (const auto& button : m.Binding(a).buttons) EXPECT_FALSE(m.HasButton(b, button)) << button;
        }
    // Every default binding uses names the game knows.
    for (ControlAction a : ControlMap::Actions()) {
        for (const auto& k : m.Binding(a).keys) EXPECT_TRUE(ControlMap::IsKeyName(k)) << k;
        for (const auto& b : m.Binding(a).buttons) EXPECT_TRUE(ControlMap::IsButtonName(b)) << b;
        EXPECT_TRUE(ControlMap::IsAxisBinding(m.Binding(a).axis)) << m.Binding(a).axis;
    }
}

// Turning each action into its name and back proves the names distinct: if two actions shared one,
// at least one of them would come back as the other.
TEST(ControlMapNames, ActionsRoundTripAndGameKeysAreTheOnesTheGameReads) {
    for (ControlAction a : ControlMap::Actions()) EXPECT_EQ(ControlMap::ActionFromName(ControlMap::ActionName(a)), a);
    EXPECT_FALSE(ControlMap::ActionFromName("throttle"));  // names are compared exactly
    EXPECT_EQ(ControlMap::GameKey(ControlAction::Back), "Escape");
    EXPECT_EQ(ControlMap::GameKey(ControlAction::CameraView), "C");
    EXPECT_EQ(ControlMap::GameKey(ControlAction::Handbrake), "Space");
    EXPECT_EQ(ControlMap::GameKey(ControlAction::LookBack), "Q");
    EXPECT_EQ(ControlMap::GameKey(ControlAction::Throttle), "");
    for (const char* axis : {"+LeftX", "-RightTrigger", ""}) EXPECT_TRUE(ControlMap::IsAxisBinding(axis)) << axis;
    // One way of being wrong per entry: no sign, a sign without a name, a character that is no
    // sign, the wrong case, and an axis that does not exist.
    for (const char* axis : {"LeftX", "+", "*LeftX", "+leftx", "+Wheel"})
        EXPECT_FALSE(ControlMap::IsAxisBinding(axis)) << axis;
}

// Remap replaces the action's whole key list instead of adding to it: CameraView had C and ends
// with W alone, while Throttle goes from W and Up to just Up.
TEST(ControlMapRemap, TheKeyMovesToTheActionAndLeavesEveryOther) {
    ControlMap m = ControlMap::Defaults();
    ASSERT_TRUE(m.Remap(ControlAction::CameraView, "W"));
    EXPECT_EQ(m.Binding(ControlAction::CameraView).keys, std::vector<std::string>{"W"});
    EXPECT_EQ(m.Binding(ControlAction::Throttle).keys, std::vector<std::string>{"Up"});
    EXPECT_EQ(m.KeysText(ControlAction::Throttle), "Up");
    // Gamepad bindings stay where they were.
    EXPECT_TRUE(m.HasButton(ControlAction::CameraView, "Y"));
    EXPECT_EQ(m.Binding(ControlAction::Throttle).axis, "+RightTrigger");

    // This builds on the remap above: Up is the last key Throttle has, so taking it leaves an
    // empty list.
    ASSERT_TRUE(m.Remap(ControlAction::Handbrake, "Up"));
    EXPECT_EQ(m.KeysText(ControlAction::Throttle), "-");  // no key left, shown as such

    // The copy lets the whole map be compared, which catches a refused Remap that has already
    // dropped Brake's old keys or taken something from another action.
    ControlMap before = m;
    EXPECT_FALSE(m.Remap(ControlAction::Brake, "Joystick7"));
    EXPECT_EQ(m, before);

    m.ResetToDefaults();
    EXPECT_EQ(m, ControlMap::Defaults());
}

// A trade: the taken key or button goes to the action, and the action that had it gets the
// first one the action had, in the same place; with nothing to give it only loses it.
TEST(ControlMapTrade, TheActionThatHadItGetsTheOtherOneInItsPlace) {
    struct Case {
        const char* what;
        // Picks the buttons list and SwapButton when true, the keys list and SwapKey when false.
        bool gamepad;
        ControlAction action;
        const char* name;
        std::vector<std::string> before;  // `action`'s list before (keys or buttons)
        // What the swap is expected to return: the name handed to the former holder, or an empty
        // string when the action had none to hand over.
        const char* given;
        // The action that holds `name` in the defaults, and so the one that loses it.
        ControlAction owner;
        std::vector<std::string> ownerAfter;
    };
    // In the second row Throttle has W and Up and takes Down from Brake, whose list is S, Down. W,
    // the first of Throttle's keys, goes into Down's place and gives S, W; Up goes to nobody. In
    // the fourth row SteerRight is offered D, which it already has, so its list ends as a single D
    // and not as D twice.
    for (const Case& c : {
             Case{"steer left takes D",
                  false,
                  ControlAction::SteerLeft,
                  "D",
                  {"A", "Left"},
                  "A",
                  ControlAction::SteerRight,
                  {"A", "Right"}},
             Case{"the taken key's place is kept",
                  false,
                  ControlAction::Throttle,
                  "Down",
                  {"W", "Up"},
                  "W",
                  ControlAction::Brake,
                  {"S", "W"}},
             Case{"nothing to give", false, ControlAction::Throttle, "Space", {}, "", ControlAction::Handbrake, {}},
             Case{"the other already has it",
                  false,
                  ControlAction::SteerLeft,
                  "Right",
                  {"D", "Left"},
                  "D",
                  ControlAction::SteerRight,
                  {"D"}},
             Case{
                 "a gamepad button", true, ControlAction::CameraView, "A", {"Y"}, "Y", ControlAction::Handbrake, {"Y"}},
         }) {
        SCOPED_TRACE(c.what);
        ControlMap m = ControlMap::Defaults();
        // The edit is made on a copy, so the axis and the list not under test go back into the map
        // as they were.
        ActionBinding b = m.Binding(c.action);
        (c.gamepad ? b.buttons : b.keys) = c.before;
        m.SetBinding(c.action, b);
        std::string given = c.gamepad ? m.SwapButton(c.action, c.name) : m.SwapKey(c.action, c.name);
        EXPECT_EQ(given, c.given);
        const ActionBinding& mine = m.Binding(c.action);
        // The action ends with the taken name alone, so its other entries are dropped even though
        // just the first one was traded.
        EXPECT_EQ(c.gamepad ? mine.buttons : mine.keys, std::vector<std::string>{c.name});
        const ActionBinding& theirs = m.Binding(c.owner);
        EXPECT_EQ(c.gamepad ? theirs.buttons : theirs.keys, c.ownerAfter);
    }
    ControlMap m = ControlMap::Defaults();
    // A refused swap returns the same empty string as a successful one with nothing to give, so
    // the return value alone cannot tell them apart; the comparison of the whole map below does.
    EXPECT_EQ(m.SwapKey(ControlAction::Throttle, "NoSuchKey"), "");
    EXPECT_EQ(m.SwapButton(ControlAction::Throttle, "Z"), "");
    EXPECT_FALSE(m.RemapButton(ControlAction::Throttle, "Z"));
    EXPECT_EQ(m, ControlMap::Defaults()) << "unknown names change nothing";
}

TEST(ControlMapPad, ButtonRemapsKeepKeysAndAxesAndTheButtonLeavesItsOwner) {
    ControlMap m = ControlMap::Defaults();
    // The second argument is the action asking, and it is left out of the search: A belongs to
    // Handbrake, so CameraView is told of Handbrake, while Handbrake itself is told that nobody
    // else has it.
    EXPECT_EQ(m.ButtonOwner("A", ControlAction::CameraView), ControlAction::Handbrake);
    EXPECT_EQ(m.ButtonOwner("A", ControlAction::Handbrake), std::nullopt);
    EXPECT_EQ(m.KeyOwner("D", ControlAction::SteerLeft), ControlAction::SteerRight);
    ASSERT_TRUE(m.RemapButton(ControlAction::Throttle, "A"));
    EXPECT_EQ(m.Binding(ControlAction::Throttle).buttons, std::vector<std::string>{"A"});
    EXPECT_EQ(m.Binding(ControlAction::Throttle).axis, "+RightTrigger");
    EXPECT_TRUE(m.HasKey(ControlAction::Throttle, "W"));
    // Unlike SwapButton, RemapButton gives nothing in return, so Handbrake is left without a
    // button.
    EXPECT_TRUE(m.Binding(ControlAction::Handbrake).buttons.empty());
    // Buttons come first, then the axis, joined by " / " and written as display names:
    // "+RightTrigger" reads as RT and "-LeftX" as Left stick left. An action with neither shows a
    // dash.
    EXPECT_EQ(m.PadText(ControlAction::Throttle), "A / RT");
    EXPECT_EQ(m.PadText(ControlAction::Handbrake), "-");
    EXPECT_EQ(m.PadText(ControlAction::SteerLeft), "D-pad left / Left stick left");
}

class ControlMapSaveTest : public ::testing::Test {
protected:
    Log log;
    MemoryPrefsStore prefs;
    // Capture is on before each test body runs, so an empty log at the end means that nothing was
    // logged.
    void SetUp() override { log.SetCapture(true); }
};

TEST_F(ControlMapSaveTest, ARemappedMappingReadsBackTheSame) {
    ControlMap m = ControlMap::Defaults();
    // Between them the edits change a key, a button and an axis, so a save that lost one of the
    // three kinds would read back different.
    m.Remap(ControlAction::Throttle, "I");
    ActionBinding steer = m.Binding(ControlAction::SteerLeft);
    steer.buttons = {"LeftShoulder"};
    steer.axis = "-RightX";
    m.SetBinding(ControlAction::SteerLeft, steer);
    m.Save(prefs);
    ASSERT_TRUE(prefs.HasKey(ControlMap::PrefsKey));
    EXPECT_EQ(ControlMap::Load(prefs, log), m);
    EXPECT_TRUE(log.Captured().empty());
}

// An absent entry is a normal state and stays silent, whereas text that is present but malformed
// is logged, as UnreadableTextGivesTheDefaults checks.
TEST_F(ControlMapSaveTest, NothingSavedIsTheDefaultsWithoutALogLine) {
    EXPECT_EQ(ControlMap::Load(prefs, log), ControlMap::Defaults());
    EXPECT_TRUE(log.Captured().empty());
}

// A saved mapping broken in places: each broken action falls back alone, the rest is kept, a
// line names each problem, and the saved text is left as it was.
TEST_F(ControlMapSaveTest, BrokenPartsFallBackPerActionAndTheSaveIsLeftAlone) {
    // Both actions must differ from the defaults. Otherwise Brake falling back would look the same
    // as Brake being kept, and Throttle being kept the same as Throttle falling back.
    ControlMap custom = ControlMap::Defaults();
    custom.Remap(ControlAction::Throttle, "I");
    custom.Remap(ControlAction::Brake, "K");
    nlohmann::json doc = nlohmann::json::parse(custom.Serialize());

    struct Case {
        const char* what;
        // Damages the parsed document in place, and is handed a fresh copy for each case.
        std::function<void(nlohmann::json&)> breakIt;
        ControlAction broken;
        const char* logged;
    };
    std::vector<Case> cases{
        {"unknown key",
         [](nlohmann::json& d) {
             // K is a good key next to a bad one, yet it is lost too: the whole of Brake's binding
             // is expected to return to its defaults, not just the unknown entry.
             d["Brake"]["keys"] = {"K", "Hyperspace"};
         },
         ControlAction::Brake, "Brake has an unknown key"},
        {"unknown button", [](nlohmann::json& d) { d["Brake"]["buttons"] = {"Z"}; }, ControlAction::Brake,
         "unknown button"},
        {"unknown axis", [](nlohmann::json& d) { d["Brake"]["axis"] = "LeftTrigger"; }, ControlAction::Brake,
         "unknown axis"},
        {"keys not a list", [](nlohmann::json& d) { d["Brake"]["keys"] = "K"; }, ControlAction::Brake,
         "keys that is not a list"},
        {"entry not an object", [](nlohmann::json& d) { d["Brake"] = 3; }, ControlAction::Brake, "is not an object"},
        {"entry missing", [](nlohmann::json& d) { d.erase("Brake"); }, ControlAction::Brake, "have no Brake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier case could satisfy the Contains check of a
        // later one.
        log.ClearCaptured();
        nlohmann::json broken = doc;
        c.breakIt(broken);
        prefs.SetString(ControlMap::PrefsKey, broken.dump());
        ControlMap m = ControlMap::Load(prefs, log);
        for (ControlAction a : ControlMap::Actions()) {
            const ControlMap& want = a == c.broken ? ControlMap::Defaults() : custom;
            EXPECT_EQ(m.Binding(a), want.Binding(a)) << ControlMap::ActionName(a);
        }
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Captured().empty() ? "no line" : log.Captured().front());
        EXPECT_EQ(prefs.GetString(ControlMap::PrefsKey), broken.dump());
    }
}

TEST_F(ControlMapSaveTest, AnUnknownActionIsLoggedAndTheOthersKept) {
    nlohmann::json doc = nlohmann::json::parse(ControlMap::Defaults().Serialize());
    // The nested braces make an object whose "keys" is a list, the same form a known action has,
    // so the name alone is what is wrong with it.
    doc["Horn"] = {{"keys", {"H"}}};
    prefs.SetString(ControlMap::PrefsKey, doc.dump());
    EXPECT_EQ(ControlMap::Load(prefs, log), ControlMap::Defaults());
    EXPECT_TRUE(log.Contains("unknown action \"Horn\""));
}

// Some of these texts are not JSON at all, such as "{" and "Throttle=W". Others, such as "[1,2]"
// and "\"W\"", parse well but are no object, so a successful parse is not enough for Load.
TEST_F(ControlMapSaveTest, UnreadableTextGivesTheDefaults) {
    for (const char* text : {"", "{", "[1,2]", "\"W\"", "Throttle=W"}) {
        SCOPED_TRACE(text);
        log.ClearCaptured();
        prefs.SetString(ControlMap::PrefsKey, text);
        EXPECT_EQ(ControlMap::Load(prefs, log), ControlMap::Defaults());
        EXPECT_TRUE(log.Contains("not readable"));
        EXPECT_EQ(prefs.GetString(ControlMap::PrefsKey), text);
    }
    // An int under the key (written by something else) reads as unreadable text too.
    prefs.SetInt(ControlMap::PrefsKey, 5);
    // The last pass of the loop left its own "not readable" line, which would make the check below
    // pass whatever Load does.
    log.ClearCaptured();
    EXPECT_EQ(ControlMap::Load(prefs, log), ControlMap::Defaults());
    EXPECT_TRUE(log.Contains("not readable"));
}

}  // namespace
}  // namespace hw
