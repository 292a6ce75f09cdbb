// GoogleTest comes before the X headers, whose macros (None) it would meet.
#include <gtest/gtest.h>

#include "widget_fixture.h"

#include "draw_zoom_box.h"
#include "pointer_queries.h"
#include "xserver.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Simple.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

// Builds a small tree of Athena widgets on the shared X server, fills a Win from it, and works the
// pointer against it from a second thread. The test's thread sits inside an interaction module
// while PointerDriver moves and clicks through a display connection of its own. The two keep step
// through the count of pointer queries: the driver makes its next move once the module has read
// the last one. A gesture therefore runs in the order start_gesture, module, join, and the fixture
// must exist first, as it starts the counting.
WidgetFixture::WidgetFixture(int num_plots, unsigned width, unsigned height)
{
    XServer &server = shared_xserver();
    XtToolkitInitialize();
    win.app_context = XtCreateApplicationContext();
    static char name[] = "lumigraf";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    win.display = XtOpenDisplay(win.app_context, server.display_name().c_str(), "lumigraf", "Lumigraf",
                                nullptr, 0, &argc, argv);
    if (!win.display)
        throw std::runtime_error("XtOpenDisplay failed");
    win.screen = DefaultScreen(win.display);
    win.toplevel = XtVaAppCreateShell("lumigraf", "LumiGraf", applicationShellWidgetClass, win.display,
                                      XtNborderWidth, 0, XtNx, 100, XtNy, 100, nullptr);
    win.manager = XtVaCreateManagedWidget("manager", formWidgetClass, win.toplevel, XtNdefaultDistance, 0,
                                          nullptr);
    win.menu = XtVaCreateManagedWidget("menu", formWidgetClass, win.manager, XtNborderWidth, 0, nullptr);
    win.redraw_button = XtVaCreateManagedWidget("redraw", commandWidgetClass, win.menu, XtNlabel, "Redraw",
                                                nullptr);
    win.save_button = XtVaCreateManagedWidget("savebutton", commandWidgetClass, win.menu, XtNlabel,
                                              " Save XPM ", XtNfromHoriz, win.redraw_button, nullptr);
    win.save_filename = XtVaCreateManagedWidget("savefilename", asciiTextWidgetClass, win.menu, XtNfromHoriz,
                                                win.save_button, XtNstring, "lg0.xpm", XtNeditType,
                                                XawtextEdit, nullptr);
    win.save_count = 0;
    win.plot_widget = XtVaCreateManagedWidget("plot", simpleWidgetClass, win.manager, XtNfromVert, win.menu,
                                              XtNwidth, width, XtNheight, height, XtNbackground,
                                              BlackPixel(win.display, win.screen), XtNborderWidth, 2, nullptr);
    // Widgets have no X windows until the shell is realized, so XtWindow and the event selection
    // below have to follow this.
    XtRealizeWidget(win.toplevel);
    XtVaGetValues(win.plot_widget, XtNbackground, &win.background, nullptr);
    win.foreground = WhitePixel(win.display, win.screen);
    win.grey = 0x1a1a1a;
    win.mode = MODE_INTERPOLATED;
    win.window = XtWindow(win.plot_widget);
    // This replaces the event mask Xt chose for the window on this connection. With
    // PointerMotionHintMask the server may send a single motion event and hold back more until the
    // pointer is queried, so a reader of motion has to query it to get the next.
    XSelectInput(win.display, win.window,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | PointerMotionHintMask |
                     ExposureMask | StructureNotifyMask);
    win.font = XLoadQueryFont(win.display, "fixed");
    win.gc = DefaultGC(win.display, win.screen);
    XSetFont(win.display, win.gc, win.font->fid);

    // This shell is not realized here, so the value widgets have no windows; value_text reads
    // their text as a resource.
    win.values_shell = XtVaAppCreateShell("lumigrafvalues", "LumiGrafValues", applicationShellWidgetClass,
                                          win.display, nullptr);
    Widget box = XtVaCreateManagedWidget("valuebox", formWidgetClass, win.values_shell, nullptr);
    win.valueWig = static_cast<Widget *>(malloc(sizeof(Widget) * static_cast<size_t>(num_plots)));
    Widget above = nullptr;
    for (int p = 0; p < num_plots; ++p) {
        win.valueWig[p] = XtVaCreateManagedWidget("value", asciiTextWidgetClass, box, XtNfromVert, above,
                                                  XtNstring, std::string(83, ' ').c_str(), XtNborderWidth, 0,
                                                  XtNdisplayCaret, False, nullptr);
        above = win.valueWig[p];
    }
    // Comes after the window, colours and font are in win. The query watch has to be on before
    // start_gesture takes its base count.
    setup_rubber_bands(&win);
    watch_pointer_queries(win.display);
    XSync(win.display, False);
    Display *d = win.display;
    Window w = win.window;
    if (!wait_until([&] { return is_viewable(d, w); }))
        throw std::runtime_error("plot window not viewable");
}

