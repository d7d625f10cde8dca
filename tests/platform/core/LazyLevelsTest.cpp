/*
 * Checks that levels included in a scene, and template instances that start inactive, exist at
 * first as bare headers and get their components and children when they are first activated. A
 * typical test writes the files, loads the scene, switches an object on and then looks at its
 * children, at the references inside it and at the counters of Counted. Reloading with LoadNow(0)
 * shows what is kept between loads: parsed files stay in use until they change on disk, while the
 * objects are built anew. A SceneLoader used directly builds the same content at once, and the
 * header rules are checked on both paths.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/DeferredContent.h"

namespace hw::test {
namespace {

// Counts how often a component is built from a file and how often copied from another.
class Counted : public Component {
public:
    // The counters belong to the class, so they add up over every object and scene of a test. They
    // would also carry over into the next test if the fixture did not reset them.
    static inline int read = 0;
    static inline int copied = 0;
    static inline std::vector<int> woken;  // `value` of each one woken, in order
    int value = 0;
    // Runs before the fields are filled in, so value is still 0 here and only the number of builds
    // can be counted.
    Counted() { ++read; }
    // Written out so that a copy raises copied and leaves read alone; the two ways of getting a
    // component can then be told apart.
    Counted(const Counted& other) : Component(other), value(other.value) { ++copied; }
    // By now value has come from the file, so the list tells which level woke as well as how many
    // did.
    void Awake() override { woken.push_back(value); }
    // The registered name is what "type" in the test files refers to, and "value" is the key that
    // fills the field.
    static void Reflect(TypeRegistry& types) { types.Component<Counted>("Counted").Field("value", &Counted::value); }
};

// A scene whose holder includes three levels as objects of their own, the way the gameplay
// scene holds its 30.
class LazyLevelsTest : public EngineFixture {
protected:
    // The type has to be registered before a test loads a file that uses it, as an unknown
    // component type is an error.
    LazyLevelsTest() {
        Counted::Reflect(engine.types);
        Counted::read = 0;
        Counted::copied = 0;
        Counted::woken.clear();
    }

    // A level whose root carries a Counted with the given number. All three levels use the same
    // ids, "road" and "root", so a reference that strayed into another level would show. The name
    // and the active flag in the file differ from what the scene's includes say, which shows whose
    // word counts.
    static std::string Level(int number) {
        return R"({"name": "as the file calls it", "active": true,
                   "components": [{"type": "Counted", "value": )" +
               std::to_string(number) + R"(}],
                   "children": [{"id": "road", "name": "Road"},
                                {"name": "Sign", "components": [{"type": "Linker", "other": "@road", "list": ["@root"]}]}],
                   "id": "root"})";
    }

    Scene* LoadLevels() {
        WriteFile("levels/l1.json", Level(1));
        WriteFile("levels/l2.json", Level(2));
        WriteFile("levels/l3.json", Level(3));
        return LoadJson(R"({"objects": [
            {"name": "Before"},
            {"id": "levels", "name": "LevelsData", "children": [
                {"include": "levels/l1.json", "name": "Level 1", "active": false},
                {"include": "levels/l2.json", "name": "Level 2", "active": false, "tag": "second", "position": [5, 0, 0]},
                {"include": "levels/l3.json", "name": "Level 3", "active": false}]},
            {"name": "After", "components": [{"type": "Linker", "other": "@levels"}]}]})");
    }

    // LevelsData is the second root, after "Before". It is looked up on every call, so that after
    // a reload these helpers give the objects of the new scene.
    SceneObject* Levels() { return engine.scenes().ActiveScene()->Roots()[1].get(); }
    SceneObject* LevelAt(int i) { return Levels()->GetChild(i); }
};

// Follows one level from header to built content while its two neighbours stay untouched.
TEST_F(LazyLevelsTest, LevelsKeepTheirPlaceAndAreBuiltOnlyWhenFirstActive) {
    LoadLevels();
    ASSERT_EQ(Levels()->childCount(), 3);
    const char* names[] = {"Level 1", "Level 2", "Level 3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        SceneObject* level = LevelAt(i);
        EXPECT_EQ(level->name, names[i]);
        EXPECT_FALSE(level->activeSelf());
        EXPECT_TRUE(level->HasDeferredContent());
        // No children and no components: the header alone stands in for the level, yet it already
        // holds its place in the holder's order.
        EXPECT_EQ(level->childCount(), 0);
        EXPECT_TRUE(level->Components().empty());
    }
    // The include's own header, not the file's.
    EXPECT_EQ(LevelAt(1)->tag(), "second");
    EXPECT_EQ(LevelAt(1)->transform().localPosition, (Vec3{5, 0, 0}));
    EXPECT_EQ(Counted::read, 0) << "no level file is read before a level is played";
    // References from the rest of the scene to the holder still land.
    EXPECT_EQ(engine.scenes().ActiveScene()->Roots()[2]->GetComponent<Linker>()->other.Get(), Levels());

    // The content is built within this call; the checks below run without a frame in between.
    LevelAt(1)->SetActive(true);
    SceneObject* two = LevelAt(1);
    EXPECT_FALSE(two->HasDeferredContent());
    ASSERT_EQ(two->childCount(), 2);
    EXPECT_EQ(Counted::woken, std::vector<int>{2}) << "level 2 built and woken, the others neither";
    // References inside the level point into this copy, the level's own root at the holder.
    auto* sign = two->FindChild("Sign")->GetComponent<Linker>();
    EXPECT_EQ(sign->other.Get(), two->FindChild("Road"));
    // Ends the test if the list is empty, since the next check reads its first entry.
    ASSERT_EQ(sign->list.size(), 1u);
    EXPECT_EQ(sign->list[0].Get(), two);
    EXPECT_TRUE(LevelAt(0)->HasDeferredContent());
    EXPECT_TRUE(LevelAt(2)->HasDeferredContent());

    // Off and on again: the same content, not a second copy.
    two->SetActive(false);
    two->SetActive(true);
    EXPECT_EQ(two->childCount(), 2);
    EXPECT_EQ(two->Components().size(), 1u);
    // One build in all: of the three levels only the second was made, and switching it back on did
    // not make it again.
    EXPECT_EQ(Counted::read, 1);
}

// Separates two costs: parsing a level file, done once while it stays unchanged, and building its
// objects, done once in each load that plays it.
TEST_F(LazyLevelsTest, AReloadBuildsFromTheParsedFilesAndParsesNothingAgain) {
    LoadLevels();
    // Remembered to compare identity later: the reloaded scene's level must refer to this very
    // object, not to an equal one.
    const DeferredContent* third = LevelAt(2)->DeferredContentOf().get();
    LevelAt(0)->SetActive(true);
    LevelAt(2)->SetActive(true);
    // Two builds so far, levels 1 and 3; level 2 was never switched on.
    const int afterFirst = Counted::read;
    EXPECT_EQ(afterFirst, 2);

    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        engine.scenes().LoadNow(0);
        // Names, order and flags as the scene file gives them, content not built.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(LevelAt(i)->name, "Level " + std::to_string(i + 1));
            EXPECT_FALSE(LevelAt(i)->activeSelf());
            EXPECT_TRUE(LevelAt(i)->HasDeferredContent());
        }
        // The level file parsed by the first load serves this one.
        EXPECT_EQ(LevelAt(2)->DeferredContentOf().get(), third);
        // Asked before the level is switched on in this load, so the parsed file can only come
        // from an earlier one.
        EXPECT_TRUE(LevelAt(2)->DeferredContentOf()->IsParsed());
        LevelAt(2)->SetActive(true);
        ASSERT_EQ(LevelAt(2)->childCount(), 2);
        auto* sign = LevelAt(2)->FindChild("Sign")->GetComponent<Linker>();
        EXPECT_EQ(sign->other.Get(), LevelAt(2)->FindChild("Road"))
            << "a new build points into itself, not into the last one";
        EXPECT_EQ(sign->list[0].Get(), LevelAt(2));
        // Counting from 2, the three reloads give 3, 4 and 5: one build each, for level 3 alone.
        EXPECT_EQ(Counted::read, afterFirst + reload + 1) << "each load builds the level it plays once";
    }
    EXPECT_EQ(Counted::copied, 0) << "levels are built straight into the scene, never built and then copied";

    // A level file that changed is read again.
    WriteFile("levels/l3.json",
              R"({"name": "x", "children": [{"name": "NewRoad"}], "components": [{"type": "Counted"}]})");
    // The changed file is picked up by a new load. One child instead of two then shows that
    // nothing of the old content is left in the level.
    engine.scenes().LoadNow(0);
    LevelAt(2)->SetActive(true);
    EXPECT_NE(LevelAt(2)->FindChild("NewRoad"), nullptr);
    EXPECT_EQ(LevelAt(2)->childCount(), 1);
}

TEST_F(LazyLevelsTest, TheSceneFileIsParsedOnceUntilItChanges) {
    const std::string scene = R"({"objects": [{"name": "Root", "components": [{"type": "Counted", "value": 1}]}]})";
    LoadJson(scene);
    EXPECT_TRUE(engine.scenes().cache().IsCurrent("scene.json"));
    engine.scenes().LoadNow(0);
    engine.scenes().LoadNow(0);
    // LoadJson and the two calls of LoadNow make three loads, and the root is active, so each of
    // them builds its component.
    EXPECT_EQ(Counted::read, 3) << "one build a load";
    EXPECT_EQ(Counted::copied, 0);
    EXPECT_EQ(engine.Find("Root")->GetComponent<Counted>()->value, 1);
    // The same length, other text: read again.
    WriteFile("scene.json", R"({"objects": [{"name": "Root", "components": [{"type": "Counted", "value": 2}]}]})");
    // Only the digit changed, from 1 to 2, so the size of the file cannot give the change away.
    // The answer is already no before the reload, which means the file on disk is looked at when
    // the question is asked.
    EXPECT_FALSE(engine.scenes().cache().IsCurrent("scene.json"));
    engine.scenes().LoadNow(0);
    EXPECT_EQ(engine.Find("Root")->GetComponent<Counted>()->value, 2);
    EXPECT_TRUE(engine.scenes().cache().IsCurrent("scene.json"));
}

// A template instance differs from an included level in its header: what the instance leaves out
// comes from the template right away, even while its content waits.
TEST_F(LazyLevelsTest, TemplateInstancesAsleepGetTheirContentWhenFirstActive) {
    AddTemplate("truck", R"({"id": "self", "name": "Truck", "tag": "Player", "layer": 3,
        "position": [1, 2, 3], "components": [{"type": "Counted", "value": 7}],
        "children": [{"id": "cab", "name": "Cab"},
                     {"name": "Mirror", "components": [{"type": "Linker", "other": "@cab", "list": ["@self"]}]}]})");
    // Counting starts after the template is added, so the zero checked below speaks of the
    // instances alone.
    Counted::read = 0;
    LoadJson(R"({"objects": [{"name": "PlayerCars", "children": [
        {"template": "truck", "name": "Truck0", "active": false},
        {"template": "truck", "name": "Truck1", "active": false, "tag": "Spare"}]}]})");
    SceneObject* cars = engine.scenes().ActiveScene()->Roots()[0].get();
    SceneObject* spare = cars->GetChild(1);
    // The prototype's header at once, the instance's own where it gives one.
    EXPECT_EQ(spare->name, "Truck1");
    EXPECT_EQ(spare->tag(), "Spare");
    EXPECT_EQ(spare->layer, 3);
    EXPECT_EQ(spare->transform().localPosition, (Vec3{1, 2, 3}));
    // Truck0 gives no tag and takes the template's "Player", where Truck1 has its own "Spare".
    EXPECT_EQ(cars->GetChild(0)->tag(), "Player");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(cars->GetChild(i)->HasDeferredContent());
        EXPECT_EQ(cars->GetChild(i)->childCount(), 0);
    }
    // The sum covers both ways of making a truck, from the file and by copying a prototype.
    EXPECT_EQ(Counted::read + Counted::copied, 0) << "no truck is built before it is driven";

    SceneObject* truck = cars->GetChild(0);
    truck->SetActive(true);
    ASSERT_EQ(truck->childCount(), 2);
    // The list was last cleared in the fixture's constructor, so a single 7 also says that adding
    // the template woke nothing.
    EXPECT_EQ(Counted::woken, std::vector<int>{7});
    auto* mirror = truck->FindChild("Mirror")->GetComponent<Linker>();
    EXPECT_EQ(mirror->other.Get(), truck->FindChild("Cab")) << "references inside point into this truck";
    ASSERT_EQ(mirror->list.size(), 1u);
    EXPECT_EQ(mirror->list[0].Get(), truck);
    EXPECT_TRUE(spare->HasDeferredContent()) << "the other truck stays asleep and unbuilt";

    // Having been driven in the last load does not carry over: after a reload the truck is a bare
    // header again.
    engine.scenes().LoadNow(0);
    EXPECT_TRUE(engine.scenes().ActiveScene()->Roots()[0]->GetChild(0)->HasDeferredContent());
}

// A broken level must not take the scene down with it: the error shows up on that one object when
// it is switched on, and its neighbours play on.
TEST_F(LazyLevelsTest, ALevelThatCannotBeReadFailsAloneAndSaysWhy) {
    // A null file means that no level file is written. Each of the mentions has to appear in the
    // object's own error and in the log.
    struct Case {
        const char* what;
        const char* file;
        std::vector<const char*> mentions;
        bool linkOut = false;  // the level file is a link to a file outside the asset folder
    };
    const Case cases[] = {
        {"not JSON", R"({"name": "L", "children": [)", {"levels/l2.json", "not valid JSON"}},
        {"an unknown component",
         R"({"name": "L", "children": [{"name": "Gate", "components": [{"type": "Nope"}]}]})",
         {"levels/l2.json", "Gate", "Nope"}},
        {"a reference out of the level",
         R"({"name": "L", "components": [{"type": "Linker", "other": "@levels"}]})",
         {"levels/l2.json", "@levels"}},
        {"a list, not one object", R"([{"name": "L"}])", {"levels/l2.json", "one object"}},
        {"a missing file", nullptr, {"levels/l2.json", "cannot be opened"}},
        {"a link out of the asset folder", nullptr, {"levels/l2.json", "leads outside the asset folder"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A link left by the case before is removed, never written through.
        const auto level = std::filesystem::path(root) / "levels/l2.json";
        std::filesystem::remove(level);
        // Starts from a good scene and a good level 2; the file is spoilt only afterwards, so the
        // reload below has to notice the change.
        LoadLevels();
        if (c.file) {
            WriteFile("levels/l2.json", c.file);
        } else {
            // The good file goes first, both to make it missing and because a link cannot be
            // created where a file already stands.
            std::filesystem::remove(level);
            if (c.linkOut) std::filesystem::create_symlink("/etc/hostname", level);
        }
        engine.scenes().LoadNow(0);  // the scene itself loads: the level is not needed yet
        // Cleared between the reload and the switch, so that the lines checked below were logged
        // by the activation itself.
        log.ClearCaptured();
        SceneObject* two = LevelAt(1);
        // Does not throw: the reason is kept in ContentError, and the object stays active but
        // empty.
        two->SetActive(true);
        EXPECT_FALSE(two->ContentError().empty());
        for (const char* m : c.mentions) {
            EXPECT_NE(two->ContentError().find(m), std::string::npos) << two->ContentError() << " lacks " << m;
            EXPECT_TRUE(log.Contains(m)) << "the log lacks " << m;
        }
        EXPECT_EQ(two->childCount(), 0) << "nothing of a broken level is kept";
        EXPECT_TRUE(two->activeSelf());
        // The other levels still play.
        LevelAt(0)->SetActive(true);
        LevelAt(2)->SetActive(true);
        EXPECT_TRUE(LevelAt(0)->ContentError().empty());
        EXPECT_EQ(LevelAt(2)->childCount(), 2);
        // Another try at the same file fails the same way.
        engine.scenes().LoadNow(0);
        LevelAt(1)->SetActive(true);
        EXPECT_FALSE(LevelAt(1)->ContentError().empty());
    }
}

// Without the cache behind it the loader defers nothing, so even an inactive include comes back
// with its children.
TEST_F(LazyLevelsTest, TheLoaderOnItsOwnBuildsIncludedObjectsAtOnce) {
    WriteFile("levels/l1.json", Level(1));
    WriteFile("whole.json", R"({"objects": [{"id": "road", "name": "LevelsData", "children": [
        {"include": "levels/l1.json", "name": "Level 1", "active": false, "id": "first"}]},
        {"name": "User", "components": [{"type": "Linker", "other": "@first"}]}]})");
    SceneLoader loader(engine.types, engine.assets);
    auto scene = loader.LoadScene("whole.json");
    SceneObject* level = scene->Roots()[0]->GetChild(0);
    EXPECT_EQ(level->name, "Level 1");
    EXPECT_FALSE(level->activeSelf());
    EXPECT_FALSE(level->HasDeferredContent());
    EXPECT_EQ(level->childCount(), 2);
    // The level's ids are its own: its "road" is not the scene's.
    EXPECT_EQ(level->FindChild("Sign")->GetComponent<Linker>()->other.Get(), level->FindChild("Road"));
    // The id given on the include belongs to the scene, so other objects of the scene can refer to
    // the level by it.
    EXPECT_EQ(scene->Roots()[1]->GetComponent<Linker>()->other.Get(), level);
}

// The include wins wherever it gives a value: layer 7 over 5, position 9, 0, 0 over 1, 2, 3. The
// tag and the scale come from the file because the include is silent on them. Name and active are
// the exception: the file's own are not used, so its "active": false does not put the level to
// sleep.
TEST_F(LazyLevelsTest, TheIncludeNamesAndSwitchesTheObjectAndTheFileGivesTheRest) {
    WriteFile("levels/l4.json", R"({"name": "as the file calls it", "active": false, "tag": "filetag", "layer": 5,
                                    "scale": [2, 2, 2], "position": [1, 2, 3], "children": [{"name": "Road"}]})");
    const std::string scene = R"({"objects": [{"name": "LevelsData", "children": [
        {"include": "levels/l4.json", "name": "Level 4", "layer": 7, "position": [9, 0, 0]}]}]})";
    WriteFile("whole.json", scene);
    SceneLoader loader(engine.types, engine.assets);
    auto eager = loader.LoadScene("whole.json");
    LoadJson(scene);  // through the cache: built as it becomes active, here at once
    // The same scene by both paths, side by side, so the rules cannot drift apart between them.
    SceneObject* built[] = {eager->Roots()[0]->GetChild(0), engine.scenes().ActiveScene()->Roots()[0]->GetChild(0)};
    for (SceneObject* level : built) {
        SCOPED_TRACE(level == built[0] ? "read at once" : "built when active");
        EXPECT_EQ(level->name, "Level 4");
        EXPECT_TRUE(level->activeSelf()) << "active unless the include says otherwise";
        EXPECT_EQ(level->tag(), "filetag");
        EXPECT_EQ(level->layer, 7);
        EXPECT_EQ(level->transform().localScale, (Vec3{2, 2, 2}));
        EXPECT_EQ(level->transform().localPosition, (Vec3{9, 0, 0}));
        EXPECT_NE(level->FindChild("Road"), nullptr);
    }
}

// These mistakes stand in the scene's own text, so they stop the load with an exception that names
// the scene file, and do not wait until the level is switched on.
TEST_F(LazyLevelsTest, AnIncludeOfOneObjectIsCheckedLikeAnyObject) {
    WriteFile("levels/l1.json", Level(1));
    struct Case {
        const char* what;
        const char* entry;
        std::vector<const char*> mentions;
    };
    // A missing name is an error although the level file has one of its own. The repeated id
    // clashes with "holder", the object the include is placed in.
    const Case cases[] = {
        {"no name", R"({"include": "levels/l1.json", "active": false})", {"broken.json", "name"}},
        {"an unknown key", R"({"include": "levels/l1.json", "name": "L", "colour": 1})", {"broken.json", "colour"}},
        {"out of the folder", R"({"include": "../x.json", "name": "L"})", {"broken.json", "outside the asset folder"}},
        {"an id used twice", R"({"include": "levels/l1.json", "name": "L", "id": "holder"})", {"broken.json", "twice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("broken.json",
                  std::string(R"({"objects": [{"id": "holder", "name": "H", "children": [)") + c.entry + "]}]}");
        // Makes broken.json the scene at index 0, the one that LoadNow(0) loads.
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

}  // namespace
}  // namespace hw::test
