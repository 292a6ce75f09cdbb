// The file names of Save XPM, without a display.
#include <gtest/gtest.h>

#include "write_pixmap.h"

#include <climits>
#include <cmath>

TEST(SaveNames, TheFieldWalksOnOnlyWhileItHoldsTheAutomaticName)
{
    EXPECT_EQ(automatic_pixmap_name(0), "lg0.xpm");
    EXPECT_EQ(automatic_pixmap_name(INT_MIN), "lg-2147483648.xpm");
    EXPECT_EQ(field_after_save("lg0.xpm", 0), "lg1.xpm");
    EXPECT_EQ(field_after_save("lg3.xpm", 3), "lg4.xpm");
    EXPECT_EQ(field_after_save("my.xpm", 3), std::nullopt);
    EXPECT_EQ(field_after_save("lg7.xpm", 4), std::nullopt);
    EXPECT_EQ(field_after_save("lg4.xpm ", 4), std::nullopt);
}
