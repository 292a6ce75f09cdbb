// The frame of --grid laid out for a window of 600 x 400 in the 6 x 13
// font, with the ticks' columns and rows worked out by hand from the
// factors the window scaling gives.
#include "frame_layout.h"

#include "field_kinds.h"
#include "test_plot.h"
#include "view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The factors the window scaling gives with --grid: the common ranges (or
// their logarithms) over the middle 95 % of the plot area.
void scale_into_area(TestPlot &t, unsigned W, unsigned H, double xlo, double xhi, double ylo, double yhi)
{
    const PlotArea a = plot_area(&t.plot, W, H);
    for (int i = 0; i < t.plot.num_plots; ++i) {
        t.plot.scale[i][0] = a.width() / (xhi - xlo);
        t.plot.shift[i][0] = -t.plot.scale[i][0] * xlo;
        t.plot.scale[i][1] = a.height() / (ylo - yhi);
        t.plot.shift[i][1] = -t.plot.scale[i][1] * yhi;
    }
    t.plot.z_scale[0][0] = t.plot.z_scale[0][1] = 0.95;
    t.plot.z_shift[0][0] = a.left + a.width() * (1 - 0.95) / 2;
    t.plot.z_shift[0][1] = a.top + a.height() * (1 - 0.95) / 2;
}

std::vector<int> columns(const FrameLayout &f)
{
    std::vector<int> c;
    for (const FrameLine &l : f.grid)
        if (l.x1 == l.x2)
            c.push_back(l.x1);
    return c;
}

std::vector<int> rows(const FrameLayout &f)
{
    std::vector<int> r;
    for (const FrameLine &l : f.grid)
        if (l.y1 == l.y2)
            r.push_back(l.y1);
    return r;
}

std::vector<std::string> labels(const std::vector<Tick> &ticks)
{
    std::vector<std::string> out;
    for (const Tick &t : ticks)
        out.push_back(t.label);
    return out;
}

const FrameText *text_of(const FrameLayout &f, const std::string &s)
{
    for (const FrameText &t : f.texts)
        if (t.text == s)
            return &t;
    return nullptr;
}

TEST(FrameLayout, TheAreaIsTheWholeDrawableWithoutTheFrame)
{
    TestPlot t({{0, 1}, {0, 1}}, {{0, 1}});
    const PlotArea a = plot_area(&t.plot, 600, 400);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.right, 600);
    EXPECT_EQ(a.bottom, 400);
}

TEST(FrameLayout, MarginsFromTheFont)
{
    set_frame_font({6, 11, 2});
    TestPlot t({{0, 1}, {0, 1}}, {{0, 1}}, {.flags = FLAG_GRID});
    const PlotArea a = plot_area(&t.plot, 600, 400);
    // Ten characters and two gaps left; a line and two gaps above; six
    // characters right; two lines and three gaps below.
    EXPECT_EQ(a.left, 68);
    EXPECT_EQ(a.top, 21);
    EXPECT_EQ(a.right, 600 - 36);
    EXPECT_EQ(a.bottom, 400 - 38);
    // A small drawable keeps half of itself for the data.
    const PlotArea s = plot_area(&t.plot, 100, 60);
    EXPECT_GE(s.width(), 50);
    EXPECT_GE(s.height(), 30);
}

