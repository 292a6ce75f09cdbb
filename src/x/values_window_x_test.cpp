// The read-outs inside the program's own windows, in-process: the widgets of
// the window construction, the colours, the drawing and the button dispatch
// of the event loop, driven with real pointer and button events. The texts
// are read back from the value widgets.
#include <gtest/gtest.h>

#include "do_event_loop.h"
#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "init_colors.h"
#include "init_windows.h"
#include "malloc_scale_and_stuff.h"
#include "plot_fixture.h"
#include "pointer_queries.h"
#include "readouts.h"
#include "show_true_function_values.h"
#include "xserver.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>

#include <cstdio>

namespace {

// The records live to the end of the process, as the program's do: the
// windows keep pointers into them (for_windows).
Win &program_win()
{
    static Win win{};
    return win;
}

// Three points, x = 0, 1, 2 with y = 0, 1, 0, and the same x against 5, 6, 8.
class ProgramWindows : public ::testing::Test {
protected:
    ProgramWindows()
    {
        shared_xserver();
        static char name[] = "lumigraf";
        static char *argv[] = {name, nullptr};
        init_windows(1, argv, &win, plot);
        malloc_scale_and_stuff(plot);
        init_colors(&win, plot);
        setup_rubber_bands(&win);
        draw_plot(&win, plot);
        watch_pointer_queries(win.display);
        test = shared_xserver().open();
        window_size(test, win.window, &w, &h);
    }
    ~ProgramWindows() override { XCloseDisplay(test); }

    std::string text(int p)
    {
        String s = nullptr;
        XtVaGetValues(win.valueWig[p], XtNstring, &s, nullptr);
        return s ? s : "";
    }

    // Clicks button at column x and hands the press to the event loop's
    // dispatch; the row is near the bottom, clear of the values window,
    // which the toolkit places at the top left of the screen.
    void click(unsigned button, int x)
    {
        move_pointer(test, win.window, x, static_cast<int>(h) - 20);
        click_button(test, button);
        XEvent event;
        do
            XWindowEvent(win.display, win.window, ButtonPressMask | PointerMotionMask, &event);
        while (event.type != ButtonPress);
        do_plotbuttomPress(&win, plot, &event);
    }

    // Lets the toolkit handle what is pending until cond holds.
    bool pump_until(const std::function<bool()> &cond)
    {
        return wait_until([&] {
            XSync(win.display, False);
            while (XtAppPending(win.app_context))
                XtAppProcessEvent(win.app_context, XtIMAll);
            return cond();
        });
    }

    int column(double x) { return column_of(w, 2, x); }

    TestPlot record{{{0, 1, 2}, {0, 1, 0}, {5, 6, 8}}, {{0, 1}, {0, 2}}, for_windows()};
    Plot *plot = &record.plot;
    Win &win = program_win();
    Display *test = nullptr;
    unsigned w = 0, h = 0;
};

double shown_x(const std::string &text)
{
    double x = 0, y = 0;
    std::sscanf(text.c_str(), "%lf %lf", &x, &y);
    return x;
}

double shown_y(const std::string &text)
{
    double x = 0, y = 0;
    std::sscanf(text.c_str(), "%lf %lf", &x, &y);
    return y;
}

}  // namespace

TEST_F(ProgramWindows, ReadOutShowsTheValuesWindowInTheLineColours)
{
    EXPECT_FALSE(XtIsRealized(win.values_shell));
    click(1, column(0.5));
    EXPECT_TRUE(XtIsRealized(win.values_shell));
    EXPECT_NEAR(shown_x(text(0)), 0.5, 0.01);
    EXPECT_NEAR(shown_y(text(0)), shown_x(text(0)), 1e-12);
    for (int p = 0; p < 2; ++p) {
        Pixel fg = 0;
        XtVaGetValues(win.valueWig[p], XtNforeground, &fg, nullptr);
        EXPECT_EQ(fg, plot->line_color[p]) << p;
        // The widget is wide enough for its whole line.
        Dimension width = 0;
        XtVaGetValues(win.valueWig[p], XtNwidth, &width, nullptr);
        std::string line = text(p);
        EXPECT_GE(width, XTextWidth(win.font, line.c_str(), static_cast<int>(line.size()))) << p;
    }
}

