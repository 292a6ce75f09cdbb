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

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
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

}  // namespace

void PrintTo(const Image &img, std::ostream *os)
{
    *os << img.width << " x " << img.height << " picture";
}

namespace {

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

// The root coordinates of window w's top left corner.
void root_position(Display *d, Window w, int *x, int *y)
{
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
}

// Shows the values window with a read-out at (x, y) of the plot and moves
// it to the lower right, where it covers nothing of the main window, even
// moved or resized as the tests do.
bool read_out_aside(Session &s, const std::string &title, unsigned button, int x, int y)
{
    move_pointer(s.d, s.windows.plot, x, y);
    click_button(s.d, button);
    const Window values = wait_for_window(s.d, title + " -- Values Window");
    if (!values)
        return false;
    int vx = 0, vy = 0;
    root_position(s.d, values, &vx, &vy);
    if (vx < 660 || vy < 560) {
        XMoveWindow(s.d, values, 670, 600);
        XSync(s.d, False);
        if (!wait_until([&] {
                root_position(s.d, values, &vx, &vy);
                return vx >= 660 && vy >= 560;
            }))
            return false;
    }
    s.settle();
    return true;
}

// Where the plot window is on the screen, and its size.
std::array<int, 4> place(Session &s)
{
    int x, y;
    unsigned w, h;
    root_position(s.d, s.windows.plot, &x, &y);
    window_size(s.d, s.windows.plot, &w, &h);
    return {x, y, static_cast<int>(w), static_cast<int>(h)};
}

// What the Redraw button shows: the plot in its present state, drawn anew.
Image redrawn(Session &s)
{
    click_window(s.d, s.windows.redraw);
    s.settle();
    return s.picture();
}

class OnDesktop : public ::testing::TestWithParam<Manager> {
protected:
    OnDesktop() : desktop(GetParam().commands), dir(make_temp_dir()), file(data_file(dir)) {}
    // The pictures of a failure stay for a look.
    ~OnDesktop() override
    {
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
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

// Iconified and restored, the plot comes back exactly, with one redraw
// for the exposure of the restored window.
TEST_P(OnDesktop, IconifyAndRestore)
{
    Session s(desktop.display_name(), file);
    ASSERT_TRUE(s.shown()) << s.program().err();
    const Image before = s.picture();
    RedrawRecord record(desktop.display_name());
    for (int round = 0; round < 3; ++round) {
        iconify(s.d, s.top);
        ASSERT_TRUE(wait_until([&] { return !is_viewable(s.d, s.windows.plot) && is_iconic(s.d, s.top); }))
            << "round " << round;
        const unsigned long redraws = record.redraws(s.windows.plot);
        const unsigned long exposures = record.exposures(s.windows.plot);
        restore(s.d, s.top);
        ASSERT_TRUE(wait_until([&] { return is_viewable(s.d, s.windows.plot); })) << "round " << round;
        s.settle();
        EXPECT_EQ(s.picture(), before) << "round " << round;
        EXPECT_GT(record.exposures(s.windows.plot), exposures) << "round " << round;
        EXPECT_EQ(record.redraws(s.windows.plot), redraws + 1) << "round " << round;
    }
}

// Covered by another window and uncovered, in whole or in part, the plot
// comes back exactly, with one redraw for the burst of exposures (none
// where a compositing manager keeps the covered window's pixels).
TEST_P(OnDesktop, CoverAndUncover)
{
    Session s(desktop.display_name(), file);
    ASSERT_TRUE(s.shown()) << s.program().err();
    const Image before = s.picture();
    RedrawRecord record(desktop.display_name());
    int px, py;
    root_position(s.d, s.windows.plot, &px, &py);
    auto cover = [&](int x, int y, unsigned width, unsigned height) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0x3050a0;
        const Window w = XCreateWindow(s.d, DefaultRootWindow(s.d), px + x, py + y, width, height, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(s.d, w);
        return w;
    };
    struct Case {
        const char *name;
        int x, y;
        unsigned width, height;
        bool hole;  // a smaller window above stays while the cover goes
    };
    // The hole makes the uncovered region one of several rectangles, which
    // the server sends as a burst of exposures.
    const Case cases[] = {{"whole", -20, -20, 700, 600, false},
                          {"corner", 100, 100, 200, 150, false},
                          {"across", -50, 200, 800, 60, false},
                          {"around a window that stays", -20, -20, 700, 600, true}};
    for (const Case &c : cases) {
        const Window covering = cover(c.x, c.y, c.width, c.height);
        const Window staying = c.hole ? cover(200, 150, 150, 100) : 0;
        ASSERT_TRUE(wait_until([&] { return is_viewable(s.d, staying ? staying : covering); })) << c.name;
        s.settle();
        const unsigned long redraws = record.redraws(s.windows.plot);
        const unsigned long exposures = record.exposures(s.windows.plot);
        XDestroyWindow(s.d, covering);
        s.settle();
        const bool exposed = record.exposures(s.windows.plot) > exposures;
        EXPECT_EQ(record.redraws(s.windows.plot), redraws + (exposed ? 1 : 0)) << c.name;
        if (staying) {
            XDestroyWindow(s.d, staying);
            s.settle();
        }
        EXPECT_EQ(s.picture(), before) << c.name;
    }
}

// Moved, and resized while zoomed and while a read-out is shown: the
// picture is the one Redraw gives, after one redraw at most per change
// (none for a move that exposes nothing), and a read-out made next leaves
// no stale markers behind: it shows what it shows after a Redraw.
TEST_P(OnDesktop, MovedAndResized)
{
    Session s(desktop.display_name(), file);
    ASSERT_TRUE(s.shown()) << s.program().err();
    ASSERT_TRUE(read_out_aside(s, "LumiGraf file = " + file, 3, 300, 250));
    redrawn(s);
    RedrawRecord record(desktop.display_name());
    auto read_out = [&] {
        move_pointer(s.d, s.windows.plot, 250, 200);
        click_button(s.d, 1);
        s.settle();
        return s.picture();
    };
    struct Step {
        const char *name;
        std::function<void()> prepare, change;
    };
    const std::vector<Step> steps = {
        {"moved", [] {}, [&] { XMoveWindow(s.d, s.top, 30, 20); }},
        {"resized while zoomed", [&] { drag(s.d, s.windows.plot, 2, 150, 120, 400, 330); },
         [&] { XResizeWindow(s.d, s.top, 520, 430); }},
        {"resized while a read-out is shown",
         [&] {
             drag(s.d, s.windows.plot, 2, 250, 150, -20, 150);
             s.settle();
             move_pointer(s.d, s.windows.plot, 200, 150);
             click_button(s.d, 1);
         },
         [&] { XResizeWindow(s.d, s.top, 580, 470); }},
    };
    for (const Step &step : steps) {
        step.prepare();
        s.settle();
        const unsigned long redraws = record.redraws(s.windows.plot);
        const unsigned long exposures = record.exposures(s.windows.plot);
        const auto where = place(s);
        step.change();
        // The manager moves or resizes the window when it gets to the request.
        ASSERT_TRUE(wait_until([&] { return place(s) != where; })) << step.name;
        s.settle();
        const Image shown = s.picture();
        const unsigned long changed = record.redraws(s.windows.plot) - redraws;
        const bool exposed = record.exposures(s.windows.plot) > exposures;
        EXPECT_EQ(changed, exposed ? 1u : 0u) << step.name;
        const Image read = read_out();
        const Image expected = redrawn(s);
        const Image expected_read = read_out();
        if (shown != expected || read != expected_read) {
            save_image(shown, dir + "/shown");
            save_image(expected, dir + "/expected");
            save_image(read, dir + "/read");
            save_image(expected_read, dir + "/expected_read");
        }
        EXPECT_EQ(shown, expected) << step.name << " (pictures in " << dir << ")";
        EXPECT_EQ(read, expected_read) << step.name << ", read-out (pictures in " << dir << ")";
        redrawn(s);
    }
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
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Managers, OnDesktop, ::testing::ValuesIn(managers),
                         [](const auto &info) { return std::string(info.param.name); });
