/*
 * Loads a start-up scene written as JSON and drives the popup service in it through ShowPopup
 * calls, button clicks and stepped frames. The helpers build panels and the entries that point at
 * them, the fixture loads both and picks up the service from its static instance, and the tests
 * read back panel state, texts, log lines and sound plays. Time is counted in frames, 60 to the
 * second.
 */
#include "game/widgets/SceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "widgets/GenericPopup.h"

namespace hw::test {
namespace {

using nlohmann::json;

// The ids carry the panel's id as a prefix, so they stay unique across the scene, while the names
// (Heading, Description, Ok) repeat in each panel and must be looked up from that panel. The
// heading starts as "-" so that a test can tell an untouched panel.
json PopupPanel(const std::string& id) {
    return {{"id", id},
            {"name", id},
            {"children",
             {{{"id", id + "Heading"}, {"name", "Heading"}, {"components", {{{"type", "Text"}, {"text", "-"}}}}},
              {{"id", id + "Description"}, {"name", "Description"}, {"components", {{{"type", "Text"}}}}},
              {{"id", id + "Ok"}, {"name", "Ok"}, {"components", {{{"type", "Button"}}}}}}}};
}

// Points at the objects PopupPanel makes, so both must be given the same id: "panelA" leads to
// "@panelAHeading", "@panelAOk" and so on.
json PopupEntry(const std::string& name, const std::string& id) {
    return {{"popupName", name},
            {"panel", "@" + id},
            {"heading", "@" + id + "Heading"},
            {"description", "@" + id + "Description"},
            {"btn_ok", "@" + id + "Ok"},
            {"audio", "pop"}};
}

// The start-up scene: handler buttons, then the popup service with two entries named "complete"
// (the first one wins), one left unnamed ("null") and a decoration on the first, then a root
// that must wake although the service moved out of the scene while it was being created.
json SplashScene() {
    json first = PopupEntry("complete", "panelA");
    first["additionalObjs"] = {"@confetti"};
    json service = {{"id", "popups"},
                    {"name", "GenericPopup"},
                    {"components",
                     {{{"type", "AudioSource"}},
                      {{"type", "GenericPopup"},
                       {"startAudioSource", "@popups"},
                       {"popups", {first, PopupEntry("complete", "panelB"), PopupEntry("null", "panelC")}}}}},
                    {"children",
                     {PopupPanel("panelA"),
                      PopupPanel("panelB"),
                      PopupPanel("panelC"),
                      {{"id", "confetti"}, {"name", "Confetti"}, {"active", false}}}}};
    // The handlers stand before the service in the object list, so their "@popups" refers to an
    // object that is listed later.
    json handlers = {
        {"name", "Handlers"},
        {"children",
         {{{"name", "Hide"},
           {"components",
            {{{"type", "Button"},
              {"onClick",
               {{{"target", "@popups"}, {"component", "GenericPopup"}, {"op", "BtnOkClick"}, {"arg", "@victim"}}}}}}}},
          {{"name", "Remove"},
           {"components",
            {{{"type", "Button"},
              {"onClick",
               {{{"target", "@popups"},
                 {"component", "GenericPopup"},
                 {"op", "OnPoppersDestroy"},
                 {"arg", "@victim"}}}}}}}},
          {{"id", "victim"}, {"name", "Victim"}}}}};
    return {{"scene", "Splash"}, {"objects", {handlers, service, {{"name", "AfterService"}}}}};
}

// Gives each test a freshly loaded splash scene and the service that came out of it.
class GenericPopupTest : public SceneFixture {
protected:
    GenericPopup* popup = nullptr;

    void SetUp() override {
        SceneFixture::SetUp();
        // Added before the scene loads, because the popup entries name this clip.
        engine.assets.Add<AudioClip>("pop");
        LoadScene(SplashScene());
        popup = GenericPopup::instance.Get();
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The instance is static and would otherwise carry over from one test into the next.
        GenericPopup::instance.Reset();
    }

