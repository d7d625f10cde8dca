/*
 * Feeds JSON scenes to the engine's scene loader and checks either the objects built from them or
 * the text of the SceneLoadError thrown instead. Tests that expect a scene go through LoadJson and
 * then look objects up by name or tag. Tests that expect a refusal write a file, make it entry 0
 * of the scene table with SetTable and call LoadNow(0), which has to throw from that very call.
 * Those tests are driven by tables, where each case lists the fragments its message must hold. The
 * fixture's journal and log show what components did once frames ran.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "EngineFixture.h"
#include "platform/core/EventList.h"

namespace hw::test {
namespace {

// A component with nothing but an event list, so a test can fire the list from C++ with Invoke and
// needs no input or user interface.
class Clicker : public Component {
public:
    EventList onClick;
    static void Reflect(TypeRegistry& types) {
        // Scenes depend on both strings: the first is matched by "type", the second is the key of
        // the field. Error messages join them, as in "Clicker.onClick", so renaming either one
        // breaks scenes and expected messages alike.
        types.Component<Clicker>("Clicker").Field("onClick", &Clicker::onClick);
    }
};

class TestAsset : public Asset {};

class SceneLoaderTest : public EngineFixture {
protected:
    // The type has to be registered before a scene that names it is loaded. GoogleTest builds a
    // new fixture object for each test, so this runs ahead of every test body.
    SceneLoaderTest() {
        Clicker::Reflect(engine.types);
        engine.assets.Add<TestAsset>("known");
    }
};

TEST_F(SceneLoaderTest, ReadsObjectsFieldsReferencesAndIncludes) {
    // The included file brings its own id, "lvl". Component A refers to it as "@lvl" although the
    // include stands later in the scene, under Holder, so references must work forwards and across
    // files.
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
    // The angle is compared with a tolerance because turning degrees into a rotation and back may
    // round. The position above is only stored, and 1, 2 and 3 are exact as floats.
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    auto* link = a->GetComponent<Linker>();
    EXPECT_EQ(link->other->name, "LevelOne");
    EXPECT_EQ(link->recorder->label, "b");
    EXPECT_EQ(link->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(link->speed, 2.5f);
    EXPECT_EQ(link->text, "hi");
    EXPECT_TRUE(link->flag);
    // Objects from an include hang below the object whose "children" list holds the include entry,
    // here Holder.
    EXPECT_EQ(engine.FindWithTag("level")->parent()->name, "Holder");
    EXPECT_TRUE(journal.empty());  // B loads inactive: not created yet
}

// One scene that must not load. The fragments in mentions are looked up separately, so their order
// in the message does not matter.
struct BrokenCase {
    const char* what;
    const char* scene;
    std::vector<const char*> mentions;  // the message names the file, the object path and the key
};

TEST_F(SceneLoaderTest, BrokenFilesAreRejectedWithFileObjectAndKey) {
    // This file is wrong only in the type of "speed". The case that includes it expects the
    // message to name this file, not the scene, while the object path still starts at the scene's
    // Holder.
    WriteFile("inc/bad.json",
              R"({"objects": [{"name": "Inner", "components": [{"type": "Linker", "speed": "fast"}]}]})");
    // The file includes itself, so following it blindly would never end. The loader has to notice
    // the repeat and report a cycle.
    WriteFile("inc/loop.json", R"({"objects": [{"name": "L", "children": [{"include": "inc/loop.json"}]}]})");
    // Paths in messages join object names with slashes, then give the component's index, its type,
    // the field and the index in a list, counted from zero. The third entry of "list" on the first
    // component of A below Holder therefore reads "Holder/A: components.0.Linker.list.2".
    const BrokenCase cases[] = {
        {"not json", R"({"objects": [)", {"broken.json", "JSON"}},
        {"unknown type",
         R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"broken.json", "A", "Nope"}},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Linker", "spede": 1}]}]})",
         {"broken.json", "A", "Linker.spede"}},
        {"wrong field type",
         R"({"objects": [{"name": "A", "components": [{"type": "Linker", "speed": "x"}]}]})",
         {"broken.json", "A", "Linker.speed", "number"}},
        {"unknown id",
         R"({"objects": [{"name": "A", "components": [{"type": "Linker", "other": "@ghost"}]}]})",
         {"broken.json", "A", "Linker.other", "@ghost"}},
        {"id without the component",
         R"({"objects": [{"id": "x", "name": "X"}, {"name": "A", "components": [{"type": "Linker", "recorder": "@x"}]}]})",
         {"broken.json", "A", "Linker.recorder", "object 'x' has no component"}},
        {"unknown id after good ones",
         R"({"objects": [{"id": "x", "name": "X"}, {"name": "Holder", "children": [{"name": "A", "components": [{"type": "Linker", "other": "@x", "list": ["@x", "@x", "@ghost"]}]}]}]})",
         {"broken.json: Holder/A: components.0.Linker.list.2: unknown id '@ghost'"}},
        {"duplicate id",
         R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
         {"broken.json", "B", "id", "twice"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"broken.json", "A", "colour"}},
        {"unknown operation",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "@a", "component": "Recorder", "op": "Tack"}]}]}]})",
         {"broken.json", "A", "Clicker.onClick", "Tack"}},
        {"argument that does not fit",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "@a", "component": "Recorder", "op": "Tick", "arg": 3}]}]}]})",
         {"broken.json", "A", "Tick"}},
        {"error inside an include",
         R"({"objects": [{"name": "Holder", "children": [{"include": "inc/bad.json"}]}]})",
         {"inc/bad.json", "Holder/Inner", "Linker.speed"}},
        {"missing include",
         R"({"objects": [{"name": "Holder", "children": [{"include": "inc/none.json"}]}]})",
         {"inc/none.json"}},
        {"include cycle",
         R"({"objects": [{"name": "Holder", "children": [{"include": "inc/loop.json"}]}]})",
         {"cycle"}},
        {"include out of the folder",
         R"({"objects": [{"name": "H", "children": [{"include": "../etc/passwd"}]}]})",
         {"outside the asset folder"}},
        {"unknown template", R"({"objects": [{"template": "nope", "name": "T"}]})", {"broken.json", "T", "nope"}},
        {"bad layer", R"({"objects": [{"name": "A", "layer": 40}]})", {"A", "layer"}},
        {"number out of range",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "ticks": 99999999999}]}]})",
         {"A", "Recorder.ticks"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file and sets the table again, so entry 0 is the case at
        // hand and "broken.json" can be expected in the messages.
        WriteFile("broken.json", c.scene);
        engine.scenes().SetTable({{"Broken", "broken.json"}});
        try {
            engine.scenes().LoadNow(0);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            std::string msg = e.what();
            for (const char* m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << msg << " lacks " << m;
        }
    }
}

// Objects nested `depth` deep through "children", the innermost holding `inner` as its children.
std::string Nested(int depth, const std::string& inner = "[]") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    // Cuts the outer brackets off inner, because the loop above has already opened the innermost
    // "children" list. The default "[]" becomes an empty string, and Nested(1) gives one object N
    // with an empty list.
    s += inner.substr(1, inner.size() - 2);
    // Each level opened an object and a list, so each is closed by a bracket and a brace, list
    // first.
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Like BrokenCase, but the scene comes from a function: some cases need folders, links or several
// files, and these are made only when the case runs. Cases can thus reuse a file name such as
// deep.json.
struct HostileCase {
    const char* what;
    std::function<std::string()> scene;  // writes what it needs, returns the scene file's path
    std::vector<const char*> mentions;
};

// Files made to break the loader: each is refused with a message naming the file, never a
// crash, an endless read or a file outside the asset folder followed.
TEST_F(SceneLoaderTest, HostileFilesAreRefusedNamingTheFile) {
    // The numeric cases lie past the limits of their types: 1e400 exceeds the largest double,
    // about 1.8e308; 1e39 fits a double but not a float, whose largest is about 3.4e38;
    // 18446744073709551615 is 2^64 - 1, which has the same bits as a signed 64-bit -1.
    const HostileCase cases[] = {
        {"objects nested beyond the stack",
         [this] { return WriteFile("deep.json", R"({"objects": [)" + Nested(20000) + "]}"); },
         {"deep.json", "nested deeper than 256"}},
        {"lists nested in a field",
         [this] {
             // The brackets balance, so the text is well-formed JSON. What the message must name
             // is the depth, 100000 lists against a limit of 256.
             return WriteFile("deep.json",
                              R"({"objects": [{"name": "A", "components": [{"type": "Linker", "numbers": )" +
                                  std::string(100000, '[') + std::string(100000, ']') + "}]}]}");
         },
         {"deep.json", "nested deeper than 256"}},
        // Each file is shallow; the chain of includes is what nests: 4 x 60 objects.
        {"nesting through a chain of includes",
         [this] {
             for (int i = 0; i < 4; ++i) {
                 // Files 0 to 2 each put an include of the next file into their innermost object,
                 // and file 3 ends the chain with an empty list.
                 std::string next = i < 3 ? R"([{"include": "chain/)" + std::to_string(i + 1) + R"(.json"}])" : "[]";
                 // Sixty objects take 120 levels of JSON, well under the 256 allowed in one file.
                 // After three files 180 objects are nested, so the limit of 200 is passed inside
                 // chain/3.json, the file the message must name.
                 WriteFile("chain/" + std::to_string(i) + ".json", Nested(60, next));
             }
             return WriteFile("deep.json", R"({"objects": [{"include": "chain/0.json"}]})");
         },
         {"chain/3.json", "nested more than 200 deep"}},
        {"a number beyond double range",
         [this] { return WriteFile("big.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})"); },
         {"big.json", "cannot be read as JSON"}},
        {"a number beyond float range",
         [this] { return WriteFile("big.json", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})"); },
         {"big.json", "A", "position", "within float range"}},
        {"an unsigned integer that would wrap to -1",
         [this] { return WriteFile("big.json", R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})"); },
         {"big.json", "A", "layer", "out of range"}},
        {"an absolute include",
         [this] {
             return WriteFile("abs.json",
                              R"({"objects": [{"name": "H", "children": [{"include": "/etc/hostname"}]}]})");
         },
         {"abs.json", "H", "/etc/hostname", "is absolute"}},
        {"an include through a link out of the folder",
         [this] {
             // create_symlink does not make missing parent folders, so the folder comes first.
             std::filesystem::create_directories(root + "/levels");
             // The path of the link itself lies inside the asset folder and holds no "..". Only
             // following the link shows that it leads out, so a check of the path's text would not
             // be enough.
             std::filesystem::create_symlink("/etc/passwd", root + "/levels/out.json");
             return WriteFile("link.json",
                              R"({"objects": [{"name": "H", "children": [{"include": "levels/out.json"}]}]})");
         },
         {"link.json", "levels/out.json", "leads outside the asset folder"}},
        {"an include of a folder",
         [this] {
             // The folder's name ends in .json, so the loader cannot tell from the name that this
             // is no file.
             std::filesystem::create_directories(root + "/levels/dir.json");
             return WriteFile("dir.json",
                              R"({"objects": [{"name": "H", "children": [{"include": "levels/dir.json"}]}]})");
         },
         {"dir.json", "levels/dir.json", "is a directory"}},
        {"a device as the scene", [] { return std::string("/dev/zero"); }, {"/dev/zero", "not a regular file"}},
        {"a file too large to be a scene",
         [this] {
             // WriteFile returns a path relative to root, while resize_file needs the real one.
             std::string path = root + "/" + WriteFile("huge.json", "{}");
             // 64u << 20 is 67108864 bytes, or 64 MB, twice the limit the message names.
             std::filesystem::resize_file(path, 64u << 20);  // sparse: nothing is written
             return path;
         },
         {"huge.json", "larger than 32 MB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's function runs while the table is being built, so its files exist before
        // LoadNow reads them.
        engine.scenes().SetTable({{"Hostile", c.scene()}});
        try {
            engine.scenes().LoadNow(0);
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            std::string msg = e.what();
            for (const char* m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << msg << " lacks " << m;
        }
    }
}

// A parse error tells where, never what the file holds: a file that is not JSON may be anything.
TEST_F(SceneLoaderTest, AParseErrorEchoesNoBytesOfTheFile) {
    for (const char* text :
         {R"({"objects": [ secret-token-1234 ]})", "secret-token-1234", "{\"a\": \"secret-token-1234"}) {
        SCOPED_TRACE(text);
        WriteFile("bad.json", text);
        engine.scenes().SetTable({{"Bad", "bad.json"}});
        try {
            engine.scenes().LoadNow(0);
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("bad.json: not valid JSON"), std::string::npos) << msg;
            EXPECT_NE(msg.find("line 1"), std::string::npos) << msg;
            // Searches for the start of the token only, so a message that quotes just part of it
            // fails too.
            EXPECT_EQ(msg.find("secret"), std::string::npos) << msg;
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
    // Both entries are identical and both must run: equal entries are not merged.
    EXPECT_EQ(engine.Find("R")->GetComponent<Recorder>()->ticks, 2);
    // A target that is gone is skipped with a log line, not a crash.
    engine.Destroy(engine.Find("R"));
    // Lets the Destroy take effect. The list on the button still holds its two entries for R when
    // it is invoked again.
    Frames(1);
    clicker->onClick.Invoke(engine);
    EXPECT_TRUE(log.Contains("target is gone"));
}

TEST_F(SceneLoaderTest, TemplatesAreCopiedIntoTheScene) {
    // The template carries a tag, a Recorder and a child, so the checks below can tell whether
    // each of these reaches the copies.
    AddTemplate("car", R"({"name": "Car", "tag": "trafic", "components": [{"type": "Recorder", "label": "car"}],
                          "children": [{"name": "Wheel"}]})");
    LoadJson(R"({"objects": [{"id": "c1", "template": "car", "name": "CarA", "position": [1, 0, 0]},
                             {"template": "car", "name": "CarB"},
                             {"name": "Spawner", "components": [{"type": "Linker", "other": "template:car", "recorder": "@c1"}]}]})");
    // Two copies were placed, and the template has the same tag. A count of 3 would mean the
    // template itself is found by lookups.
    EXPECT_EQ(engine.FindGameObjectsWithTag("trafic").size(), 2u);
    EXPECT_EQ(engine.Find("CarA/Wheel")->parent()->transform().position(), (Vec3{1, 0, 0}));
    auto* link = engine.Find("Spawner")->GetComponent<Linker>();
    // "template:car" refers to the template itself, whereas "@c1" below refers to the copy that
    // was given this id in the scene.
    EXPECT_TRUE(link->other->IsTemplate());
    EXPECT_EQ(link->recorder->gameObject()->name, "CarA");
    Frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "car.Start"), 2);  // the prototype never runs
}

}  // namespace
}  // namespace hw::test
