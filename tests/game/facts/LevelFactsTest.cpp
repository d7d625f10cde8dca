/*
 * Pins down the table of per-level facts in two ways: by hand-written cases at the edges of each
 * season, and by comparison with what the level generator prints. The second test is built only
 * when both the Python and the generator paths are defined. Levels count from 1, while the
 * generator's lists count from 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "facts/LevelFacts.h"
#include "world/CargoHold.h"

namespace hw::test {
namespace {

// The seasons and the edges of the table: one step past either end is no level.
TEST(LevelFactsTest, SeasonsAndEdges) {
    struct Case {
        int level;
        bool isLevel, summer, winter;
        int mode, inSet;
    };
    // Level 16 opens the winter set, so its place there is 16 - 15 = 1. Mode is 1 outside the
    // table as well, so it cannot tell a summer level from no level.
    const Case cases[] = {
        {0, false, false, false, 1, 0},   {1, true, true, false, 1, 1},   {15, true, true, false, 1, 15},
        {16, true, false, true, 2, 1},    {30, true, false, true, 2, 15}, {31, false, false, false, 1, 31},
        {-1, false, false, false, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelFacts::IsLevel(c.level), c.isLevel);
        EXPECT_EQ(LevelFacts::IsSummer(c.level), c.summer);
        EXPECT_EQ(LevelFacts::IsWinter(c.level), c.winter);
        EXPECT_EQ(LevelFacts::Mode(c.level), c.mode);
        // The place in the set is compared for real levels only; the last column has no effect in
        // the other rows.
        if (c.isLevel) EXPECT_EQ(LevelFacts::InSet(c.level), c.inSet);
        if (!c.isLevel) {
            EXPECT_EQ(LevelFacts::TimeLimit(c.level), 0);
            EXPECT_EQ(LevelFacts::CargoSlot(c.level), -1);
            EXPECT_FALSE(LevelFacts::AsksForRating(c.level));
        }
    }
    int rated = 0;
    for (int n = 1; n <= LevelFacts::Count; ++n) {
        EXPECT_GT(LevelFacts::TimeLimit(n), 0) << n;
        EXPECT_GE(LevelFacts::CargoSlot(n), 0) << n;
        EXPECT_LT(LevelFacts::CargoSlot(n), LevelFacts::CargoSlots) << n;
        // The bool adds 0 or 1, so the sum is the number of levels that ask.
        rated += LevelFacts::AsksForRating(n);
    }
    EXPECT_EQ(rated, 6) << "levels 3, 8, 13, 18, 23 and 28 open with the rating panel";
}

#if defined(HAULWAY_PYTHON) && defined(HAULWAY_LEVELGEN)
// The level generator builds the levels from its own copy of the facts: the two agree level by level.
TEST(LevelFactsTest, AgreeWithTheLevelGenerator) {
    // The quotes keep a path with spaces as one word for the shell that popen starts.
    const std::string command = std::string("'") + HAULWAY_PYTHON + "' '" + HAULWAY_LEVELGEN + "' --facts";
    // With pclose as the deleter, the pipe is closed on every way out, including an ASSERT that
    // returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe) << command;
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    // With exceptions off, bad output gives a discarded value that is no object, so the next check
    // fails and prints what the generator wrote.
    const auto facts = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(facts.is_object()) << command << " printed: " << out;

    // A missing key falls back to 0 and shows up as a mismatch instead of an exception.
    EXPECT_EQ(facts.value("count", 0), LevelFacts::Count);
    EXPECT_EQ(facts.value("lastSummer", 0), LevelFacts::LastSummer);
    // Sizes must be settled first, because indexing a const json array past its end is not
    // checked.
    ASSERT_EQ(facts["timeLimits"].size(), static_cast<size_t>(LevelFacts::Count));
    ASSERT_EQ(facts["cargoSlots"].size(), static_cast<size_t>(LevelFacts::Count));
    for (int n = 1; n <= LevelFacts::Count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(facts["timeLimits"][n - 1].get<int>(), LevelFacts::TimeLimit(n));
        EXPECT_EQ(facts["cargoSlots"][n - 1].get<int>(), LevelFacts::CargoSlot(n));
    }
    // The generator names the slots' cargo in the order of the truck's cargo holder.
    ASSERT_EQ(facts["cargoKinds"].size(), CargoHold::Kinds.size());
    // Compared by position, since the slot number is the index into both lists: the same names in
    // another order would mean different cargo.
    for (size_t i = 0; i < CargoHold::Kinds.size(); ++i)
        EXPECT_EQ(facts["cargoKinds"][i].get<std::string>(), CargoHold::Kinds[i]) << "slot " << i;
}
#endif

}  // namespace
}  // namespace hw::test
