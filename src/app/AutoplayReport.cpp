/*
 * Judges the played levels against the run's checks and turns the result into text. The fault list
 * is the base: a level passes when it is complete and has no faults, its printed line ends with
 * those faults, and the summary counts passes by the same test. Nothing is cached, so a change to
 * the levels or checks shows in the next call.
 */
#include "app/AutoplayReport.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace hw {

namespace {

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// Takes a fraction, not a percentage: 0.25 gives "25.0 %".
std::string Percent(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", share * 100.0);
    return buf;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

// A level that is not complete also returns an empty list, so an empty list alone does not mean a
// pass; the outcome must be tested too.
std::vector<std::string> AutoplayReport::Faults(const Level& l) const {
    std::vector<std::string> faults;
    if (l.outcome != Outcome::Complete) return faults;
    if (!l.delivered) faults.push_back("the cargo was not delivered");
    if (l.coinsGained != LevelReward)
        faults.push_back("paid " + std::to_string(l.coinsGained) + " coins, not " + std::to_string(LevelReward));
    if (!l.progressSaved) faults.push_back("the level's progress was not saved");
    if (checks.minSpareShare > 0 && l.limit > 0) {
        double spare = (l.limit - l.seconds) / l.limit;
        // The small tolerance keeps rounding in the division from failing a level that lands
        // exactly on the wanted share: 150 s of 200 s leaves 0.25, which meets a wanted 0.25.
        if (spare + 1e-9 < checks.minSpareShare)
            faults.push_back(Percent(spare) + " of the time to spare, " + Percent(checks.minSpareShare) + " wanted");
    }
    // An expected revive overrides strict: with both set, no revive is a fault and one or more is
    // not.
    if (checks.expectRevive && l.revives == 0)
        faults.push_back("no revive was needed, one was expected");
    else if (checks.strict && !checks.expectRevive && l.revives > 0)
        faults.push_back("needed a revive");
    return faults;
}

bool AutoplayReport::Passed() const {
    // Stays false when there are no levels or only lead-ins, so a run that played nothing asked
    // for does not pass.
    bool any = false;
    for (const auto& l : levels) {
        if (l.leadIn) continue;
        any = true;
        if (!Passed(l)) return false;
    }
    return any;
}

std::string AutoplayReport::Line(const Level& l) const {
    std::string line = "level " + std::to_string(l.level) + ": ";
    std::string of = l.limit > 0 ? " of " + std::to_string(l.limit) + " s" : "";
    switch (l.outcome) {
        case Outcome::Complete:
            line += "complete in " + Seconds(l.seconds) + of;
            // The share of the limit it took, so the levels' difficulty can be read down the run.
            if (l.limit > 0)
                line += " (" + std::to_string(static_cast<int>(std::lround(100.0 * l.seconds / l.limit))) + " %)";
            line += ", coins " + std::to_string(l.coins);
            break;
        case Outcome::Failed:
            line += "failed (" + l.reason + ") after " + Seconds(l.seconds) + of + ", coins " + std::to_string(l.coins);
            break;
        case Outcome::NotPlayed:
            line += "not played (" + l.reason + ")";
            break;
    }
    if (l.revives > 0) {
        line += ", " + Plural(l.revives, "revive", "revives");
        std::string losses;
        for (const auto& loss : l.losses) losses += (losses.empty() ? "" : "; ") + loss;
        if (!losses.empty()) line += " (" + losses + ")";
    }
    if (l.leadIn) line += " [played to open the asked levels]";
    auto faults = Faults(l);
    for (size_t i = 0; i < faults.size(); ++i) line += (i ? "; " : " -- FAULT: ") + faults[i];
    return line;
}

std::string AutoplayReport::Summary() const {
    int asked = 0, passed = 0;
    double seconds = 0;
    std::string failed;
    int coins = 0;
    for (const auto& l : levels) {
        // Coins are a running total, so the last level played gives the final figure, lead-ins
        // included; a level not played is skipped so that it cannot overwrite it.
        if (l.outcome != Outcome::NotPlayed) coins = l.coins;
        if (l.leadIn) continue;
        ++asked;
        seconds += l.seconds;
        if (Passed(l))
            ++passed;
        else
            failed += (failed.empty() ? "" : ", ") + std::to_string(l.level);
    }
    std::string s = "autoplay: " + std::to_string(passed) + " of " + Plural(asked, "level", "levels") + " passed";
    if (!failed.empty()) s += " (not passed: " + failed + ")";
    s += ", " + Seconds(seconds) + " of level time, coins " + std::to_string(coins);
    return s;
}

void AutoplayReport::Print(std::ostream& out) const {
    for (const auto& l : levels) out << Line(l) << "\n";
    out << Summary() << "\n";
}

}  // namespace hw
