#pragma once
#include <string>
#include <vector>

namespace hw {

// A size the display can show, in pixels.
struct DisplayMode {
    int width = 0;
    int height = 0;
    bool operator==(const DisplayMode&) const = default;
};

// How the game window should look, as the settings panel chooses it. The desktop window
// applies it whenever `revision` changes; headless it is only kept.
struct DisplaySettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool pauseOnFocusLoss = true;  // pause a level in play when the window loses focus
    int revision = 0;              // bumped by whoever changes the fields above
    // The display's own sizes, smallest first, as the window system reports them; empty when
    // there is no display (headless).
    std::vector<DisplayMode> modes;

    // `width` x `height` when the display can show it (it fits inside its largest mode), else
    // the display's mode nearest to it; unchanged when the modes are unknown.
    static DisplayMode Fit(const std::vector<DisplayMode>& modes, int width, int height);

    // Where the game keeps its files, shown to the player in the settings panel.
    std::string savePath;
    std::string logPath;
    std::string settingsPath;
};

}  // namespace hw
