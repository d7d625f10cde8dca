/*
 * Loads the GenericPopup and RateUsPopup templates from the source assets through SceneLoader and
 * works them as a player would, so a broken path, button binding or clip name in their JSON fails
 * here. SetUp registers the declared sounds, loads both templates and places each popup in a scene
 * of its own. The tests then take the popups from their static instance pointers, make them show,
 * and press buttons by object path. A popup has to be showing before a click, because the path
 * lookup does not find a hidden panel.
 */
#include <fstream>

#include "game/widgets/SceneFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "widgets/GenericPopup.h"
#include "widgets/RateUS_Popup.h"

namespace hw::test {
namespace {

using nlohmann::json;

// The popups as the game ships them, placed in a scene the way scene data places templates.
class PopupTemplatesTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The sounds the game declares, so a template can only name a clip that exists.
        std::ifstream declared(std::string(HAULWAY_SOURCE_ASSETS) + "/assets.json");
        const json assets = json::parse(declared);
        // An entry that leaves out the music flag is registered as an effect.
        for (const auto& [name, sound] : assets.at("sounds").items())
            engine.assets.Add<AudioClip>(name)->music = sound.value("music", false);
        SceneLoader loader(engine.types, engine.assets);
        for (const char* name : {"GenericPopup", "RateUsPopup"})
            engine.assets.AddTemplate(
                name, loader.LoadTemplate(std::string(HAULWAY_SOURCE_ASSETS) + "/templates/" + name + ".json"));
        // Each from its own scene: both survive the change to the next one.
        LoadScene({{"scene", "Splash"}, {"objects", {{{"template", "GenericPopup"}}}}}, 0);
        LoadScene({{"scene", "GamePlay"}, {"objects", {{{"template", "RateUsPopup"}}}}}, 2);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The instance pointers are static and would carry over into the next test, so they are
        // cleared once the engine is down.
        GenericPopup::instance.Reset();
        RateUS_Popup::instance.Reset();
    }
    void Click(const std::string& path) {
        SceneObject* o = engine.Find(path);
        // A failed assertion leaves only this helper, not the calling test; it keeps a missing
        // path from being dereferenced.
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->Click();
        Frames(1);
    }
};

TEST_F(PopupTemplatesTest, TheMessageBoxShowsCompleteAndClosesOnOk) {
    GenericPopup* popup = GenericPopup::instance.Get();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->ShowPopup("complete", "CONGRATULATIONS", "Free Cash Rewarded Successfully", false));
    // Kept as a pointer because the last check needs the panel after OK has hidden it.
    SceneObject* panel = engine.Find("GenericPopup/CompletePopup");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(engine.Find("GenericPopup/CompletePopup/Box/Heading")->GetComponent<Text>()->text, "CONGRATULATIONS");
    EXPECT_EQ(engine.Find("GenericPopup/CompletePopup/Box/Description")->GetComponent<Text>()->text,
              "Free Cash Rewarded Successfully");
    EXPECT_NE(engine.Find("GenericPopup/CompletePopup/Box/Shine"), nullptr);
    Click("GenericPopup/CompletePopup/Box/Ok");
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopupTemplatesTest, TheMessageBoxChimesWhenItShowsWithPopupSoundOn) {
    GenericPopup* popup = GenericPopup::instance.Get();
    ASSERT_NE(popup, nullptr);
    auto* source = popup->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(popup->startAudioSource.Get(), source);
    // Must be set before the popup shows: the chime is expected from that one call, with no frame
    // run in between.
    prefs.SetInt("Sound", 1);
    ASSERT_TRUE(popup->ShowPopup("complete", "CONGRATULATIONS", "Free Cash Rewarded Successfully", false));
    AudioClip* chime = source->lastOneShot;
    ASSERT_NE(chime, nullptr) << "the popup shows without a sound";
    EXPECT_EQ(chime->name, "popup_chime");
    EXPECT_FALSE(chime->music) << "a chime plays at the effects volume";
}

TEST_F(PopupTemplatesTest, TheRatePromptAsksAndItsButtonsWork) {
    RateUS_Popup* rate = RateUS_Popup::instance.Get();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->stars.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rate->CheckRateUS());
    ASSERT_TRUE(rate->CheckRateUS());
    // 130 frames at 60 per second are about 2.17 s, enough for the Later button that appears two
    // seconds after the prompt.
    Frames(130);
    Click("RateUsPopup/RatePanel/Box/Later");
    EXPECT_EQ(engine.Find("RateUsPopup/RatePanel"), nullptr);
    // Later stores no rating and the count starts over, so the prompt takes four checks again.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rate->CheckRateUS());
    ASSERT_TRUE(rate->CheckRateUS());
    Click("RateUsPopup/RatePanel/Box/Star5");
    EXPECT_EQ(prefs.GetInt("isRated", 0), 1);
    EXPECT_EQ(engine.Find("RateUsPopup/RatePanel"), nullptr);
}

}  // namespace
}  // namespace hw::test
