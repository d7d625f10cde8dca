#pragma once
#include <string>

namespace hw {

// How the game window should look, as the settings panel chooses it. The desktop window
// applies it whenever `revision` changes; headless it is only kept.
struct DisplaySettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool pauseOnFocusLoss = true;   // pause a level in play when the window loses focus
    int revision = 0;               // bumped by whoever changes the fields above

    // Where the game keeps its files, shown to the player in the settings panel.
    std::string savePath;
    std::string logPath;
    std::string settingsPath;
};

}  // namespace hw
