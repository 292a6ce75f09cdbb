// The option bits must keep their values: the one-field default plot takes
// the whole flags word as its plot option word, so FLAG_NO_LINES has to mean
// the same in both words and no flag may collide with PLOT_PHASE.
#include <gtest/gtest.h>

#include "core_records.h"

#include <atomic>
#include <csignal>
#include <new>
#include <stdexcept>
#include <thread>

TEST(Records, FlagValues)
{
    constexpr int flags[] = {FLAG_SAME_SCALE, FLAG_PIPE,         FLAG_BINARY,  FLAG_VERBOSE,
                             FLAG_LABELS_GIVEN, FLAG_READ_LABELS, FLAG_NO_PIXMAP, FLAG_NO_PIPE,
                             FLAG_NO_AXES,    FLAG_NO_LINES,     FLAG_BLACK_AND_WHITE};
    constexpr int expected[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100, 0x200, 0x1000, 0x10000};
    int all = 0;
    for (size_t i = 0; i < std::size(flags); ++i) {
        EXPECT_EQ(flags[i], expected[i]) << i;
        all |= flags[i];
    }
    EXPECT_EQ(all & PLOT_PHASE, 0);
    EXPECT_EQ(PLOT_PHASE, 0x8000);
    EXPECT_EQ(DATA_LABEL_SIZE, 14);
}

TEST(RecordsDeathTest, FailedCheckNamesExpressionModuleAndLine)
{
    void *p = nullptr;
    int line = __LINE__ + 1;
    EXPECT_DEATH(LG_CHECK(NULL != p), "records_test.cpp:" + std::to_string(line) +
                                          ": .*: Assertion `NULL != p' failed.");
}

// The checked allocations give the block in the type asked for, and a failed
// one names the call it made.
TEST(RecordsDeathTest, CheckedAllocationsNameTheirCall)
{
    double (*pairs)[2] = LG_ALLOC(double[2], 3);
    pairs[2][1] = 1;
    pairs = LG_REALLOC(pairs, 5);
    EXPECT_EQ(pairs[2][1], 1);
    std::free(pairs);
    unsigned char *zeroed = LG_CALLOC(unsigned char, 4);
    EXPECT_EQ(zeroed[3], 0);
    std::free(zeroed);

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports an impossible allocation itself";
#endif
    // More than malloc can ever give, unknown to the compiler.
    volatile size_t impossible = SIZE_MAX / 8;
    const size_t huge = impossible;
    int line = __LINE__ + 1;
    EXPECT_DEATH(LG_ALLOC(double, huge), "records_test.cpp:" + std::to_string(line) +
                                             ": .*: Assertion `NULL != malloc\\(sizeof\\(double\\) \\* \\(huge\\)\\)' failed.");
    line = __LINE__ + 1;
    EXPECT_DEATH(LG_CALLOC(double, huge), "records_test.cpp:" + std::to_string(line) +
                                              ": .*: Assertion `NULL != calloc\\(huge, sizeof\\(double\\)\\)' failed.");
    double *some = nullptr;
    line = __LINE__ + 1;
    EXPECT_DEATH(some = LG_REALLOC(some, huge), "records_test.cpp:" + std::to_string(line) +
                                                    ": .*: Assertion `NULL != realloc\\(some, sizeof\\(\\*some\\) \\* \\(huge\\)\\)' failed.");
}

namespace {

template <class E>
void throw_one()
{
    throw E("thrown");
}
void throw_bad_alloc()
{
    throw std::bad_alloc();
}

// Lets what f throws leave the main thread, past the test's own catching.
void uncaught(void (*f)()) noexcept
{
    f();
}

// Four threads throw std::bad_array_new_length at the same moment.
void four_threads_fail_at_once()
{
    std::atomic<int> ready{0};
    auto fail = [&] {
        ++ready;
        while (ready < 4) {
        }
        throw std::bad_array_new_length();
    };
    std::thread a(fail), b(fail), c(fail), d(fail);
    a.join();
}

}  // namespace

// An allocation of the standard library that fails throws std::bad_alloc;
// when it leaves a thread, the main thread or another, the process ends
// through the same report, and only one report is printed when several
// threads fail at once.
TEST(RecordsDeathTest, AFailedAllocationOfTheStandardLibraryEndsThroughTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string one_report = "^[a-z_]+: check\\.cpp:[0-9]+: operator new: "
                                   "Assertion `NULL != ::operator new\\(size\\)' failed\\.\n$";
    EXPECT_EXIT(uncaught(throw_bad_alloc), testing::KilledBySignal(SIGABRT), one_report);
    EXPECT_EXIT(std::thread(throw_bad_alloc).join(), testing::KilledBySignal(SIGABRT), one_report);
    EXPECT_EXIT(four_threads_fail_at_once(), testing::KilledBySignal(SIGABRT), one_report);
    // Other exceptions still end with the runtime's own words.
    EXPECT_DEATH(uncaught(throw_one<std::runtime_error>), "terminate called after throwing an instance of "
                                                          "'std::runtime_error'");
}
