/*
 * Brings up one whole level from a JSON scene and checks that the components described there act
 * on terrain, materials, traffic and environment. The fixture adds materials and textures by name
 * first. The test then sets level, preference and truck colour, loads the scene, runs it until
 * time 4 and reads the resulting state.
 */
#include "WorldFixture.h"

#include "frontend/StoreManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/Texture.h"
#include "world/Traffic.h"
#include "world/TyreRotation.h"
#include "world/um_EnvirementManager.h"

namespace hw::test {
namespace {

// A level dressed from scene data: every world component by the names level files use.
class SceneDataTest : public WorldFixture {
protected:
    void SetUp() override {
        for (const char* m : {"river", "truck_body", "sky_snow", "sky_forest", "verge", "road"})
            engine.assets.Add<Material>(m);
        for (const char* t : {"red", "blue", "snow_side", "snow_road", "forest_road", "forest_side"})
            engine.assets.Add<Texture>(t);
    }
};

TEST_F(SceneDataTest, AWinterLevelDressedFromSceneDataComesUpAsTheDataSays) {
    SetLevel(18);
    prefs.SetInt("unlocked", 1);
    StoreManager::truckcolor = 1;
    // The table has a single entry, which is why LoadNow(0) loads DressingLevel.
    engine.scenes().SetTable({{"DressingLevel", "dressing_level.json"}});
    engine.scenes().LoadNow(0);
    RunUntil(4);

    // The braces fill the array with zeros, so the comparison also demands that layers other than
    // 10 and 11 stay at 0.
    std::array<float, Camera::LayerCount> cull{};
    cull[10] = 40;
    cull[11] = 120;
    EXPECT_EQ(Comp<Camera>("MainCamera")->layerCullDistances(), cull);

    AlphaMap ground = Comp<Terrain>("Ground")->terrainData.GetAlphamaps(3, 3, 1, 1);
    EXPECT_FLOAT_EQ(ground.At(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(ground.At(0, 0, 1), 0.6f);
    EXPECT_EQ(LogLines("terain texture changed"), 1);

    // The texture scrolls by -0.25 per second, about -1 after 4 seconds. Computing from Now()
    // keeps the check exact even if the run stops slightly past 4.
    EXPECT_NEAR(Comp<MeshRenderer>("River")->sharedMaterial()->GetTextureOffset("_MainTex").x, -0.25 * Now(), 1e-4);
    EXPECT_EQ(engine.assets.Find<Material>("truck_body")->mainTexture, engine.assets.Find<Texture>("blue"));
    EXPECT_FALSE(Need("Locked")->activeSelf());
    EXPECT_FALSE(Need("Unlock")->activeSelf());

    EXPECT_EQ(Comp<um_EnvirementManager>("Environment")->EnvirementName, um_EName::Forest);
    EXPECT_TRUE(Need("ForestScenery")->activeSelf());
    EXPECT_FALSE(Need("SnowFall")->activeSelf());
    EXPECT_EQ(engine.assets.Find<Material>("road")->mainTexture, engine.assets.Find<Texture>("forest_road"));
    EXPECT_EQ(engine.renderSettings.skybox, engine.assets.Find<Material>("sky_forest"));

    EXPECT_EQ(SpotPoint::levelNo, 18);
    EXPECT_EQ(SpotPoint::moto.Get(), engine.assets.FindTemplate("truck"));
    Vec3 held = Comp<Traffic>("TrafficCar")->initRotation;
    EXPECT_NEAR(held.y, 45, 0.01);
    EXPECT_GT(Comp<TyreRotation>("TrafficCar/Wheel")->speed, 0);
}

}  // namespace
}  // namespace hw::test
