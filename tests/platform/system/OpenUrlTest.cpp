/*
 * Checks how SystemServices passes web addresses to the desktop's opener and how it
 * percent-encodes text. The first test looks only at the OpenedUrls record and the captured log.
 * The BrowserLaunchTest group sets launchBrowser, replaces PATH with a folder holding a script
 * named xdg-open, and reads back the file that script writes. The script runs as its own process,
 * so tests call Opened, which waits for that file, after OpenURL. PATH belongs to the whole
 * process, so TearDown has to put it back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/system/SystemServices.h"

namespace hw::test {
namespace {

using namespace std::string_view_literals;

// Makes control bytes visible in failure output: a newline comes out as \x0a. The loop variable is
// unsigned because a signed char such as 0xc3 would be negative and pass the test for values below
// 0x20.
std::string Shown(std::string_view url) {
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

TEST(OpenUrlTest, OnlyWebAddressesAreOpened) {
    const std::string_view accepted[] = {
        "http://example.com",
        "https://store.example.com/store/apps/details?id=com.haulway.cargo",
        "HTTPS://EXAMPLE.COM/Privacy",  // the scheme in any case
        "https://example.com/a%20b?q=1&r=2#top",
    };
    const std::string_view refused[] = {
        "",
        "http",
        "https:",
        "http:/example.com",
        "ftp://example.com/file",
        "file:///home/player/.local/share/haulway/prefs.db",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "market://details?id=com.haulway",
        " https://example.com",  // not at the start
        "-https://example.com",  // would read as an option of the opener
        "xdg-open https://example.com",
        // A space or any control character anywhere.
        "https://example.com/a b",
        "https://example.com/\n",
        "https://example.com/\r\nrm -rf ~",
        "https://example.com/\tx",
        "https://example.com/\x7f",
        "https://example.com/\x1b[2J",
        "https://example.com/\0.evil"sv,
    };
    // Declared before the services that use it, so it is destroyed after them.
    Log log;
    log.SetCapture(true);
    SystemServices system(log);
    for (std::string_view url : accepted) {
        SCOPED_TRACE(Shown(url));
        EXPECT_TRUE(system.OpenURL(url));
        // An assertion, because back() on an empty list is undefined.
        ASSERT_FALSE(system.OpenedUrls().empty());
        EXPECT_EQ(system.OpenedUrls().back(), url);
    }
    for (std::string_view url : refused) {
        SCOPED_TRACE(Shown(url));
        size_t before = system.OpenedUrls().size();
        // Cleared on each pass, so the warning found below must come from this address and not
        // from an earlier one.
        log.ClearCaptured();
        EXPECT_FALSE(system.OpenURL(url));
        EXPECT_EQ(system.OpenedUrls().size(), before);
        EXPECT_TRUE(log.Contains("refused to open an address that is not http or https")) << "no warning";
    }
    EXPECT_EQ(system.OpenedUrls().size(), std::size(accepted));
}

// The browser is started through a stand-in `xdg-open` found first on PATH, which writes its
// arguments and its open descriptors to a file.
class BrowserLaunchTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    // Empty when PATH was not set at all, which TearDown must tell apart from a PATH set to an
    // empty string.
    std::optional<std::string> oldPath;
    // Must stay above system, whose initializer uses it; members are built in the order they are
    // declared.
    Log log;
    SystemServices system{log};

    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array.
        char tmpl[] = "/tmp/haulway-open-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir / "bin");
        std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\n"
                                                   "PATH=/usr/bin:/bin\n"
                                                   "out='" +
                                                       (dir / "opened").string() +
                                                       "'\n"
                                                       "{ printf 'count %s\\n' \"$#\"\n"
                                                       "  for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; done\n"
                                                       "  if [ -e /proc/$$/fd/7 ]; then echo 'fd 7 open'; fi\n"
                                                       "} > \"$out.part\"\n"
                                                       "mv \"$out.part\" \"$out\"\n";
        // A file made by ofstream has no execute permission, and without it the script could not
        // be started.
        std::filesystem::permissions(dir / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* p = std::getenv("PATH")) oldPath = p;
        // Replaces PATH rather than extending it, so a real xdg-open on the machine cannot be
        // found.
        setenv("PATH", (dir / "bin").c_str(), 1);
        log.SetCapture(true);
        system.launchBrowser = true;
    }
    void TearDown() override {
        if (oldPath)
            setenv("PATH", oldPath->c_str(), 1);
        else
            unsetenv("PATH");
        std::filesystem::remove_all(dir);
    }

    // What the stand-in opener wrote, once it has run (empty if it never did).
    std::string Opened() {
        // Waits at most 2000 times 10 ms, about 20 seconds, then reads whatever is there.
        for (int i = 0; i < 2000 && !std::filesystem::exists(dir / "opened"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir / "opened");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Shell syntax in an address stays text: the opener gets the address as its one argument, and
// nothing of it runs.
TEST_F(BrowserLaunchTest, TheAddressIsOneArgumentAndNoShellReadsIt) {
    // Any shell that ran one of the touch commands below would create this file.
    std::string marker = (dir / "ran").string();
    // ${IFS} takes the place of the spaces, since an address with a real space would be refused
    // before reaching the opener.
    std::string url = "https://example.com/?q=1;touch${IFS}" + marker + "&r=$(touch${IFS}" + marker + ")|touch${IFS}" +
                      marker + "`touch${IFS}" + marker + "`'\"<>*";
    ASSERT_TRUE(system.OpenURL(url));
    EXPECT_EQ(Opened(), "count 1\narg " + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell ran part of the address";
    EXPECT_TRUE(log.Contains("open url " + url));
}

// The browser inherits none of the game's files (the save, the log, the window's), close-on-exec
// or not.
TEST_F(BrowserLaunchTest, TheBrowserInheritsOnlyTheStandardStreams) {
    int fd = open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(fd, 0);
    // The script looks for descriptor 7 by number. dup2 leaves close-on-exec off on the copy, so
    // it reaches the child unless the launch closes it.
    ASSERT_EQ(dup2(fd, 7), 7);
    ASSERT_TRUE(system.OpenURL("https://example.com/"));
    std::string opened = Opened();
    close(7);
    close(fd);
    // An inherited descriptor would add the line "fd 7 open" to this text.
    EXPECT_EQ(opened, "count 1\narg https://example.com/\n");
}

TEST_F(BrowserLaunchTest, ARefusedAddressNeverReachesTheBrowser) {
    EXPECT_FALSE(system.OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(system.OpenURL("https://example.com/\n;id"));
    // Gives Opened something to wait for; with refused addresses alone it would sit through its
    // full wait.
    ASSERT_TRUE(system.OpenURL("https://example.com/after"));
    EXPECT_EQ(Opened(), "count 1\narg https://example.com/after\n");
}

TEST_F(BrowserLaunchTest, NoBrowserToStartIsLoggedAndTheGameGoesOn) {
    // This folder is never created, so no opener can be found.
    setenv("PATH", (dir / "empty").c_str(), 1);
    // The result says that the address was accepted, not that a browser started.
    EXPECT_TRUE(system.OpenURL("https://example.com/"));
    // Read without waiting, so the failed start must be logged before OpenURL returns.
    EXPECT_TRUE(log.Contains("could not start xdg-open for https://example.com/"));
    EXPECT_EQ(system.OpenedUrls(), (std::vector<std::string>{"https://example.com/"}));
}

// Letters, digits and - . _ ~ stay as they are. A space becomes %20, not a plus sign, and the hex
// digits are upper case. The percent sign is encoded too, so encoding a value twice changes it
// again.
TEST(UrlEncodeTest, EverythingButUnreservedCharactersIsPercentEncoded) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"com.haulway.cargo-truck_2~", "com.haulway.cargo-truck_2~"},
        {"cargo truck", "cargo%20truck"},
        {"a&b=c?d#e/f", "a%26b%3Dc%3Fd%23e%2Ff"},
        {"100%", "100%25"},
        {"\n\x7f", "%0A%7F"},
        {"\xc3\xa9", "%C3%A9"},  // UTF-8 bytes one by one
    };
    for (const auto& [value, encoded] : cases) EXPECT_EQ(SystemServices::UrlEncode(value), encoded) << Shown(value);
}

}  // namespace
}  // namespace hw::test
