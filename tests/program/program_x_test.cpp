// The built program on a private X server: its titles for files and for
// standard input, its plot on the screen, the Quit button's exit status and
// the failures that end it before a window exists.
#include <gtest/gtest.h>

#include "process_idle.h"
#include "program_windows.h"
#include "run_program.h"
#include "xserver.h"

#include <X11/Xutil.h>

#include <filesystem>

namespace {

// A data file of two fields, x from 0 to 10 and y = x squared.
std::string data_file(const std::string &dir)
{
    std::string text;
    for (int i = 0; i <= 100; ++i)
        text += std::to_string(i / 10.0) + " " + std::to_string(i * i / 100.0) + "\n";
    write_file(dir + "/a.dat", text);
    return dir + "/a.dat";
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
    Window button = program_windows(dpy, top).quit;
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
    Window plot = program_windows(dpy, top).plot;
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
