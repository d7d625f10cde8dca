/*
 * Compares the component types the game registers with the types its shipped JSON files use, so
 * that a component cannot stay unplaced without a written reason. The test gets the game's own
 * types by subtracting the engine's types from the full set, then walks the scene, level and
 * template files to gather the placed names. The table of reasons is held to both sides: an
 * unplaced type needs an entry, and an entry is stale once its type is placed or no longer
 * registered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdsTypes.h"
#include "cameras/CameraTypes.h"
#include "frontend/FrontendTypes.h"
#include "gameplay/GameplayTypes.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/runtime/PlatformTypes.h"
#include "widgets/WidgetTypes.h"
#include "world/WorldTypes.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

// The game's component types that no shipped scene, level or template places, each with why.
// A type the player should meet belongs in the scene data, not here.
const std::map<std::string, std::string> NotPlaced = {
    {"Constants", "class-wide helpers over the save; nothing of it lives on a scene object"},
    {"AudioController", "mutes every sound while its two saved flags are unwritten, and nothing writes them"},
    {"AnimationEvents", "forwards animation-clip events, and no shipped animation has events"},
    {"EnableAnimator", "re-arms an animator on hide; the daily-reward button's animator is switched by the menu"},
    {"EnableButtons", "hides a panel's buttons when it opens, which would hold back the result panels' buttons"},
    {"GameMangerExtra", "keeps a handle nothing reads; no behaviour a player sees"},
    {"um_LevelManager", "an empty placeholder; no behaviour"},
    {"LevelSelection", "the single-preview level chooser: the menu chooses levels on the season pages instead"},
    {"LevelScroller", "pages through level pages; the season pages show all fifteen levels at once"},
    {"Unlocker", "its video counters end in the store's coin-priced unlock, so the videos would buy nothing"},
    {"SetMaterial", "the truck templates carry their colours; the store's colour reaches them through the showroom"},
    {"AdjustOffset", "scrolls a texture; no shipped surface scrolls"},
    {"Rotate", "circles a camera round the truck; the menu's showroom uses its turntable"},
    {"RotateObject", "a finger-driven turntable; the showroom's camera is dragged instead"},
    {"MouseLook", "turns an object with the pointer; no shipped camera looks around freely"},
    {"CameraDragger", "the orbit camera takes the drag itself"},
    {"AdjustTerrain", "the levels' terrain is painted for its season in the level data"},
};

// Adds the type names found at any depth of `j` to `out` without clearing it, so one set gathers
// the names of many files. A component entry without a string "type" is passed over, not reported.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (auto it = j.find("components"); it != j.end() && it->is_array())
            for (const auto& c : *it)
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    out.insert(c["type"].get<std::string>());
        // Descends into the values of all keys, not only "children", so objects nested inside a
        // component's own fields are found as well.
        for (const auto& [k, v] : j.items()) CollectTypes(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectTypes(v, out);
    }
}

// Every registered game component type (not the engine's own widgets, bodies and renderers)
// is placed by a shipped scene, level or template, or has its reason in the table above.
TEST(ComponentUseTest, EveryGameComponentIsPlacedOrSaysWhyNot) {
    // The first registry holds only what the engine brings; the second holds that and the game's
    // types. A new group of game types must be registered in the second one here, or its
    // components go unchecked.
    TypeRegistry engineTypes, allTypes;
    AssetDatabase a, b;
    RegisterPlatformTypes(engineTypes, a);
    RegisterPhysicsTypes(engineTypes);
    RegisterPlatformTypes(allTypes, b);
    RegisterPhysicsTypes(allTypes);
    RegisterGameplayTypes(allTypes);
    RegisterWorldTypes(allTypes);
    RegisterCameraTypes(allTypes);
    RegisterFrontendTypes(allTypes);
    RegisterWidgetTypes(allTypes);
    RegisterAdsTypes(allTypes);
    std::set<std::string> engineOwn;
    for (const auto& n : engineTypes.ComponentNames()) engineOwn.insert(n);

    std::set<std::string> placed;
    const fs::path root = HAULWAY_SOURCE_ASSETS;
    // The iterator does not enter subfolders, so only files lying directly in these three folders
    // count as placing a component.
    for (const char* dir : {"scenes", "levels", "templates"})
        for (const auto& f : fs::directory_iterator(root / dir))
            if (f.path().extension() == ".json") {
                // A malformed file makes parse throw, which fails the test instead of quietly
                // leaving that file's types out.
                std::ifstream in(f.path());
                CollectTypes(nlohmann::json::parse(in), placed);
            }
    // Stops before the comparison when the scenes gave nothing; placed components would otherwise
    // be listed as missing and hide the real cause.
    ASSERT_TRUE(placed.count("Manager")) << "the shipped scenes were read";

    // Names are gathered into one string so that a single failure lists all the missing types at
    // once.
    std::string missing;
    for (const auto& name : allTypes.ComponentNames()) {
        if (engineOwn.count(name) || placed.count(name)) continue;
        if (!NotPlaced.count(name)) missing += " " + name;
    }
    EXPECT_EQ(missing, "") << "game components in no shipped scene and without a reason in NotPlaced";
    // The reverse check keeps the table honest: an entry fails when its type is gone, when a file
    // places it after all, or when its reason is empty.
    for (const auto& [name, why] : NotPlaced) {
        EXPECT_NE(allTypes.Find(name), nullptr) << name << " is in NotPlaced but no longer registered";
        EXPECT_EQ(placed.count(name), 0u) << name << " is in NotPlaced but a shipped scene places it now";
        EXPECT_FALSE(why.empty()) << name;
    }
}

}  // namespace
}  // namespace hw::test
