// Xvfb management and X helpers for the tests.
#include "xserver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/xpm.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

// The constructor returns once the child has written its display number into the pipe, so the
// caller may connect right away. If the child ends without writing one, the pipe gives end of file
// and the constructor throws.
XServer::XServer(const std::string &screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // Taken before the fork because the death signal covers only a parent that dies after prctl.
    // If the parent ended earlier, the child has been given another parent, getppid differs, and
    // it exits itself.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The server ends with the thread that starts it, and so with the
        // test process, even one killed at its time limit; and it holds none
        // of the test's files: a death test's pipe held open by a server
        // left behind would keep the test waiting for good.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // Descriptor 3 is the number named in -displayfd below. Moving the pipe there first lets
        // close_range drop everything from 4 up and still leave the server its way to report.
        dup2(fds[1], 3);
        close_range(4, ~0U, 0);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "+extension", "XTEST", static_cast<char *>(nullptr));
        // Reached only when exec fails. _exit leaves the exit handlers and stdio buffers copied
        // from the test process alone, and closing the pipe wakes the waiting parent.
        _exit(127);
    }
    // While the parent kept this write end open, the read below could never see end of file from a
    // server that failed to start.
    close(fds[1]);
    std::string number;
    char c;
    // Reads up to the newline: "12\n" gives number "12" and the display name ":12".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start (is it installed? run scripts/deps)");
    name_ = ":" + number;
}

XServer::~XServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int st;
        // Waiting reaps the child, so no zombie stays and the server is gone when the destructor
        // returns.
        waitpid(pid_, &st, 0);
    }
}

Display *XServer::open() const
{
    Display *d = XOpenDisplay(name_.c_str());
    if (!d)
        throw std::runtime_error("cannot open " + name_);
    return d;
}

XServer &shared_xserver()
{
    // Built on the first call and destroyed at normal process exit. DISPLAY is set again on every
    // call, which brings it back after a test has pointed it at another server.
    static XServer server;
    setenv("DISPLAY", server.display_name().c_str(), 1);
    return server;
}

bool wait_until(const std::function<bool()> &cond, double timeout_seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    // The condition is tested before the clock, so it runs at least once even with a timeout of 0,
    // and a slow condition can overrun the deadline.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string wm_name(Display *dpy, Window w)
{
    char *name = nullptr;
    std::string s;
    if (XFetchName(dpy, w, &name) && name) {
        s = name;
        XFree(name);
    }
    return s;
}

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

// Windows that others destroy while the tree is searched are passed over.
static int ignore_error(Display *, XErrorEvent *) { return 0; }

Window find_window_by_name(Display *dpy, const std::string &name)
{
    return find_window_named(dpy, [&](const std::string &n) { return n == name; });
}

Window find_window_named(Display *dpy, const std::function<bool(const std::string &)> &matches)
{
    // Level by level from the root: a window manager puts each top-level
    // window into a frame of its own, a level further down.
    XSync(dpy, False);
    // The XSync before this line delivers errors of earlier requests to the previous handler, so
    // only errors of the search itself are ignored.
    XErrorHandler outer = XSetErrorHandler(ignore_error);
    Window found = 0;
    std::vector<Window> level{DefaultRootWindow(dpy)};
    while (!level.empty() && !found) {
        std::vector<Window> next;
        for (Window w : level) {
            Window root, parent, *children = nullptr;
            unsigned n = 0;
            if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
                continue;
            // The children are gathered before any name is tested, so a match nearer the root wins
            // over a deeper one. The root's own name is never tested, and windows without a name
            // reach matches as an empty string.
            next.insert(next.end(), children, children + n);
            if (children)
                XFree(children);
        }
        for (size_t i = 0; i < next.size() && !found; ++i)
            if (matches(wm_name(dpy, next[i])))
                found = next[i];
        level = std::move(next);
    }
    // Errors still on their way must arrive while the ignoring handler is installed; restoring the
    // old one first would hand them to it.
    XSync(dpy, False);
    XSetErrorHandler(outer);
    return found;
}

Window find_child_by_instance(Display *dpy, Window top, const std::string &instance)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, top, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    // Depth first: each child is tested by instance name, then by WM_NAME, then its whole subtree,
    // before the next sibling. The top window itself is not tested.
    for (unsigned i = 0; i < n && !found; ++i) {
        XClassHint hint{};
        if (XGetClassHint(dpy, children[i], &hint)) {
            if (hint.res_name && instance == hint.res_name)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!found && wm_name(dpy, children[i]) == instance)
            found = children[i];
        if (!found)
            found = find_child_by_instance(dpy, children[i], instance);
    }
    if (children)
        XFree(children);
    return found;
}