namespace {

// A line as the text widget shows it: a byte below 32 as ^ and a letter, 127
// as ^?, a byte from 128 to 159 as a backslash and three octal digits.
std::string as_shown(const std::string &text)
{
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 128 && c < 160) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            shown += octal;
        } else if (c < 32 || c == 127) {
            shown += '^';
            shown += c == 127 ? '?' : static_cast<char>(c | 64);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace

// Labels read from a file may hold bytes that the line shows as escapes of
// several characters; the line is as wide as what it shows, with its end
// " Y )".
TEST_F(ProgramWindows, ALineIsWideEnoughForTheEscapesOfItsLabel)
{
    std::snprintf(plot->label[1], DATA_LABEL_SIZE + 1, "%14s", "ab\x82");
    std::snprintf(plot->label[2], DATA_LABEL_SIZE + 1, "%s",
                  "\x82\x83\x01\x9f\x7f\x90\x91"
                  "c\x92\x93\x94\x95\x96\x97");
    for (unsigned button : {1u, 3u}) {
        click(button, column(0.5));
        for (int p = 0; p < 2; ++p) {
            const std::string shown = as_shown(text(p));
            ASSERT_TRUE(shown.ends_with(" Y )")) << shown;
            EXPECT_NE(shown.find(p == 0 ? "ab\\202 Y )" : "\\226\\227 Y )"), std::string::npos) << shown;
            XFontStruct *font = nullptr;
            Position left = 0, right = 0;
            Dimension width = 0;
            XtVaGetValues(win.valueWig[p], XtNfont, &font, XtNleftMargin, &left, XtNrightMargin, &right, XtNwidth,
                          &width, nullptr);
            ASSERT_NE(font, nullptr);
            EXPECT_GE(width, XTextWidth(font, shown.c_str(), static_cast<int>(shown.size())) + left + right)
                << button << " " << shown;
        }
    }
}

TEST_F(ProgramWindows, NonInterpolatedModeSendsButtonsOneAndThreeToTheTrueReadOut)
{
    click(1, column(0.7));
    EXPECT_NEAR(shown_x(text(0)), 0.7, 0.01);
    win.mode = MODE_NON_INTERPOLATED;
    click(1, column(0.7));
    EXPECT_EQ(shown_x(text(0)), 1);
    EXPECT_EQ(shown_y(text(1)), 6);
    click(3, column(1.7));
    EXPECT_EQ(shown_x(text(0)), 2);
    EXPECT_EQ(shown_y(text(1)), 8);
    win.mode = MODE_INTERPOLATED;
    click(3, column(1.7));
    EXPECT_NEAR(shown_x(text(0)), 1.7, 0.01);
}

TEST_F(ProgramWindows, ValuesWindowHiddenByACloseRequestAndShownAgain)
{
    click(3, 100);
    ASSERT_TRUE(pump_until([&] { return is_viewable(win.display, XtWindow(win.values_shell)); }));
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = XtWindow(win.values_shell);
    e.xclient.message_type = XInternAtom(test, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(test, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(test, e.xclient.window, False, NoEventMask, &e);
    XSync(test, False);
    ASSERT_TRUE(pump_until([&] { return !XtIsRealized(win.values_shell); }));
    click(3, 120);
    EXPECT_TRUE(XtIsRealized(win.values_shell));
    EXPECT_TRUE(pump_until([&] { return is_viewable(win.display, XtWindow(win.values_shell)); }));
    Pixel fg = 0;
    XtVaGetValues(win.valueWig[1], XtNforeground, &fg, nullptr);
    EXPECT_EQ(fg, plot->line_color[1]);
}