    SceneObject* Panel(const char* id) { return engine.Find(std::string("GenericPopup/") + id); }
    // Starts from the service's own object, so it also reaches a panel that is hidden, and still
    // works once the service has left its scene.
    SceneObject* PanelAnyState(const char* id) { return popup->gameObject()->FindChild(id); }
    std::string TextOf(const char* id, const char* label) {
        return PanelAnyState(id)->FindChild(label)->GetComponent<Text>()->text;
    }
    // Runs one frame after the click so that its effects, such as a removal, are in place when the
    // test goes on. A failed ASSERT here leaves only this helper, not the calling test.
    void Click(SceneObject* o) {
        ASSERT_NE(o, nullptr);
        o->GetComponent<Button>()->Click();
        Frames(1);
    }
};

TEST_F(GenericPopupTest, AllPanelsStartHiddenAndTheServiceOutlivesTheScene) {
    for (const char* id : {"panelA", "panelB", "panelC"}) EXPECT_FALSE(PanelAnyState(id)->activeSelf()) << id;
    EXPECT_EQ(popup->gameObject()->scene(), &engine.scenes().Persistent());

    // An empty second scene takes over from the splash scene. The same service must still be
    // there, with its panel references intact enough to show a popup.
    LoadScene({{"scene", "MainMenu"}, {"objects", json::array()}}, 1);
    ASSERT_EQ(GenericPopup::instance.Get(), popup);
    EXPECT_TRUE(popup->ShowPopup("complete", "CONGRATULATIONS", "Pack Purchased Successfully", false));
    EXPECT_TRUE(PanelAnyState("panelA")->activeInHierarchy());
}

// AfterService is listed directly behind the service. A loader that walks the roots by index would
// step over it when the service leaves the list, and it would never wake.
TEST_F(GenericPopupTest, MovingOutOfTheSceneWhileItLoadsSkipsNoOtherObject) {
    SceneObject* after = engine.scenes().ActiveScene()->Roots().back().get();
    ASSERT_EQ(after->name, "AfterService");
    EXPECT_TRUE(after->activeInHierarchy());
}

TEST_F(GenericPopupTest, LooksUpTheFirstPopupOfThatExactName) {
    struct Case {
        const char* name;
        bool shown;
        const char* panel;
    } cases[] = {
        {"complete", true, "panelA"},                            // panelB has the same name but comes second
        {"Complete", false, nullptr}, {"null", false, nullptr},  // the unnamed entry is never shown
        {"", false, nullptr},         {"missing", false, nullptr},
    };
    for (const Case& k : cases) {
        // Without this, a "not available" line from an earlier case could satisfy or spoil the
        // check for this one.
        log.ClearCaptured();
        EXPECT_EQ(popup->ShowPopup(k.name, "H", "D", false), k.shown) << k.name;
        for (const char* id : {"panelA", "panelB", "panelC"})
            EXPECT_EQ(PanelAnyState(id)->activeSelf(), k.panel && std::string(k.panel) == id) << k.name << " " << id;
        EXPECT_EQ(log.Contains(std::string("popup ") + k.name + " not available."), !k.shown) << k.name;
        // Nothing else closes panelA here, and the next case expects it hidden.
        PanelAnyState("panelA")->SetActive(false);
    }
}

TEST_F(GenericPopupTest, ShowsTheTextsAndAShowingAgainOnlyReplacesThem) {
    ASSERT_TRUE(popup->ShowPopup("complete", "ERROR", "Ad Not Available", false));
    EXPECT_EQ(TextOf("panelA", "Heading"), "ERROR");
    EXPECT_EQ(TextOf("panelA", "Description"), "Ad Not Available");
    ASSERT_TRUE(popup->ShowPopup("complete", "Congratulations", "200 cash has been added", false));
    EXPECT_EQ(TextOf("panelA", "Heading"), "Congratulations");
    EXPECT_EQ(TextOf("panelA", "Description"), "200 cash has been added");
    EXPECT_TRUE(Panel("panelA"));
    // The second entry named "complete" keeps its placeholder, so the texts went to the first one
    // alone.
    EXPECT_EQ(TextOf("panelB", "Heading"), "-");
}

TEST_F(GenericPopupTest, ClosesOnOkAtOnceOrByItselfAfterThreeSeconds) {
    ASSERT_TRUE(popup->ShowPopup("complete", "H", "D", false));
    Click(Panel("panelA")->FindChild("Ok"));
    EXPECT_FALSE(PanelAnyState("panelA")->activeSelf());

    // Left open: stays until OK.
    ASSERT_TRUE(popup->ShowPopup("complete", "H", "D", false));
    // Ten seconds, well past the three after which a self-closing popup would be gone.
    Frames(10 * 60);
    EXPECT_TRUE(PanelAnyState("panelA")->activeSelf());
    PanelAnyState("panelA")->SetActive(false);

    // Self-closing: still open just before 3 s, gone just after.
    ASSERT_TRUE(popup->ShowPopup("complete", "H", "D", true));
    // 174 frames are 2.9 s; the 12 that follow bring it to 186, or 3.1 s, so the closing time is
    // pinned from both sides.
    Frames(3 * 60 - 6);
    EXPECT_TRUE(PanelAnyState("panelA")->activeSelf());
    Frames(12);
    EXPECT_FALSE(PanelAnyState("panelA")->activeSelf());
}

TEST_F(GenericPopupTest, TheDecorationShowsOnlyTheFirstTimeAndIsGoneASecondLater) {
    SceneObject* confetti = PanelAnyState("Confetti");
    ASSERT_NE(confetti, nullptr);
    // The Ref turns false once the object is destroyed, which the raw pointer cannot tell.
    Ref<SceneObject> decoration(confetti);
    ASSERT_TRUE(popup->ShowPopup("complete", "H", "D", false));
    EXPECT_TRUE(decoration->activeSelf());
    // 54 frames are 0.9 s and the next 12 make 1.1 s, either side of the one-second life.
    Frames(54);
    EXPECT_TRUE(decoration);
    Frames(12);
    EXPECT_FALSE(decoration);

    Click(Panel("panelA")->FindChild("Ok"));
    EXPECT_TRUE(popup->ShowPopup("complete", "H", "D", false));  // shows without it
    EXPECT_EQ(PanelAnyState("Confetti"), nullptr);
}

TEST_F(GenericPopupTest, PlaysItsSoundOnlyWhenSoundIsOn) {
    auto* source = popup->GetComponent<AudioSource>();
    struct Case {
        const char* what;
        int sound;  // -1: never written
        int plays;
    } cases[] = {{"never written", -1, 0}, {"off", 0, 0}, {"on", 1, 1}, {"unexpected value", 2, 0}};
    // Only the value 1 plays the sound. The panel is left open between cases, so this also shows
    // that showing an open popup again still plays it.
    for (const Case& k : cases) {
        // Clears the value of the case before and is itself the "never written" case.
        prefs.DeleteKey("Sound");
        if (k.sound >= 0) prefs.SetInt("Sound", k.sound);
        source->playCount = 0;
        source->lastOneShot = nullptr;
        ASSERT_TRUE(popup->ShowPopup("complete", "H", "D", false));
        EXPECT_EQ(source->playCount, k.plays) << k.what;
        EXPECT_EQ(source->lastOneShot != nullptr, k.plays > 0) << k.what;
        if (k.plays) {
            EXPECT_EQ(source->lastOneShot, engine.assets.Find<AudioClip>("pop"));
        }
    }
}

TEST_F(GenericPopupTest, HandlersHideOrRemoveTheObjectTheyAreGiven) {
    // Hiding leaves this Ref valid and removing empties it, which is how the two handlers are told
    // apart.
    Ref<SceneObject> victim(engine.Find("Handlers/Victim"));
    Click(engine.Find("Handlers/Hide"));
    ASSERT_TRUE(victim);
    EXPECT_FALSE(victim->activeSelf());
    victim->SetActive(true);
    Click(engine.Find("Handlers/Remove"));
    EXPECT_FALSE(victim);
}

TEST_F(GenericPopupTest, AnEntryWithoutAPanelIsReportedNotShown) {
    GenericPopup::Popup broken;
    broken.popupName = "broken";
    // Added straight to the list because the scene's own entries have their panels set.
    popup->popups.push_back(broken);
    EXPECT_FALSE(popup->ShowPopup("broken", "H", "D", true));
    EXPECT_TRUE(log.Contains("popup broken has no panel"));
    // Self-closing was asked for, so run past the three seconds: a close that was still pending
    // for the missing panel would come due here.
    Frames(4 * 60);
}

}  // namespace
}  // namespace hw::test
