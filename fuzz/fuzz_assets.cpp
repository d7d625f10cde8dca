// Arbitrary bytes as assets.json: textures, sprites, materials, meshes and sounds are read or
// the file is refused with SceneLoadError naming the section, the asset and the key.
#include "FuzzSupport.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/runtime/PlatformTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!hw::fuzz::ParseJson(data, size, "assets.json", doc)) return 0;
    hw::TypeRegistry types;
    hw::AssetDatabase assets;
    assets.root = HAULWAY_SOURCE_ASSETS;  // files named by textures and sounds are checked against it
    hw::RegisterPlatformTypes(types, assets);
    hw::LoadContext ctx(types, assets);
    ctx.file = "assets.json";
    try {
        assets.ReadAssetFile(doc, ctx);
    } catch (const hw::SceneLoadError&) {
    }
    return 0;
}
