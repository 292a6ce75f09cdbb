// The pieces of a step shared among threads: every piece runs once, the
// calling thread is thread 0 and keeps the checks, also while it waits, and
// a check that says stop stops the step.
#include <gtest/gtest.h>

#include "workers.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Waits until cond holds, for at most ten seconds.
template <class F>
bool eventually(F cond)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(RunPieces, EveryPieceRunsOnceOnTheThreadsAsked)
{
    for (unsigned threads : {1u, 2u, 8u}) {
        std::vector<std::atomic<int>> runs(1000);
        std::atomic<unsigned> highest{0};
        const auto caller = std::this_thread::get_id();
        bool checks_on_caller = true;
        bool done = run_pieces(
            runs.size(), threads,
            [&](size_t piece, unsigned thread) {
                ++runs[piece];
                for (unsigned h = highest; thread > h && !highest.compare_exchange_weak(h, thread);) {
                }
                if (thread == 0 && std::this_thread::get_id() != caller)
                    checks_on_caller = false;
            },
            [&] {
                checks_on_caller = checks_on_caller && std::this_thread::get_id() == caller;
                return true;
            });
        EXPECT_TRUE(done);
        EXPECT_TRUE(checks_on_caller);
        EXPECT_LT(highest.load(), threads);
        for (auto &r : runs)
            ASSERT_EQ(r.load(), 1) << threads << " threads";
    }
}

TEST(RunPieces, NoPiecesIsDone)
{
    EXPECT_TRUE(run_pieces(
        0, 4, [](size_t, unsigned) { ADD_FAILURE(); }, [] { return true; }));
}

TEST(RunPieces, ACheckThatSaysStopStartsNoFurtherPiece)
{
    // One thread: the check after the first piece stops the rest.
    int ran = 0;
    EXPECT_FALSE(run_pieces(
        100, 1, [&](size_t, unsigned) { ++ran; }, [] { return false; }));
    EXPECT_EQ(ran, 1);
    // Four threads: the helpers' pieces last until the stop; every piece
    // begun is ended before run_pieces returns, and the step is not done.
    std::atomic<bool> stopped{false};
    std::atomic<int> begun{0}, ended{0};
    bool done = run_pieces(
        1000, 4,
        [&](size_t, unsigned thread) {
            ++begun;
            if (thread)
                eventually([&] { return stopped.load(); });
            ++ended;
        },
        [&] {
            stopped = true;
            return false;
        });
    EXPECT_FALSE(done);
    EXPECT_EQ(begun.load(), ended.load());
}

TEST(RunPieces, TheCallerChecksWhileItWaitsForTheOthers)
{
    // The caller's own piece ends at once; a helper's piece lasts until the
    // caller has checked three times more, which it can only do while it
    // waits.
    std::atomic<int> checks{0};
    std::atomic<bool> helper_ran{false};
    bool done = run_pieces(
        2, 2,
        [&](size_t, unsigned thread) {
            if (!thread) {
                eventually([&] { return helper_ran.load(); });
                return;
            }
            helper_ran = true;
            int at = checks;
            eventually([&] { return checks.load() >= at + 3; });
        },
        [&] {
            ++checks;
            return true;
        });
    EXPECT_TRUE(done);
    EXPECT_GE(checks.load(), 3);
}

TEST(WorkerCount, AChosenCountHoldsForStepsOfAnySize)
{
    set_worker_count(3);
    EXPECT_EQ(worker_count(), 3u);
    EXPECT_EQ(threads_for(0), 3u);
    EXPECT_EQ(threads_for(100), 3u);
    set_worker_count(0);
    unsigned cpus = worker_count();
    EXPECT_GE(cpus, 1u);
    EXPECT_EQ(threads_for(0), 1u);
    EXPECT_EQ(threads_for(1), 1u);
    EXPECT_EQ(threads_for(1000000), cpus);
}

// One worker when the process may run on one CPU, as under `taskset -c 0`.
TEST(WorkerCount, FollowsTheCpusTheProcessMayRunOn)
{
    cpu_set_t saved, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(worker_count(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(worker_count(), static_cast<unsigned>(CPU_COUNT(&saved)));
    set_worker_count(3);
    EXPECT_EQ(worker_count(), 3u);
    set_worker_count(0);
    EXPECT_EQ(worker_count(), static_cast<unsigned>(CPU_COUNT(&saved)));
}
