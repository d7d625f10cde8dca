#include "EngineFixture.h"

namespace hw::test {
namespace {

// The loading bar reads how far an asynchronous load has come while it waits for its frame.
class SceneLoadProgressTest : public EngineFixture {};

TEST_F(SceneLoadProgressTest, ProgressIsReadWhileAnAsyncLoadWaitsAndClearsWhenItLands) {
    WriteFile("other.json", R"({"objects": [{"name": "Fresh"}]})");
    LoadJson(R"({"objects": [{"name": "Current"}]})");
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());

    auto op = engine.scenes().LoadSceneAsync("Other");
    ASSERT_TRUE(engine.scenes().AsyncLoadProgress());
    EXPECT_FLOAT_EQ(*engine.scenes().AsyncLoadProgress(), op->progress);
    EXPECT_LT(*engine.scenes().AsyncLoadProgress(), 1.0f);

    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());
    EXPECT_NE(engine.Find("Fresh"), nullptr);
}

TEST_F(SceneLoadProgressTest, NoProgressForPlainLoadsUnknownScenesOrAFailedLoad) {
    LoadJson(R"({"objects": [{"name": "Current"}]})");
    // A synchronous load shows no bar.
    engine.scenes().LoadScene(0);
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());
    Frames(1);
    // A name that is not in the table never starts.
    auto missing = engine.scenes().LoadSceneAsync("Nowhere");
    EXPECT_TRUE(missing->failed);
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());
    // A broken file: the bar goes away and the current scene stays.
    WriteFile("other.json", R"({"objects": [{"name": "Broken", "components": [{"type": "Nope"}]}]})");
    auto broken = engine.scenes().LoadSceneAsync("Other");
    EXPECT_TRUE(engine.scenes().AsyncLoadProgress());
    Frames(1);
    EXPECT_TRUE(broken->failed);
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());
    EXPECT_NE(engine.Find("Current"), nullptr);
}

TEST_F(SceneLoadProgressTest, ASynchronousLoadReplacingAnAsyncOneTakesTheBarAway) {
    WriteFile("other.json", R"({"objects": [{"name": "Fresh"}]})");
    LoadJson(R"({"objects": [{"name": "Current"}]})");
    engine.scenes().LoadSceneAsync("Other");
    engine.scenes().LoadScene(0);
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());
}

}  // namespace
}  // namespace hw::test
