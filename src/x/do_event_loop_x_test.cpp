// The event loop with real events on the shared test X server: bursts of
// exposures and resizes cost one redraw, moves and other buttons none.
#include <gtest/gtest.h>

#include "draw_zoom_box.h"
#include "malloc_scale_and_stuff.h"
#include "shown_windows.h"

TEST(EventLoop, QueuedExposuresGiveOneRedraw)
{
    TestPlot tp({count(1000), count(1000)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    Image drawn = s.picture();
    PlotStats before = plot_stats();
    // Three windows laid over the plot area and taken away again uncover it
    // in pieces, each with exposures of its own.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x00ff00;
    int ox, oy;
    Window child;
    XTranslateCoordinates(s.look, s.win.window, DefaultRootWindow(s.look), 0, 0, &ox, &oy, &child);
    std::vector<Window> covers;
    for (int i = 0; i < 3; ++i) {
        Window c = XCreateWindow(s.look, DefaultRootWindow(s.look), ox + 50 + 150 * i, oy + 40 + 60 * i, 120, 90, 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapWindow(s.look, c);
        covers.push_back(c);
    }
    XSync(s.look, False);
    for (Window c : covers)
        XDestroyWindow(s.look, c);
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
    TestPlot tp({count(100), count(100)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    PlotStats before = plot_stats();
    XMoveWindow(s.win.display, XtWindow(s.win.toplevel), 30, 40);
    pump_events(&s.win, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, before.redraws);
}

TEST(EventLoop, OtherButtonsDoNothing)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    PlotStats before = plot_stats();
    Image drawn = s.picture();
    move_pointer(s.look, s.win.window, 100, 100);
    for (unsigned b : {4u, 5u})
        click_button(s.look, b);
    pump_events(&s.win, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, before.redraws);
    EXPECT_EQ(s.picture(), drawn);
}

TEST(EventLoop, ResizeGivesOneRedrawAtTheNewSize)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    PlotStats before = plot_stats();
    // Resized as a window manager would: the shell passes the new size down.
    XResizeWindow(s.look, XtWindow(s.win.toplevel), 400, 350);
    XSync(s.look, False);
    unsigned w = 0, h = 0;
    ASSERT_TRUE(wait_until([&] {
        pump_events(&s.win, &tp.plot);
        window_size(s.look, s.win.window, &w, &h);
        return w < 600 && plot_stats().redraws > before.redraws;
    }));
    pump_events(&s.win, &tp.plot);
    EXPECT_LT(w, 600u);
    EXPECT_EQ(plot_stats().redraws, before.redraws + 1);
    // Drawn for the new size: the last marker sits near the right edge.
    double X, Y;
    map_point(&tp.plot, 0, 99, 99, &X, &Y);
    EXPECT_NEAR(X, w * 0.975, 1.0);
    EXPECT_EQ(s.picture().at(static_cast<int>(X) - 1, static_cast<int>(Y)), 0xff00ffu);
}

// The exposure of the window's mapping, queued before the start-up drawing
// begins, asks for what that drawing paints: it is one drawing of the window
// (and a copy of its requests into the backing pixmap), not one stopped at
// its first event check and another after it, and the loop that follows has
// nothing left to answer.
TEST(EventLoop, StartUpDrawingAnswersTheExposuresQueuedBeforeIt)
{
    shared_xserver();
    TestPlot tp({count(100000), count(100000)}, {{0, 1}}, for_windows());
    Win &win = lasting_win();
    static char name[] = "lumigraf";
    char *argv[] = {name, nullptr};
    init_windows(1, argv, &win, &tp.plot);
    malloc_scale_and_stuff(&tp.plot);
    init_colors(&win, &tp.plot);
    setup_rubber_bands(&win);
    XSync(win.display, False);
    XEvent peek;
    ASSERT_TRUE(XCheckTypedWindowEvent(win.display, win.window, Expose, &peek)) << "no exposure came before";
    XPutBackEvent(win.display, &peek);
    PlotStats before = plot_stats();
    draw_first_frame(&win, &tp.plot);
    PlotStats after = plot_stats();
    EXPECT_EQ(after.drawings, before.drawings + 1);
    EXPECT_EQ(after.replays, before.replays + 1);
    pump_events(&win, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, after.redraws);
}
