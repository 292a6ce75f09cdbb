// The windows as a person sees them: names, titles, sizes, colours read back
// from the drawn pixels, the axes, the markers, and the menu buttons worked
// with real pointer input on a private X server.
#include <gtest/gtest.h>

#include "do_event_loop.h"
#include "draw_plot.h"
#include "init_colors.h"
#include "init_windows.h"
#include "plot_fixture.h"
#include "xserver.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xcms.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Simple.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// Gives 0, 1, ..., n - 1, so a sample's index is also its value. Used for both x and y it makes a
// rising diagonal, which lets a test name a data point by its index alone.
std::vector<double> count(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<double>(i);
    return v;
}

// Xlib allocates the name, so it is copied and then freed with XFree. A window without an icon
// name gives the empty string.
std::string icon_name(Display *dpy, Window w)
{
    char *name = nullptr;
    std::string s;
    if (XGetIconName(dpy, w, &name) && name) {
        s = name;
        XFree(name);
    }
    return s;
}

std::string label_of(Widget w)
{
    // XtVaGetValues hands out the widget's own pointer here, which must not be freed. The copy
    // into a std::string keeps the text valid after the label changes.
    String label = nullptr;
    XtVaGetValues(w, XtNlabel, &label, nullptr);
    return label ? label : "";
}

// The 24-bit colour that the colour management of the display gives for
// RGB intensities (it need not be linear).
uint32_t rgb(double r, double g, double b)
{
    // Opens whatever server DISPLAY names at that moment, so a test with a server of its own must
    // set DISPLAY before it calls this.
    Display *dpy = XOpenDisplay(nullptr);
    XcmsColor c{};
    c.format = XcmsRGBiFormat;
    c.spec.RGBi.red = r;
    c.spec.RGBi.green = g;
    c.spec.RGBi.blue = b;
    EXPECT_NE(XcmsAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c, XcmsRGBiFormat), XcmsFailure);
    XCloseDisplay(dpy);
    // The pixel is read as packed red, green and blue, which holds on a TrueColor visual. There it
    // is a fixed value and stays meaningful after the connection is closed.
    return static_cast<uint32_t>(c.pixel) & 0xffffff;
}

// Window position of a data pair of plot i, by the mapping of the window scaling.
void map_point(const Plot *p, int i, double x, double y, double *X, double *Y)
{
    // Two linear steps: the plot's own scale and shift, then those of the current zoom level. In
    // the Markers test they combine to 57 * x + 15, so x = 5 lands on column 300. The result is
    // fractional and callers truncate it to a pixel. After a resize, call it only once the redraw
    // has run.
    int L = p->zoom_level;
    *X = p->z_scale[L][0] * (p->scale[i][0] * x + p->shift[i][0]) + p->z_shift[L][0];
    *Y = p->z_scale[L][1] * (p->scale[i][1] * y + p->shift[i][1]) + p->z_shift[L][1];
}

// The program's windows, started in-process on the shared server, and a
// connection of the test's own to look at them.
struct Shown {
    // Held by reference and left alone by the destructor, which closes just the test's own
    // connection.
    Win &win = lasting_win();
    Display *look;

    // The server must be up before the windows start. The final XSync makes the server finish the
    // program's requests before the second connection looks, since requests on two connections
    // have no order between them.
    explicit Shown(Plot *plot, const std::vector<std::string> &args = {})
    {
        shared_xserver();
        start_windows(&win, plot, args);
        pump_events(&win, plot);
        look = XOpenDisplay(nullptr);
        XSync(win.display, False);
    }
    ~Shown() { XCloseDisplay(look); }
    // Asks for the size at every call, so a picture taken after a resize has the new dimensions.
    Image picture()
    {
        unsigned w, h;
        window_size(look, win.window, &w, &h);
        return capture(look, win.window, static_cast<int>(w), static_cast<int>(h));
    }
    // Nothing runs the event loop in the background. The program's pending requests are pushed
    // through first, the click arrives over the other connection, and pump_events then lets the
    // callbacks run before this returns.
    void click(Widget w, Plot *plot)
    {
        XSync(win.display, False);
        click_window(look, XtWindow(w));
        pump_events(&win, plot);
    }
};

