/*
 * Loads scenes that name a mesh, material or texture the asset store lacks, and checks both what
 * is told and what ends up in the field. The fixture registers a few assets that do exist, so
 * every scene here can mix good names with an unknown one. The first test drives a SceneLoader by
 * hand and reads the warnings it collects in a vector. The second goes through the engine's scene
 * table and reads the captured log, so it needs a real scene file in a temporary folder.
 */
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/Texture.h"

namespace hw::test {
namespace {

class MissingAssetTest : public UiFixture {
protected:
    MissingAssetTest() {
        auto* grass = engine.assets.Add<Texture>("ground/grass");
        grass->pattern = "grass";
        auto* paint = engine.assets.Add<Material>("truck/paint");
        paint->mainTexture = grass;
        engine.assets.Add<Mesh>("truck/cube")->primitive = PrimitiveKind::Cube;
        // The primitive kind is set before Generate runs. Find gives back the mesh added just
        // above, so the name must match exactly.
        engine.assets.Find<Mesh>("truck/cube")->Generate();
    }
};

// A texture, material or mesh that scene data names but the assets lack: the scene still
// loads, the gap is told once with the file, the object and the key, and the field holds the
// kind's loud stand-in while the names that exist keep their own assets.
TEST_F(MissingAssetTest, IsToldWithWhereItIsAndStoodInFor) {
    struct Case {
        const char* what;
        const char* component;  // on the object Yard/Shed
        const char* key;        // what the message names
        const char* name;
        std::function<void(SceneObject&)> check;
    };
    // Each row breaks a single name and keeps the rest valid. That is why one warning is the right
    // count, and why check can also show that the good names resolved to their own assets.
    const std::vector<Case> cases = {
        {"mesh", R"({ "type": "MeshRenderer", "mesh": "props/silo", "materials": ["truck/paint"] })",
         "MeshRenderer.mesh", "props/silo",
         [](SceneObject& o) {
             auto* mr = o.GetComponent<MeshRenderer>();
             EXPECT_EQ(mr->mesh, Mesh::Placeholder());
             EXPECT_GT(mr->mesh->triangleCount(), 0) << "the stand-in has something to draw";
             EXPECT_EQ(mr->materials.at(0)->name, "truck/paint");
         }},
        {"material in the second slot",
         R"({ "type": "MeshRenderer", "mesh": "truck/cube", "materials": ["truck/paint", "truck/chrom"] })",
         "MeshRenderer.materials.1", "truck/chrom",
         [](SceneObject& o) {
             auto* mr = o.GetComponent<MeshRenderer>();
             // This ASSERT leaves only the lambda, which is enough to keep the indexing below in
             // range.
             ASSERT_EQ(mr->materials.size(), 2u);
             EXPECT_EQ(mr->materials[0]->name, "truck/paint");
             EXPECT_EQ(mr->materials[1], Material::Placeholder());
             EXPECT_EQ(mr->mesh->name, "truck/cube");
         }},
        {"ground texture", R"({ "type": "Terrain", "terrainData": { "alphamapResolution": 2,
             "layers": [ { "diffuseTexture": "ground/grass" }, { "diffuseTexture": "ground/mud" } ] } })",
         "terrainData", "ground/mud",
         [](SceneObject& o) {
             const TerrainData& d = o.GetComponent<Terrain>()->terrainData;
             EXPECT_EQ(d.layers[0].diffuseTexture->name, "ground/grass");
             EXPECT_EQ(d.layers[1].diffuseTexture, Texture::Placeholder());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One root, Yard, with one child, Shed, carrying the row's component, so the message has
        // to spell the path Yard/Shed.
        auto objects = nlohmann::json::array(
            {{{"name", "Yard"},
              {"children", {{{"name", "Shed"}, {"components", {nlohmann::json::parse(c.component)}}}}}}});
        SceneLoader loader(engine.types, engine.assets);
        std::vector<std::string> warnings;
        loader.warnings = &warnings;
        // Declared out here because ASSERT_NO_THROW puts its statement in a block of its own, and
        // the objects must still be alive when check runs.
        std::unique_ptr<Scene> scene;
        ASSERT_NO_THROW(scene =
                            loader.LoadSceneJson({{"scene", "Test"}, {"objects", objects}}, "levels/level_07.json"));
        ASSERT_EQ(warnings.size(), 1u);
        for (const char* part : {"levels/level_07.json", "Yard/Shed", c.key, c.name})
            EXPECT_NE(warnings[0].find(part), std::string::npos) << warnings[0] << " lacks " << part;
        // The path starts below the root, so Yard is not part of it.
        c.check(*scene->Roots().front()->FindPath("Shed"));
    }
}

// Loaded as the game loads its scenes, the gap reaches the log with the scene's name; a level
// that is restarted does not tell it again.
TEST_F(MissingAssetTest, TheLogHasEachGapOnceARun) {
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/haulway-missing-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    engine.assets.root = root.string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // LoadNow reads the file.
    std::ofstream(root / "yard.json") << R"({ "objects": [
      { "name": "ShedA", "components": [ { "type": "MeshRenderer", "mesh": "truck/cube", "materials": ["props/rust"] } ] },
      { "name": "ShedB", "components": [ { "type": "MeshRenderer", "mesh": "truck/cube", "materials": ["props/rust"] } ] } ] })";
    engine.scenes().SetTable({{"Yard", "yard.json"}});
    engine.scenes().LoadNow(0);
    // The same table entry again stands for a restart. Two sheds over two loads would give four
    // lines if gaps were told each time.
    engine.scenes().LoadNow(0);
    std::vector<std::string> told;
    for (const std::string& line : log.Captured())
        if (line.find("props/rust") != std::string::npos) told.push_back(line);
    ASSERT_EQ(told.size(), 2u) << "one line for each object, not again on the reload";
    EXPECT_NE(told[0].find("scene Yard"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("ShedA"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("ShedB"), std::string::npos) << told[1];
    engine.scenes().UnloadActive();
    fs::remove_all(root);
}

}  // namespace
}  // namespace hw::test
