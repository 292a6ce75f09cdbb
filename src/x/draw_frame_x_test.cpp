// The frame of --grid as it is drawn into the plot window, read back from
// its pixels: tick columns and rows worked out by hand for a 400 x 300 plot
// area in the 6 x 13 "fixed" font, the faint grid lines, the frame and its
// marks, the labels, a zoom level's own ticks, and a logarithmic axis.
#include <gtest/gtest.h>

#include "contrast.h"
#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "shown_windows.h"

namespace {

constexpr uint32_t WHITE = 0xffffff, BLACK = 0;
// A quarter of the white foreground in the black background.
constexpr uint32_t FAINT = 0x404040;

// Whether any pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
bool any_of(const Image &img, uint32_t colour, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.at(x, y) == colour)
                return true;
    return false;
}

struct Framed {
    XServer server{"600x600x24"};
    TestPlot tp;
    Win &win = lasting_win();

    Framed(const std::vector<std::vector<double>> &fields, int flags) : tp(fields, {{0, 1}}, for_windows(flags))
    {
        setenv("DISPLAY", server.display_name().c_str(), 1);
        start_windows(&win, &tp.plot);
        pump_events(&win, &tp.plot);
    }
    Image picture(const char *name)
    {
        unsigned w, h;
        window_size(win.display, win.window, &w, &h);
        EXPECT_EQ(w, 400u);
        EXPECT_EQ(h, 300u);
        Image img = capture(win.display, win.window, 400, 300);
        save_image(img, std::string("/tmp/lumigraf-frame-") + name);
        return img;
    }
};

// The area is columns 68 to 363 and rows 21 to 261: margins of ten
// characters and two gaps of 4 on the left, six characters on the right, a
// line and two gaps above, two lines and three gaps below.
constexpr int LEFT = 68, TOP = 21, RIGHT = 364, BOTTOM = 262;

void expect_frame(const Image &img)
{
    for (int x = LEFT - 1; x <= RIGHT; ++x) {
        EXPECT_EQ(img.at(x, TOP - 1), WHITE) << "top side, column " << x;
        EXPECT_EQ(img.at(x, BOTTOM), WHITE) << "bottom side, column " << x;
    }
    for (int y = TOP - 1; y <= BOTTOM; ++y) {
        EXPECT_EQ(img.at(LEFT - 1, y), WHITE) << "left side, row " << y;
        EXPECT_EQ(img.at(RIGHT, y), WHITE) << "right side, row " << y;
    }
}

// The column of a vertical grid line: faint between the marks, which are
// white for TICK_LENGTH rows in from the frame.
void expect_x_tick(const Image &img, int column)
{
    SCOPED_TRACE(testing::Message() << "x tick at column " << column);
    for (int y = TOP; y < TOP + 5; ++y)
        EXPECT_EQ(img.at(column, y), WHITE) << y;
    for (int y = BOTTOM - 5; y < BOTTOM; ++y)
        EXPECT_EQ(img.at(column, y), WHITE) << y;
    EXPECT_EQ(img.at(column, TOP + 40), FAINT);
    EXPECT_EQ(img.at(column - 1, TOP + 40), BLACK);
    EXPECT_EQ(img.at(column + 1, TOP + 40), BLACK);
}

void expect_y_tick(const Image &img, int row)
{
    SCOPED_TRACE(testing::Message() << "y tick at row " << row);
    for (int x = LEFT; x < LEFT + 5; ++x)
        EXPECT_EQ(img.at(x, row), WHITE) << x;
    for (int x = RIGHT - 5; x < RIGHT; ++x)
        EXPECT_EQ(img.at(x, row), WHITE) << x;
    EXPECT_EQ(img.at(LEFT + 10, row - 1), BLACK);
    EXPECT_EQ(img.at(LEFT + 10, row + 1), BLACK);
}

}  // namespace

TEST(Frame, TicksOfOnePlotAtTheirColumnsAndRows)
{
    // Two points at the corners of the data range, markers only.
    Framed f({{0, 10}, {-1, 1}}, FLAG_GRID | FLAG_NO_LINES);
    ASSERT_EQ(f.win.font->ascent, 11);
    ASSERT_EQ(f.win.font->descent, 2);
    ASSERT_EQ(XTextWidth(f.win.font, "0", 1), 6);
    Image img = f.picture("one-plot");
    expect_frame(img);
    // X = 28.12 x + 75.4 for x = 0, 2, ... 10 (a step of 1 gives 11 labels).
    for (int column : {75, 131, 187, 244, 300, 356})
        expect_x_tick(img, column);
    // Y = 141.5 - 114.475 y for y = -1, -0.5, 0, 0.5, 1.
    for (int row : {255, 198, 141, 84, 27})
        expect_y_tick(img, row);
    // The grid line of y = 0 is faint across the area, crossed by those of x.
    EXPECT_EQ(img.at(100, 141), FAINT);
    EXPECT_EQ(img.at(131, 141), FAINT);
    // Between the lines, and in the margins: background.
    EXPECT_EQ(img.at(100, 100), BLACK);
    EXPECT_EQ(img.at(30, 100), BLACK);
    // The labels: "4" centred under column 187 on the baseline 262 + 4 + 11,
    // "-0.5" ending 4 pixels left of the frame with its baseline 4 below row 198.
    EXPECT_TRUE(any_of(img, WHITE, 184, 190, 277 - 11, 277));
    EXPECT_FALSE(any_of(img, WHITE, 191, 240, 277 - 11, 277));
    EXPECT_TRUE(any_of(img, WHITE, 64 - 24, 64, 202 - 11, 202));
    EXPECT_FALSE(any_of(img, WHITE, 0, 64 - 24, 202 - 11, 202));
    // The x axis's name under the labels, in the middle of the area.
    const int name = 216 - 7 * 6 / 2;
    EXPECT_TRUE(any_of(img, WHITE, name, name + 42, 294 - 11, 294));
    // The plot's markers inside the area, at the corners of its middle 95 %.
    EXPECT_EQ(img.at(76, 256), rgb(1, 0, 1));
}