// Counts exact matches; a pixel of a merely similar colour does not count.
size_t count_pixels(const Image &img, uint32_t colour)
{
    size_t n = 0;
    for (uint32_t p : img.px)
        n += p == colour;
    return n;
}

}  // namespace

// The steps build on one another: the values window is first unrealized, then shown, then closed
// by a message, then shown again. Moving one of them changes what the later ones see.
TEST(Windows, NamesTitlesAndIconNamesForFiles)
{
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {0, 2}}, 0, {}, {"a.dat", "b.dat"});
    Shown s(&tp.plot);
    Win &w = s.win;

    // Pairs each widget with the parent, name and class it must have, so a button attached to the
    // wrong form fails even though it still exists.
    struct {
        Widget widget, parent;
        const char *name;
        WidgetClass cls;
    } tree[] = {
        {w.manager, w.toplevel, "manager", formWidgetClass},
        {w.menu, w.manager, "menu", formWidgetClass},
        {w.quit_button, w.menu, "quit", commandWidgetClass},
        {w.mode_button, w.menu, "mode", commandWidgetClass},
        {w.redraw_button, w.menu, "redraw", commandWidgetClass},
        {w.save_button, w.menu, "savebutton", commandWidgetClass},
        {w.save_filename, w.menu, "savefilename", asciiTextWidgetClass},
        {w.plot_widget, w.manager, "plot", simpleWidgetClass},
    };
    for (const auto &t : tree) {
        EXPECT_STREQ(XtName(t.widget), t.name);
        EXPECT_EQ(XtParent(t.widget), t.parent) << t.name;
        EXPECT_EQ(XtClass(t.widget), t.cls) << t.name;
    }
    EXPECT_STREQ(XtName(w.toplevel), "lumigraf");
    EXPECT_EQ(label_of(w.quit_button), "Quit");
    EXPECT_EQ(label_of(w.mode_button), "  Interpolated  ");
    EXPECT_EQ(label_of(w.redraw_button), "Redraw");
    EXPECT_EQ(label_of(w.save_button), " Save XPM ");
    // As with a label, the string belongs to the text widget and is not freed.
    String file = nullptr;
    XtVaGetValues(w.save_filename, XtNstring, &file, nullptr);
    EXPECT_STREQ(file, "lg0.xpm");
    EXPECT_EQ(w.save_count, 0);
    EXPECT_EQ(w.mode, MODE_INTERPOLATED);

    Window top = find_window_by_name(s.look, "LumiGraf file = a.dat b.dat");
    ASSERT_NE(top, 0u);
    EXPECT_TRUE(is_viewable(s.look, top));
    EXPECT_EQ(icon_name(s.look, top), "a.dat b.dat");
    // XGetClassHint allocates both strings, and the caller frees them one by one.
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(s.look, top, &hint));
    EXPECT_STREQ(hint.res_name, "lumigraf");
    EXPECT_STREQ(hint.res_class, "LumiGraf");
    XFree(hint.res_name);
    XFree(hint.res_class);

    // The plot window's own events, the font and the colours of reverse video.
    XWindowAttributes attr;
    // Asked over the program's connection on purpose: your_event_mask reports what the asking
    // client selected, so the test's own connection would not see the program's mask.
    XGetWindowAttributes(w.display, w.window, &attr);
    EXPECT_EQ(attr.your_event_mask, ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                        PointerMotionHintMask | ExposureMask | StructureNotifyMask);
    XGCValues gcv;
    XGetGCValues(w.display, w.gc, GCFont, &gcv);
    EXPECT_EQ(gcv.font, w.font->fid);
    EXPECT_EQ(w.background, BlackPixel(w.display, w.screen));
    EXPECT_EQ(w.foreground, WhitePixel(w.display, w.screen));

    // The values window: created, not shown until a read-out needs it.
    EXPECT_STREQ(XtName(w.values_shell), "lumigrafvalues");
    // Unrealized means that the widget exists but has no X window yet, so a search by title could
    // not find it.
    EXPECT_FALSE(XtIsRealized(w.values_shell));

    // Its text widgets are made when it is first shown.
    EXPECT_EQ(w.valueWig, nullptr);
    // Returns 1 when the call brings the window up and 0 when it is already there, as the second
    // call below shows.
    EXPECT_EQ(check_popWig(&w, &tp.plot), 1);
    // Walks up from a text widget to the shell: value, box, viewport, shell. The names are
    // compared letter for letter, as resource settings address widgets by them.
    Widget box = XtParent(w.valueWig[0]);
    EXPECT_STREQ(XtName(box), "valuebox");
    EXPECT_STREQ(XtName(XtParent(box)), "valueveiwport");
    EXPECT_EQ(XtParent(XtParent(box)), w.values_shell);
    for (int i = 0; i < tp.plot.num_plots; ++i)
        EXPECT_STREQ(XtName(w.valueWig[i]), "value");
    XSync(w.display, False);
    Window values = wait_for_window(s.look, "LumiGraf file = a.dat b.dat -- Values Window");
    ASSERT_NE(values, 0u);
    EXPECT_EQ(icon_name(s.look, values), "Values");
    EXPECT_EQ(check_popWig(&w, &tp.plot), 0);
    for (int i = 0; i < tp.plot.num_plots; ++i) {
        // XtVaGetValues writes through the address at the size of the resource, so the variable
        // has to be a Pixel and not a plain int.
        Pixel fg = 0;
        XtVaGetValues(w.valueWig[i], XtNforeground, &fg, nullptr);
        EXPECT_EQ(fg, tp.plot.line_color[i]);
    }
    Atom *protocols = nullptr;
    int n = 0;
    // With WM_DELETE_WINDOW listed, a window manager sends a message on close; without it, it
    // would typically cut the client's connection and end the program.
    ASSERT_TRUE(XGetWMProtocols(s.look, values, &protocols, &n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(protocols[0], XInternAtom(s.look, "WM_DELETE_WINDOW", False));
    XFree(protocols);

    // The window manager's close button hides the values window; the next
    // read-out shows it again.
    XEvent close{};
    // Builds the message by hand in the form a window manager uses: type WM_PROTOCOLS, 32-bit
    // data, and the wanted protocol's atom in the first slot.
    close.xclient.type = ClientMessage;
    close.xclient.window = values;
    close.xclient.message_type = XInternAtom(s.look, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(s.look, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the program. The XSync after it gets the event to the server before the
    // program's events are pumped.
    XSendEvent(s.look, values, False, NoEventMask, &close);
    XSync(s.look, False);
    pump_events(&w, &tp.plot);
    // Closing unrealizes the shell, which destroys its X window. The old id in values is therefore
    // dead, and the window is looked up by title again after the next call.
    EXPECT_FALSE(XtIsRealized(w.values_shell));
    EXPECT_EQ(check_popWig(&w, &tp.plot), 1);
    XSync(w.display, False);
    EXPECT_NE(wait_for_window(s.look, "LumiGraf file = a.dat b.dat -- Values Window"), 0u);
}

TEST(Windows, TitlesForStandardInput)
{
    // No file names are passed, which is what selects the titles for standard input.
    TestPlot tp({count(10), count(10)}, {{0, 1}});
    Shown s(&tp.plot);
    Window top = find_window_by_name(s.look, "TORVALEN'S LumiGraf");
    ASSERT_NE(top, 0u);
    EXPECT_EQ(icon_name(s.look, top), "LumiGraf");
    check_popWig(&s.win, &tp.plot);
    XSync(s.win.display, False);
    Window values = wait_for_window(s.look, "TORVALEN'S LumiGraf -- Values Window");
    ASSERT_NE(values, 0u);
    EXPECT_EQ(icon_name(s.look, values), "Values");
}

// A screen as width x height x depth, and the sizes expected on it. The values window shares the
// plot's width, so it has just a height here.
struct ScreenCase {
    const char *screen;
    unsigned plot_width, plot_height, values_height;
};

// GoogleTest finds this by argument type and prints the screen in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.screen;
}

class PlotArea : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PlotArea, SizedFromTheScreen)
{
    const ScreenCase &c = GetParam();
    // The screen size is fixed when a server starts, so each case needs its own server. DISPLAY
    // must name it before start_windows, which is given no display name.
    XServer server(c.screen);
    setenv("DISPLAY", server.display_name().c_str(), 1);
    TestPlot tp({count(10), count(10)}, {{0, 1}});
    Win &win = lasting_win();
    start_windows(&win, &tp.plot);
    XSync(win.display, False);
    unsigned w, h;
    window_size(win.display, win.window, &w, &h);
    EXPECT_EQ(w, c.plot_width);
    EXPECT_EQ(h, c.plot_height);
    // The values window has to be brought up before its size is read. Width and height are
    // Dimension resources, so the variables must have that type.
    check_popWig(&win, &tp.plot);
    Dimension vw = 0, vh = 0;
    XtVaGetValues(win.values_shell, XtNwidth, &vw, XtNheight, &vh, nullptr);
    EXPECT_EQ(vw, c.plot_width);
    EXPECT_EQ(vh, c.values_height);
}

// The expected widths are two thirds of the screen up to 1000 columns and 600 beyond, which is why
// 1000 and 1001 are both here: 666 against 600. The heights are half the screen but at most 500:
// 1024 gives 500 and 900 gives 450. The values height is a third of the plot's, rounded down: 500
// gives 166.
INSTANTIATE_TEST_SUITE_P(Screens, PlotArea,
                         ::testing::Values(ScreenCase{"1280x1024x24", 600, 500, 166},
                                           ScreenCase{"1000x900x24", 666, 450, 150},
                                           ScreenCase{"1001x900x24", 600, 450, 150},
                                           ScreenCase{"800x600x24", 533, 300, 100}),
                         [](const auto &info) {
                             // Cuts at the second x, so "1280x1024x24" becomes "1280x1024". Test
                             // names must be unique, so two cases differing just in depth would
                             // clash.
                             std::string s = info.param.screen;
                             return s.substr(0, s.find('x', s.find('x') + 1));
                         });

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
    // Field 0 is the common x and field i + 1 the y of plot i. The axes are switched off below so
    // that their lines cannot cover a sampled pixel.
    std::vector<std::vector<double>> fields{count(7)};
    std::vector<std::pair<int, int>> plots;
    for (int i = 0; i < c.plots; ++i) {
        fields.push_back(std::vector<double>(7, 1.0));
        plots.push_back({0, i + 1});
    }
    TestPlot tp(fields, plots, c.flags | FLAG_NO_AXES);
    Shown s(&tp.plot);
    Image img = s.picture();
    for (int i = 0; i < c.plots; ++i) {
        uint32_t want;
        // Black and white overrides the other choices. Up to 12 plots take the colour table, and
        // more take a rainbow spread over the number of plots, so the cases with 12 and 13 sit on
        // either side of that boundary.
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
        // Sample 3 is the middle of the seven. A marker reaches one pixel from its centre, so px +
        // 3 is clear of it and tests the line, while py - 1 is off the horizontal line and tests
        // the marker.
        int px = static_cast<int>(X), py = static_cast<int>(Y);
        // The line through the markers, and a marker pixel above it.
        EXPECT_EQ(img.at(px + 3, py), want) << "plot " << i;
        EXPECT_EQ(img.at(px, py - 1), want) << "plot " << i;
    }
    // The loop above takes its rainbow colours from rainbow_color itself. This literal pins the
    // first one to pure red independently.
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

TEST(Axes, Example400x300AtTheirRowsAndColumns)
{
    // A 600 x 600 screen gives a plot area of 400 x 300.
    XServer server("600x600x24");
    // Must come before start_windows and before the calls of rgb, which both depend on the server
    // named here.
    setenv("DISPLAY", server.display_name().c_str(), 1);
    // Two points at the corners of the data range, markers only, so that
    // nothing of the plot touches the lines of the box.
    TestPlot tp({{0, 10}, {-1, 1}}, {{0, 1}}, FLAG_NO_LINES);
    Win &win = lasting_win();
    start_windows(&win, &tp.plot);
    pump_events(&win, &tp.plot);
    unsigned w, h;
    window_size(win.display, win.window, &w, &h);
    // Fatal on failure, because the rows and columns below are worked out for exactly this size.
    ASSERT_EQ(w, 400u);
    ASSERT_EQ(h, 300u);
    // Captured over the program's own connection, so the server handles the drawing requests first
    // and no XSync is needed.
    Image img = capture(win.display, win.window, 400, 300);
    save_image(img, "/tmp/lumigraf-axes-400x300");

    // The display's colour management may bend intensities, so the grey is asked for and not
    // written as a literal.
    const uint32_t grey = rgb(0.1, 0.1, 0.1), white = 0xffffff, black = 0;
    XFontStruct *font = win.font;
    auto width_of = [&](const char *t) { return XTextWidth(font, t, static_cast<int>(strlen(t))); };
    // The y labels are centred over the horizontal lines, the x labels on
    // the vertical middle; the text cells cover parts of the lines.
    auto in_y_label = [&](int x, const char *t) {
        // The label is centred on column 200, with an odd width rounded down. The blanks around
        // the number belong to the string and count in its width.
        int lx = 200 - width_of(t) / 2;
        return x >= lx && x < lx + width_of(t);
    };
    // Text is placed by its baseline, so half the ascent is added to the line's row to centre the
    // digits on it.
    int ty = 30 + font->ascent / 2, by = 269 + font->ascent / 2;
    for (int x = 0; x < 400; ++x) {
        // The vertical lines are drawn over the horizontal ones.
        if (x == 40 || x == 359)
            continue;
        // The lines overrun the box and stop 20 columns from either side; beyond that the row must
        // be background, so a line that is too long fails too.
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
        // Leaves out the rows from xb - ascent to xb + descent, both included, where the text
        // cells of the x labels may hide the vertical lines.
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
        // Both ranges are half-open. One foreground pixel is enough, so this shows that text is
        // there but not what it says.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.at(x, y) == white)
                    return true;
        return false;
    };
    // The numbers follow from the 2.5% margins. y from -1 to 1 spans rows 292.5 to 7.5, so row 30
    // is (150 - 30) / 142.5 = 0.84. x from 0 to 10 spans columns 10 to 390, so column 40 is 30 /
    // 38 = 0.79 and column 359 is 349 / 38 = 9.2 when rounded to two digits.
    EXPECT_TRUE(any_white(200 - width_of(" 0.84 ") / 2, 200 + width_of(" 0.84 ") / 2, ty - font->ascent, ty));
    EXPECT_TRUE(any_white(200 - width_of(" -0.84 ") / 2, 200 + width_of(" -0.84 ") / 2, by - font->ascent, by));
    // Starts two columns right of the line at column 40, since that line is white too and would
    // satisfy the search without a label. The search at 361 does the same for column 359.
    EXPECT_TRUE(any_white(42, 40 + width_of("0.79") / 2, xb - font->ascent, xb));
    EXPECT_TRUE(any_white(361, 359 + width_of("9.2") / 2, xb - font->ascent, xb));
}

struct AxesCase {
    const char *name;
    int plots;
    int flags;
    // Whether axes are expected: the flags must not forbid them, and the plots must share one
    // scale, which a single plot does by itself.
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
        // Plot i is a sine of amplitude i + 1. Fifty samples at steps of 1/8 cover almost a full
        // period, so both the peak, near sample 12, and the trough are reached.
        for (size_t j = 0; j < y.size(); ++j)
            y[j] = (i + 1) * std::sin(static_cast<double>(j) / 8);
        fields.push_back(y);
        plots.push_back({0, i + 1});
    }
    TestPlot tp(fields, plots, c.flags);
    Shown s(&tp.plot);
    Image img = s.picture();
    // The grey belongs to the axes alone among the colours used here, so finding it in the picture
    // means that they were drawn.
    EXPECT_EQ(count_pixels(img, rgb(0.1, 0.1, 0.1)) > 0, c.axes);
    if (c.plots == 3) {
        // The largest plot reaches the top margin either way; with one scale
        // the first plot's peak lies at a third of its height from the middle.
        double X, Y;
        map_point(&tp.plot, 0, 12, std::sin(12.0 / 8), &X, &Y);
        double mid = 500 * 0.5;
        // The middle is row 250 and the top margin row 12.5, so the full amplitude is 237.5 rows.
        // With sin(1.5) = 0.9975 the first plot's peak is near row 171 on the common scale and
        // near row 13 on its own.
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

TEST(Markers, AtTheMappedPositions)
{
    TestPlot tp({{0, 5, 10}, {0, 3, -1}}, {{0, 1}}, FLAG_NO_LINES | FLAG_NO_AXES);
    Shown s(&tp.plot);
    Image img = s.picture();
    const uint32_t magenta = 0xff00ff;
    // 600 x 500: x from 0 to 10 over columns 15 to 585, y from -1 to 3 over rows 487.5 to 12.5.
    const int expected[3][2] = {{15, 368}, {300, 12}, {585, 487}};
    // Rows are truncated: y = 0 maps to 487.5 - 118.75 = 368.75, so row 368. A marker is a ring of
    // eight pixels around an empty centre, visible here because no line runs through it.
    for (const auto &e : expected) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(img.at(e[0] + dx, e[1] + dy), dx || dy ? magenta : 0u)
                    << "marker at " << e[0] << "," << e[1] << " pixel " << dx << "," << dy;
    }
    // Three rings of eight pixels. The total shows that no magenta lies anywhere else.
    EXPECT_EQ(count_pixels(img, magenta), 24u);
}

TEST(ModeButton, GreyedOutWithAPhasePlot)
{
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {1, 2}}, 0, {0, PLOT_PHASE});
    Shown s(&tp.plot);
    EXPECT_FALSE(XtIsSensitive(s.win.mode_button));
    // Xt does not pass button events on to an insensitive widget, so a real click must leave mode
    // and label as they were.
    s.click(s.win.mode_button, &tp.plot);
    EXPECT_EQ(s.win.mode, MODE_INTERPOLATED);
    EXPECT_EQ(label_of(s.win.mode_button), "  Interpolated  ");
}

