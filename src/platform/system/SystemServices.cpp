#include "platform/system/SystemServices.h"

#include "platform/core/Settings.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace hw {

std::string SystemServices::StorePage(const Settings& settings) const {
    std::string base = settings.storeBaseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string& id = settings.applicationId.empty() ? applicationId : settings.applicationId;
    if (base.empty() || id.empty()) return "";
    return base + "/store/apps/details?id=" + UrlEncode(id);
}

namespace {
bool IsWebAddress(std::string_view url) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::string head = lower(url.substr(0, 8));
    bool scheme = head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
    return true;
}
}  // namespace

bool SystemServices::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        log.Warn("refused to open an address that is not http or https: " + std::string(url));
        return false;
    }
    opened.emplace_back(url);
    log.Info("open url " + std::string(url));
    if (!launchBrowser) return true;
    // The address is one argument of xdg-open; no shell sees it.
    std::string arg(url);
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    // The browser inherits nothing but the standard streams: not the save, the log, the
    // window's or the sound's descriptors, whether or not they were opened close-on-exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    int spawned = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        log.Warn("could not start xdg-open for " + arg);
        return true;
    }
    // Reap it off the main thread so the game never waits on the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string SystemServices::UrlEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace hw
