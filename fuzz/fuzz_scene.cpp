// Arbitrary bytes as a scene file, read with the game's own components, templates and assets
// (the real scenes are the seeds): the loader either builds a scene or throws SceneLoadError
// naming the file; it never crashes, hangs or leaks.
#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hw::Engine& e = hw::fuzz::BootedGame().engine();
    nlohmann::json doc;
    if (!hw::fuzz::ParseJson(data, size, "fuzz.json", doc)) return 0;
    try {
        auto scene = hw::SceneLoader(e.types, e.assets).LoadSceneJson(doc, "fuzz.json");
    } catch (const hw::SceneLoadError&) {
    }
    return 0;
}
