// The number of reading threads.
#include <gtest/gtest.h>

#include <sched.h>

#include "read_workers.h"

namespace {

// One reading thread when the process may run on one CPU, as under
// `taskset -c 0`.
TEST(ReadWorkers, FollowTheCpusTheProcessMayRunOn)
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
    EXPECT_EQ(read_workers(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(read_workers(), CPU_COUNT(&saved));
    set_read_workers(3);
    EXPECT_EQ(read_workers(), 3);
    set_read_workers(0);
    EXPECT_EQ(read_workers(), CPU_COUNT(&saved));
}

}  // namespace