TEST(ModeButton, GreyedOutWithDifferentXFields)
{
    // The first plot takes field 0 as x and the second field 1. That alone disables the button,
    // even though the two fields hold equal values.
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {1, 2}});
    Shown s(&tp.plot);
    EXPECT_FALSE(XtIsSensitive(s.win.mode_button));
}

TEST(ModeButton, TogglesTheMode)
{
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {0, 2}});
    Shown s(&tp.plot);
    EXPECT_TRUE(XtIsSensitive(s.win.mode_button));
    s.click(s.win.mode_button, &tp.plot);
    EXPECT_EQ(s.win.mode, MODE_NON_INTERPOLATED);
    EXPECT_EQ(label_of(s.win.mode_button), "Non-Interpolated ");
    s.click(s.win.mode_button, &tp.plot);
    EXPECT_EQ(s.win.mode, MODE_INTERPOLATED);
    EXPECT_EQ(label_of(s.win.mode_button), "  Interpolated  ");
}

TEST(RedrawButton, PaintsThePlotAgain)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}});
    Shown s(&tp.plot);
    Image drawn = s.picture();
    // A width and height of 0 clear to the window's edges, and the last argument suppresses Expose
    // events. Nothing but the button can then bring the picture back.
    XClearArea(s.look, s.win.window, 0, 0, 0, 0, False);
    XSync(s.look, False);
    EXPECT_EQ(count_pixels(s.picture(), 0), drawn.px.size());
    // The counters are compared as differences from a snapshot, so drawing done before it does not
    // matter.
    PlotStats before = plot_stats();
    s.click(s.win.redraw_button, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, before.redraws + 1);
    EXPECT_EQ(s.picture(), drawn);
    EXPECT_EQ(label_of(s.win.redraw_button), "Redraw");
    EXPECT_TRUE(XtIsSensitive(s.win.redraw_button));
}

