#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/DisplaySettings.h"

namespace hw {

class Log;
struct Settings;

// What the game asks of the operating system: open a web page, quit, keep the screen awake.
class SystemServices {
public:
    explicit SystemServices(Log& log) : log(log) {}

    // The game's application identifier (from the settings).
    std::string applicationId;
    // When false (headless), URLs are only recorded, never handed to the system browser.
    bool launchBrowser = false;

    // Opens an http or https address in the system browser, as one argument and without a
    // shell. Anything else is refused with a log line. Returns whether it was accepted.
    bool OpenURL(std::string_view url);
    const std::vector<std::string>& OpenedUrls() const { return opened; }

    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    bool keepScreenAwake = false;

    // The window the game runs in; `windowFocused` is false while another window has the
    // keyboard (always true headless).
    DisplaySettings display;
    bool windowFocused = true;

    // The game's page in the store: the store's address, "/store/apps/details?id=" and the
    // application identifier (the settings', else this one), encoded; "" when either is unset.
    std::string StorePage(const Settings& settings) const;

    // Percent-encodes a value for use inside a URL query.
    static std::string UrlEncode(std::string_view value);

private:
    Log& log;
    std::vector<std::string> opened;
    bool quitRequested = false;
};

}  // namespace hw
