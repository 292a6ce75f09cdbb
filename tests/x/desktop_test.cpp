// The built program on a desktop as users have it: each test starts its own
// X server with real window managers from Debian (openbox; openbox with the
// compositing manager xcompmgr, which draws windows off-screen; icewm, of
// another family), runs the program there and looks at its plot window's
// pixels once the program is idle. The repaints of the plot window are
// counted from outside, through the server's RECORD extension.
#include <gtest/gtest.h>

#include "desktop.h"
#include "process_idle.h"
#include "program_windows.h"
#include "redraw_record.h"
#include "run_program.h"
#include "xserver.h"

#include <signal.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

struct Manager {
    const char *name;
    std::vector<std::vector<std::string>> commands;
};

void PrintTo(const Manager &m, std::ostream *os)
{
    *os << m.name;
}

const Manager managers[] = {
    {"openbox", {{"openbox", "--sm-disable"}}},
    {"openbox_xcompmgr", {{"openbox", "--sm-disable"}, {"xcompmgr"}}},
    {"icewm", {{"icewm"}}},
};

// A sine of 300 rows, as in the first reports of blank windows.
std::string data_file(const std::string &dir)
{
    std::ostringstream text;
    for (int i = 0; i < 300; ++i)
        text << i << " " << std::sin(i / 20.0) << "\n";
    write_file(dir + "/sine.dat", text.str());
    return dir + "/sine.dat";
}

// The program on a desktop, its windows found and shown.
class Session {
public:
    Session(const std::string &display, const std::string &file)
        : program_(options(display, file)), title_("LumiGraf file = " + file)
    {
        d = XOpenDisplay(display.c_str());
        top = wait_for_window(d, title_);
        if (top)
            windows = program_windows(d, top);
        if (windows.plot)
            wait_until([&] { return is_viewable(d, windows.plot); });
        settle();
    }
    ~Session()
    {
        end();
        XCloseDisplay(d);
    }

    bool shown() const { return windows.plot != 0; }
    Program &program() { return program_; }
    // Waits until the program has handled everything sent to it so far.
    void settle() { wait_idle(d, program_.pid()); }
    Image picture()
    {
        unsigned w = 0, h = 0;
        window_size(d, windows.plot, &w, &h);
        return capture(d, windows.plot, static_cast<int>(w), static_cast<int>(h));
    }
    // Ends the program, if it still runs, and waits until its window is gone.
    void end()
    {
        if (program_.running())
            kill(program_.pid(), SIGKILL);
        program_.wait();
        wait_until([&] { return find_window_by_name(d, title_) == 0; });
    }

    Display *d = nullptr;
    Window top = 0;
    ProgramWindows windows;

private:
    static RunOptions options(const std::string &display, const std::string &file)
    {
        RunOptions o;
        o.args = {"-N", file};
        o.env = {{"DISPLAY", display}};
        return o;
    }
    Program program_;
    std::string title_;
};

// The picture that a bare server shows: the first frame as drawn without a
// window manager, where nothing comes between the start-up drawing and the
// screen.
Image bare_picture(const std::string &file)
{
    Desktop bare({});
    Session s(bare.display_name(), file);
    return s.shown() ? s.picture() : Image{};
}

class OnDesktop : public ::testing::TestWithParam<Manager> {
protected:
    OnDesktop() : desktop(GetParam().commands), dir(make_temp_dir()), file(data_file(dir)) {}
    Desktop desktop;
    std::string dir, file;
};

}  // namespace

// The first frame is on the screen at every start; a map of the window by
// the manager that comes after the start-up drawing costs one more redraw.
TEST_P(OnDesktop, FirstFrameIsDrawnAtEveryStart)
{
    const Image expected = bare_picture(file);
    ASSERT_GT(expected.width, 0);
    RedrawRecord record(desktop.display_name());
    std::map<unsigned long, int> redraw_counts;
    for (int start = 0; start < 50; ++start) {
        record.clear();
        Session s(desktop.display_name(), file);
        ASSERT_TRUE(s.shown()) << "start " << start << ": " << s.program().err();
        const Image shown = s.picture();
        if (shown != expected)
            save_image(shown, dir + "/start" + std::to_string(start));
        EXPECT_EQ(shown, expected) << "start " << start << " (picture in " << dir << ")";
        const unsigned long redraws = record.redraws(s.windows.plot);
        EXPECT_GE(redraws, 1u);
        EXPECT_LE(redraws, 2u);
        ++redraw_counts[redraws];
    }
    for (const auto &[redraws, starts] : redraw_counts)
        std::cout << GetParam().name << ": " << starts << " starts with " << redraws << " redraws\n";
}

// Closing through the window manager, which sends WM_DELETE_WINDOW: the
// values window is hidden and comes back with the next read-out, and the
// main window ends the program as Quit does, with status 0 and no message.
TEST_P(OnDesktop, ClosingBothWindowsThroughTheManager)
{
    Session s(desktop.display_name(), file);
    ASSERT_TRUE(s.shown()) << s.program().err();
    const std::string values_title = "LumiGraf file = " + file + " -- Values Window";
    for (int round = 0; round < 2; ++round) {
        move_pointer(s.d, s.windows.plot, 300, 250);
        click_button(s.d, 3);
        const Window values = wait_for_window(s.d, values_title);
        ASSERT_NE(values, 0u) << "round " << round;
        close_through_manager(s.d, values);
        EXPECT_TRUE(wait_until([&] { return find_window_by_name(s.d, values_title) == 0; })) << "round " << round;
        s.settle();
        ASSERT_TRUE(s.program().running()) << "round " << round << ": " << s.program().err();
    }
    close_through_manager(s.d, s.top);
    const RunResult r = s.program().wait();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

// Without a window manager the window is viewable before the start-up
// drawing, whose one redraw answers every exposure of the new window.
TEST(BareServer, FirstFrameCostsOneRedraw)
{
    Desktop bare({});
    const std::string dir = make_temp_dir(), file = data_file(dir);
    RedrawRecord record(bare.display_name());
    Image first;
    for (int start = 0; start < 20; ++start) {
        record.clear();
        Session s(bare.display_name(), file);
        ASSERT_TRUE(s.shown()) << "start " << start << ": " << s.program().err();
        if (start == 0)
            first = s.picture();
        EXPECT_EQ(s.picture(), first) << "start " << start;
        EXPECT_EQ(record.redraws(s.windows.plot), 1u) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, OnDesktop, ::testing::ValuesIn(managers),
                         [](const auto &info) { return std::string(info.param.name); });