WidgetFixture::~WidgetFixture()
{
    // Only the array came from malloc; the widgets go with the application context, which also
    // closes the display.
    free(win.valueWig);
    XtDestroyApplicationContext(win.app_context);
}

std::string WidgetFixture::value_text(int p) const
{
    // The string belongs to the widget, so it is copied and not freed.
    String text = nullptr;
    XtVaGetValues(win.valueWig[p], XtNstring, &text, nullptr);
    return text ? text : "";
}

XEvent WidgetFixture::next_press()
{
    // Motion before the press is dropped, as the event loop drops it; left
    // in the queue it would make the module read the pointer once more.
    XEvent event;
    // XWindowEvent blocks with no time limit until a press arrives; event types outside the mask
    // stay queued.
    do
        XWindowEvent(win.display, win.window, ButtonPressMask | PointerMotionMask, &event);
    while (event.type != ButtonPress);
    return event;
}

int WidgetFixture::drain_pointer_events()
{
    // Brings in what the server has already generated, without discarding it, so that the count
    // includes it.
    XSync(win.display, False);
    int n = 0;
    XEvent event;
    while (XCheckWindowEvent(win.display, win.window, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             &event))
        ++n;
    return n;
}

void WidgetFixture::paint_pattern()
{
    unsigned width, height;
    window_size(win.display, win.window, &width, &height);
    const unsigned long colours[] = {0x000000, 0x00ff00, 0x3050a0, 0xffffff, 0xff0000};
    // Five stripes of equal width: 80 pixels each at a width of 400. At 402 the last two columns
    // get no stripe.
    int stripe = static_cast<int>(width) / 5;
    for (int i = 0; i < 5; ++i) {
        XSetForeground(win.display, win.gc, colours[i]);
        XFillRectangle(win.display, win.window, win.gc, i * stripe, 0, static_cast<unsigned>(stripe), height);
    }
    XSetForeground(win.display, win.gc, 0xff00ff);
    XDrawLine(win.display, win.window, win.gc, 0, 0, static_cast<int>(width) - 1, static_cast<int>(height) - 1);
    XSync(win.display, False);
}

PointerDriver::PointerDriver(Window plot_window) : display(shared_xserver().open()), window_(plot_window) {}

PointerDriver::~PointerDriver()
{
    // The thread may still be using display, and destroying a std::thread that is still joinable
    // ends the process.
    join();
    XCloseDisplay(display);
}

void PointerDriver::move(int x, int y) { move_pointer(display, window_, x, y); }
void PointerDriver::press(unsigned button) { press_button(display, button); }
void PointerDriver::release(unsigned button) { release_button(display, button); }

unsigned long PointerDriver::pixel(int x, int y)
{
    XImage *image = XGetImage(display, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
}

bool PointerDriver::wait_queries(int n)
{
    return wait_until([&] { return pointer_queries() >= n; });
}

bool PointerDriver::wait_pixel_change(int x, int y, unsigned long was)
{
    return wait_until([&] { return pixel(x, y) != was; });
}

// An earlier run must be joined first: assigning to a joinable std::thread terminates the process.
void PointerDriver::run(std::function<void()> steps) { thread_ = std::thread(std::move(steps)); }

void PointerDriver::join()
{
    if (thread_.joinable())
        thread_.join();
}

void start_gesture(WidgetFixture &f, PointerDriver &driver, unsigned button, int x0, int y0,
                   std::vector<std::array<int, 2>> path, std::function<void()> before_release)
{
    driver.move(x0, y0);
    driver.press(button);
    f.next_press();
    // Read before the gesture starts, so that its first query already counts. With base 7 and two
    // points in path the driver waits for 8, moves, waits for 9, moves, waits for 10 and releases.
    const int base = pointer_queries();
    // The closure owns path and before_release because start_gesture returns while the thread
    // runs; driver is held by reference and joins in its destructor.
    driver.run([&driver, button, path = std::move(path), before_release = std::move(before_release), base] {
        // EXPECT_TRUE lets the steps go on after a timeout, so the button is still released and a
        // gesture waiting for that can end.
        EXPECT_TRUE(driver.wait_queries(base + 1));
        int n = base + 1;
        for (const auto &[x, y] : path) {
            driver.move(x, y);
            EXPECT_TRUE(driver.wait_queries(++n));
        }
        if (before_release)
            before_release();
        driver.release(button);
    });
}
