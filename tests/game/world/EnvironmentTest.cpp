/*
 * Checks the parts that dress a level: ground paint by season, scrolling textures, the truck's
 * body texture, camera cull distances, lock marks and the snow or forest look. Each test creates
 * bare objects, fills in the component's fields, and only then runs frames, because the components
 * do their work when the engine first runs them or on each frame after. Results are read from the
 * materials, terrain map, camera or objects they change. Incomplete setups must give one log
 * report however many frames pass.
 */
#include "WorldFixture.h"

#include "frontend/StoreManager.h"

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/Texture.h"
#include "world/AdjustOffset.h"
#include "world/AdjustTerrain.h"
#include "world/DistanceDrawByLayer.h"
#include "world/OffLock.h"
#include "world/SetMaterial.h"
#include "world/um_EnvirementManager.h"

namespace hw::test {
namespace {

class EnvironmentTest : public WorldFixture {
protected:
    // Puts the component on an object of its own. The name matters where a test looks for a
    // report, which reads "Type on Name: ...".
    template <class T>
    T* Add(const std::string& name) {
        return engine.CreateObject(name)->AddComponent<T>();
    }
};

// A 2 x 2 terrain with three ground layers; cell (1, 0) holds (0.3, 0.6, 0.2).
class TerrainTest : public EnvironmentTest {
protected:
    Terrain* terrain = nullptr;
    AdjustTerrain* adjust = nullptr;

