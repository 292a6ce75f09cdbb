// A desktop for the program under test: a private X server with window
// managers from Debian running on it, as users have them. Each manager is
// started in turn and waited for until it does its job: a window manager
// until it has taken the redirection of the root window's map requests and
// has mapped a window of ours, a compositing manager until it holds its
// screen's compositing selection. Then the program started on the desktop
// meets a manager at work, never one still starting. The desktop holds a
// connection of its own while it lasts, as a user's session does, so that
// the server never resets under the program.
#pragma once

#include "xserver.h"

#include <sys/types.h>

#include <string>
#include <vector>

class Desktop {
public:
    // managers: command lines, started in this order; none gives a bare server.
    explicit Desktop(const std::vector<std::vector<std::string>> &managers, const std::string &screen = "1280x1024x24");
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    const std::string &display_name() const { return server_.display_name(); }
    Display *open() const { return server_.open(); }

private:
    void stop_managers();
    XServer server_;
    Display *d_;
    std::vector<pid_t> managers_;
};

// Window manager requests, sent as a client sends them (ICCCM and EWMH):
// iconify the top-level window top, map it again (which restores it), and
// ask the manager to close it, which it does through WM_DELETE_WINDOW when
// the window takes that protocol.
void iconify(Display *d, Window top);
void restore(Display *d, Window top);
void close_through_manager(Display *d, Window top);
// Whether the manager has marked top iconic (its WM_STATE property).
bool is_iconic(Display *d, Window top);
