#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/EventList.h"

namespace hw::test {
namespace {

class Clicker : public Component {
public:
    EventList onClick;
    static void Reflect(TypeRegistry& types) { types.Component<Clicker>("Clicker").Field("onClick", &Clicker::onClick); }
};

class TestAsset : public Asset {};

class SceneLoaderTest : public EngineFixture {
protected:
    SceneLoaderTest() {
        Clicker::Reflect(engine.types);
        engine.assets.Add<TestAsset>("known");
    }
};

TEST_F(SceneLoaderTest, ReadsObjectsFieldsReferencesAndIncludes) {
    WriteFile("levels/one.json", R"({"objects": [{"id": "lvl", "name": "LevelOne", "tag": "level"}]})");
    Scene* s = LoadJson(R"({"scene": "Test", "objects": [
        {"id": "a", "name": "A", "layer": 10, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Linker", "other": "@lvl", "recorder": "@b", "numbers": [1, 2, 3],
                         "speed": 2.5, "text": "hi", "flag": true, "offset": [0, 1, 0]}]},
        {"id": "b", "name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]},
        {"name": "Holder", "children": [{"include": "levels/one.json"}]}
    ]})");
    EXPECT_EQ(s->name, "Test");
    SceneObject* a = engine.Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer, 10);
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    auto* link = a->GetComponent<Linker>();
    EXPECT_EQ(link->other->name, "LevelOne");
    EXPECT_EQ(link->recorder->label, "b");
    EXPECT_EQ(link->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(link->speed, 2.5f);
    EXPECT_EQ(link->text, "hi");
    EXPECT_TRUE(link->flag);
    EXPECT_EQ(engine.FindWithTag("level")->parent()->name, "Holder");
    EXPECT_TRUE(journal.empty());   // B loads inactive: not created yet
}

struct BrokenCase {
    const char* what;
    const char* scene;
    std::vector<const char*> mentions;   // the message names the file, the object path and the key
};

TEST_F(SceneLoaderTest, BrokenFilesAreRejectedWithFileObjectAndKey) {
    WriteFile("inc/bad.json", R"({"objects": [{"name": "Inner", "components": [{"type": "Linker", "speed": "fast"}]}]})");
    WriteFile("inc/loop.json", R"({"objects": [{"name": "L", "children": [{"include": "inc/loop.json"}]}]})");
    const BrokenCase cases[] = {
        {"not json", R"({"objects": [)", {"broken.json", "JSON"}},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"broken.json", "A", "Nope"}},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "spede": 1}]}]})",
         {"broken.json", "A", "Linker.spede"}},
        {"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "speed": "x"}]}]})",
         {"broken.json", "A", "Linker.speed", "number"}},
        {"unknown id", R"({"objects": [{"name": "A", "components": [{"type": "Linker", "other": "@ghost"}]}]})",
         {"broken.json", "A", "Linker.other", "@ghost"}},
        {"id without the component", R"({"objects": [{"id": "x", "name": "X"}, {"name": "A", "components": [{"type": "Linker", "recorder": "@x"}]}]})",
         {"broken.json", "A", "Linker.recorder"}},
        {"duplicate id", R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})", {"broken.json", "B", "id", "twice"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"broken.json", "A", "colour"}},
        {"unknown operation", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "@a", "component": "Recorder", "op": "Tack"}]}]}]})",
         {"broken.json", "A", "Clicker.onClick", "Tack"}},
        {"argument that does not fit", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "@a", "component": "Recorder", "op": "Tick", "arg": 3}]}]}]})",
         {"broken.json", "A", "Tick"}},
        {"error inside an include", R"({"objects": [{"name": "Holder", "children": [{"include": "inc/bad.json"}]}]})",
         {"inc/bad.json", "Holder/Inner", "Linker.speed"}},
        {"missing include", R"({"objects": [{"name": "Holder", "children": [{"include": "inc/none.json"}]}]})", {"inc/none.json"}},
        {"include cycle", R"({"objects": [{"name": "Holder", "children": [{"include": "inc/loop.json"}]}]})", {"cycle"}},
        {"include out of the folder", R"({"objects": [{"name": "H", "children": [{"include": "../etc/passwd"}]}]})", {"inside"}},
        {"unknown template", R"({"objects": [{"template": "nope", "name": "T"}]})", {"broken.json", "T", "nope"}},
        {"bad layer", R"({"objects": [{"name": "A", "layer": 40}]})", {"A", "layer"}},
        {"number out of range", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "ticks": 99999999999}]}]})",
         {"A", "Recorder.ticks"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("broken.json", c.scene);
        engine.scenes().SetTable({{"Broken", "broken.json"}});
        try {
            engine.scenes().LoadNow(0);
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            std::string msg = e.what();
            for (const char* m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << msg << " lacks " << m;
        }
    }
}

TEST_F(SceneLoaderTest, EventListsCallOperationsWithArguments) {
    LoadJson(R"({"objects": [
        {"id": "r", "name": "R", "components": [{"type": "Recorder", "label": "r"}]},
        {"name": "Button", "components": [{"type": "Clicker", "onClick": [
            {"target": "@r", "component": "Recorder", "op": "Tick"},
            {"target": "@r", "component": "Recorder", "op": "Tick"}]}]}
    ]})");
    auto* clicker = engine.Find("Button")->GetComponent<Clicker>();
    clicker->onClick.Invoke(engine);
    EXPECT_EQ(engine.Find("R")->GetComponent<Recorder>()->ticks, 2);
    // A target that is gone is skipped with a log line, not a crash.
    engine.Destroy(engine.Find("R"));
    Frames(1);
    clicker->onClick.Invoke(engine);
    EXPECT_TRUE(log.Contains("target is gone"));
}

TEST_F(SceneLoaderTest, TemplatesAreCopiedIntoTheScene) {
    SceneLoader loader(engine.types, engine.assets);
    WriteFile("templates/car.json", R"({"name": "Car", "tag": "trafic", "components": [{"type": "Recorder", "label": "car"}],
                                       "children": [{"name": "Wheel"}]})");
    engine.assets.AddTemplate("car", loader.LoadTemplate("templates/car.json"));
    LoadJson(R"({"objects": [{"id": "c1", "template": "car", "name": "CarA", "position": [1, 0, 0]},
                             {"template": "car", "name": "CarB"},
                             {"name": "Spawner", "components": [{"type": "Linker", "other": "template:car", "recorder": "@c1"}]}]})");
    EXPECT_EQ(engine.FindGameObjectsWithTag("trafic").size(), 2u);
    EXPECT_EQ(engine.Find("CarA/Wheel")->parent()->transform().position(), (Vec3{1, 0, 0}));
    auto* link = engine.Find("Spawner")->GetComponent<Linker>();
    EXPECT_TRUE(link->other->IsTemplate());
    EXPECT_EQ(link->recorder->gameObject()->name, "CarA");
    Frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "car.Start"), 2);   // the prototype never runs
}

}  // namespace
}  // namespace hw::test
