// Arbitrary bytes as a scenario script, run on a small game of three tiny scenes booted afresh
// for each input: every line either runs or fails with a message naming the line. A frame
// budget keeps a run short; the script's own limits (a day of game time a line) are checked
// before any frame runs, so the budget only ends scripts that are long by design.
#include <fstream>
#include <ostream>
#include <sstream>

#include "FuzzSupport.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"

namespace {

constexpr long FrameBudget = 600;

void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Settings and three scenes with buttons, a player and a few objects to name.
const std::string& Assets() {
    static hw::fuzz::Scratch dir("script-assets");
    static bool written = [] {
        Write(dir.path + "/settings.json",
              R"({ "applicationId": "com.haulway.fuzz", "storeBaseUrl": "https://store.example.com",
                   "developerPageUrl": "https://store.example.com/dev", "privacyPolicyUrl": "https://example.com/privacy" })");
        Write(dir.path + "/scenes/splash.json", R"({ "scene": "Splash", "objects": [
            { "id": "c", "name": "Canvas", "children": [
              { "name": "Play", "components": [ { "type": "Button" } ] },
              { "name": "Label", "components": [ { "type": "Text", "text": "hello" } ] } ] },
            { "name": "Truck", "tag": "Player", "position": [1, 2, 3] } ] })");
        Write(dir.path + "/scenes/menu.json", R"({ "scene": "MainMenu", "objects": [ { "name": "Menu" } ] })");
        Write(dir.path + "/scenes/gameplay.json", R"({ "scene": "GamePlay", "objects": [ { "name": "World" } ] })");
        return true;
    }();
    (void)written;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hw::fuzz::Scratch save("script-save");
    std::error_code ec;
    std::filesystem::remove_all(save.path + "/save", ec);
    hw::AppOptions o;
    o.headless = true;
    o.assetsDir = Assets();
    o.dataDir = save.path + "/save";
    hw::Game game(o);
    game.Boot();
    std::ostringstream out, err;
    hw::ScriptRunner runner(game, out, err);
    long frames = 0;
    runner.frameStep = [&] {
        if (++frames > FrameBudget) throw hw::ScriptError("the fuzz run's frame budget is spent");
        game.Frame();
    };
    runner.Run(std::string(reinterpret_cast<const char*>(data), size), "fuzz.hws");
    return 0;
}
