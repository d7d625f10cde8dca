/*
 * Feeds hand-built level records to AutoplayReport and compares the text and the verdicts that
 * come back, so no game has to run. The records start from one helper that makes a level with
 * nothing wrong, and a test then spoils the fields it is about. The tests go from the line of a
 * single level, through the checks that add faults to it, to the verdict and summary of a whole
 * run.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/AutoplayReport.h"

namespace hw::test {
namespace {

using Outcome = AutoplayReport::Outcome;

// The record is paid exactly the reward, delivered and saved, so a fault that shows up later comes
// from the field a test changed or from the time it passed in. The coins are the balance after the
// level, while coinsGained is what this level paid.
AutoplayReport::Level Complete(int level, double seconds, int limit, int coins) {
    AutoplayReport::Level l;
    l.level = level;
    l.outcome = Outcome::Complete;
    l.seconds = seconds;
    l.limit = limit;
    l.coins = coins;
    l.coinsGained = AutoplayReport::LevelReward;
    l.delivered = true;
    l.progressSaved = true;
    return l;
}

TEST(AutoplayReportTest, OneLinePerLevel) {
    AutoplayReport report;
    AutoplayReport::Level failed;
    failed.level = 4;
    failed.outcome = Outcome::Failed;
    failed.reason = "stuck: no progress for 30 s, heading for route point 5 of 12";
    failed.seconds = 83.04;
    failed.limit = 280;
    failed.coins = 1600;
    // 150.26 s prints as 150.3, and 150.26 / 230 is 65.3 %, printed as 65.
    AutoplayReport::Level revived = Complete(2, 150.26, 230, 2100);
    revived.revives = 1;
    revived.losses = {"cargo lost at 84.2 s"};
    // Both figures round up: 99.95 s becomes 100.0, and 99.95 / 250 = 39.98 % becomes 40.
    AutoplayReport::Level lead = Complete(3, 99.95, 250, 2600);
    lead.leadIn = true;
    // The outcome is left at its default, which the line must show as "not played", with no time
    // or coins after the reason.
    AutoplayReport::Level locked;
    locked.level = 17;
    locked.reason = "locked on this save";

    const std::pair<AutoplayReport::Level, const char*> cases[] = {
        {Complete(1, 112.44, 200, 1500), "level 1: complete in 112.4 s of 200 s (56 %), coins 1500"},
        {failed,
         "level 4: failed (stuck: no progress for 30 s, heading for route point 5 of 12) after 83.0 s of 280 s, coins "
         "1600"},
        {revived, "level 2: complete in 150.3 s of 230 s (65 %), coins 2100, 1 revive (cargo lost at 84.2 s)"},
        {lead, "level 3: complete in 100.0 s of 250 s (40 %), coins 2600 [played to open the asked levels]"},
        {locked, "level 17: not played (locked on this save)"},
    };
    // The report keeps its default checks here, so even the level with a revive gets no fault
    // text.
    for (const auto& [level, line] : cases) EXPECT_EQ(report.Line(level), line);
}

TEST(AutoplayReportTest, ChecksNameEachFault) {
    AutoplayReport report;
    // The share is a fraction of the time limit, though the fault text shows it as a percentage.
    report.checks.minSpareShare = 0.25;
    report.checks.strict = true;

    AutoplayReport::Level ok = Complete(1, 150, 200, 1500);  // exactly 25 % left
    EXPECT_TRUE(report.Passed(ok)) << report.Line(ok);

    // One second past the edge: 49 of 200 s are left, which is 24.5 % and under the 25 % wanted.
    AutoplayReport::Level slow = Complete(1, 151, 200, 1500);
    // Two faults at once, to show that they are joined by a semicolon in one line.
    AutoplayReport::Level unpaid = Complete(1, 100, 200, 1000);
    unpaid.coinsGained = 0;
    unpaid.progressSaved = false;
    AutoplayReport::Level kept = Complete(1, 100, 200, 1500);
    kept.delivered = false;
    AutoplayReport::Level revived = Complete(1, 100, 200, 1500);
    revived.revives = 1;
    const std::pair<AutoplayReport::Level, const char*> faults[] = {
        {slow, "-- FAULT: 24.5 % of the time to spare, 25.0 % wanted"},
        {unpaid, "-- FAULT: paid 0 coins, not 500; the level's progress was not saved"},
        {kept, "-- FAULT: the cargo was not delivered"},
        {revived, "-- FAULT: needed a revive"},
    };
    for (const auto& [level, fault] : faults) {
        SCOPED_TRACE(fault);
        EXPECT_FALSE(report.Passed(level));
        EXPECT_NE(report.Line(level).find(fault), std::string::npos) << report.Line(level);
    }

    // A run meant to lose its cargo passes only once it has revived.
    report.checks.expectRevive = true;
    EXPECT_TRUE(report.Passed(revived));
    // The same record passed at the top of this test; with a revive now expected, its zero revives
    // are the fault.
    EXPECT_FALSE(report.Passed(ok));
    EXPECT_NE(report.Line(ok).find("no revive was needed"), std::string::npos);
}

TEST(AutoplayReportTest, OnlyTheAskedLevelsCountInTheSummary) {
    AutoplayReport report;
    AutoplayReport::Level lead = Complete(1, 60, 200, 600);
    lead.leadIn = true;
    report.levels = {lead, Complete(2, 70, 230, 1100)};
    EXPECT_TRUE(report.Passed());
    std::ostringstream out;
    report.Print(out);
    // The lead-in level gets its own line but stays out of the totals: 70.0 s and not 130.0, one
    // level and not two.
    EXPECT_EQ(out.str(),
              "level 1: complete in 60.0 s of 200 s (30 %), coins 600 [played to open the asked levels]\n"
              "level 2: complete in 70.0 s of 230 s (30 %), coins 1100\n"
              "autoplay: 1 of 1 level passed, 70.0 s of level time, coins 1100\n");

    AutoplayReport::Level failed;
    failed.level = 3;
    failed.outcome = Outcome::Failed;
    failed.reason = "time";
    failed.seconds = 250;
    failed.limit = 250;
    failed.coins = 1100;
    AutoplayReport::Level notPlayed;
    notPlayed.level = 4;
    notPlayed.reason = "locked on this save";
    report.levels.push_back(failed);
    report.levels.push_back(notPlayed);
    EXPECT_FALSE(report.Passed());
    // The 320.0 s are 70 for level 2 plus 250 for level 3; the level that was not played adds
    // none.
    EXPECT_EQ(report.Summary(), "autoplay: 1 of 3 levels passed (not passed: 3, 4), 320.0 s of level time, coins 1100");

    // A run with nothing asked played has not passed.
    AutoplayReport empty;
    empty.levels = {lead};
    EXPECT_FALSE(empty.Passed());
}

}  // namespace
}  // namespace hw::test
