/*
 * Turns the program's arguments into a Result that holds either the chosen options or one error
 * message. Parse makes a single pass that reads and range-checks each flag through the small
 * number parsers, then tests which options may go together. Those tests run after the loop, so the
 * order of flags on the command line does not affect them. The first problem found ends the parse.
 * The gallery option also fills in other options itself, after checking that the user did not set
 * them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <filesystem>

#include "facts/LevelFacts.h"

namespace hw {

namespace {

// The largest --frames value: about 40 days of play at 60 frames a second.
constexpr long MaxFrames = 200'000'000;

// Accepts a whole decimal number within the inclusive bounds. Requiring `ptr == end` refuses
// trailing text, so "60x" fails although from_chars reads the 60, and a number too large for long
// fails through `ec`. `out` may already be written when the range test fails, so use it only after
// true.
bool ParseCount(const std::string& text, long& out, long low = 0, long high = MaxFrames) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= low && out <= high;
}

// "A-B" or "N", levels 1 to 30, A not above B.
bool ParseLevelRange(const std::string& text, std::pair<int, int>& out, std::string& why) {
    // Splits at the first dash, so "4-7" gives 4 and 7. "-3" and "3-" each leave an empty half,
    // which ParseCount refuses.
    auto dash = text.find('-');
    long a = 0, b = 0;
    // The bounds are wider than the level range on purpose of the messages: "31" parses here and
    // is then told that levels run from 1 to 30, while "abc" is told the expected form.
    bool numbers = dash == std::string::npos ? ParseCount(text, a, 0, MaxFrames)
                                             : ParseCount(text.substr(0, dash), a, 0, MaxFrames) &&
                                                   ParseCount(text.substr(dash + 1), b, 0, MaxFrames);
    // A single level is a range of one: "5" becomes 5 to 5.
    if (dash == std::string::npos) b = a;
    if (!numbers) {
        why = "--levels expects a level N or a range A-B of levels from 1 to 30, got '" + text + "'";
        return false;
    }
    if (a < 1 || b < 1 || a > LevelFacts::Count || b > LevelFacts::Count) {
        why = "--levels: levels run from 1 to 30, got '" + text + "'";
        return false;
    }
    // Equal ends pass, which the single-level form depends on.
    if (a > b) {
        why = "--levels: the range " + text + " runs backwards; write the lower level first";
        return false;
    }
    // The casts cannot lose anything, since both values are at most LevelFacts::Count by now.
    out = {static_cast<int>(a), static_cast<int>(b)};
    return true;
}

// The window sizes --size accepts, as the window itself clamps them.
constexpr long MinWindowSide = 320;
// Both limits are inclusive, and the --size error message is built from these constants, so it
// follows a change here.
constexpr long MaxWindowSide = 16384;

// "WxH", e.g. "1600x900".
bool ParseWindowSize(const std::string& text, std::pair<int, int>& out) {
    // Either case of the letter separates the sides. Only the first one splits: "1600x900x2"
    // leaves "900x2" as the height, which ParseCount refuses.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!ParseCount(text.substr(0, x), w, MinWindowSide, MaxWindowSide) ||
        !ParseCount(text.substr(x + 1), h, MinWindowSide, MaxWindowSide))
        return false;
    // Written only once both sides have passed, so a failed parse leaves the caller's pair alone.
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// A number from `low` to `high` (a fraction allowed).
bool ParseNumber(const std::string& text, double& out, double low, double high) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It also reads
    // "nan" and "inf", but the comparisons below refuse both: NaN compares false with everything,
    // and infinity is above `high`.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= low && out <= high;
}

}  // namespace

// The path is a macro fixed at compile time, not something looked up at run time.
std::string CommandLine::DefaultAssetsDir() { return HAULWAY_SOURCE_ASSETS; }

// Plain text kept by hand: the limits quoted in it, such as the 30 levels, are not taken from the
// constants, so a change to an option in Parse needs a matching change here.
std::string CommandLine::Usage() {
    return "usage: haulway [options]\n"
           "\n"
           "  --headless         run without window or sound, at a fixed 1/60 s per frame\n"
           "  --data-dir DIR     keep the save, the player's settings (DIR/config) and the\n"
           "                     log (DIR/log) in DIR\n"
           "  --settings FILE    read the game's configuration (ads, store addresses) from FILE\n"
           "                     instead of <assets>/settings.json\n"
           "  --assets DIR       the asset folder (default: share/haulway beside the installed\n"
           "                     program, else the source tree it was built from)\n"
           "  --fullscreen       open the window full screen (this run only)\n"
           "  --windowed         open the window in a window (this run only)\n"
           "  --size WxH         open the window at W by H (this run only), e.g. --size 1600x900\n"
           "  --script FILE      run a scenario script, exit 0 when every line passed; without\n"
           "                     --headless it runs in the window, clicks and keys as real events\n"
           "  --frames N         run N frames, then quit (in the window at a fixed 1/60 s too);\n"
           "                     with --autoplay: at most N frames, at the fixed step in the\n"
           "                     window too (a run that needs more stops and fails)\n"
           "  --screenshot FILE  with --frames N, in the window: write frame N as a PNG, then quit\n"
           "  --gallery DIR      in the window at 1280x720: write a fixed set of screenshots into DIR\n"
           "                     (menu, store, level selection, levels, camera views), then quit;\n"
           "                     it plays on a save of its own, DIR/save, made fresh each time\n"
           "  --level N          start in level N (1-15 summer, 16-30 winter), chosen through\n"
           "                     the menu as a player would; then --frames or --script as usual\n"
           "  --check-levels     check all 30 levels of the assets, print each problem, exit 0\n"
           "                     when every level passes (needs no --headless)\n"
           "  --check-layout     open every panel of every scene at window sizes from 800x600 to\n"
           "                     2560x1440 (4:3, 16:10, 16:9, 21:9), with and without the banner\n"
           "                     strip; print each control cut off, under the banner or overlapping\n"
           "                     another and each text too big for its box; exit 0 when none\n"
           "  --autoplay         play the game through as a player would, the truck driven by its\n"
           "                     autopilot: one line per level, then a summary; exit 0 when every\n"
           "                     level was completed. Level 1 unless --levels says. In the window\n"
           "                     you watch it at real time (closing the window stops it, exit 1);\n"
           "                     with --headless it runs as fast as it can\n"
           "  --levels A-B       with --autoplay: the levels to play, in order (or --levels N).\n"
           "                     A level still locked on this save is led into: the levels that\n"
           "                     open it are played first, from the first one not yet completed,\n"
           "                     and reported, but only A-B count\n"
           "  --driver D         with --autoplay: who drives, the autopilot (the default) or\n"
           "                     careful: a first-time keyboard player, slower, pressing keys\n"
           "  --spare PCT        with --autoplay (tests): a completed level passes only with PCT %\n"
           "                     of its time left, without a revive\n"
           "  --swerve S         with --autoplay (tests): S seconds after the cargo is on, swerve\n"
           "                     off the road; the level passes only once lost and revived\n"

           "  --state-hash       headless: at the end of the run print a fingerprint of the save and\n"
           "                     of every active object's transform and state (two runs of the\n"
           "                     same input print the same)\n"
           "  --verbose          copy the diagnostic log to stderr\n"
           "  -h, --help         show this text\n"
           "  -v, --version      show the version and where the assets are\n"
           "\n"
           "Headless without --frames or --script runs until the game quits, at most one hour of\n"
           "game frames.\n";
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
    Result r;
    // Returns a copy of the result with the error set. Its options still hold whatever was parsed
    // up to then, so a caller must look at `error` before using them.
    auto fail = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };

    // The index also moves inside takeValue, which consumes the following argument. When a flag is
    // repeated, the last value stands.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Flags that take a value accept both "--flag VALUE" and "--flag=VALUE".
        std::string flag = a, value;
        // Kept apart from `value` because "--data-dir=" has an inline value that is empty; without
        // this flag it would wrongly take the next argument.
        bool inlineValue = false;
        // The rfind call at position 0 is a prefix test. The split is at the first equals sign, so
        // "--settings=a=b.json" gives the value "a=b.json".
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        auto takeValue = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = value;
            } else {
                // The flag was the last argument, so there is nothing to take.
                if (i + 1 >= args.size()) return false;
                // Takes the next argument as it stands, even if it begins with a dash, and steps
                // the loop past it.
                out = args[++i];
            }
            // An empty value counts as a missing one in both forms.
            return !out.empty();
        };
        // When a switch is written with a value, this makes its own branch fail, and the chain
        // runs on to the one that reports "takes no value".
        auto noValue = [&]() { return !inlineValue; };

        // The short forms are mapped to the long ones, so one branch below handles both.
        if (a == "-h") flag = "--help";
        if (a == "-v") flag = "--version";
        if (flag == "--headless" && noValue()) {
            r.options.headless = true;
        } else if (flag == "--verbose" && noValue()) {
            r.options.verbose = true;
        } else if (flag == "--help" && noValue()) {
            r.options.help = true;
        } else if (flag == "--version" && noValue()) {
            r.options.version = true;
        } else if (flag == "--data-dir" || flag == "--settings" || flag == "--script" || flag == "--assets" ||
                   flag == "--screenshot" || flag == "--gallery") {
            std::string v;
            // The message uses `flag`, not `a`, so the inline form is reported without its value.
            if (!takeValue(v)) return fail(flag + " needs a value");
            if (flag == "--screenshot")
                r.options.screenshotFile = v;
            else if (flag == "--gallery")
                r.options.galleryDir = v;
            else if (flag == "--data-dir")
                r.options.dataDir = v;
            else if (flag == "--settings")
                r.options.settingsFile = v;
            else if (flag == "--script")
                r.options.scriptFile = v;
            else
                r.options.assetsDir = v;
        } else if (flag == "--frames") {
            std::string v;
            if (!takeValue(v)) return fail("--frames needs a value");
            long n = 0;
            // Uses the default bounds, 0 to MaxFrames. Zero is valid at this point; the screenshot
            // and autoplay checks after the loop refuse it for their own runs.
            if (!ParseCount(v, n)) return fail("--frames expects a whole number from 0 to 200000000, got '" + v + "'");
            r.options.frames = n;
        } else if (flag == "--level") {
            std::string v;
            if (!takeValue(v)) return fail("--level needs a value");
            long n = 0;
            if (!ParseCount(v, n, 1, LevelFacts::Count))
                return fail("--level expects a level number from 1 to 30, got '" + v + "'");
            r.options.level = static_cast<int>(n);
        } else if ((flag == "--fullscreen" || flag == "--windowed") && noValue()) {
            // One optional holds both switches: unset means neither was given, so a plain test of
            // it further down is true for --windowed as well, and only the dereferenced value
            // tells them apart.
            r.options.fullscreen = flag == "--fullscreen";
        } else if (flag == "--size") {
            std::string v;
            if (!takeValue(v)) return fail("--size needs a value");
            std::pair<int, int> size;
            if (!ParseWindowSize(v, size))
                return fail("--size expects WIDTHxHEIGHT, each from " + std::to_string(MinWindowSide) + " to " +
                            std::to_string(MaxWindowSide) + ", got '" + v + "'");
            r.options.windowSize = size;
        } else if (flag == "--state-hash" && noValue()) {
            r.options.stateHash = true;
        } else if (flag == "--check-levels" && noValue()) {
            r.options.checkLevels = true;
        } else if (flag == "--check-layout" && noValue()) {
            r.options.checkLayout = true;
        } else if (flag == "--autoplay" && noValue()) {
            r.options.autoplay = true;
        } else if (flag == "--levels") {
            std::string v, why;
            if (!takeValue(v)) return fail("--levels needs a value");
            std::pair<int, int> range;
            if (!ParseLevelRange(v, range, why)) return fail(why);
            r.options.autoplayLevels = range;
        } else if (flag == "--driver") {
            std::string v;
            if (!takeValue(v)) return fail("--driver needs a value (autopilot or careful)");
            if (v != "autopilot" && v != "careful")
                return fail("--driver expects autopilot or careful, got '" + v + "'");
            r.options.autoplayCareful = v == "careful";
            // Recorded separately because "--driver autopilot" leaves autoplayCareful false, just
            // as if the flag had not been given, and the check for a missing --autoplay must tell
            // the two apart.
            r.options.autoplayDriverSet = true;
        } else if (flag == "--spare" || flag == "--swerve") {
            std::string v;
            if (!takeValue(v)) return fail(flag + " needs a value");
            double x = 0;
            if (flag == "--spare") {
                // The limits are inclusive and fractions pass, so 12.5 is a valid share.
                if (!ParseNumber(v, x, 0, 100))
                    return fail("--spare expects a share of the time limit from 0 to 100 (%), got '" + v + "'");
                r.options.autoplaySpare = x;
            } else {
                if (!ParseNumber(v, x, 0, 600)) return fail("--swerve expects seconds from 0 to 600, got '" + v + "'");
                r.options.autoplaySwerve = x;
            }
        } else if (flag == "--headless" || flag == "--verbose" || flag == "--help" || flag == "--version" ||
                   flag == "--check-levels" || flag == "--check-layout" || flag == "--autoplay" ||
                   flag == "--fullscreen" || flag == "--windowed" || flag == "--state-hash") {
            // Reached only when one of these switches came with an inline value, as in
            // "--headless=1". A new switch belongs in this list too, or that form of it would be
            // called an unknown option.
            return fail(flag + " takes no value");
        } else if (a.rfind("-", 0) == 0) {
            // Quotes the whole argument, including any inline value, as the user typed it.
            return fail("unknown option '" + a + "'");
        } else {
            // An empty argument ends up here as well, since it has no leading dash.
            return fail("unexpected argument '" + a + "'");
        }
    }
    // Help and version skip the combination checks, so "--help --frames 5 --script x" still shows
    // the help. An error found in the loop has already been returned, so "--help --bogus" fails.
    if (r.options.help || r.options.version) return r;
    // The message names the flag actually used. `fullscreen` is dereferenced only when no size was
    // given, and then the condition guarantees that it is set.
    if (r.options.headless && (r.options.windowSize || r.options.fullscreen))
        return fail(std::string(r.options.windowSize    ? "--size"
                                : *r.options.fullscreen ? "--fullscreen"
                                                        : "--windowed") +
                    " is for the game window; it cannot be combined with --headless");
    if (r.options.frames && r.options.scriptFile)
        return fail("--frames and --script cannot be combined (a script sets its own pace)");
    // A screenshot is of the window's frame N; a script takes its own with `screenshot FILE`.
    if (r.options.screenshotFile) {
        if (r.options.headless)
            return fail("--screenshot needs the game window; it cannot be combined with --headless");
        // Must come before the next test, which dereferences `frames`.
        if (!r.options.frames) return fail("--screenshot needs --frames N: the frame to capture");
        if (*r.options.frames < 1) return fail("--screenshot needs --frames of 1 or more (frame 0 is never drawn)");
        if (r.options.scriptFile || r.options.checkLevels || r.options.autoplay)
            return fail("--screenshot cannot be combined with --script, --check-levels or --autoplay");
    }
    // The gallery is its own tour, at 1280x720 in a window, on a save of its own.
    if (r.options.galleryDir) {
        if (r.options.galleryDir->empty()) return fail("--gallery needs a folder");
        if (r.options.headless) return fail("--gallery needs the game window; it cannot be combined with --headless");
        if (r.options.scriptFile || r.options.screenshotFile || r.options.autoplay || r.options.checkLevels ||
            r.options.level || r.options.frames)
            return fail(
                "--gallery cannot be combined with --script, --screenshot, --autoplay, --check-levels, --level or "
                "--frames");
        // These must be refused before the assignments below, which set the same three options and
        // would silently replace what the user chose.
        if (r.options.dataDir || r.options.windowSize || r.options.fullscreen)
            return fail(
                "--gallery plays at 1280x720 in a window on a save of its own; it cannot be combined with "
                "--data-dir, --size, --fullscreen or --windowed");
        // With "--gallery shots" the save goes to the "save" folder inside "shots".
        r.options.dataDir = (std::filesystem::path(*r.options.galleryDir) / "save").string();
        r.options.windowSize = std::make_pair(1280, 720);
        r.options.fullscreen = false;
    }
    // The fingerprint is of a run at the fixed step: the window's measured frames differ each time.
    if (r.options.stateHash && (!r.options.headless || r.options.checkLevels))
        return fail("--state-hash needs --headless and a run to fingerprint (not --check-levels)");
    // The check reads the levels and exits; it plays nothing.
    if (r.options.checkLevels && (r.options.level || r.options.frames || r.options.scriptFile))
        return fail("--check-levels cannot be combined with --level, --frames or --script");
    // --headless is not among the refused options, so the layout check may be combined with it.
    // --check-levels together with --autoplay is caught by the autoplay test further down.
    if (r.options.checkLayout && (r.options.checkLevels || r.options.level || r.options.frames ||
                                  r.options.scriptFile || r.options.autoplay || r.options.screenshotFile))
        return fail(
            "--check-layout cannot be combined with --check-levels, --level, --frames, --script, --autoplay or "
            "--screenshot");
    // The autoplay sets its own course from the first start.
    if (!r.options.autoplay && (r.options.autoplayLevels || r.options.autoplaySpare || r.options.autoplaySwerve ||
                                r.options.autoplayDriverSet))
        return fail(std::string(r.options.autoplayLevels   ? "--levels"
                                : r.options.autoplaySpare  ? "--spare"
                                : r.options.autoplaySwerve ? "--swerve"
                                                           : "--driver") +
                    " only goes with --autoplay");
    // --frames is left out of this list because the autoplay accepts it, as an upper limit on the
    // run.
    if (r.options.autoplay && (r.options.level || r.options.scriptFile || r.options.checkLevels))
        return fail("--autoplay cannot be combined with --level, --script or --check-levels (use --levels)");
    // A limit of zero gets through ParseCount, so it is refused here, where it is known that the
    // run is an autoplay.
    if (r.options.autoplay && r.options.frames && *r.options.frames < 1)
        return fail("--frames with --autoplay needs 1 or more: the most frames the run may take");
    // No check has set `error`, which is how the caller recognises a usable result.
    return r;
}

}  // namespace hw
