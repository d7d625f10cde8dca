#include "UiTestSupport.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawBuilder.h"

namespace hw::test {
namespace {

class MissingSpriteTest : public UiFixture {};

// A sprite that scene data names but the assets lack: the scene still loads, the gap is told
// once with the file, the object and the key, and the image draws the loud placeholder rather
// than a blank square.
TEST_F(MissingSpriteTest, IsReportedOnceAndDrawnAsThePlaceholder) {
    auto* known = engine.assets.Add<Texture>("lock_tex");
    known->pattern = "icon-lock";
    auto* lock = engine.assets.Add<Sprite>("ui/lock");
    lock->texture = known;
    const auto objects = nlohmann::json::parse(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Gone", "components": [ { "type": "Image", "sprite": "ui/no-such-picture",
                                            "rect": { "sizeDelta": [100, 100] } } ] },
        { "name": "Here", "components": [ { "type": "Image", "sprite": "ui/lock",
                                            "rect": { "anchoredPosition": [300, 0], "sizeDelta": [100, 100] } } ] } ] } ])");
    SceneLoader loader(engine.types, engine.assets);
    std::vector<std::string> warnings;
    loader.warnings = &warnings;
    auto scene = loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "menu.json");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("menu.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Canvas/Gone"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("ui/no-such-picture"), std::string::npos) << warnings[0];

    SceneObject* holder = engine.CreateObject("Loaded");
    while (!scene->Roots().empty()) holder->AddChild(scene->DetachRoot(scene->Roots().front().get()));
    Image* gone = holder->FindPath("Canvas/Gone")->GetComponent<Image>();
    Image* here = holder->FindPath("Canvas/Here")->GetComponent<Image>();
    EXPECT_EQ(gone->sprite, Sprite::Placeholder());
    EXPECT_EQ(here->sprite, lock);

    UiDrawList list = UiDrawBuilder().Build(engine, {1920, 1080});
    const Texture* drawnGone = nullptr;
    const Texture* drawnHere = nullptr;
    for (const auto& c : list) {
        if (c.kind != UiDrawKind::Picture) continue;
        if (c.widget == gone) drawnGone = c.texture;
        if (c.widget == here) drawnHere = c.texture;
    }
    ASSERT_NE(drawnGone, nullptr) << "the missing picture is drawn, not left blank";
    EXPECT_EQ(drawnGone->pattern, "icon-missing");
    EXPECT_EQ(drawnHere, known);

    // Without anyone to tell, the scene still loads with the placeholder.
    SceneLoader quiet(engine.types, engine.assets);
    EXPECT_NO_THROW(quiet.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "menu.json"));
}

}  // namespace
}  // namespace hw::test