bool is_viewable(Display *dpy, Window w)
{
    XWindowAttributes a;
    // IsViewable needs all ancestors mapped too, so a mapped window inside an unmapped frame does
    // not count.
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

Window wait_for_window(Display *dpy, const std::string &name, double timeout_seconds)
{
    Window w = 0;
    wait_until([&] {
        w = find_window_by_name(dpy, name);
        return w && is_viewable(dpy, w);
    }, timeout_seconds);
    // After a timeout this is the last lookup's result: 0 when no window had the name, but the
    // window itself when it was found and never became viewable.
    return w;
}

void window_size(Display *dpy, Window w, unsigned *width, unsigned *height)
{
    Window root;
    int x, y;
    unsigned bw, depth;
    XGetGeometry(dpy, w, &root, &x, &y, width, height, &bw, &depth);
}

Image capture(Display *dpy, Drawable d, int width, int height)
{
    Image img;
    img.width = width;
    img.height = height;
    // For a window, the server demands that it be viewable and that the requested area lie on the
    // screen.
    XImage *xi = XGetImage(dpy, d, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           AllPlanes, ZPixmap);
    if (!xi)
        throw std::runtime_error("XGetImage failed");
    img.px.resize(static_cast<size_t>(width) * height);
    // Rows are stored one after another, as Image::at reads them: with width 400, pixel (3, 2) is
    // at index 803. The mask drops bits above the 24 colour bits.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.px[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(xi, x, y)) & 0xffffff;
    XDestroyImage(xi);
    return img;
}

Image read_xpm(Display *dpy, const std::string &path)
{
    Image img;
    XImage *image = nullptr;
    // A failed read returns the image still 0 x 0 with no pixels.
    if (XpmReadFileToImage(dpy, path.c_str(), &image, nullptr, nullptr) != XpmSuccess || !image)
        return img;
    img.width = image->width;
    img.height = image->height;
    img.px.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.px[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return img;
}

std::string save_image(const Image &img, const std::string &base)
{
    std::string ppm = base + ".ppm";
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << img.width << " " << img.height << "\n255\n";
    for (uint32_t p : img.px) {
        // Each cast keeps the low eight bits, so 0x123456 is written as the bytes 0x12, 0x34,
        // 0x56.
        char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        f.write(rgb, 3);
    }
    // Closed before the command runs, so that convert finds the whole file on disk.
    f.close();
    std::string cmd = "command -v convert >/dev/null 2>&1 && convert '" + ppm + "' '" + base + ".png'";
    [[maybe_unused]] int rc = std::system(cmd.c_str());
    return ppm;
}

static void root_coords(Display *dpy, Window w, int x, int y, int *rx, int *ry)
{
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, rx, ry, &child);
}

void move_pointer(Display *dpy, Window w, int x, int y)
{
    int rx, ry;
    root_coords(dpy, w, x, y, &rx, &ry);
    // XTest takes root coordinates, hence the translation; -1 means the screen the pointer is on.
    // The XSync makes the server handle the motion before the function returns.
    XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
    XSync(dpy, False);
}

void press_button(Display *dpy, unsigned button)
{
    // The event carries no position: it acts where the pointer stands, so move_pointer has to come
    // first.
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XSync(dpy, False);
}

void release_button(Display *dpy, unsigned button)
{
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    XSync(dpy, False);
}

void click_button(Display *dpy, unsigned button)
{
    press_button(dpy, button);
    release_button(dpy, button);
}

// The key that gives keysym key, mapping a key that has no keysym to it when
// none does.
static KeyCode key_for(Display *dpy, KeySym key)
{
    if (KeyCode code = XKeysymToKeycode(dpy, key))
        return code;
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(dpy, &min, &max);
    KeySym *syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min), max - min + 1, &per);
    KeyCode spare = 0;
    for (int code = max; code >= min && !spare; --code) {
        bool empty = true;
        // Each keycode has per entries in the table, starting at (code - min) * per. With min 8
        // and per 7, keycode 10 owns entries 14 to 20, and it is spare only if all are NoSymbol.
        for (int i = 0; i < per; ++i)
            empty = empty && syms[(code - min) * per + i] == NoSymbol;
        if (empty)
            spare = static_cast<KeyCode>(code);
    }
    XFree(syms);
    if (spare) {
        // The keysym is the key's only one, so it needs no Shift. When no key is spare, the
        // function returns 0.
        XChangeKeyboardMapping(dpy, spare, 1, &key, 1);
        XSync(dpy, False);
    }
    return spare;
}

void type_key(Display *dpy, unsigned long key, bool control)
{
    const KeyCode code = key_for(dpy, key);
    // Shift is held only if the keysym sits on the second level and not the first: for "A" the key
    // gives "a" plain and "A" shifted, so it is; for "a" it is not.
    const bool shift = XkbKeycodeToKeysym(dpy, code, 0, 0) != key && XkbKeycodeToKeysym(dpy, code, 0, 1) == key;
    const KeyCode modifiers[] = {control ? XKeysymToKeycode(dpy, XK_Control_L) : KeyCode{0},
                                 shift ? XKeysymToKeycode(dpy, XK_Shift_L) : KeyCode{0}};
    // Modifiers go down before the key and up after it, so both key events carry them. A 0 entry
    // is a modifier that is not wanted.
    for (KeyCode m : modifiers)
        if (m)
            XTestFakeKeyEvent(dpy, m, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    for (KeyCode m : modifiers)
        if (m)
            XTestFakeKeyEvent(dpy, m, False, CurrentTime);
    XSync(dpy, False);
}

void type_text(Display *dpy, const std::string &text)
{
    // Latin-1 keysyms equal their character codes. The unsigned type keeps 0xE9 at 0xE9, where a
    // signed char would turn negative and widen to a huge keysym.
    for (unsigned char c : text)
        type_key(dpy, c);
}

void click_window(Display *dpy, Window w)
{
    unsigned width, height;
    window_size(dpy, w, &width, &height);
    move_pointer(dpy, w, static_cast<int>(width / 2), static_cast<int>(height / 2));
    click_button(dpy, 1);
}

void drag(Display *dpy, Window w, unsigned button, int x0, int y0, int x1, int y1)
{
    move_pointer(dpy, w, x0, y0);
    press_button(dpy, button);
    // The half-way stop gives the program motion with the button held before the end point: a drag
    // from (10, 20) to (31, 40) passes (20, 30). Every step is synced, so the server handles them
    // in this order.
    move_pointer(dpy, w, (x0 + x1) / 2, (y0 + y1) / 2);
    move_pointer(dpy, w, x1, y1);
    release_button(dpy, button);
}
