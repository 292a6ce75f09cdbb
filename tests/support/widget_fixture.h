// A small widget tree of real Athena widgets on the test's X server, standing
// in for the program's windows when the interaction modules are driven
// in-process: a 400 x 300 Simple widget as the plot window (selecting the
// events the program selects on it), Redraw and Save XPM buttons, the file
// name field, and a values window with one AsciiText per plot. It fills a Win
// record for the modules, creates band_gc and watches the pointer queries
// made on its connection.
#pragma once

#include "records.h"

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class WidgetFixture {
public:
    explicit WidgetFixture(int num_plots, unsigned width = 400, unsigned height = 300);
    ~WidgetFixture();
    WidgetFixture(const WidgetFixture &) = delete;
    WidgetFixture &operator=(const WidgetFixture &) = delete;

    // The text of plot p's value widget.
    std::string value_text(int p) const;
    // Waits for the next button press in the plot window, dropping the motion
    // before it, as the event loop does.
    XEvent next_press();
    // Drains the plot window's button and motion events; returns how many.
    int drain_pointer_events();
    // Fills the plot window with a picture (stripes in several colours) so
    // that XOR figures show against more than one background.
    void paint_pattern();

    Win win{};
};

// Drives the pointer from a thread of its own, on a connection of its own,
// while the test's thread sits inside a module that reads the pointer.
class PointerDriver {
public:
    explicit PointerDriver(Window plot_window);
    ~PointerDriver();
    PointerDriver(const PointerDriver &) = delete;
    PointerDriver &operator=(const PointerDriver &) = delete;

    void move(int x, int y);
    void press(unsigned button);
    void release(unsigned button);
    // The pixel of the plot window at (x, y), 0xRRGGBB.
    unsigned long pixel(int x, int y);
    // Waits until the watched connection has made n pointer queries.
    bool wait_queries(int n);
    // Waits until the pixel at (x, y) differs from was; false on timeout.
    bool wait_pixel_change(int x, int y, unsigned long was);
    // Runs steps on the driver's thread; join() waits for it.
    void run(std::function<void()> steps);
    void join();

    Display *display = nullptr;

private:
    Window window_;
    std::thread thread_;
};

// Starts a gesture of button the way a person makes it: the pointer moves to
// (x0, y0), the button goes down, and the press is taken from the queue as
// the event loop takes it. Then, on the driver's thread, once the gesture
// has read the pointer: the pointer moves through path, each time waiting
// until the gesture has read it again; before_release runs, if given; the
// button goes up. The caller runs the gesture, then driver.join().
void start_gesture(WidgetFixture &f, PointerDriver &driver, unsigned button, int x0, int y0,
                   std::vector<std::array<int, 2>> path, std::function<void()> before_release = {});
