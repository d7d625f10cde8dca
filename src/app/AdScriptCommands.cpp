/*
 * Adds the script commands that steer the simulated ad networks and check what the game asked of
 * them. A line starting with ads goes to Ads, which picks a handler by its first argument; expect
 * ads goes through ExpectAds to the checks for one network or for the full-screen state. The
 * handlers reach the networks through Services, and bad syntax, a missing manager or a failed
 * expectation ends in a ScriptError. Commands that settle a load or end a show then run one frame,
 * so the next script line sees the result.
 */
#include "app/AdScriptCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "app/ScriptCommandTable.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "app/ScriptValue.h"

namespace hw {

namespace {

// The expect ads forms differ in length, so the table sets no upper limit and the handlers count
// the arguments themselves.
constexpr size_t Any = ScriptCommand::AnyCount;

constexpr const char* AdsUsage =
    "ads mode scripted|automatic | ads main FORMAT fill|nofill|error KIND | "
    "ads fallback PLACEMENT fill|nofill|error KIND | ads finish completed|skipped";

constexpr const char* ExpectAdsUsage =
    "expect ads main last-request [FORMAT] has|lacks npa=1|npa|keyword=TEXT|keyword | "
    "expect ads main requests|shows FORMAT OP N | expect ads main child-directed unspecified|false|true | "
    "expect ads fallback metadata == \"category/key=value; ...\" | "
    "expect ads fallback loads|shows PLACEMENT OP N | expect ads showing true|false";

// A manager can exist without networks, so both are checked and callers get a usable reference.
// The networks belong to the manager, so fetch them anew for each command rather than keeping the
// reference.
AdServices& Services(ScriptRunner& r) {
    r.engine();  // throws when the game is not running
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads || !ads->Services()) throw ScriptError("no ad manager is running");
    return *ads->Services();
}

// Callers can use the result unchecked, because an unknown word throws here.
AdFormat Format(const ScriptWord& w) {
    auto format = ParseAdFormat(w.text);
    if (!format)
        throw ScriptError("'" + w.text +
                          "' is not an ad format (banner, interstitial, rewarded, rewardedInterstitial, appOpen)");
    return *format;
}

// Demands an exact count of the words after the command: in "ads main banner nofill", main is
// argument 0 and the count is 3. Extra words are refused rather than ignored.
void NeedArgs(const ScriptLine& line, size_t n, const char* usage) {
    if (line.argCount() != n) throw ScriptError(std::string("usage: ") + usage);
}

// --- ads ------------------------------------------------------------------------------

void MainOutcome(ScriptRunner& r, const ScriptLine& line) {
    // Only guards the reads of arguments 1 and 2; each outcome below checks its own exact count,
    // as error takes one word more.
    if (line.argCount() < 3) throw ScriptError("usage: ads main FORMAT fill|nofill|error KIND");
    AdFormat format = Format(line.arg(1));
    const std::string& how = line.arg(2).text;
    LoadOutcome outcome;
    if (how == "fill") {
        NeedArgs(line, 3, "ads main FORMAT fill");
        outcome = LoadOutcome::Fill();
    } else if (how == "nofill") {
        NeedArgs(line, 3, "ads main FORMAT nofill");
        outcome = LoadOutcome::Fail(AdErrorCode::NoFill);
    } else if (how == "error") {
        NeedArgs(line, 4, "ads main FORMAT error KIND");
        auto code = ParseAdErrorCode(line.arg(3).text);
        // Two checks: a word may name a known ad error and still not be one that a load can end
        // with.
        if (!code || !IsLoadError(*code))
            throw ScriptError("'" + line.arg(3).text +
                              "' is not a load error (internal, invalidRequest, network, noFill, timeout)");
        outcome = LoadOutcome::Fail(*code);
    } else {
        throw ScriptError("ads main FORMAT takes fill, nofill or error KIND, got '" + how + "'");
    }
    // Reached only once the whole line has parsed, so a mistyped command leaves the simulation
    // unchanged.
    Services(r).Main().Simulation().Resolve(format, outcome);
    r.Frames(1);  // the answer lands at the next tick
}

void FallbackOutcome(ScriptRunner& r, const ScriptLine& line) {
    if (line.argCount() < 3) throw ScriptError("usage: ads fallback PLACEMENT fill|nofill|error KIND");
    const std::string& placement = line.arg(1).text;
    const std::string& how = line.arg(2).text;
    // Empty stands for a fill, which is why the fill branch sets nothing.
    std::optional<FallbackLoadError> failure;
    if (how == "fill") {
        NeedArgs(line, 3, "ads fallback PLACEMENT fill");
    } else if (how == "nofill") {
        NeedArgs(line, 3, "ads fallback PLACEMENT nofill");
        failure = FallbackLoadError::NoFill;
    } else if (how == "error") {
        NeedArgs(line, 4, "ads fallback PLACEMENT error KIND");
        failure = ParseFallbackLoadError(line.arg(3).text);
        // An unknown word also parses to empty, which Resolve would receive as a fill, so it has
        // to be stopped here.
        if (!failure)
            throw ScriptError("'" + line.arg(3).text +
                              "' is not a fallback load error (INITIALIZE_FAILED, "
                              "INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT, UNKNOWN)");
    } else {
        throw ScriptError("ads fallback PLACEMENT takes fill, nofill or error KIND, got '" + how + "'");
    }
    Services(r).Fallback().Resolve(placement, failure);
    r.Frames(1);
}

void Finish(ScriptRunner& r, const ScriptLine& line) {
    NeedArgs(line, 2, "ads finish completed|skipped");
    auto end = ParseAdShowEnd(line.arg(1).text);
    if (!end) throw ScriptError("ads finish takes completed or skipped, got '" + line.arg(1).text + "'");
    AdServices& s = Services(r);
    // The main network is asked first, and the fallback only when the main one had nothing to
    // finish, so one command ends an ad on one network at most.
    bool finished =
        s.Main().Simulation().Finish(*end) ||
        s.Fallback().Finish(*end == AdShowEnd::Completed ? ShowCompletion::Completed : ShowCompletion::Skipped);
    if (!finished) throw ScriptError("no full-screen ad is on screen to finish");
    r.Frames(1);
}

void Ads(ScriptRunner& r, const ScriptLine& line) {
    const std::string& verb = line.arg(0).text;
    if (verb == "mode") {
        NeedArgs(line, 2, "ads mode scripted|automatic");
        const std::string& mode = line.arg(1).text;
        if (mode != "scripted" && mode != "automatic")
            throw ScriptError("ads mode takes scripted or automatic, got '" + mode + "'");
        // Other words were refused above, so false here means automatic.
        Services(r).SetScripted(mode == "scripted");
        return;
    }
    if (verb == "main") return MainOutcome(r, line);
    if (verb == "fallback") return FallbackOutcome(r, line);
    if (verb == "finish") return Finish(r, line);
    throw ScriptError(std::string("usage: ") + AdsUsage);
}

// --- expect ads -----------------------------------------------------------------------

void CheckCount(const std::string& what, size_t actual, const ScriptWord& opWord, const ScriptWord& countWord) {
    auto op = ScriptValue::ParseOp(opWord.text);
    if (!op) throw ScriptError("'" + opWord.text + "' is not a comparison (==, !=, <, <=, >, >=)");
    auto want = ScriptValue::Literal(countWord);
    // Only an int literal will do: counts are whole, so a word or a fraction is a script mistake
    // and not a failed expectation.
    if (!want || !want->Is<int>()) throw ScriptError("expected a whole number, got '" + countWord.text + "'");
    if (!ScriptValue::Holds(Value(static_cast<int>(actual)), *op, *want))
        throw ScriptError("expected: " + what + " " + ScriptValue::OpText(*op) + " " + countWord.text +
                          "\nactual:   " + what + " = " + std::to_string(actual));
}

// Spells out a request for failure messages, for example keywords [a, b], extras {npa=1}, so the
// script's author sees what was sent instead.
std::string DescribeRequest(const RecordedAdRequest& r) {
    std::string text = std::string(AdFormatName(r.format)) + " request: keywords [";
    for (size_t i = 0; i < r.request.keywords.size(); ++i) text += (i ? ", " : "") + r.request.keywords[i];
    text += "], extras {";
    bool first = true;
    for (const auto& [k, v] : r.request.extras) {
        text += (first ? "" : ", ") + k + "=" + v;
        first = false;
    }
    return text + "}";
}

// Tests one item. "npa=1" splits into key npa and value 1, and both must match; plain "npa" has no
// equals sign, so substr keeps the whole word and presence is enough. The key keyword searches the
// keyword list, all other keys the extras.
bool RequestHas(const AdRequest& request, const std::string& item) {
    size_t eq = item.find('=');
    std::string key = item.substr(0, eq);
    if (key == "keyword") {
        if (eq == std::string::npos) return !request.keywords.empty();
        std::string word = item.substr(eq + 1);
        return std::find(request.keywords.begin(), request.keywords.end(), word) != request.keywords.end();
    }
    auto it = request.extras.find(key);
    if (it == request.extras.end()) return false;
    return eq == std::string::npos || it->second == item.substr(eq + 1);
}

void ExpectLastRequest(ScriptRunner& r, const ScriptLine& line) {
    // expect ads main last-request [FORMAT] has|lacks ITEM
    size_t next = 3;
    std::optional<AdFormat> format;
    // The count tells whether a format was given. "expect ads main last-request rewarded has
    // npa=1" has six arguments, so next moves from 3 to 4 and 4 + 2 matches; without the format
    // there are five, and 3 + 2 matches.
    if (line.argCount() == 6) format = Format(line.arg(next++));
    if (line.argCount() != next + 2) throw ScriptError(std::string("usage: ") + ExpectAdsUsage);
    const std::string& verb = line.arg(next).text;
    const std::string& item = line.arg(next + 1).text;
    if (verb != "has" && verb != "lacks") throw ScriptError("last-request takes has or lacks, got '" + verb + "'");

    // Held in a local because the reverse iterators below, and the request they lead to, must stay
    // valid until the message is built.
    std::vector<RecordedAdRequest> requests = Services(r).Main().Simulation().Requests();
    // Searched from the back, so the entry recorded last wins; without a format any entry matches.
    auto last = std::find_if(requests.rbegin(), requests.rend(),
                             [&](const RecordedAdRequest& q) { return !format || q.format == *format; });
    std::string what =
        std::string("the last main-network ") + (format ? std::string(AdFormatName(*format)) + " " : "") + "request";
    // With no matching request even lacks fails, so a script cannot pass because the game never
    // asked for an ad.
    if (last == requests.rend())
        throw ScriptError("expected: " + what + " " + verb + " " + item + "\nactual:   none was made");
    // Fails when presence and wish disagree: has with the item absent, or lacks with it present.
    if (RequestHas(last->request, item) != (verb == "has"))
        throw ScriptError("expected: " + what + " " + verb + " " + item + "\nactual:   " + DescribeRequest(*last));
}

void ExpectMain(ScriptRunner& r, const ScriptLine& line) {
    const std::string& what = line.arg(2).text;
    MainAdSimulation& sim = Services(r).Main().Simulation();
    if (what == "last-request") return ExpectLastRequest(r, line);
    if ((what == "requests" || what == "shows") && line.argCount() == 6) {
        AdFormat format = Format(line.arg(3));
        size_t n = 0;
        if (what == "requests") {
            // The comparison adds 1 for a matching format and 0 for any other.
            for (const auto& q : sim.Requests()) n += q.format == format;
        } else {
            for (const auto& s : sim.Shows()) n += s.format == format;
        }
        return CheckCount("main-network " + std::string(AdFormatName(format)) + " " + what, n, line.arg(4),
                          line.arg(5));
    }
    if (what == "child-directed" && line.argCount() == 4) {
        auto configurations = sim.RequestConfigurations();
        std::string actual = "none applied";
        if (!configurations.empty()) {
            // Only the configuration applied last counts; earlier ones may differ without failing
            // the check.
            ChildDirectedTag tag = configurations.back().childDirected;
            actual = tag == ChildDirectedTag::True ? "true" : tag == ChildDirectedTag::False ? "false" : "unspecified";
        }
        if (actual != line.arg(3).text)
            throw ScriptError("expected: child-directed " + line.arg(3).text + "\nactual:   " + actual);
        return;
    }
    throw ScriptError(std::string("usage: ") + ExpectAdsUsage);
}

// Checks the fallback network's records: either all its metadata as one text, or the number of
// loads or shows for one placement.
void ExpectFallback(ScriptRunner& r, const ScriptLine& line) {
    const std::string& what = line.arg(2).text;
    SimulatedFallbackAdNetwork& fallback = Services(r).Fallback();
    if (what == "metadata" && line.argCount() == 5 && line.arg(3).text == "==") {
        std::string actual;
        // Entries are joined in recorded order, as in "a/b=1; c/d=2", so the expected text must
        // list every entry in that same order.
        for (const auto& m : fallback.MetaData())
            actual += (actual.empty() ? "" : "; ") + m.category + "/" + m.key + "=" + m.value;
        if (actual != line.arg(4).text)
            throw ScriptError("expected: fallback metadata == \"" + line.arg(4).text + "\"\nactual:   \"" + actual +
                              "\"");
        return;
    }
    if ((what == "loads" || what == "shows") && line.argCount() == 6) {
        const std::string& placement = line.arg(3).text;
        const auto& calls = what == "loads" ? fallback.Loads() : fallback.Shows();
        // Placement names are not validated: one that was never used counts 0 and raises no error
        // of its own.
        size_t n = std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.placementId == placement; });
        return CheckCount("fallback " + placement + " " + what, n, line.arg(4), line.arg(5));
    }
    throw ScriptError(std::string("usage: ") + ExpectAdsUsage);
}

