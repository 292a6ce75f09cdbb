// The built program on a private X server: its titles for files and for
// standard input, its plot on the screen, the Quit button's exit status and
// the failures that end it before a window exists.
#include <gtest/gtest.h>

#include "process_idle.h"
#include "run_program.h"
#include "xserver.h"

#include <X11/Xutil.h>

#include <filesystem>

namespace {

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

// A data file of two fields, x from 0 to 10 and y = x squared.
std::string data_file(const std::string &dir)
{
    std::string text;
    for (int i = 0; i <= 100; ++i)
        text += std::to_string(i / 10.0) + " " + std::to_string(i * i / 100.0) + "\n";
    write_file(dir + "/a.dat", text);
    return dir + "/a.dat";
}

// The child of w that is first by key (a window's x, y, width and height).
template <typename Key>
Window child_by(Display *dpy, Window w, Key key)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    long best = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            XGetWindowAttributes(dpy, children[i], &a);
            long k = key(a);
            if (!found || k < best)
                found = children[i], best = k;
        }
    if (children)
        XFree(children);
    return found;
}

// The widget windows have no names of their own outside the program; they
// are found by place: the manager is the shell's child, the menu row the
// manager's topmost child and the plot area its largest, Quit the menu's
// leftmost button.
Window manager_of(Display *dpy, Window top)
{
    return child_by(dpy, top, [](const XWindowAttributes &) { return 0L; });
}
Window plot_of(Display *dpy, Window top)
{
    return child_by(dpy, manager_of(dpy, top), [](const XWindowAttributes &a) { return -1L * a.width * a.height; });
}
Window quit_of(Display *dpy, Window top)
{
    Window menu = child_by(dpy, manager_of(dpy, top), [](const XWindowAttributes &a) { return long{a.y}; });
    return child_by(dpy, menu, [](const XWindowAttributes &a) { return long{a.x}; });
}

RunOptions options(std::vector<std::string> args)
{
    RunOptions o;
    o.args = std::move(args);
    return o;
}

// Clicks the Quit button of the window and waits for the program's end.
RunResult quit(Display *dpy, Window top, Program &program)
{
    Window button = quit_of(dpy, top);
    EXPECT_NE(button, 0u);
    click_window(dpy, button);
    return program.wait();
}

}  // namespace

TEST(Program, TitleAndIconNameForFilesAndQuitExitsWithZero)
{
    shared_xserver();
    std::string dir = make_temp_dir();
    std::string file = data_file(dir);
    Program program(options({"-N", file}));
    Display *dpy = shared_xserver().open();
    Window top = wait_for_window(dpy, "LumiGraf file = " + file);
    ASSERT_NE(top, 0u) << program.err();
    EXPECT_EQ(icon_name(dpy, top), file.substr(0, 40));
    // The plot is on the screen: magenta pixels in the plot area.
    Window plot = plot_of(dpy, top);
    ASSERT_NE(plot, 0u);
    unsigned w, h;
    window_size(dpy, plot, &w, &h);
    EXPECT_EQ(w, 600u);
    EXPECT_EQ(h, 500u);
    Image img;
    ASSERT_TRUE(wait_until([&] {
        img = capture(dpy, plot, static_cast<int>(w), static_cast<int>(h));
        for (uint32_t p : img.px)
            if (p == 0xff00ff)
                return true;
        return false;
    }));
    save_image(img, dir + "/plot");
    RunResult r = quit(dpy, top, program);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    XCloseDisplay(dpy);
}

TEST(Program, TitleForStandardInput)
{
    shared_xserver();
    RunOptions o;
    o.stdin_data = "1 2\n2 3\n3 5\n";
    Program program(o);
    Display *dpy = shared_xserver().open();
    Window top = wait_for_window(dpy, "TORVALEN'S LumiGraf");
    ASSERT_NE(top, 0u) << program.err();
    EXPECT_EQ(icon_name(dpy, top), "LumiGraf");
    EXPECT_EQ(quit(dpy, top, program).status, 0);
    XCloseDisplay(dpy);
}

TEST(Program, NoDisplay)
{
    std::string dir = make_temp_dir();
    RunOptions o = options({"-N", data_file(dir)});
    o.env = {{"DISPLAY", ":999"}};
    RunResult r = run_lumigraf(o);
    EXPECT_EQ(r.err, "lumigraf ERROR: Can't open display\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
}

// A server that resets when its last client leaves, as a plain Xvfb in a
// script does: the program is its only client, and no start is refused.
TEST(Program, StartsOnFreshServersThatResetWhenTheLastClientLeaves)
{
    std::string dir = make_temp_dir();
    std::string file = data_file(dir);
    for (int start = 0; start < 50; ++start) {
        XServer server;
        RunOptions o = options({"-N", file});
        o.env = {{"DISPLAY", server.display_name()}};
        Program program(o);
        // No connection of the test's own until the program sleeps: one
        // would keep the server from resetting.
        ASSERT_TRUE(wait_idle(nullptr, program.pid()));
        ASSERT_TRUE(program.running()) << "start " << start << ": " << program.err();
        Display *dpy = server.open();
        EXPECT_NE(wait_for_window(dpy, "LumiGraf file = " + file), 0u) << "start " << start;
        XCloseDisplay(dpy);
        EXPECT_EQ(program.err(), "");
    }
    std::filesystem::remove_all(dir);
}

TEST(Program, DisplayOptionDoesNotChooseTheDisplay)
{
    shared_xserver();
    std::string dir = make_temp_dir();
    std::string file = data_file(dir);
    Program program(options({"-display", ":999", "-N", file}));
    Display *dpy = shared_xserver().open();
    Window top = wait_for_window(dpy, "LumiGraf file = " + file);
    ASSERT_NE(top, 0u) << program.err();
    EXPECT_EQ(quit(dpy, top, program).status, 0);
    XCloseDisplay(dpy);
}
