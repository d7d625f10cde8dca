// Arbitrary bytes as the settings file, and as the saved controls (the other settings text the
// game parses): each key at fault keeps its default with a problem listed, a file that is no
// object of settings is refused with BootError naming it;
// the controls fall back to their defaults with a problem listed.
#include "FuzzSupport.h"
#include "app/BootError.h"
#include "app/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/input/ControlMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hw::Log log;
    std::vector<std::string> problems;
    hw::ControlMap::Parse(std::string_view(reinterpret_cast<const char*>(data), size), problems);
    nlohmann::json doc;
    if (!hw::fuzz::ParseJson(data, size, "settings.json", doc)) return 0;
    try {
        hw::GameSettings::Check(std::move(doc), "settings.json", log);
    } catch (const hw::BootError&) {
    }
    return 0;
}
