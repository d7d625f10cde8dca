// Feeds arbitrary bytes to the scene loader: whatever the file says, the loader either builds a
// scene or throws SceneLoadError; it never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/AssetDatabase.h"
#include "platform/core/EventList.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TypeRegistry.h"

namespace {

// A component with one field of every kind the loader reads.
class Everything : public hw::Component {
public:
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    hw::Vec3 v;
    hw::Color c;
    hw::Quat q;
    hw::Ref<hw::SceneObject> ref;
    hw::Ref<Everything> self;
    std::vector<hw::Ref<hw::SceneObject>> refs;
    std::vector<float> floats;
    hw::EventList onEvent;
    void Poke(int) {}
    static void Reflect(hw::TypeRegistry& types) {
        types.Component<Everything>("Everything")
            .Field("i", &Everything::i).Field("f", &Everything::f).Field("b", &Everything::b)
            .Field("s", &Everything::s).Field("v", &Everything::v).Field("c", &Everything::c)
            .Field("q", &Everything::q).Field("ref", &Everything::ref).Field("self", &Everything::self)
            .Field("refs", &Everything::refs).Field("floats", &Everything::floats)
            .Field("onEvent", &Everything::onEvent).Op("Poke", &Everything::Poke);
    }
};

struct Loader {
    hw::TypeRegistry types;
    hw::AssetDatabase assets;
    Loader() {
        hw::RegisterPlatformTypes(types, assets);
        Everything::Reflect(types);
        assets.root = "/nonexistent";   // includes never reach real files
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Loader loader;
    auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    try {
        hw::SceneLoader(loader.types, loader.assets).LoadSceneJson(doc, "fuzz.json");
    } catch (const hw::SceneLoadError&) {
    }
    return 0;
}