    // Tests call this themselves because the level has to be set before the dresser's first frame.
    // An ASSERT that fails in here leaves only this function, not the test that called it.
    void Build(int level) {
        SetLevel(level);
        terrain = Add<Terrain>("Ground");
        terrain->terrainData.alphamapResolution = 2;
        terrain->terrainData.layers.resize(3);
        // Needs the resolution and the layers set first. It gives an empty string on success and
        // leaves each cell fully on layer 0, which Paint then changes for one cell.
        ASSERT_EQ(terrain->terrainData.ResetAlphamaps(), "");
        Paint(1, 0, {0.3f, 0.6f, 0.2f});
        adjust = Add<AdjustTerrain>("TerrainDresser");
        adjust->EnvTerrain = terrain;
    }
    // Writes a patch of one cell. The weights are stored as given and need not add up to 1: the
    // sample cell adds up to 1.1.
    void Paint(int x, int y, std::array<float, 3> w) {
        AlphaMap cell(1, 1, 3);
        for (int l = 0; l < 3; ++l) cell.At(0, 0, l) = w[static_cast<size_t>(l)];
        ASSERT_TRUE(terrain->terrainData.SetAlphamaps(x, y, cell));
    }
    std::array<float, 3> Cell(int x, int y) const {
        AlphaMap m = terrain->terrainData.GetAlphamaps(x, y, 1, 1);
        return {m.At(0, 0, 0), m.At(0, 0, 1), m.At(0, 0, 2)};
    }
};

TEST_F(TerrainTest, TheGroundIsRepaintedForTheSeasonOfTheLevel) {
    struct Case {
        int level;
        std::array<float, 3> painted, untouched;
        bool winterLine;
    };
    // Levels 1 and 15 move layer 1 into layer 0, levels 16 and 30 move layer 0 into layer 1. The
    // target keeps the larger of the two weights, not their sum: from (0.3, 0.6, 0.2) both
    // directions give 0.6, where adding would give 0.9. The emptied layer becomes 0 and layer 2 is
    // left alone.
    const Case cases[] = {
        // Untouched cells start as all layer 0.
        {1, {0.6f, 0, 0.2f}, {1, 0, 0}, false},
        {15, {0.6f, 0, 0.2f}, {1, 0, 0}, false},
        {16, {0, 0.6f, 0.2f}, {0, 1, 0}, true},
        {30, {0, 0.6f, 0.2f}, {0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        log.ClearCaptured();
        Build(c.level);
        Frames(1);
        EXPECT_EQ(Cell(1, 0), c.painted);
        EXPECT_EQ(Cell(0, 1), c.untouched);
        EXPECT_EQ(LogLines("enter in start"), 1);
        EXPECT_EQ(LogLines("terain texture changed"), c.winterLine ? 1 : 0);
        // Both go before the next case, so that a single dresser and a single terrain are in the
        // scene each time.
        engine.Destroy(terrain->gameObject());
        engine.Destroy(adjust->gameObject());
        Frames(1);
    }
}

TEST_F(TerrainTest, TheSpaceKeyMovesLayerZerosPaintIntoLayerOne) {
    Build(3);
    Frames(1);
    // Painted after the season's repaint has run, so the unchanged cell five frames later shows
    // that the repaint happens once and not on every frame.
    Paint(1, 1, {0.3f, 0.6f, 0.2f});
    Frames(5);
    EXPECT_EQ(Cell(1, 1), (std::array<float, 3>{0.3f, 0.6f, 0.2f}));
    engine.input.PressKey("Space");
    Frames(1);
    EXPECT_EQ(Cell(1, 1), (std::array<float, 3>{0, 0.6f, 0.2f}));
    // This cell was (0.6, 0, 0.2) after the level 3 repaint, so the key moves its 0.6 on from
    // layer 0 to layer 1.
    EXPECT_EQ(Cell(1, 0), (std::array<float, 3>{0, 0.6f, 0.2f}));
    EXPECT_EQ(Cell(0, 0), (std::array<float, 3>{0, 1, 0}));
}

TEST_F(TerrainTest, LayersTheMapDoesNotHaveChangeNothing) {
    Build(3);
    TerrainData& data = terrain->terrainData;
    // The map has layers 0 to 2, so each pair holds one index outside it: 3, -1 and 5. The call
    // must refuse before it writes anything.
    for (auto [from, to] : {std::pair{0, 3}, std::pair{-1, 0}, std::pair{5, 1}}) {
        EXPECT_FALSE(AdjustTerrain::UpdateTerrainTexture(data, from, to));
        EXPECT_EQ(Cell(1, 0), (std::array<float, 3>{0.3f, 0.6f, 0.2f}));
    }
    // Moving a layer onto itself keeps its paint.
    EXPECT_TRUE(AdjustTerrain::UpdateTerrainTexture(data, 1, 1));
    // Taking the larger weight and then clearing the source would leave layer 1 at 0 here, so
    // equal layers need a case of their own.
    EXPECT_EQ(Cell(1, 0), (std::array<float, 3>{0.3f, 0.6f, 0.2f}));
}

TEST_F(TerrainTest, ADresserWithoutTerrainIsReportedOnce) {
    SetLevel(20);
    auto* lonely = Add<AdjustTerrain>("TerrainDresser");
    Frames(1);
    // The missing terrain is met twice, by the season repaint on the first frame and again by the
    // key, yet it may be reported only once.
    engine.input.PressKey("Space");
    Frames(1);
    EXPECT_EQ(LogCount("AdjustTerrain on TerrainDresser: EnvTerrain is not set"), 1);
    EXPECT_TRUE(lonely->IsActiveAndEnabled());
}

TEST_F(EnvironmentTest, AScrollingTextureMovesHalfAWidthASecondOnItsOwnMaterial) {
    auto* shared = engine.assets.Add<Material>("river");
    SceneObject* river = engine.CreateObject("River");
    auto* rend = river->AddComponent<MeshRenderer>();
    rend->materials = {shared};
    auto* other = engine.CreateObject("OtherRiver")->AddComponent<MeshRenderer>();
    other->materials = {shared};
    auto* scroll = river->AddComponent<AdjustOffset>();
    EXPECT_FLOAT_EQ(scroll->scrollingSpeed, 0.5f);
    // Ten seconds at 0.5 a second give an offset of -5. The value keeps running and is not wrapped
    // back into 0 to 1.
    RunUntil(10);
    ASSERT_EQ(scroll->rend.Get(), rend);
    Vec2 offset = rend->sharedMaterial()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, -0.5 * Now(), 1e-4);
    EXPECT_NEAR(offset.x, -5.0, 0.01);
    EXPECT_EQ(offset.y, 0);
    // The renderer has to get its own copy before the offset is written; otherwise every object
    // using the shared river material would scroll along.
    EXPECT_TRUE(rend->HasPrivateMaterial());
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vec2{}) << "the shared material stays put";
    EXPECT_EQ(other->sharedMaterial(), shared);
}

TEST_F(EnvironmentTest, ScrollingWithoutARendererIsReportedOnce) {
    Add<AdjustOffset>("Sign");
    Frames(10);
    EXPECT_EQ(LogCount("AdjustOffset on Sign: no MeshRenderer"), 1);
}

TEST_F(EnvironmentTest, TheTruckBodyTakesTheColourChosenInTheStore) {
    auto* body = engine.assets.Add<Material>("truck_body");
    auto* factory = engine.assets.Add<Texture>("factory");
    auto* red = engine.assets.Add<Texture>("red");
    auto* blue = engine.assets.Add<Texture>("blue");
    struct Case {
        int colour;
        Texture* want;
    };
    // A colour without a texture keeps the body as it is.
    const Case cases[] = {{0, red}, {1, blue}, {2, factory}, {-1, factory}};
    for (const Case& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colour));
        // The material outlives each case, so it is put back first; a colour left from the
        // previous case would otherwise pass for a result.
        body->mainTexture = factory;
        // Static, so it is shared by all painters and has to be set before the frame in which the
        // new one reads it.
        StoreManager::truckcolor = c.colour;
        auto* painter = Add<SetMaterial>("Painter" + std::to_string(c.colour));
        painter->bodymaterial = body;
        painter->bodytextures = {red, blue};
        Frames(1);
        EXPECT_EQ(body->mainTexture, c.want);
        EXPECT_EQ(LogCount("no body texture for truck colour " + std::to_string(c.colour)), c.want == factory ? 1 : 0);
    }
}

