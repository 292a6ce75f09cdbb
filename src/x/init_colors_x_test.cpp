// Colours read back from the drawn pixels, and colour allocation when the
// colormap runs short, on an 8-bit PseudoColor server whose colormap a
// second client fills up to a given number of free cells.
#include <gtest/gtest.h>

#include "flush_count.h"
#include "init_colors.h"
#include "init_windows.h"
#include "malloc_scale_and_stuff.h"
#include "plot_fixture.h"
#include "shown_windows.h"
#include "xserver.h"

#include <cstdlib>

namespace {

// Holds every free cell of the default colormap but `leave` of them, until destroyed.
struct ColormapFiller {
    Display *dpy;
    std::vector<unsigned long> held;

    ColormapFiller(const std::string &display, int leave)
    {
        dpy = XOpenDisplay(display.c_str());
        Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
        unsigned long pixel;
        while (XAllocColorCells(dpy, cmap, False, nullptr, 0, &pixel, 1))
            held.push_back(pixel);
        EXPECT_GE(held.size(), static_cast<size_t>(leave));
        XFreeColors(dpy, cmap, held.data() + held.size() - leave, leave, 0);
        held.resize(held.size() - leave);
        XSync(dpy, False);
    }
    ~ColormapFiller() { XCloseDisplay(dpy); }
};

struct ShortCase {
    const char *name;
    int plots, free_cells, flags;
    bool rainbow;  // more than twelve plots: the rainbow's warning and black-and-white mode
};

void PrintTo(const ShortCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShortColormap : public ::testing::TestWithParam<ShortCase> {};

// The server's default colormap holds a palette of its own, which colours
// such as pure red share, so the first failure lies at or after the free
// cells' count: the test reads where it lies from the colours got.
TEST_P(ShortColormap, PlotsFromTheFirstFailureOnGetTheForeground)
{
    const ShortCase &c = GetParam();
    XServer server("640x480x8");
    setenv("DISPLAY", server.display_name().c_str(), 1);
    std::vector<std::vector<double>> fields{{0, 1, 2}};
    std::vector<std::pair<int, int>> plots;
    for (int i = 0; i < c.plots; ++i) {
        fields.push_back({0, 1, 2});
        plots.push_back({0, i + 1});
    }
    TestPlot tp(fields, plots, for_windows(c.flags));
    Win &win = lasting_win();
    static char name[] = "lumigraf";
    char *argv[] = {name, nullptr};
    init_windows(1, argv, &win, &tp.plot);
    malloc_scale_and_stuff(&tp.plot);
    ColormapFiller filler(server.display_name(), c.free_cells);

    testing::internal::CaptureStderr();
    init_colors(&win, &tp.plot);
    std::string err = testing::internal::GetCapturedStderr();

    int coloured = 0;
    while (coloured < c.plots && tp.plot.point_color[coloured] != win.foreground)
        ++coloured;
    EXPECT_GE(coloured, c.free_cells);
    ASSERT_LT(coloured, c.plots);
    for (int i = 0; i < c.plots; ++i) {
        EXPECT_EQ(tp.plot.line_color[i], tp.plot.point_color[i]);
        EXPECT_NE(tp.plot.point_color[i], 0u) << "plot " << i;
        if (i >= coloured) {
            EXPECT_EQ(tp.plot.point_color[i], win.foreground) << "plot " << i;
        }
    }
    std::string want;
    if (c.rainbow)
        want = "lumigraf WARNING: Can't allocate " + std::to_string(c.plots - coloured) +
               " colors for plots: switching to BLACK and WHITE mode\n";
    else if (c.flags & FLAG_VERBOSE)
        want = "lumigraf WARNING: Can't allocate colors using XcmsAllocColor()\n";
    EXPECT_EQ(err, want);
    EXPECT_EQ((tp.plot.flags & FLAG_BLACK_AND_WHITE) != 0, c.rainbow);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortColormap,
                         ::testing::Values(ShortCase{"TableQuiet", 12, 1, 0, false},
                                           ShortCase{"TableVerbose", 12, 1, FLAG_VERBOSE, false},
                                           ShortCase{"Rainbow", 30, 20, 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

// Plots of constant values: each one a horizontal line of markers at a height of its own.
struct ColourCase {
    const char *name;
    int plots;
    int flags;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlotColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PlotColours, ReadBackFromThePixels)
{
    const ColourCase &c = GetParam();
    std::vector<std::vector<double>> fields{count(7)};
    std::vector<std::pair<int, int>> plots;
    for (int i = 0; i < c.plots; ++i) {
        fields.push_back(std::vector<double>(7, 1.0));
        plots.push_back({0, i + 1});
    }
    TestPlot tp(fields, plots, for_windows(c.flags | FLAG_NO_AXES));
    Shown s(&tp.plot);
    Image img = s.picture();
    for (int i = 0; i < c.plots; ++i) {
        uint32_t want;
        if (c.flags & FLAG_BLACK_AND_WHITE)
            want = 0xffffff;
        else if (c.plots <= 12)
            want = rgb(color_table[i].red, color_table[i].green, color_table[i].blue);
        else {
            RGBi r = rainbow_color(i, c.plots);
            want = rgb(r.red, r.green, r.blue);
        }
        double X, Y;
        map_point(&tp.plot, i, 3, 1.0, &X, &Y);
        int px = static_cast<int>(X), py = static_cast<int>(Y);
        // The line through the markers, and a marker pixel above it.
        EXPECT_EQ(img.at(px + 3, py), want) << "plot " << i;
        EXPECT_EQ(img.at(px, py - 1), want) << "plot " << i;
    }
    if (c.plots == 13) {
        double X, Y;
        map_point(&tp.plot, 0, 3, 1.0, &X, &Y);
        EXPECT_EQ(img.at(static_cast<int>(X) + 3, static_cast<int>(Y)), 0xff0000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, PlotColours,
                         ::testing::Values(ColourCase{"One", 1, 0}, ColourCase{"Twelve", 12, 0},
                                           ColourCase{"Thirteen", 13, 0},
                                           ColourCase{"BlackAndWhite", 5, FLAG_BLACK_AND_WHITE}),
                         [](const auto &info) { return std::string(info.param.name); });

// Thousands of rainbow colours are asked for without a round trip each, and
// are the colours that XcmsAllocColor gives one by one.
TEST(ManyColours, AskedForAtOnceAreTheColoursGotOneByOne)
{
    for (const char *screen : {"640x480x24", "640x480x8"}) {
        XServer server(screen);
        Display *dpy = server.open();
        Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
        unsigned long table[12];
        ASSERT_EQ(SelectColor(dpy, cmap, table, 12), 12);
        for (int i = 0; i < 12; ++i) {
            const RGBi &c = color_table[static_cast<size_t>(i)];
            EXPECT_EQ(table[i], MakeRGBColor(dpy, cmap, c.red, c.green, c.blue)) << screen << ", entry " << i;
        }
        const int n = 3000;
        std::vector<unsigned long> pixels(n);
        int got;
        long flushes;
        {
            FlushCount count(dpy);
            got = RainBow(dpy, cmap, pixels.data(), n);
            flushes = count.count();
        }
        EXPECT_LE(flushes, 3) << screen;
        for (int i = 0; i < got; ++i) {
            RGBi c = rainbow_color(i, n);
            ASSERT_EQ(pixels[static_cast<size_t>(i)], MakeRGBColor(dpy, cmap, c.red, c.green, c.blue))
                << screen << ", colour " << i;
        }
        if (std::string(screen).ends_with("x24")) {
            EXPECT_EQ(got, n);
        }
        XCloseDisplay(dpy);
    }
}
