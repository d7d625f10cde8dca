/*
 * Tests materials, cameras, shadow quality, terrain weight maps, enum fields and particle playback
 * on components living in a running engine. The tests create objects in the fixture's engine,
 * change them directly, through reflected fields or through JSON scene data, and read back the
 * component state or the load error. The cull-table test runs once for each named table. Only the
 * particle test advances frames; the others see their effects at once.
 */
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Terrain.h"
#include "support/TestEngineFixture.h"

namespace hw::test {
namespace {

class RenderTest : public TestEngineFixture<> {};

TEST_F(RenderTest, PrivateMaterialLeavesTheSharedOneAlone) {
    auto* tex = engine.assets.Add<Texture>("road/asphalt");
    auto* road = engine.assets.Add<Material>("Road");
    road->mainTexture = tex;
    SceneObject* a = engine.CreateObject("RoadA");
    SceneObject* b = engine.CreateObject("RoadB");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->materials = {road};
    rb->materials = {road};

    // The first call makes the copy and puts it in the renderer's slot, so from here on ra's
    // sharedMaterial() gives the copy as well, while rb still points at road.
    Material* own = ra->GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, road);
    EXPECT_EQ(own->name, "Road (Instance)");
    EXPECT_EQ(own->mainTexture, tex) << "the copy starts as the shared material was";
    EXPECT_EQ(ra->GetMaterial(), own) << "asked again, the same private copy";
    EXPECT_TRUE(own->SetTextureOffset("_MainTex", {-5, 0}));
    // The return value tells whether the material took the offset for that property name; _BumpMap
    // is not accepted here.
    EXPECT_FALSE(own->SetTextureOffset("_BumpMap", {1, 1}));
    EXPECT_EQ(road->mainTextureOffset, (Vec2{0, 0}));
    EXPECT_EQ(rb->sharedMaterial(), road);

    // The shared road material retextures every road but the one with its own copy.
    auto* snow = engine.assets.Add<Texture>("road/snow");
    road->mainTexture = snow;
    EXPECT_EQ(rb->sharedMaterial()->mainTexture, snow);
    // The copy took its texture pointer when it was made and does not look at road again, so it
    // still has the asphalt.
    EXPECT_EQ(ra->sharedMaterial()->mainTexture, tex);

    // A copy of the object gets a private material of its own, not the original's.
    SceneObject* c = engine.Instantiate(*a);
    auto* rc = c->GetComponent<MeshRenderer>();
    ASSERT_TRUE(rc->HasPrivateMaterial());
    EXPECT_NE(rc->sharedMaterial(), own);
    EXPECT_EQ(rc->sharedMaterial()->mainTextureOffset, (Vec2{-5, 0}));
    // Painting the clone's material red shows that the two renderers do not share one object: own
    // keeps its white.
    rc->GetMaterial()->color = {1, 0, 0, 1};
    EXPECT_EQ(own->color, (Color{1, 1, 1, 1}));

