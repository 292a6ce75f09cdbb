// The built program with --grid, --xlog and --ylog on a private X server:
// the frame on the screen, the window against the one without the frame,
// and what -v tells of the values a logarithmic axis leaves out.
#include <gtest/gtest.h>

#include "process_idle.h"
#include "program_windows.h"
#include "run_program.h"
#include "xserver.h"

#include <X11/Xutil.h>

#include <cmath>

namespace {

// A loss curve of 200 epochs, every 50th loss 0 (a value a log axis leaves out).
std::string loss_file(const std::string &dir)
{
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += std::to_string(i) + " " + (i % 50 ? std::to_string(5 * std::exp(-i / 20.0)) : "0") + "\n";
    write_file(dir + "/loss.dat", text);
    return dir + "/loss.dat";
}

// The picture of the plot window once the plot's magenta is on it.
Image shown(Display *dpy, Window top)
{
    Window plot = program_windows(dpy, top).plot;
    EXPECT_NE(plot, 0u);
    unsigned w = 0, h = 0;
    window_size(dpy, plot, &w, &h);
    Image img;
    EXPECT_TRUE(wait_until([&] {
        img = capture(dpy, plot, static_cast<int>(w), static_cast<int>(h));
        for (uint32_t p : img.px)
            if (p == 0xff00ff)
                return true;
        return false;
    }));
    return img;
}

struct Session {
    Image picture;
    RunResult result;
};

Session run_session(const std::vector<std::string> &args, const std::string &title)
{
    RunOptions o;
    o.args = args;
    Program program(o);
    Display *dpy = shared_xserver().open();
    Window top = wait_for_window(dpy, title);
    EXPECT_NE(top, 0u) << program.err();
    Session r{shown(dpy, top), {}};
    click_window(dpy, program_windows(dpy, top).quit);
    r.result = program.wait();
    XCloseDisplay(dpy);
    return r;
}

size_t count_of(const Image &img, uint32_t colour)
{
    size_t n = 0;
    for (uint32_t p : img.px)
        n += p == colour;
    return n;
}

}  // namespace

TEST(FrameProgram, GridLogAndVerboseCount)
{
    shared_xserver();
    const std::string dir = make_temp_dir();
    const std::string file = loss_file(dir);
    Session framed = run_session({"-N", "-v", "--grid", "--ylog", file}, "LumiGraf file = " + file);
    save_image(framed.picture, dir + "/framed");
    EXPECT_EQ(framed.result.status, 0);
    EXPECT_EQ(framed.result.err,
              "lumigraf Info: read in (200 lines) x (2 values/line) = (400 values) from file: " + file +
                  "\n"
                  "lumigraf Info: 4 values at or below zero left out of the logarithmic y axis.\n");
    // The faint grid lines: a quarter of the white foreground.
    EXPECT_GT(count_of(framed.picture, 0x404040), 1000u);

    Session plain = run_session({"-N", file}, "LumiGraf file = " + file);
    EXPECT_EQ(plain.result.status, 0);
    EXPECT_EQ(plain.result.err, "");
    EXPECT_EQ(count_of(plain.picture, 0x404040), 0u);
    EXPECT_NE(framed.picture.px, plain.picture.px);
}