TEST(EventLoop, QueuedExposuresGiveOneRedraw)
{
    TestPlot tp({count(1000), count(1000)}, {{0, 1}});
    Shown s(&tp.plot);
    Image drawn = s.picture();
    PlotStats before = plot_stats();
    // Three windows laid over the plot area and taken away again uncover it
    // in pieces, each with exposures of its own.
    XSetWindowAttributes a{};
    // Keeps a window manager from moving or framing the covers, so they lie exactly where they are
    // put.
    a.override_redirect = True;
    a.background_pixel = 0x00ff00;
    int ox, oy;
    Window child;
    // The covers are children of the root window, so the plot's corner is needed in root
    // coordinates.
    XTranslateCoordinates(s.look, s.win.window, DefaultRootWindow(s.look), 0, 0, &ox, &oy, &child);
    std::vector<Window> covers;
    for (int i = 0; i < 3; ++i) {
        // The covers start at columns 50, 200 and 350 of the plot and are 120 wide, so they do not
        // overlap and uncover three separate areas.
        Window c = XCreateWindow(s.look, DefaultRootWindow(s.look), ox + 50 + 150 * i, oy + 40 + 60 * i, 120, 90, 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapWindow(s.look, c);
        covers.push_back(c);
    }
    XSync(s.look, False);
    for (Window c : covers)
        XDestroyWindow(s.look, c);
    // Makes the server finish removing the covers before the program's events are pumped, so that
    // the exposures can be waiting together and be merged.
    XSync(s.look, False);
    pump_events(&s.win, &tp.plot);
    PlotStats after = plot_stats();
    EXPECT_EQ(after.redraws, before.redraws + 1);
    // At an unchanged size the backing pixmap answers with a copy.
    EXPECT_EQ(after.copies, before.copies + 1);
    EXPECT_EQ(after.drawings, before.drawings);
    EXPECT_EQ(s.picture(), drawn);
}

TEST(EventLoop, MovingTheWindowCostsNoRedraw)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}});
    Shown s(&tp.plot);
    PlotStats before = plot_stats();
    // The plot moves along with its shell and keeps its size, so the resulting notification must
    // not be taken for a resize.
    XMoveWindow(s.win.display, XtWindow(s.win.toplevel), 30, 40);
    pump_events(&s.win, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, before.redraws);
}