    // With no materials, or a slot past the end of the list, there is nothing to copy and the
    // result is null, so callers have to check for it.
    auto* empty = engine.CreateObject("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(empty->GetMaterial(), nullptr);
    EXPECT_EQ(ra->GetMaterial(3), nullptr);
}

TEST_F(RenderTest, ScriptsReadMaterialFieldsThroughTheirRecords) {
    auto* tex = engine.assets.Add<Texture>("sky/dusk");
    auto* sky = engine.assets.Add<Material>("SkyDusk");
    sky->mainTexture = tex;
    auto* r = engine.CreateObject("Sky")->AddComponent<MeshRenderer>();
    r->materials = {sky};

    // What a script walk "Sky.MeshRenderer.materials.0.mainTexture" does.
    const TypeInfo* rendererType = r->ReflectedType();
    ASSERT_NE(rendererType, nullptr);
    // The getter hands the materials over as a shared list of Values, each holding a const Asset
    // pointer, so the concrete type has to be found again from the object itself.
    Value list = rendererType->FindField("materials")->get(r);
    ASSERT_TRUE(list.Is<std::shared_ptr<Value::List>>());
    const Asset* first = list.As<std::shared_ptr<Value::List>>()->at(0).As<const Asset*>();
    EXPECT_EQ(list.ToString(), "[sky/dusk]") << "a material reads as its texture";
    // typeid of the dereferenced pointer gives the object's dynamic type, so the record found is
    // the one for Material and not for Asset.
    const TypeInfo* materialType = engine.types.Find(typeid(*first));
    ASSERT_NE(materialType, nullptr);
    // The getter takes an untyped pointer and needs the address of the whole object. dynamic_cast
    // to void gives that even if the Asset part does not lie at its start; the const_cast is there
    // for the parameter type, as nothing is written.
    Value texture = materialType->FindField("mainTexture")->get(const_cast<void*>(dynamic_cast<const void*>(first)));
    EXPECT_EQ(texture.ToString(), "sky/dusk");
    EXPECT_EQ(materialType->FindField("name")->get(const_cast<void*>(dynamic_cast<const void*>(first))).ToString(),
              "SkyDusk");
}

// One table to offer the camera and whether it should be taken. The name also becomes part of the
// test's name, so it has to be unique and free of spaces and punctuation.
struct CullCase {
    const char* name;
    std::vector<float> table;
    bool accepted;
};
// gtest finds this through the argument's namespace, so it has to stay beside CullCase; without it
// a failing case is printed as raw bytes.
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class CameraCullTest : public RenderTest, public ::testing::WithParamInterface<CullCase> {};

std::vector<float> Table(float layer10, float layer11) {
    std::vector<float> t(32, 0);
    t[10] = layer10;
    t[11] = layer11;
    return t;
}

TEST_P(CameraCullTest, TableIsTakenWholeOrNotAtAll) {
    auto* cam = engine.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->farClipPlane = 250;
    // A good table goes in first so that a refusal can be told from a reset: layer 10 must still
    // read 50 after a refused table, and 20 after the accepted one.
    ASSERT_TRUE(cam->SetLayerCullDistances(Table(50, 150)));
    EXPECT_EQ(cam->SetLayerCullDistances(GetParam().table), GetParam().accepted);
    float expect10 = GetParam().accepted ? GetParam().table[10] : 50;
    EXPECT_FLOAT_EQ(cam->layerCullDistances()[10], expect10);
    if (!GetParam().accepted) EXPECT_TRUE(log.Contains("cull distances refused"));
}

// 31 and 33 entries lie on either side of the 32 required. NaN has its own case because
// comparisons such as NaN < 0 are false, so a check for negative values alone would let it in.
INSTANTIATE_TEST_SUITE_P(Cases, CameraCullTest,
                         ::testing::Values(CullCase{"Whole", Table(20, 30), true},
                                           CullCase{"TooShort", std::vector<float>(31, 0), false},
                                           CullCase{"TooLong", std::vector<float>(33, 0), false},
                                           CullCase{"Negative", Table(-1, 0), false},
                                           CullCase{"NotANumber", Table(std::nanf(""), 0), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, CullDistancesAndTheFarPlane) {
    SceneObject* o = engine.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    auto* cam = o->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(engine), cam);
    cam->farClipPlane = 100;
    cam->SetLayerCullDistances(Table(50, 150));
    // Draws takes a layer and a distance, and the nearer of the layer's cull distance and the far
    // plane decides. With the far plane at 100, layer 10 ends at 50 and layer 11, though set to
    // 150, at 100.
    EXPECT_TRUE(cam->Draws(10, 49));
    EXPECT_FALSE(cam->Draws(10, 51)) << "props go at their own distance";
    EXPECT_TRUE(cam->Draws(0, 99)) << "0 means the far plane";
    EXPECT_FALSE(cam->Draws(11, 120)) << "a cull distance beyond the far plane stops at it";
    // Layers run from 0 to 31, so 32 is not drawn however near it is.
    EXPECT_FALSE(cam->Draws(32, 1));
    // The mask has one bit for each layer. Clearing bit 10 hides that layer even at distance 1,
    // well inside its cull distance of 50.
    cam->cullingMask = ~(1 << 10);
    EXPECT_FALSE(cam->Draws(10, 1));
    // Main passes over a disabled camera, and with no other in the scene it gives null.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST_F(RenderTest, QualityLevelsClampAndLimitShadows) {
    RenderSettings& rs = engine.renderSettings;
    auto* sun = engine.CreateObject("Sun")->AddComponent<Light>();
    sun->shadows = LightShadows::Soft;
    struct Row {
        int asked, level;
        LightShadows drawn;
    };
    // Levels are clamped to 0 to 5, so 9 becomes 5 and -2 becomes 0. The level then caps a light
    // that asks for soft shadows: none at 0, hard at 3, soft at 4 and 5.
    for (Row r : {Row{4, 4, LightShadows::Soft}, Row{3, 3, LightShadows::Hard}, Row{0, 0, LightShadows::None},
                  Row{9, 5, LightShadows::Soft}, Row{-2, 0, LightShadows::None}}) {
        unsigned rev = rs.qualityRevision;
        EXPECT_EQ(rs.SetQualityLevel(r.asked), r.level) << r.asked;
        // The revision goes up by one for a clamped request too.
        EXPECT_EQ(rs.qualityRevision, rev + 1);
        // The light is set to Soft once, before the loop. That it gets Soft again at level 5,
        // after None at level 0, shows that the cap does not overwrite the light's own field.
        EXPECT_EQ(sun->EffectiveShadows(rs), r.drawn) << r.asked;
    }
    rs.SetQualityLevel(2);
    EXPECT_EQ(rs.quality().name, "Medium");
    rs.qualityLevel = 40;  // written directly: read as the nearest level
    EXPECT_EQ(rs.quality().name, "Ultra");
    EXPECT_LT(rs.qualityLevels[0].shadowDistance, rs.qualityLevels[5].shadowDistance);
}

TEST_F(RenderTest, TerrainAlphaMapRoundTrip) {
    TerrainData& data = engine.CreateObject("EnvTerrain")->AddComponent<Terrain>()->terrainData;
    data.alphamapResolution = 4;
    ASSERT_EQ(data.ResetAlphamaps(), "");
    ASSERT_EQ(data.alphamapLayers(), 2);
    AlphaMap all = data.GetAlphamaps(0, 0, data.alphamapWidth(), data.alphamapHeight());
    ASSERT_EQ(all.width(), 4);
    EXPECT_FLOAT_EQ(all.At(3, 3, 0), 1) << "a new terrain is all layer 0";
    EXPECT_FLOAT_EQ(all.At(3, 3, 1), 0);

    // The winter repaint of one cell: (0.3, 0.6) becomes (0, 0.6).
    all.At(1, 2, 0) = 0.3f;
    all.At(1, 2, 1) = 0.6f;
    // The two weights add up to 0.9 and are read back as written; they are not scaled to a sum of
    // 1.
    ASSERT_TRUE(data.SetAlphamaps(0, 0, all));
    // The arguments are the corner and then the size in cells, and the block counts from its own
    // corner: its (0, 0) is the map's (1, 2) and its (1, 0) is the map's (2, 2), which goes back
    // unchanged.
    AlphaMap block = data.GetAlphamaps(1, 2, 2, 1);
    ASSERT_EQ(block.width(), 2);
    EXPECT_FLOAT_EQ(block.At(0, 0, 0), 0.3f);
    // Layer 1 has to take the larger weight, max(0.3, 0.6) = 0.6, before layer 0 is cleared; in
    // the other order a larger layer 0 weight would be lost.
    block.At(0, 0, 1) = std::max(block.At(0, 0, 0), block.At(0, 0, 1));
    block.At(0, 0, 0) = 0;
    ASSERT_TRUE(data.SetAlphamaps(1, 2, block));
    AlphaMap after = data.GetAlphamaps(0, 0, 4, 4);
    EXPECT_FLOAT_EQ(after.At(1, 2, 0), 0);
    EXPECT_FLOAT_EQ(after.At(1, 2, 1), 0.6f);
    EXPECT_FLOAT_EQ(after.At(2, 2, 0), 1) << "cells outside the block stay";

    // Blocks that do not fit change nothing.
    EXPECT_TRUE(data.GetAlphamaps(3, 3, 2, 1).empty());
    EXPECT_TRUE(data.GetAlphamaps(-1, 0, 1, 1).empty());
    // Two cells starting at column 3 would need a column 4, which a map 4 cells wide does not
    // have.
    EXPECT_FALSE(data.SetAlphamaps(3, 0, AlphaMap(2, 1, 2, 0.5f)));
    EXPECT_FALSE(data.SetAlphamaps(0, 0, AlphaMap(1, 1, 3, 0.5f))) << "wrong layer count";
    EXPECT_FALSE(data.SetAlphamaps(0, 0, AlphaMap()));
    // Comparing the whole map shows that a refused block does not leave behind even the cells that
    // would have fitted.
    EXPECT_EQ(data.GetAlphamaps(0, 0, 4, 4).data(), after.data());
}

TEST_F(RenderTest, TerrainFromSceneDataIsChecked) {
    engine.assets.Add<Texture>("ground/grass");
    engine.assets.Add<Texture>("ground/snow");
    SceneObject* root = LoadObjects(nlohmann::json::parse(R"([
        { "name": "EnvTerrain", "components": [ { "type": "Terrain", "terrainData": {
            "alphamapResolution": 2, "fill": [0.3, 0.6],
            "layers": [ { "diffuseTexture": "ground/grass" }, { "diffuseTexture": "ground/snow", "tileSize": [5, 5] } ] } } ] } ])"));
    const TerrainData& d = root->FindPath("EnvTerrain")->GetComponent<Terrain>()->terrainData;
    EXPECT_EQ(d.alphamapWidth(), 2);
    EXPECT_EQ(d.layers[1].diffuseTexture->name, "ground/snow");
    // fill holds one weight for each layer, spread over the cells, so the last cell of the 2 x 2
    // map reads 0.6 for layer 1.
    EXPECT_FLOAT_EQ(d.GetAlphamaps(1, 1, 1, 1).At(0, 0, 1), 0.6f);

    struct Bad {
        const char* terrainData;
        const char* message;
    };
    // A map of 2 x 2 cells with 2 layers needs 8 weights, and 3 are given. The fill case names no
    // layers, so its single weight is measured against the two a new terrain has.
    for (Bad b : {Bad{R"({"alphamapResolution": 0})", "alphamapResolution is 1 to"},
                  Bad{R"({"fill": [1]})", "fill has 1 weights for 2 layers"},
                  Bad{R"({"alphamapResolution": 2, "weights": [1, 0, 1]})", "the map needs 8"},
                  Bad{R"({"layers": []})", "at least one layer"}, Bad{R"({"alphamapWidth": 3})", "read-only"}}) {
        nlohmann::json component = {{"type", "Terrain"}, {"terrainData", nlohmann::json::parse(b.terrainData)}};
        nlohmann::json object = {{"name", "T"}, {"components", nlohmann::json::array({component})}};
        std::string err = SceneError(nlohmann::json::array({object}));
        // The message has to name the field as well as the reason.
        EXPECT_NE(err.find("Terrain.terrainData"), std::string::npos) << err;
        EXPECT_NE(err.find(b.message), std::string::npos) << err;
    }
}

TEST_F(RenderTest, EnumFieldsRefuseValuesTheyDoNotHave) {
    struct Row {
        const char* type;
        const char* field;
        int value;
        bool loads;
    };
    // The accepted rows sit right at the upper limit: shadows takes 2 but not 3, and alignment
    // takes 8 but not 9. The -1 row tries the lower end.
    for (Row r :
         {Row{"Light", "shadows", 2, true}, Row{"Light", "shadows", 3, false}, Row{"Light", "lightType", -1, false},
          Row{"Camera", "clearFlags", 4, false}, Row{"Text", "alignment", 8, true}, Row{"Text", "alignment", 9, false},
          Row{"Button", "transition", 3, false}, Row{"Animator", "updateMode", 2, false}}) {
        nlohmann::json component = {{"type", r.type}, {r.field, r.value}};
        nlohmann::json object = {{"name", "O"}, {"components", nlohmann::json::array({component})}};
        std::string err = SceneError(nlohmann::json::array({object}));
        if (r.loads) {
            EXPECT_EQ(err, "") << r.type << "." << r.field << " = " << r.value;
        } else {
            EXPECT_NE(err.find(std::string(r.type) + "." + r.field + ": expected an integer from"), std::string::npos)
                << r.type << "." << r.field << " = " << r.value << ": " << err;
        }
    }
    auto* light = engine.CreateObject("Sun")->AddComponent<Light>();
    EXPECT_FALSE(light->ReflectedType()->FindField("shadows")->set(light, Value(5))) << "scripts are held to it too";
    // Scripts pass enum values as plain integers, and 1 is Hard.
    EXPECT_TRUE(light->ReflectedType()->FindField("shadows")->set(light, Value(1)));
    EXPECT_EQ(light->shadows, LightShadows::Hard);
}

TEST_F(RenderTest, ParticleSystemFollowsItsObject) {
    SceneObject* snow = engine.CreateObject("SnowFall");
    auto* ps = snow->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "plays when its object comes to life";
    Frames(6);
    EXPECT_GT(ps->time(), 0);
    // Turning emission off does not stop the system: it goes on playing and merely reports that it
    // is not emitting.
    ps->emissionEnabled = false;
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    snow->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0);
    // This has to be cleared before the object is switched on again, or the system would start by
    // itself as it did at first.
    ps->playOnAwake = false;
    snow->SetActive(true);
    EXPECT_FALSE(ps->isPlaying());

    ps->looping = false;
    // The check below holds only while six frames add up to at least this many seconds.
    ps->duration = 0.05f;
    ps->Play();
    Frames(6);
    EXPECT_FALSE(ps->isPlaying()) << "a system that does not loop ends after its duration";
}

}  // namespace
}  // namespace hw::test
