/*
 * Tests the level checker by breaking copies of the game's level files and reading what it
 * reports. Small JSON helpers find, remove or move parts of a level document, and a scratch copy
 * of the asset folder takes the edits, so the shipped files stay untouched. A table pairs each
 * edit with the message it must cause. Other tests separate levels that were checked and found
 * broken from files that could not be read at all, and cover the command-line flags that run the
 * check or start a chosen level.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppTestSupport.h"
#include "app/CommandLine.h"
#include "app/LevelCheck.h"
#include "facts/LevelFacts.h"
#include "world/SpotPoint.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Puts one problem on each line, for use in failure messages and for searching all the problems at
// once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// An object without a "components" key simply has none. A component without a "type" compares as
// an empty string and so does not match.
bool HasComponent(const json& object, const std::string& type) {
    if (!object.contains("components")) return false;
    for (const auto& c : object["components"])
        if (c.value("type", "") == type) return true;
    return false;
}

// The first object at or below `object` with a component of `type`, or null.
json* FindWith(json& object, const std::string& type) {
    // Looks at the object itself before its children, and finishes one child's subtree before the
    // next. The result points into the document, so it must not be used after an edit that removes
    // or moves that element.
    if (HasComponent(object, type)) return &object;
    if (object.contains("children"))
        for (auto& child : object["children"])
            if (json* found = FindWith(child, type)) return found;
    return nullptr;
}

// Removes the first object below `object` that has a component of `type`.
bool EraseWith(json& object, const std::string& type) {
    // Unlike FindWith, this does not consider `object` itself, since an element can only be
    // removed through the array that holds it.
    if (!object.contains("children")) return false;
    auto& children = object["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (HasComponent(*it, type)) {
            // Erasing invalidates the iterator, so the function returns at once. One call removes
            // one object together with its children; removing more takes repeated calls.
            children.erase(it);
            return true;
        }
        if (EraseWith(*it, type)) return true;
    }
    return false;
}

// The first object at or below `object` named `name`, or null.
json* FindNamed(json& object, const std::string& name) {
    // Searches in the same order as FindWith. Names need not be unique in a level, so the caller
    // gets the first match in document order.
    if (object.value("name", "") == name) return &object;
    if (object.contains("children"))
        for (auto& child : object["children"])
            if (json* found = FindNamed(child, name)) return found;
    return nullptr;
}

// The level's LevelRoute component on its root object, or null.
json* RouteOf(json& level) {
    // Only the root's own components are looked at, because a route belongs on the level's root
    // object.
    if (level.contains("components"))
        for (auto& c : level["components"])
            if (c.value("type", "") == "LevelRoute") return &c;
    return nullptr;
}

// Every route point moved by (dx, 0, dz).
void ShiftRoute(json& level, double dx, double dz) {
    // Needs a level that has a route, as the result of RouteOf is used without a null check.
    // Height is left alone, so a shifted route fails for its place on the ground and not for its
    // altitude.
    for (auto& p : (*RouteOf(level))["points"]) {
        p["position"][0] = p["position"][0].get<double>() + dx;
        p["position"][2] = p["position"][2].get<double>() + dz;
    }
}

// The level's terrain moved by (dx, dy, dz).
void MoveTerrain(json& level, double dx, double dy, double dz) {
    // Needs a terrain with a three-number position. The other objects stay where they are, which
    // is what puts the ground and the roads out of step.
    json& t = *FindWith(level, "Terrain");
    for (int i = 0; i < 3; ++i) t["position"][i] = t["position"][i].get<double>() + (i == 0 ? dx : i == 1 ? dy : dz);
}

// Counts objects, not components: an object that carries two components of the type adds one.
int CountWith(const json& object, const std::string& type) {
    int n = HasComponent(object, type) ? 1 : 0;
    if (object.contains("children"))
        for (const auto& child : object["children"]) n += CountWith(child, type);
    return n;
}

// A copy of the game's asset folder whose level files a test may break.
class LevelAssets {
public:
    // The scratch folder is a member, so it exists before this body copies into it. The whole
    // asset tree is copied because the checker is given an asset folder, not a single file.
    LevelAssets() { fs::copy(CommandLine::DefaultAssetsDir(), dir.path, fs::copy_options::recursive); }

    std::string path() const { return dir.path; }
    std::string LevelFile(int level) const {
        char name[32];
        // The number is padded to two digits, so level 3 becomes levels/level_03.json.
        std::snprintf(name, sizeof name, "levels/level_%02d.json", level);
        return dir.File(name);
    }
    // Reads level `level`, lets `change` edit it, writes it back.
    void Edit(int level, const std::function<void(json&)>& change) const {
        // Both streams are temporaries that close at the end of their statements. Reading is
        // therefore finished before the file is truncated, and the new text is on disk when the
        // checker opens it.
        json doc;
        std::ifstream(LevelFile(level)) >> doc;
        change(doc);
        std::ofstream(LevelFile(level), std::ios::trunc) << doc.dump(2);
    }

private:
    ScratchDir dir{"levels"};
};

TEST(LevelCheckTest, TheGamesThirtyLevelsPass) {
    // The shipped levels are the baseline of this suite: a broken copy proves something only while
    // the unbroken original passes.
    auto r = LevelCheck::Run(CommandLine::DefaultAssetsDir());
    EXPECT_TRUE(r.ok()) << Joined(r.problems);
    EXPECT_EQ(r.broken, 0);

    std::ostringstream out;
    // Main must agree with Run and print nothing but the summary, so the whole output is compared.
    EXPECT_EQ(LevelCheck::Main(CommandLine::DefaultAssetsDir(), out), 0);
    EXPECT_EQ(out.str(), "levels ok: 30\n");
}

// A cargo kind other than the one level `level` carries.
std::string OtherKind(int level) {
    // Takes the next entry after the level's own slot, wrapping at the end: slot 4 gives "block"
    // and slot 6 gives "wood". The list has to keep the order of CargoSlot's numbers, or the
    // result could be the level's own kind.
    const char* kinds[] = {"wood", "crate", "cement", "drum", "wheel", "block", "barrel"};
    return kinds[(LevelFacts::CargoSlot(level) + 1) % 7];
}

// One row names a rule, the level to damage, the edit that breaks the rule and the text that must
// be reported.
struct BrokenCase {
    const char* what;
    int level;
    std::function<void(json&)> breakIt;
    const char* expected;  // part of the problem line after "level N: "
};

TEST(LevelCheckTest, EachBrokenRuleIsReportedWithItsLevel) {
    // An ASSERT inside one of these lambdas leaves only the lambda. The failure is recorded, and
    // the row still goes on to write and check its level.
    const BrokenCase cases[] = {
        {"no loading point", 4, [](json& l) { ASSERT_TRUE(EraseWith(l, "StartTrigger")); },
         "has 0 loading points (StartTrigger), needs exactly one"},
        {"two loading points", 9, [](json& l) { l["children"].push_back(*FindWith(l, "StartTrigger")); },
         "has 2 loading points (StartTrigger), needs exactly one"},
        {"unknown cargo tag", 12, [](json& l) { (*FindWith(l, "StartTrigger"))["tag"] = "sand"; },
         "loading point tag 'sand' is not a cargo kind"},
        {"wrong cargo kind", 20, [](json& l) { (*FindWith(l, "StartTrigger"))["tag"] = OtherKind(20); },
         "but the level's cargo is 'wheel'"},
        {"no delivery point", 5, [](json& l) { ASSERT_TRUE(EraseWith(l, "EndTrigger")); },
         "no delivery point (EndTrigger)"},
        {"two parking spots", 27,
         [](json& l) {
             while (CountWith(l, "SpotPoint") > 2) ASSERT_TRUE(EraseWith(l, "SpotPoint"));
         },
         "has 2 parking spots (SpotPoint), needs at least three"},
        {"no finish line", 30, [](json& l) { ASSERT_TRUE(EraseWith(l, "FinishLine")); }, "no finish line (FinishLine)"},
        // The loading point lies before the delivery on every route: a finish there comes too early.
        {"finish line before the delivery", 16,
         [](json& l) { (*FindWith(l, "FinishLine"))["position"] = (*FindWith(l, "StartTrigger"))["position"]; },
         "route (LevelRoute) does not cross the finish line FinishLine after the delivery point"},
        {"no route", 2, [](json& l) { l.erase("components"); }, "no route (LevelRoute) on the level's root object"},
        {"route beside the loading point", 3, [](json& l) { ShiftRoute(l, 40, 0); },
         "route (LevelRoute) does not pass through the loading point LoadingPoint"},
        {"delivery point off the route", 6, [](json& l) { (*FindNamed(l, "DeliveryPoint"))["position"][0] = 300; },
         "route (LevelRoute) does not pass through the delivery point DeliveryPoint after the loading point"},
        // The route meets the delivery point first, and no delivery point after the loading.
        {"delivery before loading", 10,
         [](json& l) {
             // References into the document, so the swap changes the level itself. Position and
             // rotation are both exchanged, leaving each trigger turned as the road runs at its
             // new place; only the order along the route is then wrong.
             json& load = *FindNamed(l, "LoadingPoint");
             json& deliver = *FindNamed(l, "DeliveryPoint");
             std::swap(load["position"], deliver["position"]);
             // This is a copy, taken before the loading point's rotation is overwritten on the
             // next line. A missing rotation is read as zero.
             json loadTurn = load.value("rotation", json::array({0, 0, 0}));
             load["rotation"] = deliver.value("rotation", json::array({0, 0, 0}));
             deliver["rotation"] = loadTurn;
         },
         "does not pass through the delivery point DeliveryPoint after the loading point"},
        {"no stop at the loading point", 13,
         [](json& l) {
             // Erasing by key does nothing for points without a stop, so the loop can run over the
             // whole route.
             for (auto& p : (*RouteOf(l))["points"]) p.erase("stop");
         },
         "route (LevelRoute) has no stop inside the loading point LoadingPoint"},
        {"route ends on the finish line", 15,
         [](json& l) { (*FindNamed(l, "FinishLine"))["position"] = (*RouteOf(l))["points"].back()["position"]; },
         "route (LevelRoute) ends on the finish line FinishLine; it must go on beyond it"},
        {"route starts away from the start pose", 18, [](json& l) { ShiftRoute(l, 0, 80); },
         "m from the start pose, more than 40 m"},
        {"unknown delivery cargo tag", 19, [](json& l) { (*FindWith(l, "EndTrigger"))["tag"] = "Wood"; },
         "delivery point tag 'Wood' is not a cargo kind"},
        {"no failed surface", 17, [](json& l) { (*FindNamed(l, "Terrain"))["tag"] = "Failed"; },
         "no surface tagged \"failed\""},
        // A river the truck would drive across: a solid floor in the water, or water that is no volume.
        {"solid water", 5,
         [](json& l) {
             (*FindNamed(l, "River1"))["components"].push_back({{"type", "BoxCollider"}, {"size", {40, 0.1, 20}}});
         },
         "River1 is tagged \"water\" but has a solid collider; water must be a trigger volume"},
        {"river not tagged water", 11, [](json& l) { (*FindNamed(l, "River2"))["tag"] = "Water"; },
         "/River2 has no water volume (a trigger collider on an object tagged \"water\")"},
        {"river without its volume", 12,
         [](json& l) {
             // Builds a new array without the box collider instead of erasing during the loop,
             // which would invalidate the iterators. The tag and the other components stay, so
             // only the volume is missing.
             json& river = *FindNamed(l, "River1");
             json kept = json::array();
             for (auto& c : river["components"])
                 if (c.value("type", "") != "BoxCollider") kept.push_back(c);
             river["components"] = kept;
         },
         "/River1 has no water volume"},
        {"road that cannot be built", 25,
         [](json& l) {
             // Keeps the first point only. The road component is still there, so the fault is too
             // few points and not a missing road.
             json& road = *FindWith(l, "RoadMesh");
             for (auto& c : road["components"])
                 if (c.value("type", "") == "RoadMesh") c["points"] = json::array({c["points"][0]});
         },
         "(RoadMesh): the centre line has 1 point(s), needs at least 2"},
        {"road of no width", 26,
         [](json& l) {
             // The centre line is left intact, so the width alone makes this road impossible to
             // build.
             for (auto& c : (*FindWith(l, "RoadMesh"))["components"])
                 if (c.value("type", "") == "RoadMesh") c["width"] = 0;
         },
         "(RoadMesh): width must be more than 0 metres"},
        {"trigger without a collider", 7,
         [](json& l) {
             // Removes just the collider and keeps the SpotPoint component, so the number of
             // parking spots does not change and the complaint is about the trigger.
             json& spot = *FindWith(l, "SpotPoint");
             json kept = json::array();
             for (auto& c : spot["components"])
                 if (c.value("type", "") != "BoxCollider") kept.push_back(c);
             spot["components"] = kept;
         },
         "(SpotPoint) has no collider with isTrigger"},
        {"collider the physics world refuses", 8,
         [](json& l) {
             // The collider stays in place with a zero and a negative side. The row expects only
             // the prefix "physics: ", so the wording behind it may change.
             for (auto& c : (*FindWith(l, "SpotPoint"))["components"])
                 if (c.value("type", "") == "BoxCollider") c["size"] = json::array({0, -1, 2});
         },
         "physics: "},
        // Numbers the loader reads but no level can use.
        {"a route driven backwards", 14, [](json& l) { (*RouteOf(l))["cruiseKmh"] = -1e30; },
         "route (LevelRoute) cruiseKmh is -1e+30; it must be more than 0"},
        {"terrain of no size", 17,
         [](json& l) {
             // A width of 0 is a number the loader accepts, so the check itself has to refuse it.
             // The message repeats all three sizes.
             for (auto& c : (*FindWith(l, "Terrain"))["components"])
                 if (c.value("type", "") == "Terrain") c["terrainData"]["size"] = json::array({0, 60, 520});
         },
         "(Terrain) size (0, 60, 520) must be more than 0"},
        {"terrain of negative size", 21,
         [](json& l) {
             // Only the middle value is negative here, which shows that each of the three sizes is
             // tested and not just the first.
             for (auto& c : (*FindWith(l, "Terrain"))["components"])
                 if (c.value("type", "") == "Terrain") c["terrainData"]["size"] = json::array({240, -1, 520});
         },
         "(Terrain) size (240, -1, 520) must be more than 0"},
        {"terrain beyond the world", 23,
         [](json& l) {
             // The value 1e30 fits a float, so it loads, but it lies far beyond the limit of
             // 100000 m.
             for (auto& c : (*FindWith(l, "Terrain"))["components"])
                 if (c.value("type", "") == "Terrain") c["terrainData"]["size"] = json::array({1e30, 60, 520});
         },
         "(Terrain) size (1e+30, 60, 520) must be more than 0 and at most 100000 m"},
        {"a finish line far away", 28,
         [](json& l) {
             (*FindWith(l, "FinishLine"))["position"] = json::array({1e30, 0, 0});
         },
         "FinishLine position (1e+30, 0, 0) is beyond 100000 m"},
        {"a level scaled to nothing", 29,
         [](json& l) {
             // Scales the root object, so the fault belongs to the level as a whole and not to one
             // of its parts.
             l["scale"] = json::array({0, 0, 0});
         },
         "scale (0, 0, 0) must be non-zero"},
        {"a parking spot scaled beyond reason", 11,
         [](json& l) {
             (*FindWith(l, "SpotPoint"))["scale"] = json::array({1, 1e20, 1});
         },
         "scale (1, 1e+20, 1) must be non-zero and within 10000"},
        {"a route point far away", 12,
         [](json& l) {
             (*RouteOf(l))["points"][1]["position"] = json::array({0, 0, 1e30});
         },
         "LevelRoute.points.1.position.z is 1e+30, beyond 1e+06"},
        // The level's own light: a dusk level lit from high up, a look that lights with another's sun.
        {"a dusk level under a high sun", 2,
         [](json& l) {
             (*FindNamed(l, "Sun"))["rotation"] = json::array({50, 0, 0});
         },
         "(LevelLook) is a dusk level, but its sun stands 50 degrees high"},
        {"a look without its sun", 24, [](json& l) { (*FindWith(l, "LevelLook"))["components"][0].erase("sun"); },
         "(LevelLook) has no sun"},
        // The ground must meet every road: a terrain sunk or raised leaves the roads floating
        // or buried, one moved aside ends too near them, heights above its size do not fit it.
        {"ground sunk below the roads", 9, [](json& l) { MoveTerrain(l, 0, -2, 0); }, "floats at ("},
        {"ground over the roads", 4, [](json& l) { MoveTerrain(l, 0, 0.5, 0); }, "is buried at ("},
        {"terrain moved aside", 19, [](json& l) { MoveTerrain(l, 200, 0, 0); },
         "m from road LevelsData/Level 19/Roads/"},
        {"a camera that sees past the land", 13,
         [](json& l) {
             // The far plane is the only thing changed: 1000 m against a limit of 250 m.
             for (auto& c : (*FindNamed(l, "FadeCamera"))["components"])
                 if (c.value("type", "") == "Camera") c["farClipPlane"] = 1000;
         },
         "FadeCamera (Camera) sees 1000 m, past the land round the roads; at most 250 m"},
        {"terrain lower than its heights", 24,
         [](json& l) {
             // Index 1 of the size is the height. The stored heights stay the same, so they now
             // reach above a terrain only 2 high.
             for (auto& c : (*FindWith(l, "Terrain"))["components"])
                 if (c.value("type", "") == "Terrain") c["terrainData"]["size"][1] = 2;
         },
         "(Terrain) heights reach "},
        {"trigger collider not a trigger", 22,
         [](json& l) {
             // The collider remains but is solid, which must be reported in the same words as
             // having no collider: what counts is a trigger volume.
             for (auto& c : (*FindWith(l, "FinishLine"))["components"])
                 if (c.value("type", "") == "BoxCollider") c["isTrigger"] = false;
         },
         "(FinishLine) has no collider with isTrigger"},
    };
    // Each row reads and checks the level it breaks; the other 29 files are the game's own,
    // which TheGamesThirtyLevelsPass checks (CheckLevelsFlagExitsWithTheResult breaks one among
    // all thirty).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own fresh copy, so the damage done by one row cannot reach the next.
        LevelAssets assets;
        assets.Edit(c.level, c.breakIt);
        // Given a level number, Run checks that level alone, which is why the counts below are 1
        // and not 30.
        auto r = LevelCheck::Run(assets.path(), c.level);
        EXPECT_EQ(r.levels, 1);
        EXPECT_EQ(r.broken, 1) << Joined(r.problems);
        std::string line = "level " + std::to_string(c.level) + ": ";
        bool found = false;
        for (const auto& p : r.problems) {
            // The line must start with the level's prefix. The colon and space belong to it, so
            // "level 1: " cannot match a line about level 12.
            EXPECT_EQ(p.rfind(line, 0), 0u) << "a problem of another level: " << p;
            // One edit may break several rules at once, so other problems of the same level are
            // accepted as long as the expected one is among them.
            if (p.find(c.expected) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << "expected '" << line << c.expected << "' among:\n" << Joined(r.problems);

        std::ostringstream out;
        // The result is passed on without running the check again. The return value is an exit
        // status, so 1 stands for failure.
        EXPECT_EQ(LevelCheck::Report(r, out), 1);
        EXPECT_NE(out.str().find("levels ok: 0, broken: 1\n"), std::string::npos) << out.str();
    }
}

TEST(LevelCheckTest, AnUnreadableLevelFileIsAProblemNotACrash) {
    LevelAssets assets;
    // The text stops in the middle of a value, as a file cut short would.
    std::ofstream(assets.LevelFile(3), std::ios::trunc) << "{ \"name\": ";
    auto r = LevelCheck::Run(assets.path());
    ASSERT_FALSE(r.ok());
    // Being broken and being unchecked are kept apart: one unreadable file leaves the whole result
    // unchecked, with a single problem that names the level.
    EXPECT_FALSE(r.checked);
    ASSERT_EQ(r.problems.size(), 1u) << Joined(r.problems);
    EXPECT_EQ(r.problems[0].rfind("level 3: the level file cannot be read: ", 0), 0u) << r.problems[0];
    EXPECT_NE(r.problems[0].find("level_03.json"), std::string::npos) << r.problems[0];

    std::ostringstream out;
    EXPECT_EQ(LevelCheck::Main(assets.path(), out), 1);
    // The summary must not give counts in this case, because no level was judged.
    EXPECT_NE(out.str().find("levels not checked\n"), std::string::npos) << out.str();
}

// Level files made to break the reader: each is that level's problem, never a crash.
TEST(LevelCheckTest, AHostileLevelFileIsAProblemNotACrash) {
    // The second loop closes all that the first one opened, so the text is valid JSON and only its
    // depth is at fault. At 20000 nested objects, a reader that recursed without a limit could
    // exhaust the stack.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += R"({"name": "N", "children": [)";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    // The two large numbers fail at different stages: 1e400 is beyond the range of a double, while
    // 1e308 fits a double but not a float. The last row must be refused for its absolute path.
    const std::pair<std::string, const char*> cases[] = {
        {deep, "nested deeper than 256"},
        {R"({"name": "Level", "position": [1e400, 0, 0]})", "a number beyond the range of a double"},
        {R"({"name": "Level", "position": [1e308, 0, 0]})", "position: expected a finite number within float range"},
        {R"({"name": "Level", "children": [{"include": "/etc/passwd"}]})", "is absolute"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        LevelAssets assets;
        std::ofstream(assets.LevelFile(9), std::ios::trunc) << text;
        auto r = LevelCheck::Run(assets.path());
        // The reader has to turn each of these into an ordinary problem; an exception that escaped
        // Run would fail the test.
        EXPECT_FALSE(r.checked);
        ASSERT_EQ(r.problems.size(), 1u) << Joined(r.problems);
        EXPECT_EQ(r.problems[0].rfind("level 9: the level file cannot be read: ", 0), 0u) << r.problems[0];
        EXPECT_NE(r.problems[0].find(message), std::string::npos) << r.problems[0];
    }
}

// Heights that do not fill the terrain's grid: the level cannot be read, and the check says
// which level and why.
TEST(LevelCheckTest, TerrainHeightsThatDoNotMatchTheGridAreRefused) {
    LevelAssets assets;
    // Replaces the heights and leaves the grid's dimensions as they were, so the two no longer
    // agree.
    assets.Edit(6, [](json& l) {
        for (auto& c : (*FindWith(l, "Terrain"))["components"])
            if (c.value("type", "") == "Terrain") c["terrainData"]["heights"] = "AAAAAAAA";
    });
    auto r = LevelCheck::Run(assets.path());
    EXPECT_FALSE(r.checked);
    ASSERT_EQ(r.problems.size(), 1u) << Joined(r.problems);
    EXPECT_EQ(r.problems[0].rfind("level 6: the level file cannot be read: ", 0), 0u) << r.problems[0];
    // The message must give both sides of the mismatch. Only the number held is fixed here; the
    // number needed depends on the level's own grid, so it is left open.
    EXPECT_NE(r.problems[0].find("heights holds 3 samples, the "), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[0].find("heightmap needs "), std::string::npos) << r.problems[0];
}

TEST(LevelCheckTest, AMissingAssetFolderIsAProblemNotACrash) {
    // The path is expected back word for word, so a mistyped folder can be recognised from the
    // message.
    auto r = LevelCheck::Run("/nonexistent/haulway-assets");
    EXPECT_FALSE(r.checked);
    EXPECT_NE(Joined(r.problems).find("asset folder /nonexistent/haulway-assets: not found"), std::string::npos)
        << Joined(r.problems);
}

TEST(LevelCheckTest, CheckLevelsFlagExitsWithTheResult) {
    // Goes through the whole program this time, with no --assets flag, so it also shows that the
    // default folder is the one that passes.
    auto good = RunWith({"--check-levels"});
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_EQ(good.out, "levels ok: 30\n");

    LevelAssets assets;
    assets.Edit(11, [](json& l) { EraseWith(l, "FinishLine"); });
    auto bad = RunWith({"--check-levels", "--assets", assets.path()});
    EXPECT_EQ(bad.status, 1);
    // All 30 read and checked: the broken one alone is reported, the other 29 pass.
    EXPECT_EQ(bad.out, "level 11: no finish line (FinishLine)\nlevels ok: 29, broken: 1\n");
}

TEST(LevelCheckTest, LevelAndCheckFlagsParse) {
    // Covers values out of range, values that are no number, a missing value, a value where none
    // is taken, and flags that exclude each other. Both "--level N" and "--level=N" are tried.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--level", "0"}, "--level expects a level number from 1 to 30, got '0'"},
        {{"--level", "31"}, "got '31'"},
        {{"--level", "x"}, "got 'x'"},
        {{"--level=-3"}, "got '-3'"},
        {{"--level"}, "--level needs a value"},
        {{"--check-levels=yes"}, "--check-levels takes no value"},
        {{"--check-levels", "--level", "3"}, "cannot be combined"},
        {{"--check-levels", "--frames", "3"}, "cannot be combined"},
    };
    for (const auto& [args, message] : bad) {
        SCOPED_TRACE(message);
        // Each bad line is tried twice: the parser must explain the fault, and the program must
        // then exit with 2 and point to the help. A failed check exits with 1, so scripts can tell
        // the two apart.
        auto r = CommandLine::Parse(args);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
        auto run = RunWith(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Try 'haulway --help'"), std::string::npos) << run.err;
    }

    auto r = CommandLine::Parse({"--headless", "--level=30", "--frames", "5"});
    ASSERT_TRUE(r.ok()) << r.error;
    // With value_or an unset level reads as 0 and fails the comparison, where reading an empty
    // optional directly could throw or be undefined.
    EXPECT_EQ(r.options.level.value_or(0), 30);
    EXPECT_FALSE(r.options.checkLevels);
    EXPECT_TRUE(CommandLine::Parse({"--check-levels", "--assets", "/a"}).options.checkLevels);
    EXPECT_NE(CommandLine::Usage().find("--level N"), std::string::npos);
    EXPECT_NE(CommandLine::Usage().find("--check-levels"), std::string::npos);
}

TEST(LevelCheckTest, LevelFlagStartsTheChosenLevelThroughTheMenu) {
    // The script is played by the program itself, so its expectations see the state the level flag
    // produced. Level 16 is expected at index 15, because levels count from 1 and the children of
    // LevelsData from 0.
    ScratchDir data("data");
    std::string script = data.Write("level16.hws",
                                    "expect scene GamePlay\n"
                                    "expect SelectLevel.CurrentLevel == 16\n"
                                    "expect pref mode == 2\n"
                                    "expect active LevelsData/[15] true\n"
                                    "expect active LevelsData/[0] false\n"
                                    "wait 1\n"
                                    "expect Manager.isGamePlay == true\n");
    // The save goes to a subfolder of its own, and the second run below uses another, so neither
    // run starts from the progress of the other.
    auto run = RunWith({"--headless", "--level", "16", "--data-dir", data.File("save"), "--script", script});
    EXPECT_EQ(run.status, 0) << run.out << run.err;

    // Frames alone run the level too.
    auto frames = RunWith({"--headless", "--level", "3", "--frames", "30", "--data-dir", data.File("save2")});
    EXPECT_EQ(frames.status, 0) << frames.out << frames.err;
}

}  // namespace
}  // namespace hw::test
