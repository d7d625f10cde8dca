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
    const float requested = op->progress;
    EXPECT_LT(requested, 1.0f);

    // A scene not built yet: one frame reads and builds it (the bar moves on), the next lands it.
    Frames(1);
    EXPECT_FALSE(op->isDone);
    ASSERT_TRUE(engine.scenes().AsyncLoadProgress());
    EXPECT_GT(*engine.scenes().AsyncLoadProgress(), requested);
    EXPECT_LT(*engine.scenes().AsyncLoadProgress(), 1.0f);
    EXPECT_NE(engine.Find("Current"), nullptr) << "the old scene plays on while the new one is built";
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(engine.scenes().AsyncLoadProgress());
    EXPECT_NE(engine.Find("Fresh"), nullptr);

    // Built before: only the copy is left, and it lands on the next frame.
    engine.scenes().LoadNow(0);
    auto again = engine.scenes().LoadSceneAsync("Other");
    Frames(1);
    EXPECT_TRUE(again->isDone);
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
    Frames(1);  // the build fails on the frame that tries it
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