TEST_F(EnvironmentTest, APainterWithoutMaterialIsReportedOnce) {
    Add<SetMaterial>("Painter");
    Frames(2);
    EXPECT_EQ(LogCount("SetMaterial on Painter: bodymaterial is not set"), 1);
}

TEST_F(EnvironmentTest, FarPropsAndWallsAreCulledOnTheCamera) {
    SceneObject* eye = engine.CreateObject("MainCamera");
    auto* cam = eye->AddComponent<Camera>();
    auto* cull = eye->AddComponent<DistanceDrawByLayer>();
    Frames(1);
    // Starts as all zeros and only entries 10 (props) and 11 (walls) are filled in, so comparing
    // the whole array also shows that no other layer was given a distance.
    std::array<float, Camera::LayerCount> want{};
    want[10] = 50;
    want[11] = 150;
    EXPECT_EQ(cam->layerCullDistances(), want);

    // The quality settings change the distances; the next frame shows them.
    cull->roomPropsDis = 0;
    cull->roomWallDis = 80;
    Frames(1);
    want[10] = 0;
    want[11] = 80;
    EXPECT_EQ(cam->layerCullDistances(), want);

    // A negative distance is refused: the camera keeps the last good values, 0 and 80, and three
    // bad frames make one report.
    cull->roomWallDis = -1;
    Frames(3);
    EXPECT_EQ(cam->layerCullDistances(), want);
    EXPECT_EQ(LogCount("DistanceDrawByLayer on MainCamera: cull distances must be 0 or more"), 1);
}

