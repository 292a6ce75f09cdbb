/*
 * Checks contrast_ratio on fixed pairs, readable_on over color_table on three backgrounds, then
 * the hue it keeps and the argument order of mix.
 */
#include "contrast.h"

#include <gtest/gtest.h>

namespace {

constexpr RGBi WHITE{1, 1, 1}, BLACK{0, 0, 0};

TEST(Contrast, RatiosOfKnownPairs)
{
    EXPECT_NEAR(contrast_ratio(WHITE, BLACK), 21, 1e-9);
    EXPECT_NEAR(contrast_ratio(BLACK, WHITE), 21, 1e-9);
    EXPECT_NEAR(contrast_ratio(WHITE, WHITE), 1, 1e-12);
    // Pure yellow on white is all but unreadable; pure blue on white is.
    EXPECT_LT(contrast_ratio({1, 1, 0}, WHITE), 1.1);
    // Blue's luminance is 0.0722, so the ratio is 1.05 / 0.1222, about 8.6.
    EXPECT_GT(contrast_ratio({0, 0, 1}, WHITE), 8);
}

TEST(Contrast, EveryPlotColourBecomesReadableOnWhiteAndOnBlack)
{
    for (RGBi background : {WHITE, BLACK, RGBi{0.9, 0.9, 0.85}})
        for (const RGBi &c : color_table) {
            const RGBi r = readable_on(c, background, FRAME_CONTRAST);
            // This needs no tolerance, since the search returns its upper bound, a change already
            // measured to reach the ratio.
            EXPECT_GE(contrast_ratio(r, background), FRAME_CONTRAST) << c.red << " " << c.green << " " << c.blue;
            // Only as far as needed: a colour that is readable stays.
            if (contrast_ratio(c, background) >= FRAME_CONTRAST) {
                EXPECT_EQ(r.red, c.red);
                EXPECT_EQ(r.green, c.green);
                EXPECT_EQ(r.blue, c.blue);
            } else {
                // Forty halvings leave almost no overshoot; going all the way to black or white
                // would fail here.
                EXPECT_LT(contrast_ratio(r, background), FRAME_CONTRAST + 0.01);
            }
        }
}

TEST(Contrast, ReadableKeepsTheHue)
{
    const RGBi r = readable_on({1, 1, 0}, WHITE, FRAME_CONTRAST);
    // Moving toward black scales red and green alike, and blue stays 0.
    EXPECT_DOUBLE_EQ(r.red, r.green);
    EXPECT_EQ(r.blue, 0);
    EXPECT_LT(r.red, 1);
}

TEST(Contrast, GridLinesMixTheForegroundIntoTheBackground)
{
    const RGBi g = mix(WHITE, BLACK, GRID_SHARE);
    EXPECT_DOUBLE_EQ(g.red, GRID_SHARE);
    // Swapped arguments give 1 + (0 - 1) * 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(mix(BLACK, WHITE, GRID_SHARE).green, 1 - GRID_SHARE);
}

}  // namespace
