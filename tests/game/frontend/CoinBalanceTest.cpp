/*
 * Checks three small helpers of the menu: the saved coin balance, the day count of the calendar
 * and the text form of amounts. The balance tests put a raw value under TotalCash, go through
 * CoinBalance, then look at the result, the save and the log. The other two are plain tables of
 * input and expected output that need no engine.
 */
#include <gtest/gtest.h>

#include <climits>

#include "frontend/CoinBalance.h"
#include "frontend/LocalCalendar.h"
#include "frontend/MenuUi.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "support/TestEngineFixture.h"

namespace hw::test {

class CoinBalanceTest : public TestEngineFixture<> {
protected:
    CoinBalanceTest() : TestEngineFixture(EngineSetup::NoPlatformTypes()) {}
};

TEST_F(CoinBalanceTest, ReadsDamagedValuesAsTheDefault) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> store;
        int def;
        int read;
        bool logged;
    };
    for (const Case& c : std::vector<Case>{
             {"absent", [](PrefsStore&) {}, 100, 100, false},
             {"absent, 0", [](PrefsStore&) {}, 0, 0, false},
             {"number", [](PrefsStore& p) { p.SetInt("TotalCash", 250); }, 100, 250, false},
             {"zero", [](PrefsStore& p) { p.SetInt("TotalCash", 0); }, 100, 0, false},
             {"text", [](PrefsStore& p) { p.SetString("TotalCash", "9999"); }, 100, 100, true},
             {"text, 0", [](PrefsStore& p) { p.SetString("TotalCash", "x"); }, 0, 0, true},
             {"negative", [](PrefsStore& p) { p.SetInt("TotalCash", -1); }, 100, 100, true},
         }) {
        // Each row starts without a balance and with an empty log, or the value and the report of
        // the row before would decide its result.
        prefs.DeleteKey("TotalCash");
        log.ClearCaptured();
        c.store(prefs);
        EXPECT_EQ(CoinBalance::Read(engine, c.def), c.read) << c.name;
        // A missing key is a normal first start and stays silent; only a value of the wrong type
        // or below zero is reported.
        EXPECT_EQ(log.Contains("TotalCash"), c.logged) << c.name;
    }
}

TEST_F(CoinBalanceTest, NeverSavesABalanceBelowZeroAndCapsAtTheIntRange) {
    prefs.SetInt("TotalCash", 40);
    EXPECT_FALSE(CoinBalance::Write(engine, -1));
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 40);
    EXPECT_TRUE(log.Contains("below zero"));
    // 40 - 41 would be -1, so the whole change is refused and 40 stays; taking exactly 40 is
    // allowed and leaves 0.
    EXPECT_FALSE(CoinBalance::Add(engine, 100, -41));
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), 40);
    EXPECT_TRUE(CoinBalance::Add(engine, 100, -40));
    EXPECT_EQ(prefs.GetInt("TotalCash", -1), 0);
    prefs.SetInt("TotalCash", INT_MAX - 10);
    // INT_MAX - 10 + 500 does not fit an int; the sum stops at INT_MAX and still counts as a
    // success.
    EXPECT_TRUE(CoinBalance::Add(engine, 100, 500));
    EXPECT_EQ(prefs.GetInt("TotalCash", 0), INT_MAX);
}

TEST(LocalCalendarTest, CountsCivilDaysFromNineteenSeventy) {
    struct Case {
        int y, m, d, days;
    };
    // The rows cover the day before the epoch and both sides of a leap day: 2000-03-01 is 10957
    // days to the start of 2000 plus 31 plus 29, so 11017.
    for (Case c : {Case{1970, 1, 1, 0}, Case{1969, 12, 31, -1}, Case{2000, 3, 1, 11017}, Case{2024, 2, 29, 19782},
                   Case{2026, 12, 22, 20809}})
        EXPECT_EQ(LocalCalendar::DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    // Today's number changes daily, so only a lower bound can be tested; a machine clock set
    // before day 19000 fails it.
    EXPECT_GT(LocalCalendar::Today(), 19000);
}

TEST(MenuUiTest, AmountsShowAsPlainDecimals) {
    struct Case {
        double amount;
        const char* shown;
    };
    for (Case c : {Case{18000, "18000"}, Case{0, "0"}, Case{12.5, "12.5"}, Case{-300, "-300"}, Case{0.25, "0.25"}})
        EXPECT_EQ(MenuUi::FormatAmount(c.amount), c.shown) << c.amount;
}

}  // namespace hw::test