TEST_F(EnvironmentTest, LockMarksGoOnlyWhenEverythingIsUnlocked) {
    struct Case {
        const char* what;
        bool store;
        int unlocked;
        bool hidden;
    };
    // Only a stored value of exactly 1 hides the marks. A 2, a 0 and a missing key all leave them
    // showing.
    const Case cases[] = {{"unlocked 1", true, 1, true},
                          {"unlocked 2", true, 2, false},
                          {"absent", false, 0, false},
                          {"unlocked 0", true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store keeps its value from one case to the next, so "absent" has to delete the key
        // and not merely skip writing it.
        if (c.store)
            prefs.SetInt("unlocked", c.unlocked);
        else
            prefs.DeleteKey("unlocked");
        SceneObject* locked = engine.CreateObject("Locked");
        SceneObject* unlock = engine.CreateObject("Unlock");
        auto* marks = Add<OffLock>("LockMarks");
        marks->locked = locked;
        marks->unlock = unlock;
        Frames(1);
        // Both objects go or stay together, whatever their names suggest.
        EXPECT_EQ(locked->activeSelf(), !c.hidden);
        EXPECT_EQ(unlock->activeSelf(), !c.hidden);
    }
}

// The snow and forest looks on two shared road materials.
class EnvirementManagerTest : public EnvironmentTest {
protected:
    Material *road = nullptr, *sides = nullptr, *snowSky = nullptr, *forestSky = nullptr;
    Texture *snowRoad = nullptr, *snowSide = nullptr, *forestRoad = nullptr, *forestSide = nullptr;
    SceneObject *snowScenery = nullptr, *snowFall = nullptr, *forestScenery = nullptr;
    um_EnvirementManager* env = nullptr;

    // Runs no frame, so a test can still choose the look or take pieces away before the manager
    // first acts. The look is left at its default, which the first test shows to be snow.
    void SetUp() override {
        road = engine.assets.Add<Material>("road");
        sides = engine.assets.Add<Material>("verge");
        snowSky = engine.assets.Add<Material>("sky_snow");
        forestSky = engine.assets.Add<Material>("sky_forest");
        snowRoad = engine.assets.Add<Texture>("snow_road");
        snowSide = engine.assets.Add<Texture>("snow_side");
        forestRoad = engine.assets.Add<Texture>("forest_road");
        forestSide = engine.assets.Add<Texture>("forest_side");
        snowScenery = engine.CreateObject("SnowScenery");
        snowFall = engine.CreateObject("SnowFall");
        forestScenery = engine.CreateObject("ForestScenery");
        env = Add<um_EnvirementManager>("Environment");
        env->SnowSkyBox = snowSky;
        env->ForestSkyBox = forestSky;
        env->Road = road;
        env->RoadSides = sides;
        // SnowTexture dresses the verge; the carriageway has its own SnowRoadTexture.
        env->SnowTexture = snowSide;
        env->SnowRoadTexture = snowRoad;
        env->ForestRoadTexture = forestRoad;
        env->ForestSideTexture = forestSide;
        env->SnowEnvirementEelemets = snowScenery;
        env->SnowFall = snowFall;
        env->ForestEnvirementElements = forestScenery;
    }

    // Checks the whole look, including that the other look's scenery is off, so a half-finished
    // switch fails. Snowfall is a separate object from the snow scenery and has to follow it.
    void ExpectSnow() {
        EXPECT_EQ(road->mainTexture, snowRoad);
        EXPECT_EQ(road->color, (Color{0.55f, 0.55f, 0.55f, 1}));
        EXPECT_EQ(sides->mainTexture, snowSide);
        EXPECT_TRUE(snowScenery->activeSelf());
        EXPECT_TRUE(snowFall->activeSelf());
        EXPECT_FALSE(forestScenery->activeSelf());
        EXPECT_EQ(engine.renderSettings.skybox, snowSky);
    }
    void ExpectForest() {
        EXPECT_EQ(road->mainTexture, forestRoad);
        EXPECT_EQ(road->color, (Color{0.4f, 0.4f, 0.4f, 1}));
        EXPECT_EQ(sides->mainTexture, forestSide);
        EXPECT_TRUE(forestScenery->activeSelf());
        EXPECT_FALSE(snowScenery->activeSelf());
        EXPECT_FALSE(snowFall->activeSelf());
        EXPECT_EQ(engine.renderSettings.skybox, forestSky);
    }
};

TEST_F(EnvirementManagerTest, TheChosenLookIsAppliedEveryFrame) {
    Frames(1);
    ExpectSnow();
    env->EnvirementName = um_EName::Forest;
    Frames(1);
    ExpectForest();
    // Re-applied: a change made elsewhere is undone in the next frame.
    road->mainTexture = snowRoad;
    // Turned on against the forest look, to show that objects as well as textures are put right on
    // the next frame.
    snowFall->SetActive(true);
    Frames(1);
    ExpectForest();
    env->EnvirementName = um_EName::Snow;
    Frames(1);
    ExpectSnow();
}

TEST_F(EnvirementManagerTest, TheForestLevelOpensOnTheForestLookAndItsSky) {
    env->EnvirementName = um_EName::Forest;
    Frames(1);
    ExpectForest();
    // The sky follows changes of the look, not every frame.
    engine.renderSettings.skybox = snowSky;
    Frames(1);
    // Still the snow sky: the look did not change, so a sky set elsewhere is kept, unlike textures
    // and scenery.
    EXPECT_EQ(engine.renderSettings.skybox, snowSky);
}

TEST_F(EnvirementManagerTest, SwitchingTheComponentOffIsLogged) {
    Frames(1);
    env->SetEnabled(false);
    // Logged by the switch itself, before another frame has run.
    EXPECT_EQ(LogLines("script was removed"), 1);
    // An enabled manager would put the road texture back on the next frame, so a null that
    // survives shows that it no longer runs.
    road->mainTexture = nullptr;
    Frames(1);
    EXPECT_EQ(road->mainTexture, nullptr) << "a disabled manager dresses nothing";
}

TEST_F(EnvirementManagerTest, MissingPiecesAreReportedOnceAndTheRestIsDressed) {
    env->Road = nullptr;
    // Taken away before the first frame, so the manager never sees a full set. Each gap gets its
    // own report, once over five frames, and must not stop the verge and the snow scenery from
    // being dressed.
    env->SnowFall.Reset();
    Frames(5);
    EXPECT_EQ(LogCount("um_EnvirementManager on Environment: Road is not set"), 1);
    EXPECT_EQ(LogCount("um_EnvirementManager on Environment: SnowFall is not set"), 1);
    EXPECT_EQ(sides->mainTexture, snowSide);
    EXPECT_TRUE(snowScenery->activeSelf());
}

}  // namespace
}  // namespace hw::test
