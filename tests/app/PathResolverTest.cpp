/*
 * Checks how written paths become scene objects, values and writes, using the game that the
 * fixture boots before each test. The helpers flatten an outcome to text: an object becomes its
 * path from the root, a value its printed form, a failure the message of its ScriptError. Most
 * tests are therefore tables of a path beside the expected text, with the path printed when a row
 * fails. The helpers make a new resolver for each lookup, so what carries over within a test is
 * the state of the engine, and tests that change it depend on their order of steps. The splitting
 * test at the end needs no engine.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/PathResolver.h"
#include "app/ScriptError.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/SystemServices.h"

namespace hw::test {
namespace {

class PathResolverTest : public AppFixture {
protected:
    void SetUp() override { Boot(); }
    // Built anew around the current engine on each call, so a change made between two lookups has
    // to be seen through the engine, not through anything a resolver remembers.
    PathResolver paths() { return PathResolver(engine()); }
    // The object a path names, as its path from the root ("-" when none).
    std::string Found(const std::string& path) {
        // A well-formed path that leads nowhere gives null, which is printed as a dash. A
        // malformed one throws and would escape this helper, so its tables hold only well-formed
        // paths.
        SceneObject* o = paths().FindObject(path);
        return o ? o->Path() : "-";
    }
    std::string Read(const std::string& path) { return paths().Read(path).ToString(); }
    // The message of the ScriptError a read throws ("" when it does not throw).
    std::string ReadError(const std::string& path) {
        // Only ScriptError is caught. Another kind of exception passes through and fails the test.
        try {
            paths().Read(path);
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(PathResolverTest, ObjectsByPathTypeTagAndIndex) {
    // A path starts at a root name, at @ with a component type or at # with a tag, and [n] steps
    // to a child counted from zero. #Player/[0]/[1] goes from Truck to its child 0, Holder, and on
    // to child 1, Slot1. A child that is not there gives null, not an error.
    const std::pair<const char*, const char*> cases[] = {
        {"Canvas/MenuPanel/PlayButton", "Canvas/MenuPanel/PlayButton"},
        {"Canvas/MenuPanel/HiddenPanel/HiddenButton", "Canvas/MenuPanel/HiddenPanel/HiddenButton"},  // inactive too
        {"Canvas/MenuPanel/Nope", "-"},
        {"Nope", "-"},
        {"Twin/Only", "Twin/Only"},  // only the second root of that name has it
        {"@Hub", "GameHub"},
        {"@Marker", "Truck/Holder/Slot0"},
        {"@Hub/[0]", "-"},  // the hub has no children
        {"#Player", "Truck"},
        {"#Player/[0]/[1]", "Truck/Holder/Slot1"},
        {"#Player/Holder/[5]", "-"},
        {"#GameController", "GameHub"},
        {"#nobody", "-"},
        {"Canvas/[0]/[1]", "Canvas/MenuPanel/LockedButton"},
    };
    for (const auto& [written, found] : cases) EXPECT_EQ(Found(written), found) << written;
}

TEST_F(PathResolverTest, TypeAndTagLookupsSkipInactiveObjects) {
    // The object is fetched by its path because the type lookup stops finding it once it is off.
    paths().FindObject("Truck/Holder/Slot0")->SetActive(false);
    EXPECT_EQ(Found("@Marker"), "-");
    paths().FindObject("Truck")->SetActive(false);
    EXPECT_EQ(Found("#Player"), "-");
    EXPECT_EQ(Found("Truck/Holder"), "Truck/Holder");  // a path still reaches it
}

TEST_F(PathResolverTest, MalformedObjectsAndUnknownTypesFail) {
    // These throw where the lookups above gave null. An unused tag such as #nobody is merely not
    // found, but an unregistered type, a bare #, an empty step between slashes or an index that is
    // no number is a mistake in the path itself.
    for (const char* path : {"@NoSuchType", "#", "Canvas//PlayButton", "#Player/[x]", ""}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(paths().FindObject(path), ScriptError);
    }
}

TEST_F(PathResolverTest, ReadsFieldsThroughReferencesListsAndRecords) {
    // The first step picks the root, a component type or an object, and each later step reads a
    // field, follows a reference, indexes a list or names a component on the object reached.
    // Hub.target.children.0.name goes from the Hub to Truck, to its child 0 and prints Holder.
    // Writing .1 or [1] is the same, and a null reference may end a path.
    const std::pair<const char*, const char*> cases[] = {
        {"Hub.count", "2"},
        {"Hub.speed", "1.5"},
        {"Hub.label", "ready"},
        {"Hub.flag", "false"},
        {"Hub.target", "Truck"},
        {"Hub.target.tag", "Player"},
        {"Hub.target.children.0.name", "Holder"},
        {"Hub.target.childCount", "1"},
        {"Hub.items.1.active", "false"},
        {"Hub.items[1].activeInHierarchy", "false"},
        {"Hub.items.0.Marker.value", "7"},
        {"Hub.items.count", "2"},
        {"Hub.numbers.2", "6"},
        {"Hub.numbers", "[4, 5, 6]"},
        {"Hub.entries.1.label", "second"},
        {"Hub.entries.0.target.name", "Truck"},
        {"Hub.entries.1.target", "null"},
        {"Hub.enabled", "true"},
        {"Hub.gameObject.tag", "GameController"},
        {"Marker.value", "7"},                  // first active one
        {"#Player/[0]/[0].Marker.value", "7"},  // an object as the root
        {"Canvas/MenuPanel/LockedButton.Button.interactable", "false"},
        {"@Hub.Hub.label", "ready"},
        {"Hub.target.localPosition.y", "0"},
    };
    for (const auto& [path, value] : cases) EXPECT_EQ(Read(path), value) << path;
}

TEST_F(PathResolverTest, BuiltInRootsReadTheEngine) {
    // Two frames run first so that the frame count reads 2. The time scale is changed after them.
    engine().Frame(1.0f / 60.0f);
    engine().Frame(1.0f / 60.0f);
    engine().time.timeScale = 0.5f;
    // Two different URLs are needed to tell the first entry of the list from the last one opened.
    engine().system.OpenURL("https://store.example.com/a");
    engine().system.OpenURL("https://store.example.com/b");
    const std::pair<const char*, const char*> cases[] = {
        {"Time.frameCount", "2"},
        {"Time.timeScale", "0.5"},
        {"Scene.name", "Splash"},
        {"Scene.buildIndex", "0"},
        {"System.applicationId", "com.haulway.test"},
        {"System.openedUrls.count", "2"},
        {"System.openedUrls.0", "https://store.example.com/a"},
        {"System.lastOpenedUrl", "https://store.example.com/b"},
        {"Audio.paused", "false"},
        {"RenderSettings.skybox", "null"},
        {"Settings.fixedStepHz", "100"},
        {"RenderSettings.fogEndDistance", "300"},  // left to the registered record
        {"Settings.storeBaseUrl", "https://store.example.com"},
    };
    for (const auto& [path, value] : cases) EXPECT_EQ(Read(path), value) << path;
}

TEST_F(PathResolverTest, AssetsReadAsTheirDisplayNameAndExposeTheirFields) {
    // The two names differ so that the reads below can be told apart: the material printed as a
    // whole shows its texture's name, while its name field gives its own.
    auto* tex = engine().assets.Add<Texture>("sky_night_tex");
    auto* mat = engine().assets.Add<Material>("sky_night");
    mat->mainTexture = tex;
    mat->shader = "sky";
    engine().renderSettings.skybox = mat;
    EXPECT_EQ(Read("RenderSettings.skybox"), "sky_night_tex");
    EXPECT_EQ(Read("RenderSettings.skybox.name"), "sky_night");
    EXPECT_EQ(Read("RenderSettings.skybox.shader"), "sky");
    EXPECT_EQ(Read("RenderSettings.skybox.mainTexture.name"), "sky_night_tex");
}

TEST_F(PathResolverTest, UnknownNamesFailNamingThem) {
    // Each message points at the step that failed. Hub.numbers holds 4, 5 and 6, so its indexes
    // end at 2 and 3 is refused. A null reference fails only when a further step follows it, and
    // the message then quotes the path up to the null.
    const std::pair<const char*, const char*> cases[] = {
        {"Nobody.count", "unknown type or object 'Nobody'"},
        {"Hub.cuont", "Hub has no field 'cuont'"},
        {"Hub.numbers.3", "index 3 is out of range"},
        {"Hub.numbers.first", "'first' is not an index"},
        {"Hub.entries.0.nope", "HubEntry has no field 'nope'"},
        {"Hub.target.Marker", "has no Marker component"},
        {"Hub.target.speed", "it has no 'speed'"},
        {"Hub.entries.1.target.name", "Hub.entries.1.target is null"},
        {"Time.clock", "Time has no field 'clock'"},
        {"Time", "Time needs a field"},
        {"Settings.nothing", "no key 'nothing'"},
        {"#Nobody.name", "no object '#Nobody'"},
        {"Hub.count.x", "it has no 'x'"},
    };
    for (const auto& [path, message] : cases) {
        std::string error = ReadError(path);
        // Only this fragment has to appear, so the wording around it may change.
        EXPECT_NE(error.find(message), std::string::npos) << path << ": " << error;
    }
}

TEST_F(PathResolverTest, TypeWithoutLiveComponentIsReportedAsAbsent) {
    paths().FindObject("Truck/Holder/Slot0")->SetActive(false);
    // A known type with no active component gets its own message, distinct from the one for an
    // unknown type.
    EXPECT_NE(ReadError("Marker.value").find("no Marker now"), std::string::npos);
}

TEST_F(PathResolverTest, WritesFieldsObjectsRecordsAndBuiltIns) {
    PathResolver p = paths();
    p.Write("Hub.count", Value(9));
    p.Write("Hub.speed", Value(3));  // an int literal into a float field
    p.Write("Hub.label", Value("set"));
    p.Write("Hub.entries.0.count", Value(5));
    // Slot1 starts inactive. The check on activeInHierarchy below also needs its parents to be
    // active.
    p.Write("Hub.items.1.active", Value(true));
    p.Write("Time.timeScale", Value(0.25f));
    p.Write("Audio.paused", Value(true));
    p.Write("Hub.target", Value(p.FindObject("Canvas")));
    p.Write("RenderSettings.fogEndDistance", Value(120));
    p.Write("RenderSettings.qualityLevel", Value(2));
    Hub* hub = Hub::instance.Get();
    // Stops the test on null, since the lines below dereference the pointer.
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->count, 9);
    EXPECT_FLOAT_EQ(hub->speed, 3.0f);
    EXPECT_EQ(hub->label, "set");
    EXPECT_EQ(hub->entries[0].count, 5);
    EXPECT_EQ(hub->target->name, "Canvas");
    EXPECT_TRUE(p.FindObject("Truck/Holder/Slot1")->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine().time.timeScale, 0.25f);
    EXPECT_TRUE(engine().audio.paused);
    EXPECT_FLOAT_EQ(engine().renderSettings.fogEndDistance, 120.0f);
    EXPECT_EQ(engine().renderSettings.qualityLevel, 2);

    // An int is accepted for a float field, but 1 is not accepted for a bool, nor text for an int.
    // Values outside the allowed range are refused as well, and so is a path that names a
    // component without a field.
    const std::pair<const char*, Value> refused[] = {
        {"Hub.count", Value("many")},
        {"Hub.flag", Value(1)},
        {"Time.frameCount", Value(3)},  // read-only
        {"Time.timeScale", Value(-1)},
        {"RenderSettings.qualityLevel", Value(9)},
        {"Hub.numbers.0", Value(1)},  // list elements are not written
        {"Hub", Value(1)},
        {"Hub.nothing", Value(1)},
    };
    for (const auto& [path, value] : refused) EXPECT_THROW(p.Write(path, value), ScriptError) << path;
    // Still the 9 written earlier: a refused write leaves the field as it was.
    EXPECT_EQ(hub->count, 9);
}

TEST(PathSplitTest, StepsAndIndexes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PathResolver::SplitPath("Manager.env.1.active"), (V{"Manager", "env", "1", "active"}));
    EXPECT_EQ(PathResolver::SplitPath("Manager.env[1][2].x"), (V{"Manager", "env", "1", "2", "x"}));
    // Brackets after a slash belong to the object path, so they stay inside the first step.
    // Brackets straight after a field name, as in the case above, become steps of their own.
    EXPECT_EQ(PathResolver::SplitPath("#Player/[0]/[6].active"), (V{"#Player/[0]/[6]", "active"}));
    EXPECT_EQ(PathResolver::SplitPath("Hub"), (V{"Hub"}));
}

}  // namespace
}  // namespace hw::test