// Here the word ads is itself argument 0, so the network is argument 1 and every index is one
// higher than in the ads command.
void ExpectAds(ScriptRunner& r, const ScriptLine& line) {
    if (line.argCount() < 2) throw ScriptError(std::string("usage: ") + ExpectAdsUsage);
    const std::string& network = line.arg(1).text;
    // Handled before the networks, since it asks about the screen and not about one of them; with
    // its value missing it falls through to the usage error.
    if (network == "showing" && line.argCount() == 3) {
        auto want = ScriptValue::Literal(line.arg(2));
        if (!want || !want->Is<bool>()) throw ScriptError("expect ads showing takes true or false");
        bool is = Services(r).IsShowingFullScreen();
        if (is != want->As<bool>())
            throw ScriptError(std::string("expected: a full-screen ad ") +
                              (want->As<bool>() ? "on screen" : "off screen") +
                              "\nactual:   " + (is ? "one is on screen" : "none is on screen"));
        return;
    }
    if (line.argCount() < 3) throw ScriptError(std::string("usage: ") + ExpectAdsUsage);
    if (network == "main") return ExpectMain(r, line);
    if (network == "fallback") return ExpectFallback(r, line);
    throw ScriptError(std::string("usage: ") + ExpectAdsUsage);
}

}  // namespace

void AddAdScriptCommands(ScriptCommandTable& table) {
    // The longest form, "ads main interstitial error timeout", has four arguments after the
    // command.
    table.Add("ads", {AdsUsage, 1, 4, Ads});
    // Added as a form of expect, which is shared with other checks, and not as a command of its
    // own.
    table.AddForm("expect", "ads", {ExpectAdsUsage, 2, Any, ExpectAds});
}

}  // namespace hw
