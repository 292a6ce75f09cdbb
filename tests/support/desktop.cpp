// Window managers on a private X server, and the requests a client sends them.
#include "desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

pid_t spawn(const std::vector<std::string> &command, const std::string &display)
{
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A process group of its own, so that a manager's helpers end with it.
        setpgid(0, 0);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", display.c_str(), 1);
        std::vector<char *> argv;
        for (const auto &s : command)
            argv.push_back(const_cast<char *>(s.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

bool has_owner(Display *d, const char *selection)
{
    return XGetSelectionOwner(d, XInternAtom(d, selection, False)) != None;
}

// Whether a window manager announces itself: the ICCCM manager selection of
// screen 0, or the EWMH check window on the root.
bool window_manager_present(Display *d)
{
    if (has_owner(d, "WM_S0"))
        return true;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    bool present = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                      False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
                   n == 1;
    if (data)
        XFree(data);
    return present;
}

long wm_state(Display *d, Window w)
{
    Atom wm_state = XInternAtom(d, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    long state = -1;
    if (XGetWindowProperty(d, w, wm_state, 0, 2, False, wm_state, &type, &format, &n, &after, &data) == Success &&
        n >= 1 && format == 32)
        state = reinterpret_cast<long *>(data)[0];
    if (data)
        XFree(data);
    return state;
}

// Maps a window of ours until the manager has taken it in: mapped by the
// manager and marked with WM_STATE. A manager still starting may let a map
// request go by unanswered (openbox drops the events queued while it
// starts), so the window is mapped afresh after a while, and each while is
// twice as long as the last, as long as a busy machine needs.
bool manager_maps_windows(Display *d)
{
    Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
    bool managed = false;
    for (double wait = 0.1; wait < 30 && !managed; wait *= 2) {
        XMapWindow(d, probe);
        XSync(d, False);
        managed = wait_until([&] { return is_viewable(d, probe) && wm_state(d, probe) == NormalState; }, wait);
        if (!managed) {
            XUnmapWindow(d, probe);
            XSync(d, False);
        }
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    return managed;
}

void client_message(Display *d, Window w, const char *type, long l0, long l1)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
}

}  // namespace

Desktop::Desktop(const std::vector<std::vector<std::string>> &managers, const std::string &screen)
    : server_(screen), d_(server_.open())
{
    Display *d = d_;
    for (const auto &command : managers) {
        const bool had_wm = window_manager_present(d), had_cm = has_owner(d, "_NET_WM_CM_S0");
        managers_.push_back(spawn(command, server_.display_name()));
        bool ready = false;
        wait_until([&] {
            if (!had_cm && has_owner(d, "_NET_WM_CM_S0"))
                return ready = true;
            if (!had_wm && window_manager_present(d))
                return ready = manager_maps_windows(d);
            return false;
        });
        if (!ready) {
            stop_managers();
            XCloseDisplay(d);
            throw std::runtime_error(command[0] + " did not start (is it installed? run scripts/deps test)");
        }
    }
}

Desktop::~Desktop()
{
    stop_managers();
    XCloseDisplay(d_);
}

void Desktop::stop_managers()
{
    // The managers need no orderly end: the server goes right after them.
    for (auto it = managers_.rbegin(); it != managers_.rend(); ++it) {
        kill(-*it, SIGKILL);
        int status;
        waitpid(*it, &status, 0);
    }
    managers_.clear();
}

void iconify(Display *d, Window top)
{
    XIconifyWindow(d, top, DefaultScreen(d));
    XSync(d, False);
}

void restore(Display *d, Window top)
{
    XMapRaised(d, top);
    XSync(d, False);
}

void close_through_manager(Display *d, Window top)
{
    // Source indication 2: a pager or a taskbar, which managers obey at once.
    client_message(d, top, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

bool is_iconic(Display *d, Window top)
{
    return wm_state(d, top) == IconicState;
}
