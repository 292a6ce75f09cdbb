// The program's windows started in-process on the shared test X server,
// with a connection of the test's own to look at them, and small helpers
// of the tests that read what the windows show.
#pragma once

#include <gtest/gtest.h>

#include "do_event_loop.h"
#include "draw_plot.h"
#include "init_colors.h"
#include "init_windows.h"
#include "plot_fixture.h"
#include "view.h"
#include "xserver.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Simple.h>
#include <X11/Xcms.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>
#include <set>

inline std::vector<double> count(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<double>(i);
    return v;
}

inline std::string label_of(Widget w)
{
    String label = nullptr;
    XtVaGetValues(w, XtNlabel, &label, nullptr);
    return label ? label : "";
}

// The 24-bit colour that the colour management of the display gives for
// RGB intensities (it need not be linear).
inline uint32_t rgb(double r, double g, double b)
{
    Display *dpy = XOpenDisplay(nullptr);
    XcmsColor c{};
    c.format = XcmsRGBiFormat;
    c.spec.RGBi.red = r;
    c.spec.RGBi.green = g;
    c.spec.RGBi.blue = b;
    EXPECT_NE(XcmsAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c, XcmsRGBiFormat), XcmsFailure);
    XCloseDisplay(dpy);
    return static_cast<uint32_t>(c.pixel) & 0xffffff;
}

// Window position of a data pair of plot i, by the mapping of the window scaling.
inline void map_point(const Plot *p, int i, double x, double y, double *X, double *Y)
{
    *X = view_of(p, i).x(x);
    *Y = view_of(p, i).y(y);
}

// The program's windows, started in-process on the shared server, and a
// connection of the test's own to look at them.
struct Shown {
    Win &win = lasting_win();
    Display *look;

    explicit Shown(Plot *plot, const std::vector<std::string> &args = {})
    {
        shared_xserver();
        start_windows(&win, plot, args);
        pump_events(&win, plot);
        look = XOpenDisplay(nullptr);
        XSync(win.display, False);
    }
    ~Shown() { XCloseDisplay(look); }
    Image picture()
    {
        unsigned w, h;
        window_size(look, win.window, &w, &h);
        return capture(look, win.window, static_cast<int>(w), static_cast<int>(h));
    }
    void click(Widget w, Plot *plot)
    {
        XSync(win.display, False);
        click_window(look, XtWindow(w));
        pump_events(&win, plot);
    }
};

inline size_t count_pixels(const Image &img, uint32_t colour)
{
    size_t n = 0;
    for (uint32_t p : img.px)
        n += p == colour;
    return n;
}