TEST(EventLoop, OtherButtonsDoNothing)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}});
    Shown s(&tp.plot);
    PlotStats before = plot_stats();
    Image drawn = s.picture();
    // A click goes to the window under the pointer, so the pointer is placed over the plot first.
    move_pointer(s.look, s.win.window, 100, 100);
    for (unsigned b : {4u, 5u})
        click_button(s.look, b);
    pump_events(&s.win, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, before.redraws);
    EXPECT_EQ(s.picture(), drawn);
}

TEST(EventLoop, ResizeGivesOneRedrawAtTheNewSize)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}});
    Shown s(&tp.plot);
    PlotStats before = plot_stats();
    // Resized as a window manager would: the shell passes the new size down.
    XResizeWindow(s.look, XtWindow(s.win.toplevel), 400, 350);
    XSync(s.look, False);
    unsigned w = 0, h = 0;
    // The new size travels from the shell to the plot through the program's own events, so they
    // are pumped inside the wait. Both conditions are needed: the size can change before the
    // redraw has run.
    ASSERT_TRUE(wait_until([&] {
        pump_events(&s.win, &tp.plot);
        window_size(s.look, s.win.window, &w, &h);
        return w < 600 && plot_stats().redraws > before.redraws;
    }));
    // Handles what is still queued, so that a surplus second redraw would show up in the count
    // below.
    pump_events(&s.win, &tp.plot);
    EXPECT_LT(w, 600u);
    EXPECT_EQ(plot_stats().redraws, before.redraws + 1);
    // Drawn for the new size: the last marker sits near the right edge.
    double X, Y;
    map_point(&tp.plot, 0, 99, 99, &X, &Y);
    // The margin is 2.5% of the width, so the last sample sits at 97.5% of the new width.
    EXPECT_NEAR(X, w * 0.975, 1.0);
    EXPECT_EQ(s.picture().at(static_cast<int>(X) - 1, static_cast<int>(Y)), 0xff00ffu);
}

