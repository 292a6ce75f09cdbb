// The view maps data to the window and back in one order of operations.
// The drawing, the axes and the read-outs all go through it; before they
// did, each wrote the mapping itself in one of the two forms checked here,
// and the view must give bitwise the same doubles as either.
#include <gtest/gtest.h>

#include "view.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

namespace {

uint64_t bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

}  // namespace

TEST(View, FactorsOfTheWindowScalingPlaceTheEdgesOfTheData)
{
    // A 400 x 300 window, x from 0 to 10 and y from -1 to 1, at level 0.
    double scale[1][2] = {{400.0 / 10, 300.0 / (-1 - 1)}}, shift[1][2] = {{0, -scale[0][1] * 1}};
    double z_scale[2][2] = {{0.95, 0.95}, {2, 3}}, z_shift[2][2] = {{10, 7.5}, {-5, 4}};
    Plot plot{};
    plot.scale = scale;
    plot.shift = shift;
    plot.z_scale = z_scale;
    plot.z_shift = z_shift;
    const View v = view_of(&plot, 0);
    EXPECT_EQ(v.x(0), 10);
    EXPECT_EQ(v.x(10), 390);
    EXPECT_EQ(v.y(1), 7.5);
    EXPECT_EQ(v.y(-1), 292.5);
    EXPECT_EQ(v.to_data(AXIS_X, 390), 10);
    EXPECT_EQ(v.to_data(AXIS_Y, 292.5), -1);
    // The current level by default, any level when asked.
    plot.zoom_level = 1;
    EXPECT_EQ(view_of(&plot, 0).x(0), -5);
    EXPECT_EQ(view_of(&plot, 0, 0).x(0), 10);
}

TEST(View, BitwiseTheSameAsTheFormsItReplaced)
{
    std::mt19937_64 gen(14);
    std::uniform_real_distribution<double> factor(-1e6, 1e6), value(-1e9, 1e9);
    std::uniform_int_distribution<int> pixel(-40000, 40000);
    for (int n = 0; n < 100000; ++n) {
        const View v{{factor(gen), factor(gen)},
                     {factor(gen), factor(gen)},
                     {factor(gen), factor(gen)},
                     {factor(gen), factor(gen)}};
        for (int a = 0; a < 2; ++a) {
            const double s = v.scale[a], t = v.shift[a], zs = v.z_scale[a], zt = v.z_shift[a];
            const double d = value(gen);
            // The drawing's form and the form of the axes and the true read-out.
            ASSERT_EQ(bits(v.to_window(a, d)), bits(zs * (s * d + t) + zt));
            ASSERT_EQ(bits(v.to_window(a, d)), bits((d * s + t) * zs + zt));
            // The inverse of the axes (a double pixel) and the read-outs (an int one).
            const int p = pixel(gen);
            ASSERT_EQ(bits(v.to_data(a, p)), bits(((p - zt) / zs - t) / s));
            ASSERT_EQ(bits(v.to_data(a, p + 0.5)), bits(((p + 0.5 - zt) / zs - t) / s));
        }
    }
}

TEST(View, PixelConversionTests)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        bool fits;
    } cases[] = {
        {0, true},    {-2147483648.9, true}, {2147483647.9, true}, {-2147483649.0, false}, {2147483648.0, false},
        {inf, false}, {-inf, false},         {nan, false}};
    for (const Case &c : cases)
        EXPECT_EQ(fits_int(c.v), c.fits) << c.v;
    EXPECT_TRUE(finite_pair(1e300, -1e300));
    EXPECT_FALSE(finite_pair(1, nan));
    EXPECT_FALSE(finite_pair(inf, 1));
    EXPECT_TRUE(int_pair(-1, 2147483647));
    EXPECT_FALSE(int_pair(3e9, 0));
}

TEST(View, LogarithmicAxesMapTheLogarithmBothWays)
{
    // x from 1 to 1000 over 300 pixels, y from 0.01 to 100 over 400 (flipped).
    double scale[1][2] = {{300.0 / 3, 400.0 / (-2 - 2)}}, shift[1][2] = {{0, -scale[0][1] * 2}};
    double z_scale[1][2] = {{1, 1}}, z_shift[1][2] = {{0, 0}};
    Plot plot{};
    plot.flags = FLAG_XLOG | FLAG_YLOG;
    plot.scale = scale;
    plot.shift = shift;
    plot.z_scale = z_scale;
    plot.z_shift = z_shift;
    const View v = view_of(&plot, 0);
    EXPECT_TRUE(v.log[AXIS_X] && v.log[AXIS_Y]);
    EXPECT_EQ(v.x(1), 0);
    EXPECT_EQ(v.x(10), 100);
    EXPECT_EQ(v.x(1000), 300);
    EXPECT_EQ(v.y(100), 0);
    EXPECT_EQ(v.y(1), 200);
    EXPECT_EQ(v.y(0.01), 400);
    // Values at or below zero have no place: NaN, as a missing value.
    for (double bad : {0.0, -0.0, -1.0, -double(INFINITY), double(NAN)}) {
        EXPECT_TRUE(std::isnan(v.x(bad))) << bad;
        EXPECT_TRUE(std::isnan(v.y(bad))) << bad;
    }
    EXPECT_DOUBLE_EQ(v.to_data(AXIS_X, 200), 100);
    EXPECT_DOUBLE_EQ(v.to_data(AXIS_Y, 300), 0.1);
    // One axis logarithmic, the other not.
    plot.flags = FLAG_YLOG;
    const View w = view_of(&plot, 0);
    EXPECT_EQ(w.x(2), 200);
    EXPECT_EQ(w.to_data(AXIS_X, 150), 1.5);
    EXPECT_EQ(w.y(1), 200);
}
