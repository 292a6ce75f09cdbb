// The read-out modes are tested by bit, so each must be a bit of its own.
#include <gtest/gtest.h>

#include "records.h"

TEST(Records, ModeValues)
{
    EXPECT_EQ(MODE_INTERPOLATED, 1);
    EXPECT_EQ(MODE_NON_INTERPOLATED, 2);
}