TEST(FrameLayout, TicksOfOnePlotIn600x400)
{
    set_frame_font({6, 11, 2});
    TestPlot t({{0, 5, 10}, {-1, 0.5, 1}}, {{0, 1}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(t, 600, 400, 0, 10, -1, 1);
    const FrameLayout f = frame_layout(&t.plot, 600, 400);
    // X = 47.12 x + 80.4: steps of 2 (steps of 1 would make 11 labels).
    EXPECT_EQ(labels(f.x_ticks), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
    // Y = 191.5 - 161.975 y.
    EXPECT_EQ(labels(f.y_ticks), (std::vector<std::string>{"-1", "-0.5", "0", "0.5", "1"}));
    EXPECT_EQ(columns(f), (std::vector<int>{80, 174, 268, 363, 457, 551}));
    EXPECT_EQ(rows(f), (std::vector<int>{353, 272, 191, 110, 29}));
    // The frame just outside the area.
    EXPECT_EQ(f.frame[0].y1, 20);
    EXPECT_EQ(f.frame[1].y1, 362);
    EXPECT_EQ(f.frame[2].x1, 67);
    EXPECT_EQ(f.frame[3].x1, 564);
    // Labels: x centred under their ticks, y right-aligned before the frame.
    const FrameText *four = text_of(f, "4");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->anchor, TextAnchor::MIDDLE);
    EXPECT_EQ(four->x, 268);
    EXPECT_EQ(four->y, 362 + 4 + 11);
    const FrameText *half = text_of(f, "-0.5");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->anchor, TextAnchor::RIGHT);
    EXPECT_EQ(half->x, 64);
    EXPECT_EQ(half->y, 272 + 4);
    // The axes are named by the fields' labels; one plot has no key.
    EXPECT_NE(text_of(f, "field-0"), nullptr);
    EXPECT_NE(text_of(f, "field-1"), nullptr);
    EXPECT_FALSE(f.has_key);
}

TEST(FrameLayout, EveryZoomLevelGetsItsOwnTicks)
{
    set_frame_font({6, 11, 2});
    TestPlot t({{0, 5, 10}, {-1, 0.5, 1}}, {{0, 1}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(t, 600, 400, 0, 10, -1, 1);
    // A level that shows a hundredth of the x range.
    t.plot.zoom_level = 1;
    t.plot.z_scale[1][0] = 95;
    t.plot.z_scale[1][1] = 0.95;
    t.plot.z_shift[1][0] = 80.4 - 95 * 49.6 * 5;  // x = 5 at the left end of the data's span
    t.plot.z_shift[1][1] = t.plot.z_shift[0][1];
    const FrameLayout f = frame_layout(&t.plot, 600, 400);
    ASSERT_GE(f.x_ticks.size(), 4u);
    // About a tenth shown: steps of 0.02 (0.01 would make 11 labels).
    EXPECT_NEAR(f.x_ticks[1].value - f.x_ticks[0].value, 0.02, 1e-12);
    EXPECT_EQ(f.x_ticks[0].label, "5");
    EXPECT_EQ(f.x_ticks[1].label, "5.02");
    for (const Tick &k : f.x_ticks) {
        EXPECT_GE(k.value, 4.99);
        EXPECT_LE(k.value, 5.11);
    }
}

TEST(FrameLayout, LogarithmicYTicksArePowersOfTen)
{
    set_frame_font({6, 11, 2});
    TestPlot t({{0, 1, 2, 3}, {1e-4, 1e-2, 1, 100}}, {{0, 1}},
               {.flags = FLAG_GRID | FLAG_SAME_SCALE | FLAG_YLOG, .scale_store = true});
    scale_into_area(t, 600, 400, 0, 3, -4, 2);
    const FrameLayout f = frame_layout(&t.plot, 600, 400);
    EXPECT_EQ(labels(f.y_ticks), (std::vector<std::string>{"0.0001", "0.001", "0.01", "0.1", "1", "10", "100"}));
    // Each row where the view puts the value.
    const View v = view_of(&t.plot, 0);
    const std::vector<int> r = rows(f);
    ASSERT_EQ(r.size(), f.y_ticks.size());
    for (size_t k = 0; k < r.size(); ++k)
        EXPECT_EQ(r[k], static_cast<int>(v.y(f.y_ticks[k].value)));
}

TEST(FrameLayout, DatesOnTheXAxis)
{
    set_frame_font({6, 11, 2});
    reset_field_kinds();
    set_field_kind(0, FieldKind::DATE);
    const double day = 1704067200;  // 2024-01-01
    TestPlot t({{day, day + 86400}, {0, 1}}, {{0, 1}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(t, 600, 400, day, day + 86400, 0, 1);
    const FrameLayout f = frame_layout(&t.plot, 600, 400);
    reset_field_kinds();
    ASSERT_GE(f.x_ticks.size(), 4u);
    EXPECT_EQ(f.x_ticks[0].label, "2024-01-01 00:00");
    // Steps of three hours would crowd the long first label.
    EXPECT_EQ(f.x_ticks[1].label, "06:00");
}

// A field of times of day is labelled with times of day and no date, on the
// x axis or the y axis, when every plot's field there holds them.
TEST(FrameLayout, TimesOfDayOnEitherAxis)
{
    set_frame_font({6, 11, 2});
    reset_field_kinds();
    set_field_kind(0, FieldKind::CLOCK);
    set_field_kind(2, FieldKind::CLOCK);
    const double t = 23 * 3600 + 10 * 60 + 40;  // 23:10:40
    TestPlot x({{t, t + 600}, {0, 1}}, {{0, 1}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(x, 600, 400, t, t + 600, 0, 1);
    const FrameLayout fx = frame_layout(&x.plot, 600, 400);
    TestPlot y({{0, 1}, {0, 1}, {0, 3600}}, {{1, 2}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(y, 600, 400, 0, 1, 0, 3600);
    const FrameLayout fy = frame_layout(&y.plot, 600, 400);
    // A y field of numbers beside one of times of day: plain numbers.
    TestPlot mixed({{0, 1}, {0, 3600}, {0, 3600}}, {{0, 1}, {0, 2}},
                   {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    const AxisKind mixed_y = y_axis_kind(&mixed.plot);
    reset_field_kinds();
    EXPECT_EQ(labels(fx.x_ticks), (std::vector<std::string>{"23:11", "23:12", "23:13", "23:14", "23:15", "23:16",
                                                            "23:17", "23:18", "23:19", "23:20"}));
    EXPECT_EQ(labels(fy.y_ticks),
              (std::vector<std::string>{"00:00", "00:10", "00:20", "00:30", "00:40", "00:50", "01:00"}));
    EXPECT_EQ(labels(fy.x_ticks).front(), "0");
    EXPECT_EQ(mixed_y, AxisKind::LINEAR);
}

TEST(FrameLayout, AKeyWhereItHidesTheLeastData)
{
    set_frame_font({6, 11, 2});
    // Two rising lines fill the upper right and lower left corners; the key
    // goes to the upper left, the first corner free of data.
    TestPlot t(
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{0, 1}, {0, 2}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(t, 600, 400, 0, 10, 0, 10);
    const FrameLayout f = frame_layout(&t.plot, 600, 400);
    ASSERT_TRUE(f.has_key);
    ASSERT_EQ(f.key.size(), 2u);
    EXPECT_EQ(f.key_box.left, f.area.left + 6);
    EXPECT_EQ(f.key_box.top, f.area.top + 6);
    EXPECT_EQ(f.key[0].label.text, "field-1");
    EXPECT_EQ(f.key[1].label.text, "field-2");
    EXPECT_EQ(f.key[1].label.plot, 1);
    // Two y fields: the y axis has no name.
    EXPECT_EQ(text_of(f, "field-1"), nullptr);
}

}  // namespace

TEST(FrameLayout, AKeyOfMorePlotsThanRowsShowsTheFirstThatFit)
{
    set_frame_font({6, 11, 2});
    TestFields fields{{0, 1}};
    TestPairs pairs;
    for (int i = 0; i < 40; ++i) {
        fields.push_back({static_cast<double>(i), static_cast<double>(i)});
        pairs.push_back({0, i + 1});
    }
    TestPlot t(fields, pairs, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    scale_into_area(t, 600, 400, 0, 1, 0, 39);
    const FrameLayout f = frame_layout(&t.plot, 600, 400);
    // 341 rows of area: (341 - 12 - 8) / 15 = 21 plots.
    ASSERT_EQ(f.key.size(), 21u);
    EXPECT_EQ(f.key.back().label.text, "field-21");
    EXPECT_GE(f.key_box.top, f.area.top);
    EXPECT_LE(f.key_box.bottom, f.area.bottom);
}
