#include "platform/ads/AdSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hw {
namespace {

// One tick: everything due by `now` among what was scheduled before it began.
void Tick(AdSchedule& schedule, double now) {
    for (auto bound = schedule.Bound(); auto task = schedule.TakeDue(now, bound);) task();
}

// What a run of takes hands out: each take's tasks in the order given, ties in the order
// scheduled, and what is not due yet stays, in order, for a later take.
TEST(AdSchedule, TakesInDueOrderTiesAsScheduledAndKeepsTheRest) {
    AdSchedule schedule;
    std::vector<std::string> ran;
    auto task = [&](const char* name) { return [&ran, name] { ran.push_back(name); }; };
    schedule.At(1.0, task("a"));
    schedule.At(0.5, task("b"));
    schedule.At(1.0, task("c"));
    schedule.At(2.0, task("d"));
    schedule.At(0.5, task("e"));
    schedule.At(1.5, task("f"));
    schedule.At(0.2, task("g"));

    struct Take {
        double now;
        std::vector<std::string> expected;
    };
    // clang-format off
    const std::vector<Take> takes = {
        {0.1, {}},
        {0.5, {"g", "b", "e"}},  // the earliest due first, though scheduled last
        {0.9, {}},
        {1.0 - 1e-12, {"a", "c"}},  // summed frame steps that fall a hair short still count
        {3.0, {"f", "d"}},
        {4.0, {}},
    };
    // clang-format on
    for (const Take& t : takes) {
        SCOPED_TRACE("take at " + std::to_string(t.now));
        ran.clear();
        Tick(schedule, t.now);
        EXPECT_EQ(ran, t.expected);
    }
    EXPECT_EQ(schedule.Pending(), 0u);
}

TEST(AdSchedule, ATaskScheduledWhileATickRunsWaitsForTheNextTick) {
    AdSchedule schedule;
    std::vector<std::string> ran;
    schedule.At(0, [&] {
        ran.push_back("first");
        schedule.At(0, [&] { ran.push_back("scheduled by first"); });
    });
    schedule.At(5, [&] { ran.push_back("later"); });
    Tick(schedule, 1);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(schedule.Pending(), 2u);
    Tick(schedule, 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "scheduled by first"}));
    EXPECT_EQ(schedule.Pending(), 1u);
}

}  // namespace
}  // namespace hw
