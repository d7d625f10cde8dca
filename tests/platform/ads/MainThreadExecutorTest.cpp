/*
 * Checks the queue that carries tasks from any thread to the one that calls Drain. The tests post
 * closures, drain on their own thread, and compare what ran and in what order with the counts from
 * Drain and Pending. Several rest on one rule: a drain runs only what was queued before it began,
 * so a task posted by a running task waits for the next drain.
 */
#include "platform/ads/MainThreadExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace hw {
namespace {

TEST(MainThreadExecutor, ManyProducersLoseNothingRunNothingTwiceAndKeepEachProducersOrder) {
    constexpr int Producers = 8;
    constexpr int PerProducer = 20000;
    MainThreadExecutor executor;
    // Only the draining thread touches these, so no lock: a race here is the executor's fault.
    std::vector<std::vector<int>> seen(Producers);

    // Starts at the full count, so the drain loop below cannot read 0 before the threads have
    // begun.
    std::atomic<int> running{Producers};
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < PerProducer; ++i) executor.Post([&seen, p, i] { seen[p].push_back(i); });
            // Lowered only after this thread's last Post has returned, so once the loop below
            // reads 0 every task is already queued.
            --running;
        });
    // Drain while they post, as the game's frames would.
    while (running > 0) executor.Drain();
    for (auto& t : producers) t.join();
    // The count can reach 0 just after the loop's last drain took its batch, and this call runs
    // what was left.
    executor.Drain();

    for (int p = 0; p < Producers; ++p) {
        // The size catches lost or doubled tasks and keeps the index below in range; comparing
        // seen[p][i] with i then proves the order.
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(PerProducer)) << "producer " << p;
        for (int i = 0; i < PerProducer; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
    EXPECT_EQ(executor.Pending(), 0u);
}

TEST(MainThreadExecutor, TaskPostedFromATaskRunsInTheNextDrainOnce) {
    MainThreadExecutor executor;
    std::vector<std::string> order;
    executor.Post([&] {
        order.push_back("outer");
        executor.Post([&] { order.push_back("inner"); });
    });
    executor.Post([&] { order.push_back("second"); });

    EXPECT_EQ(executor.Drain(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "second"}));
    EXPECT_EQ(executor.Pending(), 1u);
    EXPECT_EQ(executor.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "second", "inner"}));
    EXPECT_EQ(executor.Drain(), 0u);
}

TEST(MainThreadExecutor, ADrainFromInsideATaskRunsNothingAndLosesNothing) {
    MainThreadExecutor executor;
    std::vector<std::string> order;
    // A value the nested Drain would not return, so reading 0 later shows that the call was made
    // and ran nothing.
    std::size_t nested = 99;
    executor.Post([&] {
        executor.Post([&] { order.push_back("posted inside"); });
        nested = executor.Drain();
        order.push_back("first");
    });
    executor.Post([&] { order.push_back("second"); });

    EXPECT_EQ(executor.Drain(), 2u);
    EXPECT_EQ(nested, 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(executor.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted inside"}));
}

TEST(MainThreadExecutor, AChainOfRepostsAdvancesOneStepPerDrain) {
    MainThreadExecutor executor;
    int steps = 0;
    // A named std::function lets the lambda post itself again. The fifth run does not repost, so
    // five drains leave the queue empty.
    std::function<void()> step = [&] {
        if (++steps < 5) executor.Post(step);
    };
    executor.Post(step);
    for (int drain = 1; drain <= 5; ++drain) {
        executor.Drain();
        EXPECT_EQ(steps, drain);
    }
    EXPECT_EQ(executor.Pending(), 0u);
}

TEST(MainThreadExecutor, NoLockIsHeldWhileATaskRuns) {
    MainThreadExecutor executor;
    std::promise<void> posted;
    // Lives outside the task because it must be joined after Drain; a join inside the task would
    // hang if the queue were locked.
    std::thread other;
    bool otherThreadPosted = false;
    executor.Post([&] {
        // Another thread must be able to post while this task runs; were the queue locked,
        // it would block until the task ends and this wait would time out instead.
        other = std::thread([&] {
            executor.Post([] {});
            posted.set_value();
        });
        otherThreadPosted = posted.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    executor.Drain();
    other.join();
    EXPECT_TRUE(otherThreadPosted);
    EXPECT_EQ(executor.Drain(), 1u);
}

TEST(MainThreadExecutor, AFailingTaskIsLoggedAndTheRestStillRun) {
    Log log;
    log.SetCapture(true);
    MainThreadExecutor executor(&log);
    int ran = 0;
    executor.Post([&] { ++ran; });
    executor.Post([] { throw std::runtime_error("banner handle missing"); });
    executor.Post([&] { ++ran; });

    // A task that throws still counts as run: 3 here, though only two of them raised the counter.
    EXPECT_EQ(executor.Drain(), 3u);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(log.Contains("banner handle missing"));
}

TEST(MainThreadExecutor, EmptyTasksAreIgnored) {
    MainThreadExecutor executor;
    // The empty task is dropped by Post itself, so Pending is 0 before any drain.
    executor.Post({});
    EXPECT_EQ(executor.Pending(), 0u);
    EXPECT_EQ(executor.Drain(), 0u);
}

}  // namespace
}  // namespace hw
