// Arbitrary bytes as a level file (one object, as assets/levels/level_NN.json are), read with
// the game's components and then put through the level check: a level is either refused with
// SceneLoadError or checked, its problems listed; neither step crashes.
#include "FuzzSupport.h"
#include "app/LevelCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hw::Engine& e = hw::fuzz::BootedGame().engine();
    nlohmann::json level;
    if (!hw::fuzz::ParseJson(data, size, "level_01.json", level)) return 0;
    nlohmann::json scene = {{"scene", "GamePlay"}, {"objects", nlohmann::json::array({std::move(level)})}};
    try {
        auto s = hw::SceneLoader(e.types, e.assets).LoadSceneJson(scene, "level_01.json");
        for (const auto& root : s->Roots()) hw::LevelCheck::CheckLevel(1, *root, nullptr, e.types);
    } catch (const hw::SceneLoadError&) {
    }
    return 0;
}
