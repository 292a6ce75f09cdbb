// A private X server (Xvfb) for a test process, and helpers that look at
// what a person would see on it: windows found by name, pixels read back,
// pointer and button input through the XTest extension.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts Xvfb on a free display number (chosen by the server itself through
// -displayfd) and stops it when destroyed.
class XServer {
public:
    explicit XServer(const std::string &screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display_name() const { return name_; }  // ":N"
    Display *open() const;                                     // a new client connection (caller closes it)
    int pid() const { return pid_; }                           // the Xvfb process

private:
    int pid_ = -1;
    std::string name_;
};

// The server of this test process, started on first use; also sets DISPLAY
// so that programs started afterwards use it.
XServer &shared_xserver();

// Polls cond until it holds or the timeout passes; returns whether it held.
bool wait_until(const std::function<bool()> &cond, double timeout_seconds = 20);

// The icon name of window w (empty when it has none).
std::string icon_name(Display *dpy, Window w);
// The top-level window whose WM_NAME is exactly name (0 when there is none),
// also inside a window manager's frame.
Window find_window_by_name(Display *dpy, const std::string &name);
// The same for the first top-level window whose WM_NAME matches.
Window find_window_named(Display *dpy, const std::function<bool(const std::string &)> &matches);
// The WM_NAME of window w (empty when it has none).
std::string wm_name(Display *dpy, Window w);
// The first descendant of top whose WM_NAME or class name is name, searched
// through the widget windows' WM_CLASS instance names (0 when none).
Window find_child_by_instance(Display *dpy, Window top, const std::string &instance);
// Waits for a top-level window of that name to be viewable.
Window wait_for_window(Display *dpy, const std::string &name, double timeout_seconds = 20);
bool is_viewable(Display *dpy, Window w);
void window_size(Display *dpy, Window w, unsigned *width, unsigned *height);

// Pixels of a drawable, as 0xRRGGBB values.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Image &o) const = default;
};
Image capture(Display *dpy, Drawable d, int width, int height);
// The pixels of an XPM file (a picture that Save XPM wrote) as 0xRRGGBB
// values; an empty image when it cannot be read.
Image read_xpm(Display *dpy, const std::string &path);
// Writes the image as a binary PPM, and as PNG beside it when ImageMagick's
// convert is available; returns the PPM path.
std::string save_image(const Image &img, const std::string &path_without_extension);

// XTest input, in coordinates of window w.
void move_pointer(Display *dpy, Window w, int x, int y);
void press_button(Display *dpy, unsigned button);
void release_button(Display *dpy, unsigned button);
void click_button(Display *dpy, unsigned button);
// Clicks the middle of window w with button 1.
void click_window(Display *dpy, Window w);
// Presses and releases the key of keysym key, with Control held when control
// is set and Shift where the keysym needs it; a keysym that no key has is
// given to a spare key first.
void type_key(Display *dpy, unsigned long key, bool control = false);
// Types each character of text (Latin-1 characters, their keysyms).
void type_text(Display *dpy, const std::string &text);
// A drag with a button in window w, as a person makes it: press at (x0, y0),
// a move half way, a move to (x1, y1), release.
void drag(Display *dpy, Window w, unsigned button, int x0, int y0, int x1, int y1);
