#include "app/CommandLine.h"

#include <charconv>

namespace hw {

namespace {

// The largest --frames value: about 40 days of play at 60 frames a second.
constexpr long MaxFrames = 200'000'000;
constexpr long LevelCount = 30;

bool ParseCount(const std::string& text, long& out, long low = 0, long high = MaxFrames) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= low && out <= high;
}

}  // namespace

std::string CommandLine::DefaultAssetsDir() { return HAULWAY_SOURCE_ASSETS; }

std::string CommandLine::Usage() {
    return "usage: haulway [options]\n"
           "\n"
           "  --headless         run without window or sound, at a fixed 1/60 s per frame\n"
           "  --data-dir DIR     keep the save (and the log) in DIR\n"
           "  --settings FILE    read settings from FILE instead of <assets>/settings.json\n"
           "  --assets DIR       the asset folder (default: " HAULWAY_SOURCE_ASSETS ")\n"
           "  --script FILE      run a scenario script (headless), exit 0 when every line passed\n"
           "  --frames N         run N frames, then quit (headless)\n"
           "  --level N          start in level N (1-15 summer, 16-30 winter), chosen through\n"
           "                     the menu as a player would; then --frames or --script as usual\n"
           "  --check-levels     check all 30 levels of the assets, print each problem, exit 0\n"
           "                     when every level passes (needs no --headless)\n"
           "  --verbose          copy the diagnostic log to stderr\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Headless without --frames or --script runs until the game quits, at most one hour of\n"
           "game frames.\n";
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
    Result r;
    r.options.assetsDir = DefaultAssetsDir();
    auto fail = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Flags that take a value accept both "--flag VALUE" and "--flag=VALUE".
        std::string flag = a, value;
        bool inlineValue = false;
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        auto takeValue = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = value;
            } else {
                if (i + 1 >= args.size()) return false;
                out = args[++i];
            }
            return !out.empty();
        };
        auto noValue = [&]() { return !inlineValue; };

        if (flag == "--headless" && noValue()) {
            r.options.headless = true;
        } else if (flag == "--verbose" && noValue()) {
            r.options.verbose = true;
        } else if (flag == "--help" && noValue()) {
            r.options.help = true;
        } else if (flag == "--version" && noValue()) {
            r.options.version = true;
        } else if (flag == "--data-dir" || flag == "--settings" || flag == "--script" || flag == "--assets") {
            std::string v;
            if (!takeValue(v)) return fail(flag + " needs a value");
            if (flag == "--data-dir") r.options.dataDir = v;
            else if (flag == "--settings") r.options.settingsFile = v;
            else if (flag == "--script") r.options.scriptFile = v;
            else r.options.assetsDir = v;
        } else if (flag == "--frames") {
            std::string v;
            if (!takeValue(v)) return fail("--frames needs a value");
            long n = 0;
            if (!ParseCount(v, n)) return fail("--frames expects a whole number from 0 to 200000000, got '" + v + "'");
            r.options.frames = n;
        } else if (flag == "--level") {
            std::string v;
            if (!takeValue(v)) return fail("--level needs a value");
            long n = 0;
            if (!ParseCount(v, n, 1, LevelCount)) return fail("--level expects a level number from 1 to 30, got '" + v + "'");
            r.options.level = static_cast<int>(n);
        } else if (flag == "--check-levels" && noValue()) {
            r.options.checkLevels = true;
        } else if (flag == "--headless" || flag == "--verbose" || flag == "--help" || flag == "--version" ||
                   flag == "--check-levels") {
            return fail(flag + " takes no value");
        } else if (a.rfind("-", 0) == 0) {
            return fail("unknown option '" + a + "'");
        } else {
            return fail("unexpected argument '" + a + "'");
        }
    }
    if (r.options.help || r.options.version) return r;
    if (r.options.frames && r.options.scriptFile)
        return fail("--frames and --script cannot be combined (a script sets its own pace)");
    // The check reads the levels and exits; it plays nothing.
    if (r.options.checkLevels && (r.options.level || r.options.frames || r.options.scriptFile))
        return fail("--check-levels cannot be combined with --level, --frames or --script");
    return r;
}

}  // namespace hw
