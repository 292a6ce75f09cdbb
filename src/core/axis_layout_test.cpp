// The arithmetic of the axes: significant digits, label texts, the rows and
// columns of the lines and the label positions, without a display.
#include <gtest/gtest.h>

#include "axis_layout.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// A Plot with one plot's factors and one zoom level, as the window scaling
// sets them for a W x H window and the given data ranges.
struct AxisPlot {
    Plot plot{};
    double scale[1][2], shift[1][2], z_scale[1][2], z_shift[1][2];

    AxisPlot(unsigned W, unsigned H, double xlo, double xhi, double ylo, double yhi)
    {
        scale[0][0] = W / (xhi - xlo);
        shift[0][0] = -scale[0][0] * xlo;
        scale[0][1] = H / (ylo - yhi);
        shift[0][1] = -scale[0][1] * yhi;
        z_scale[0][0] = z_scale[0][1] = 0.95;
        z_shift[0][0] = W * (1 - 0.95) / 2;
        z_shift[0][1] = H * (1 - 0.95) / 2;
        plot.scale = scale;
        plot.shift = shift;
        plot.z_scale = z_scale;
        plot.z_shift = z_shift;
        plot.num_plots = 1;
    }
};

}  // namespace

TEST(AxisPrecision, DigitsFollowTheSpanAgainstTheMagnitude)
{
    struct {
        double a, b;
        int precision;
    } cases[] = {
        {104.3, -4.2, 2},
        {1000.93, 1000.07, 5},
        {92.1, 7.9, 2},
        {9.21, 0.789, 2},
        {1.0 + 0x1p-52, 1.0, 17},  // k = 15 exactly stays 15
        {DBL_MAX, DBL_MAX / 2, 16},  // k above 15 (an infinite ratio) becomes 14
        {5.0, 5.0, 17},            // degenerate axis: k = 15
        {4.0, 5.0, 17},            // reversed axis
        {std::nan(""), 1.0, 17},
    };
    for (const auto &c : cases)
        EXPECT_EQ(axis_precision(c.a, c.b), c.precision) << c.a << " " << c.b;
}

TEST(AxisLabel, RoundedAndReadBack)
{
    char buf[AXIS_LABEL_SIZE];
    EXPECT_EQ(axis_label(buf, " ", 2, " ", 104.3), 100.0);
    EXPECT_STREQ(buf, " 1e+02 ");
    EXPECT_EQ(axis_label(buf, " ", 2, " ", -4.2), -4.2);
    EXPECT_STREQ(buf, " -4.2 ");
    EXPECT_EQ(axis_label(buf, "", 5, "", 1000.93), 1000.9);
    EXPECT_STREQ(buf, "1000.9");
    EXPECT_EQ(axis_label(buf, "", 5, "", 1000.07), 1000.1);
    EXPECT_STREQ(buf, "1000.1");
    // The longest label: 17 digits of a negative number with a three-digit exponent.
    axis_label(buf, " ", 17, " ", -1.2345678901234567e-300);
    EXPECT_EQ(std::string(buf).size(), 26u);
}

TEST(AxisLayout, Example400x300)
{
    AxisPlot p(400, 300, 0, 10, -1, 1);
    AxisLayout layout = axis_layout(&p.plot, 400, 300);
    EXPECT_EQ(layout.margin_x, 40);
    EXPECT_EQ(layout.margin_y, 30);
    EXPECT_STREQ(layout.x_left, "0.79");
    EXPECT_STREQ(layout.x_right, "9.2");
    EXPECT_STREQ(layout.y_top, " 0.84 ");
    EXPECT_STREQ(layout.y_bottom, " -0.84 ");
    EXPECT_EQ(layout.y_top_px, 30);
    EXPECT_EQ(layout.y_bottom_px, 269);
    EXPECT_EQ(layout.x_left_px, 40);
    EXPECT_EQ(layout.x_right_px, 359);
}

TEST(AxisLayout, Margins500x400)
{
    AxisPlot p(500, 400, 0, 1, 0, 1);
    AxisLayout layout = axis_layout(&p.plot, 500, 400);
    EXPECT_EQ(layout.margin_x, 50);
    EXPECT_EQ(layout.margin_y, 40);
}

TEST(AxisLayout, FollowsTheZoomLevel)
{
    AxisPlot p(400, 300, 0, 10, -1, 1);
    double z_scale[2][2] = {{0.95, 0.95}, {0.95 * 2, 0.95 * 2}};
    double z_shift[2][2] = {{10, 7.5}, {20 - 200, 15 - 150}};
    p.plot.z_scale = z_scale;
    p.plot.z_shift = z_shift;
    p.plot.zoom_level = 1;
    AxisLayout layout = axis_layout(&p.plot, 400, 300);
    // Twice the magnification around the middle: x from about 2.9 to 7.1.
    EXPECT_STREQ(layout.x_left, "2.9");
    EXPECT_STREQ(layout.x_right, "7.1");
}

TEST(AxisLayout, PixelsOutsideTheDrawableAreClamped)
{
    // A view so small against its values that the rounded labels fall far
    // outside: the lines are held at the drawable's edges.
    AxisPlot p(400, 300, 0, 10, -1, 1);
    double z_scale[2][2] = {{0.95, 0.95}, {1e17, 1e17}};
    double z_shift[2][2] = {{10, 7.5}, {-1e17 * 200 + 200, -1e17 * 150 + 150}};
    p.plot.z_scale = z_scale;
    p.plot.z_shift = z_shift;
    p.plot.zoom_level = 1;
    AxisLayout layout = axis_layout(&p.plot, 400, 300);
    EXPECT_GE(layout.y_top_px, 0);
    EXPECT_GE(layout.x_left_px, 0);
    EXPECT_LE(layout.y_bottom_px, 299);
    EXPECT_LE(layout.x_right_px, 399);
}

TEST(AxisLayout, NonFiniteFactorsConvertNothingOutOfRange)
{
    AxisPlot p(400, 300, 0, 10, -1, 1);
    p.scale[0][0] = std::numeric_limits<double>::infinity();
    p.scale[0][1] = std::nan("");
    AxisLayout layout = axis_layout(&p.plot, 400, 300);
    for (int px : {layout.y_top_px, layout.y_bottom_px})
        EXPECT_TRUE(px >= 0 && px <= 299) << px;
    for (int px : {layout.x_left_px, layout.x_right_px})
        EXPECT_TRUE(px >= 0 && px <= 399) << px;
}

TEST(AxisLabelPosition, Rules)
{
    // y labels: centred; top baseline kept inside the top edge; bottom inside the bottom.
    EXPECT_EQ(y_label_x(400, 37), 200 - 18);
    EXPECT_EQ(y_top_baseline(30, 11), 35);
    EXPECT_EQ(y_top_baseline(5, 11), 12);
    EXPECT_EQ(y_top_baseline(6, 11), 11);
    EXPECT_EQ(y_bottom_baseline(269, 11, 300), 274);
    EXPECT_EQ(y_bottom_baseline(4, 11, 8), 7);
    // x labels: on the vertical middle; the right one ends before the border,
    // the left one starts at column 1 at the earliest.
    EXPECT_EQ(x_label_baseline(300, 11), 155);
    EXPECT_EQ(x_right_label_x(359, 18, 400), 350);
    EXPECT_EQ(x_right_label_x(395, 30, 400), 369);
    EXPECT_EQ(x_left_label_x(40, 24), 28);
    EXPECT_EQ(x_left_label_x(3, 24), 1);
}
