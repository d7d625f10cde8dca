// Tag and type lookups through the engine's index: whatever happens to the objects (woken,
// switched off, retagged, destroyed, moved, kept over a scene change), a lookup answers what
// a walk over the active objects in scene order answers.
#include <functional>

#include "EngineFixture.h"
#include "platform/core/TagLookup.h"

namespace hw::test {
namespace {

// Holds the reference answers. The helpers search the objects afresh on every call, so the
// engine's lookups can be compared with them after any change.
class TagIndexTest : public EngineFixture {
protected:
    // Lookups with nothing kept: the active objects in scene order, walked.
    std::vector<SceneObject*> Walked(std::string_view tag) {
        std::vector<SceneObject*> out;
        // Returning false keeps the walk going, so all matches are collected in the order visited.
        // The tests compare that order too.
        engine.VisitActive([&](SceneObject& o) {
            if (o.CompareTag(tag)) out.push_back(&o);
            return false;
        });
        return out;
    }
    Recorder* WalkedRecorder() {
        Recorder* found = nullptr;
        engine.VisitActive([&](SceneObject& o) {
            // An object may hold several recorders. Without the check on found, the last enabled
            // one would win instead of the first.
            for (auto* r : o.GetComponents<Recorder>())
                if (!found && r->enabled()) found = r;
            // Returning true ends the walk once a recorder is found.
            return found != nullptr;
        });
        return found;
    }
    // Finds an object by its path even while it is switched off, which the tests need to wake it
    // again. For "Box/C" it picks the root Box and asks it for "C". It looks only through the
    // active scene, so objects kept by DontDestroyOnLoad are not found. Callers use the result
    // unchecked, so the path must exist.
    SceneObject* Path(const std::string& path) {
        size_t slash = path.find('/');
        for (const auto& r : engine.scenes().ActiveScene()->Roots())
            if (r->name == path.substr(0, slash))
                return slash == std::string::npos ? r.get() : r->FindPath(path.substr(slash + 1));
        return nullptr;
    }
};

TEST_F(TagIndexTest, LookupsFollowEveryChangeToTheObjects) {
    LoadJson(R"({"objects": [
        {"name": "A", "tag": "Player", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "Off", "tag": "Player", "active": false, "components": [{"type": "Recorder", "label": "off"}]},
        {"name": "Box", "children": [
            {"name": "B", "tag": "Player", "components": [{"type": "Recorder", "label": "b"}]},
            {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]},
        {"name": "D", "tag": "Other"}
    ]})");
    // Created once, before any change, and asked again after each step, so an answer held too long
    // would show up.
    TagLookup kept("Player");
    // The steps build on each other and must stay in this order. When Off is retagged, for
    // example, the first Player becomes B, because A was switched off two steps earlier.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing yet", [] {}},
        {"the first switched off", [&] { Path("A")->SetActive(false); }},
        {"an earlier one woken", [&] { Path("Off")->SetActive(true); }},
        {"the first retagged away", [&] { Path("Off")->SetTag("Gone"); }},
        {"an untagged one tagged", [&] { Path("Box/C")->SetTag("Player"); }},
        {"a switched-off one retagged, then woken",
         [&] {
             // Retagged while switched off: on waking, A must turn up under "Other", ahead of D,
             // and no longer under "Player".
             Path("A")->SetTag("Other");
             Path("A")->SetActive(true);
         }},
        {"a later one moved to the front", [&] { Path("Box/C")->SetParent(nullptr); }},
        {"a component switched off", [&] { Path("Off")->GetComponent<Recorder>()->SetEnabled(false); }},
        {"a parent switched off", [&] { Path("Box")->SetActive(false); }},
        {"the first destroyed",
         [&] {
             // The object is gone only after a frame, so the frame belongs to the step.
             engine.Destroy(Path("A"));
             Frames(1);
         }},
        {"a tagged copy made", [&] { engine.Instantiate(*Path("D"))->SetTag("Player"); }},
        {"a survivor kept ahead of the scene",
         [&] {
             SceneObject* d = Path("D");
             d->SetTag("Player");
             engine.DontDestroyOnLoad(d);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // Walked again after every step, since the change may have altered both the members and
        // their order.
        std::vector<SceneObject*> want = Walked("Player");
        EXPECT_EQ(engine.FindGameObjectsWithTag("Player"), want);
        SceneObject* first = want.empty() ? nullptr : want.front();
        EXPECT_EQ(engine.FindWithTag("Player"), first);
        EXPECT_EQ(kept.Get(engine), first);
        // After the last step nothing is tagged "Other", as A is destroyed and D retagged, so this
        // also covers a tag whose objects have run out.
        EXPECT_EQ(engine.FindWithTag("Other"), Walked("Other").empty() ? nullptr : Walked("Other").front());
        EXPECT_EQ(engine.FindObjectOfType<Recorder>(), WalkedRecorder());
    }
}

TEST_F(TagIndexTest, ThirtyLevelsAnswerForTheOneInPlay) {
    // Thirty levels of objects, one switched on at a time, each with its own tagged spot deep inside.
    std::string levels;
    // Level n holds Road, Road holds Spot, and Spot holds a Marker labelled n, so a found spot or
    // recorder tells which level it came from.
    for (int i = 1; i <= 30; ++i) {
        std::string n = std::to_string(i);
        levels += std::string(i > 1 ? "," : "") + R"({"name": "Level)" + n + R"(", "active": false, "children": [
            {"name": "Props"}, {"name": "Road", "children": [{"name": "Spot", "tag": "spot", "children": [
                {"name": "Marker)" +
                  n + R"(", "components": [{"type": "Recorder", "label": ")" + n + R"("}]}]}]}]})";
    }
    LoadJson(R"({"objects": [{"name": "LevelsData", "children": [)" + levels + "]}]}");
    SceneObject* data = Path("LevelsData");
    TagLookup spot("spot");
    // Goes forwards and backwards through the levels and returns to 30 after it has been switched
    // off.
    for (int level : {1, 30, 15, 30}) {
        SCOPED_TRACE(level);
        // Child i is level i + 1. Going from 30 to 15, level 15 is switched on before 30 goes off,
        // so two spots are active for a moment and the lookups must still settle on the right one.
        for (int i = 0; i < data->childCount(); ++i) data->GetChild(i)->SetActive(i + 1 == level);
        SceneObject* found = engine.FindWithTag("spot");
        ASSERT_NE(found, nullptr);
        // Two parents up from Spot: first Road, then the level.
        EXPECT_EQ(found->parent()->parent()->name, "Level" + std::to_string(level));
        EXPECT_EQ(engine.FindGameObjectsWithTag("spot").size(), 1u);
        EXPECT_EQ(spot.Get(engine), found);
        Recorder* marker = engine.FindObjectOfType<Recorder>();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->label, std::to_string(level));
    }
    // With all levels off, the kept lookup must drop the spot it returned last and answer null.
    for (int i = 0; i < data->childCount(); ++i) data->GetChild(i)->SetActive(false);
    EXPECT_EQ(engine.FindWithTag("spot"), nullptr);
    EXPECT_EQ(spot.Get(engine), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(TagIndexTest, ASceneChangeLeavesNothingBehind) {
    LoadJson(R"({"objects": [{"name": "Truck", "tag": "Player"}, {"name": "Keep", "tag": "Player"}]})");
    TagLookup kept("Player");
    // Taken before the reload, because afterwards Path("Keep") finds the newly loaded object of
    // the same name.
    SceneObject* survivor = Path("Keep");
    engine.DontDestroyOnLoad(survivor);
    EXPECT_EQ(kept.Get(engine), survivor);  // the persistent scene comes first
    engine.scenes().LoadNow(0);
    // The survivor, then the new scene's own two: nothing of the destroyed scene.
    EXPECT_EQ(engine.FindGameObjectsWithTag("Player"),
              (std::vector<SceneObject*>{survivor, Path("Truck"), Path("Keep")}));
    // With the survivor gone, the first Player is the new scene's Truck, and the kept lookup has
    // to move on to it.
    engine.Destroy(survivor);
    Frames(1);
    EXPECT_EQ(kept.Get(engine), Path("Truck"));
}

}  // namespace
}  // namespace hw::test