TEST(QuitButtonDeathTest, EndsWithStatusZero)
{
    // This style runs the test binary afresh for the child, which then opens X connections of its
    // own instead of sharing the parent's sockets after a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestPlot tp({count(10), count(10)}, {{0, 1}});
            Shown s(&tp.plot);
            click_window(s.look, XtWindow(s.win.quit_button));
            do_event_loop(&s.win, &tp.plot);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BackingPixmap, GivenTheRequestsJustSentToTheWindow)
{
    // Far more samples than the window has columns, with a fast ripple on a slow wave, so that the
    // drawing is made of many requests.
    std::vector<double> y(200000);
    for (size_t j = 0; j < y.size(); ++j)
        y[j] = std::sin(j / 3000.0) + 0.1 * std::sin(j * 1.7);
    TestPlot tp({count(y.size()), y}, {{0, 1}});
    // Taken before the windows start, because the replay to be counted happens during their first
    // drawing.
    PlotStats before = plot_stats();
    Shown s(&tp.plot);
    EXPECT_EQ(plot_stats().replays, before.replays + 1);
    unsigned w, h;
    window_size(s.look, s.win.window, &w, &h);
    // The same picture as a drawing of its own into a fresh pixmap.
    Pixmap fresh = XCreatePixmap(s.win.display, s.win.window, w, h,
                                 static_cast<unsigned>(DefaultDepth(s.win.display, s.win.screen)));
    // A new pixmap has undefined contents, so it is filled with the background first; otherwise
    // the comparison would see leftover pixels.
    XSetForeground(s.win.display, s.win.gc, s.win.background);
    XFillRectangle(s.win.display, fresh, s.win.gc, 0, 0, w, h);
    ASSERT_EQ(Draw_plot(&s.win, &tp.plot, fresh, w, h), 1);
    // The captures below use the other connection, so the drawing has to be finished on the server
    // first.
    XSync(s.win.display, False);
    Image backing = capture(s.look, s.win.pixmap, static_cast<int>(w), static_cast<int>(h));
    EXPECT_EQ(backing, capture(s.look, fresh, static_cast<int>(w), static_cast<int>(h)));
    EXPECT_EQ(backing, s.picture());
}