TEST(Frame, AZoomLevelGetsItsOwnTicks)
{
    Framed f({{0, 10}, {-1, 1}}, FLAG_GRID | FLAG_NO_LINES);
    // A box of 296 x 241 from the area's corner magnifies nothing but moves
    // nothing either; a box a tenth as wide magnifies x tenfold.
    ASSERT_EQ(zoom_plot_in_window(&f.tp.plot, 400, 300, 75, 27, 28, 229), 1);
    draw_plot(&f.win, &f.tp.plot);
    XSync(f.win.display, False);
    Image img = f.picture("zoomed");
    expect_frame(img);
    // The box from X = 75 to 103 shows x from about -0.013 to 1.0 over the
    // area: X' = LEFT + 296 / (1.05 * 28) * (X - 75 + 0.7), ticks at steps
    // of 0.2 from 0 (11 labels at steps of 0.1).
    const double k = 296.0 / (1.05 * 28);
    for (double x : {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}) {
        const double X = 0.95 * 29.6 * x + 75.4;
        expect_x_tick(img, static_cast<int>(LEFT + k * (X - 75 + 0.7)));
    }
}

TEST(Frame, LogarithmicYAxisAtPowersOfTen)
{
    Framed f({{0, 1, 2, 3}, {1, 10, 100, 1000}}, FLAG_GRID | FLAG_YLOG | FLAG_NO_LINES);
    Image img = f.picture("log");
    expect_frame(img);
    // Three decades over 241 rows: Y = 27.025 + 0.95 * 241 * (3 - log10 y) / 3.
    for (double e : {0.0, 1.0, 2.0, 3.0})
        expect_y_tick(img, static_cast<int>(27.025 + 0.95 * 241 * (3 - e) / 3));
    // The markers of the four points lie on a straight line.
    for (int j = 0; j < 4; ++j) {
        double X, Y;
        map_point(&f.tp.plot, 0, j, std::pow(10.0, j), &X, &Y);
        EXPECT_EQ(static_cast<int>(Y), static_cast<int>(27.025 + 0.95 * 241 * (3 - j) / 3.0));
        EXPECT_EQ(img.at(static_cast<int>(X) + 1, static_cast<int>(Y)), rgb(1, 0, 1));
    }
}

TEST(Frame, EveryPlotColourReadableOnAWhiteBackground)
{
    XServer server("600x600x24");
    setenv("DISPLAY", server.display_name().c_str(), 1);
    // Six plots take the table's magenta, green, red, blue, yellow and cyan.
    std::vector<std::vector<double>> fields{count(20)};
    std::vector<std::pair<int, int>> plots;
    for (int i = 0; i < 6; ++i) {
        fields.push_back(std::vector<double>(20, i));
        plots.push_back({0, i + 1});
    }
    TestPlot tp(fields, plots, for_windows(FLAG_GRID | FLAG_SAME_SCALE));
    Win &win = lasting_win();
    start_windows(&win, &tp.plot, {"+rv"});
    pump_events(&win, &tp.plot);
    Colormap cmap = DefaultColormap(win.display, win.screen);
    auto rgb_of = [&](unsigned long pixel) {
        XColor c{};
        c.pixel = pixel;
        XQueryColor(win.display, cmap, &c);
        return RGBi{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0};
    };
    const RGBi background = rgb_of(win.background);
    ASSERT_GT(relative_luminance(background), 0.9) << "+rv gives a white background";
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(contrast_ratio(rgb_of(tp.plot.point_color[i]), background), FRAME_CONTRAST) << "plot " << i;
        EXPECT_EQ(tp.plot.point_color[i], tp.plot.line_color[i]);
    }
    // Yellow was not readable: its pixel differs from the table's yellow.
    const RGBi yellow = rgb_of(tp.plot.point_color[4]);
    EXPECT_LT(yellow.red, 0.9);
    EXPECT_EQ(yellow.blue, 0);
    unsigned w, h;
    window_size(win.display, win.window, &w, &h);
    save_image(capture(win.display, win.window, static_cast<int>(w), static_cast<int>(h)), "/tmp/lumigraf-frame-white");
}
