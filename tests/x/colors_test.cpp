// Colour allocation when the colormap runs short, on an 8-bit PseudoColor
// server whose colormap a second client fills up to a given number of free
// cells.
#include <gtest/gtest.h>

#include "init_colors.h"
#include "init_windows.h"
#include "malloc_scale_and_stuff.h"
#include "plot_fixture.h"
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
    WindowPlot tp(fields, plots, c.flags);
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