TEST(BackingPixmap, RefusedCreationIsNoticed)
{
    // XCreatePixmap itself hands back an id even for a request the server will refuse, and the
    // error comes later. The checked form must report the refusal as 0.
    shared_xserver();
    Display *dpy = XOpenDisplay(nullptr);
    // Requests the server refuses: a depth it does not have, no size.
    EXPECT_EQ(create_pixmap_checked(dpy, DefaultRootWindow(dpy), 10, 10, 7), 0u);
    EXPECT_EQ(create_pixmap_checked(dpy, DefaultRootWindow(dpy), 0, 10, 24), 0u);
    // A valid request after two refusals shows that the connection still works and that the
    // earlier errors are not held against it.
    Pixmap small = create_pixmap_checked(dpy, DefaultRootWindow(dpy), 10, 10, 24);
    EXPECT_NE(small, 0u);
    XFreePixmap(dpy, small);
    XCloseDisplay(dpy);
}

namespace {
// Global because an Xlib error handler is a plain function with no argument for the test's own
// data.
int other_errors = 0;
// Returning is enough to carry on, as Xlib ignores the value. The default handler would end the
// process.
int count_error(Display *, XErrorEvent *)
{
    ++other_errors;
    return 0;
}
}  // namespace

TEST(BackingPixmap, OtherErrorsReachTheHandlerInForce)
{
    shared_xserver();
    Display *dpy = XOpenDisplay(nullptr);
    // The previous handler is kept and put back at the end, so that later tests do not count their
    // errors here.
    XErrorHandler previous = XSetErrorHandler(count_error);
    // An error of an earlier request, still on its way while the pixmap is checked.
    XFreePixmap(dpy, 0x1fffffff);
    // The bad free above is still unanswered when this runs. Its error must go to count_error,
    // giving 1, and must not be mistaken for a failure of this pixmap.
    Pixmap p = create_pixmap_checked(dpy, DefaultRootWindow(dpy), 10, 10, 24);
    EXPECT_NE(p, 0u);
    EXPECT_EQ(other_errors, 1);
    // The handler in force is back.
    XFreePixmap(dpy, 0x1ffffffe);
    // Errors arrive asynchronously; the round trip brings this one in before the count is read.
    XSync(dpy, False);
    EXPECT_EQ(other_errors, 2);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
}
