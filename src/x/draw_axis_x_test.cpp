// The axes as they are drawn into the plot window, read back from its pixels.
#include <gtest/gtest.h>

#include "shown_windows.h"

TEST(Axes, Example400x300AtTheirRowsAndColumns)
{
    // A 600 x 600 screen gives a plot area of 400 x 300.
    XServer server("600x600x24");
    setenv("DISPLAY", server.display_name().c_str(), 1);
    // Two points at the corners of the data range, markers only, so that
    // nothing of the plot touches the lines of the box.
    TestPlot tp({{0, 10}, {-1, 1}}, {{0, 1}}, for_windows(FLAG_NO_LINES));
    Win &win = lasting_win();
    start_windows(&win, &tp.plot);
    pump_events(&win, &tp.plot);
    unsigned w, h;
    window_size(win.display, win.window, &w, &h);
    ASSERT_EQ(w, 400u);
    ASSERT_EQ(h, 300u);
    Image img = capture(win.display, win.window, 400, 300);
    save_image(img, "/tmp/lumigraf-axes-400x300");

    const uint32_t grey = rgb(0.1, 0.1, 0.1), white = 0xffffff, black = 0;
    XFontStruct *font = win.font;
    auto width_of = [&](const char *t) { return XTextWidth(font, t, static_cast<int>(strlen(t))); };
    // The y labels are centred over the horizontal lines, the x labels on
    // the vertical middle; the text cells cover parts of the lines.
    auto in_y_label = [&](int x, const char *t) {
        int lx = 200 - width_of(t) / 2;
        return x >= lx && x < lx + width_of(t);
    };
    int ty = 30 + font->ascent / 2, by = 269 + font->ascent / 2;
    for (int x = 0; x < 400; ++x) {
        // The vertical lines are drawn over the horizontal ones.
        if (x == 40 || x == 359)
            continue;
        bool on = x >= 20 && x <= 380;
        if (!in_y_label(x, " 0.84 ")) {
            EXPECT_EQ(img.at(x, 30), on ? grey : black) << "row 30, column " << x;
        }
        if (!in_y_label(x, " -0.84 ")) {
            EXPECT_EQ(img.at(x, 269), on ? grey : black) << "row 269, column " << x;
        }
    }
    int xb = 150 + font->ascent / 2;
    for (int y = 0; y < 300; ++y) {
        bool on = y >= 15 && y <= 285;
        bool label = y > xb - font->ascent - 1 && y < xb + font->descent + 1;
        if (label)
            continue;
        EXPECT_EQ(img.at(40, y), on ? white : black) << "column 40, row " << y;
        EXPECT_EQ(img.at(359, y), on ? white : black) << "column 359, row " << y;
    }
    // Off the lines: background.
    EXPECT_EQ(img.at(100, 29), black);
    EXPECT_EQ(img.at(100, 31), black);
    EXPECT_EQ(img.at(39, 100), black);
    EXPECT_EQ(img.at(41, 100), black);
    // The labels are drawn: foreground pixels inside each label's cell.
    auto any_white = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.at(x, y) == white)
                    return true;
        return false;
    };
    EXPECT_TRUE(any_white(200 - width_of(" 0.84 ") / 2, 200 + width_of(" 0.84 ") / 2, ty - font->ascent, ty));
    EXPECT_TRUE(any_white(200 - width_of(" -0.84 ") / 2, 200 + width_of(" -0.84 ") / 2, by - font->ascent, by));
    EXPECT_TRUE(any_white(42, 40 + width_of("0.79") / 2, xb - font->ascent, xb));
    EXPECT_TRUE(any_white(361, 359 + width_of("9.2") / 2, xb - font->ascent, xb));
}

struct AxesCase {
    const char *name;
    int plots;
    int flags;
    bool axes;
};

void PrintTo(const AxesCase &c, std::ostream *os)
{
    *os << c.name;
}

class AxesShown : public ::testing::TestWithParam<AxesCase> {};

TEST_P(AxesShown, OnlyWithOneCommonScale)
{
    const AxesCase &c = GetParam();
    std::vector<std::vector<double>> fields{count(50)};
    std::vector<std::pair<int, int>> plots;
    for (int i = 0; i < c.plots; ++i) {
        std::vector<double> y(50);
        for (size_t j = 0; j < y.size(); ++j)
            y[j] = (i + 1) * std::sin(static_cast<double>(j) / 8);
        fields.push_back(y);
        plots.push_back({0, i + 1});
    }
    TestPlot tp(fields, plots, for_windows(c.flags));
    Shown s(&tp.plot);
    Image img = s.picture();
    EXPECT_EQ(count_pixels(img, rgb(0.1, 0.1, 0.1)) > 0, c.axes);
    if (c.plots == 3) {
        // The largest plot reaches the top margin either way; with one scale
        // the first plot's peak lies at a third of its height from the middle.
        double X, Y;
        map_point(&tp.plot, 0, 12, std::sin(12.0 / 8), &X, &Y);
        double mid = 500 * 0.5;
        double expect = (c.flags & FLAG_SAME_SCALE) ? mid - (mid - 12.5) / 3 * std::sin(12.0 / 8) / 1.0
                                                    : mid - (mid - 12.5) * std::sin(12.0 / 8) / 1.0;
        // The plots' ranges are the sampled extremes, close to ±(i + 1).
        EXPECT_NEAR(Y, expect, 3.0);
        // Each on its own scale the three plots coincide, and the last one
        // (red) is drawn over the others; on one scale the first (magenta) shows.
        uint32_t want = (c.flags & FLAG_SAME_SCALE) ? rgb(1, 0, 1) : rgb(1, 0, 0);
        EXPECT_EQ(img.at(static_cast<int>(X), static_cast<int>(Y) - 1), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, AxesShown,
                         ::testing::Values(AxesCase{"OnePlot", 1, 0, true}, AxesCase{"OnePlotNoAxes", 1, FLAG_NO_AXES, false},
                                           AxesCase{"ThreePlots", 3, 0, false},
                                           AxesCase{"ThreePlotsSameScale", 3, FLAG_SAME_SCALE, true},
                                           AxesCase{"ThreePlotsSameScaleNoAxes", 3, FLAG_SAME_SCALE | FLAG_NO_AXES, false}),
                         [](const auto &info) { return std::string(info.param.name); });
