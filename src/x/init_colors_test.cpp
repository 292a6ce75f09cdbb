// The colour table and the rainbow formula, without a display.
#include <gtest/gtest.h>

#include "init_colors.h"

TEST(ColorTable, FirstAndLastEntries)
{
    // init_colors uses the table only up to its size and the rainbow beyond it, so this count
    // decides where the switch happens.
    ASSERT_EQ(color_table.size(), 12u);
    EXPECT_EQ(color_table[0].red, 1.0);
    EXPECT_EQ(color_table[0].green, 0.0);
    EXPECT_EQ(color_table[0].blue, 1.0);
    EXPECT_EQ(color_table[6].green, 0.3);
    EXPECT_EQ(color_table[11].red, 0.8);
    EXPECT_EQ(color_table[11].blue, 0.3);
    EXPECT_STREQ(color_names[0], "magenta");
    EXPECT_STREQ(color_names[11], "salmon3");
}

struct RainbowCase {
    int i, n;
    double red, green, blue;
};

TEST(Rainbow, KnownColours)
{
    // For 1 of 13 the step is 2/13 = 0.1538. Red has x = 1.1538, in an odd period, so t = 0.8462
    // and its square is 0.716; green falls to 0.18 and is cut to 0; blue has t = 0.487, squared
    // 0.2373.
    const RainbowCase cases[] = {
        {0, 13, 1.0, 0.0, 0.0},       {1, 13, 0.716, 0.0, 0.2373}, {4, 13, 0.0, 0.0, 0.9001},
        {9, 13, 0.0, 0.9001, 0.0},    {12, 13, 0.716, 0.2373, 0.0}, {8, 24, 0.0, 0.0, 1.0},
        {12, 24, 0.0, 0.4444, 0.4444}, {16, 24, 0.0, 1.0, 0.0},
    };
    for (const auto &c : cases) {
        RGBi got = rainbow_color(c.i, c.n);
        EXPECT_NEAR(got.red, c.red, 5e-5) << c.i << " of " << c.n;
        EXPECT_NEAR(got.green, c.green, 5e-5) << c.i << " of " << c.n;
        EXPECT_NEAR(got.blue, c.blue, 5e-5) << c.i << " of " << c.n;
    }
}

TEST(Rainbow, LowIntensitiesAreCutToZero)
{
    for (int n : {13, 20, 50})
        for (int i = 0; i < n; ++i) {
            RGBi c = rainbow_color(i, n);
            for (double v : {c.red, c.green, c.blue}) {
                // The cut is made at t = 0.4 before squaring, so the smallest non-zero intensity
                // is 0.16.
                EXPECT_TRUE(v == 0.0 || (v >= 0.16 && v <= 1.0)) << i << " of " << n << ": " << v;
            }
        }
}
