// Finding a running program's widget windows by the shape of its tree.
#include "program_windows.h"

#include <algorithm>
#include <utility>

#include "xserver.h"

// XQueryTree lists children in stacking order, which says nothing about layout, so each child is
// paired with its position and sorted by it.
std::vector<Window> children_by_position(Display *d, Window parent)
{
    Window root, up, *children = nullptr;
    unsigned n = 0;
    std::vector<std::pair<std::pair<int, int>, Window>> placed;
    if (!parent || !XQueryTree(d, parent, &root, &up, &children, &n))
        return {};
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a))
            placed.push_back({{a.y, a.x}, children[i]});
    }
    if (children)
        XFree(children);
    // Pairs compare y first, then x, then the window id: children at x,y = 0,40 and 60,0 and 0,0
    // come out as 0,0 then 60,0 then 0,40.
    std::sort(placed.begin(), placed.end());
    std::vector<Window> ordered;
    for (const auto &p : placed)
        ordered.push_back(p.second);
    return ordered;
}

// Descends level by level and stops where the child count differs, keeping what was found above:
// with four buttons, menu and plot are set but quit to save_filename stay 0.
ProgramWindows program_windows(Display *d, Window top)
{
    ProgramWindows w;
    w.top = top;
    const auto shell = children_by_position(d, top);
    if (shell.size() != 1)
        return w;
    w.manager = shell[0];
    const auto areas = children_by_position(d, w.manager);
    if (areas.size() != 2)
        return w;
    w.menu = areas[0];
    w.plot = areas[1];
    const auto buttons = children_by_position(d, w.menu);
    if (buttons.size() != 5)
        return w;
    w.quit = buttons[0];
    w.mode = buttons[1];
    w.redraw = buttons[2];
    w.save = buttons[3];
    w.save_filename = buttons[4];
    return w;
}

bool move_values_window_aside(Display *d, Window top, const std::string &title)
{
    const Window values = find_window_by_name(d, title + " -- Values Window");
    if (!values)
        return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, top, &a))
        return false;
    // With top at x 0 and 500 wide, the window goes to x 510.
    XMoveWindow(d, values, a.x + a.width + 10, 0);
    XSync(d, False);
    return true;
}
