// Hostile sessions on a real X server: data holding inf and NaN, thousands
// of plots, deep zooms into a tiny box, a window shrunk to a few pixels, and
// the X server going away. The program must keep answering (Quit ends it
// with status 0) or end with a clear message; the sanitizer build shows
// any undefined behaviour on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "process_idle.h"
#include "program_windows.h"
#include "resource_bounds.h"
#include "run_program.h"
#include "xserver.h"

namespace {

constexpr unsigned long long MiB = 1ull << 20;

// What the sanitizers print when they find something.
bool has_sanitizer_report(const std::string &err)
{
    return err.find("runtime error") != std::string::npos ||
           err.find("AddressSanitizer") != std::string::npos ||
           err.find("LeakSanitizer") != std::string::npos;
}

// A data file in a directory of its own, removed at the end.
class DataFile {
public:
    explicit DataFile(const std::string &bytes) : dir_(make_temp_dir()), path_(dir_ + "/data")
    {
        write_file(path_, bytes);
    }
    ~DataFile() { [[maybe_unused]] int rc = std::system(("rm -rf '" + dir_ + "'").c_str()); }
    const std::string &path() const { return path_; }

private:
    std::string dir_, path_;
};

// The program running on one data file, with its main window found.
struct Session {
    Session(Display *display, const DataFile &data, std::vector<std::string> options,
            unsigned long long memory = 0, double start_seconds = 20)
        : d(display)
    {
        RunOptions o;
        o.args = {"-N"};
        o.args.insert(o.args.end(), options.begin(), options.end());
        o.args.push_back(data.path());
        if (memory)
            limit_memory(o, memory);
        program = std::make_unique<Program>(o);
        top = wait_for_window(d, "LumiGraf file = " + data.path(), start_seconds * build_slowness());
    }

    // Clicks Quit and waits for the end of the process.
    RunResult quit(double seconds = 10)
    {
        // The values window, once shown, may lie over the main window.
        XRaiseWindow(d, top);
        XSync(d, False);
        const Window quit_button = program_windows(d, top).quit;
        EXPECT_NE(quit_button, 0u);
        if (quit_button)
            click_window(d, quit_button);
        return program->wait(seconds * build_slowness());
    }

    // Quits; the program must end with status 0 and no sanitizer report.
    void expect_clean_quit()
    {
        const RunResult r = quit();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(has_sanitizer_report(r.err)) << r.err;
    }

    Display *d;
    std::unique_ptr<Program> program;
    Window top = 0;
};

std::string sine_data(int points)
{
    std::string text;
    for (int i = 0; i < points; ++i)
        text += std::to_string(i) + " " + std::to_string(std::sin(i / 50.0)) + "\n";
    return text;
}

struct NonFiniteCase {
    const char *name;
    const char *data;
    std::vector<std::string> options;
};

const NonFiniteCase non_finite_cases[] = {
    {"InY", "0 1 1\n1 inf 2\n2 nan -inf\n3 4 nan\n4 -inf 5\n", {}},
    {"InYSameScale", "0 1 1\n1 inf 2\n2 nan -inf\n3 4 nan\n4 -inf 5\n", {"-s"}},
    {"InXPhase", "inf 1 2\n1 nan 3\nnan 2 inf\n3 -inf 4\n-inf 5 nan\n", {"-p", "1 0 2 0"}},
    {"InXPhaseSameScale", "inf 1 2\n1 nan 3\nnan 2 inf\n3 -inf 4\n-inf 5 nan\n", {"-s", "-p", "1 0 2 0"}},
    {"NanInXOfAFunctionPlot", "0 1\nnan 2\n2 3\n3 nan\n", {}},
    {"NanFirstValues", "nan nan\n1 2\n2 3\n", {}},
    {"OnlyNan", "nan nan\nnan nan\n", {}},
    {"OnlyInfSameScale", "0 inf -inf\n1 inf -inf\n", {"-s"}},
    {"NoLinesPointsOnly", "0 inf\n1 nan\n2 -inf\n", {"-n"}},
};

void PrintTo(const NonFiniteCase &c, std::ostream *os) { *os << c.name; }

class NonFiniteValues : public testing::TestWithParam<NonFiniteCase> {};

// Draws, zooms in and out and reads values in all three kinds off a plot
// of data with inf and NaN in it, then quits.
TEST_P(NonFiniteValues, DrawZoomReadAndKeepAnswering)
{
    const NonFiniteCase &c = GetParam();
    Display *d = shared_xserver().open();
    DataFile data(c.data);
    Session s(d, data, c.options);
    ASSERT_NE(s.top, 0u) << s.program->err();
    const ProgramWindows w = program_windows(d, s.top);
    ASSERT_NE(w.plot, 0u);
    const pid_t pid = s.program->pid();
    ASSERT_TRUE(wait_idle(d, pid));
    unsigned width, height;
    window_size(d, w.plot, &width, &height);
    const int W = static_cast<int>(width), H = static_cast<int>(height);
    drag(d, w.plot, 2, W / 4, H / 4, W * 3 / 4, H * 3 / 4);
    drag(d, w.plot, 1, W / 3, H / 2, W / 2, H / 2);
    ASSERT_TRUE(wait_idle(d, pid));
    move_values_window_aside(d, s.top, "LumiGraf file = " + data.path());
    drag(d, w.plot, 3, W / 3, H / 2, W / 2, H / 2);
    click_window(d, w.mode);
    drag(d, w.plot, 1, W / 3, H / 2, W / 2, H / 2);
    drag(d, w.plot, 3, W / 3, H / 2, W / 2, H / 2);
    drag(d, w.plot, 2, W / 2, H / 2, -10, -10);
    ASSERT_TRUE(wait_idle(d, pid));
    s.expect_clean_quit();
    XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Data, NonFiniteValues, testing::ValuesIn(non_finite_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two lines of 10,000 columns make 9,999 function plots: the program
// starts, draws them all and answers Quit within 10 seconds and 1 GB. The
// seconds are the CPU time of the program and of the X server drawing for
// it, which a busy machine does not stretch as it stretches the wall clock;
// the waits for the window and the end are only guards against a hang.
TEST(ManyPlots, TenThousandColumnsStartDrawAndQuit)
{
    std::string text;
    for (int line = 0; line < 2; ++line) {
        for (int i = 0; i < 10000; ++i)
            text += std::to_string(line + i) + (i + 1 < 10000 ? " " : "\n");
    }
    Display *d = shared_xserver().open();
    DataFile data(text);
    const double server_before = cpu_seconds(shared_xserver().pid());
    Session s(d, data, {}, 1024 * MiB);
    ASSERT_NE(s.top, 0u) << s.program->err();
    const RunResult r = s.quit(60);
    const double server_seconds = cpu_seconds(shared_xserver().pid()) - server_before;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.cpu_seconds + server_seconds, 10 * build_slowness())
        << r.cpu_seconds << " s of the program, " << server_seconds << " s of the server";
    EXPECT_LT(r.max_rss_kb, built_with_asan() ? 2560 * 1024 : 1024 * 1024);
    EXPECT_FALSE(has_sanitizer_report(r.err)) << r.err;
    XCloseDisplay(d);
}

// Sixty zooms in a row into a box of three by two pixels, then the window
// shrunk to a few pixels and back: "Zoomed out of range" warnings are fine,
// undefined behaviour is not, and the program keeps answering.
TEST(DeepZoom, SixtyZoomsIntoATinyBoxThenATinyWindow)
{
    Display *d = shared_xserver().open();
    DataFile data(sine_data(2000));
    Session s(d, data, {});
    ASSERT_NE(s.top, 0u) << s.program->err();
    const Window plot = program_windows(d, s.top).plot;
    ASSERT_NE(plot, 0u);
    const pid_t pid = s.program->pid();
    ASSERT_TRUE(wait_idle(d, pid));
    for (int zoom = 0; zoom < 60; ++zoom) {
        unsigned w, h;
        window_size(d, plot, &w, &h);
        drag(d, plot, 2, static_cast<int>(w / 2), static_cast<int>(h / 2), static_cast<int>(w / 2) + 3,
             static_cast<int>(h / 2) + 2);
        ASSERT_TRUE(wait_idle(d, pid)) << "zoom " << zoom;
        ASSERT_TRUE(s.program->running()) << "zoom " << zoom << "\n" << s.program->err();
    }
    // Read values off the deep view with both buttons, then shrink.
    drag(d, plot, 1, 10, 10, 20, 20);
    drag(d, plot, 3, 10, 10, 20, 20);
    ASSERT_TRUE(wait_idle(d, pid));
    unsigned top_w, top_h;
    window_size(d, s.top, &top_w, &top_h);
    for (unsigned size : {3u, 1u, 5u}) {
        XResizeWindow(d, s.top, size, size);
        ASSERT_TRUE(wait_idle(d, pid));
        ASSERT_TRUE(s.program->running()) << s.program->err();
    }
    XResizeWindow(d, s.top, top_w, top_h);
    ASSERT_TRUE(wait_idle(d, pid));
    s.expect_clean_quit();
    XCloseDisplay(d);
}

// A window shrunk to a few pixels at the unzoomed view, with a zoom
// dragged inside it, and grown back.
TEST(TinyWindow, ShrunkToAFewPixelsAndBack)
{
    Display *d = shared_xserver().open();
    DataFile data(sine_data(500));
    Session s(d, data, {"-s"});
    ASSERT_NE(s.top, 0u) << s.program->err();
    const Window plot = program_windows(d, s.top).plot;
    ASSERT_NE(plot, 0u);
    const pid_t pid = s.program->pid();
    unsigned top_w, top_h;
    window_size(d, s.top, &top_w, &top_h);
    for (unsigned size : {2u, 1u, 4u}) {
        XResizeWindow(d, s.top, size, size);
        ASSERT_TRUE(wait_idle(d, pid));
        drag(d, plot, 2, 0, 0, 1, 1);
        drag(d, plot, 1, 0, 0, 1, 1);
        drag(d, plot, 3, 0, 0, 1, 1);
        ASSERT_TRUE(wait_idle(d, pid));
        ASSERT_TRUE(s.program->running()) << s.program->err();
    }
    XResizeWindow(d, s.top, top_w, top_h);
    ASSERT_TRUE(wait_idle(d, pid));
    s.expect_clean_quit();
    XCloseDisplay(d);
}

// The X server goes away in the middle of a session: the program says so
// and ends with status 1.
TEST(XServerLost, ClearMessageAndStatus1)
{
    auto server = std::make_unique<XServer>();
    Display *d = server->open();
    DataFile data("0 0\n1 1\n2 4\n3 9\n");
    RunOptions o;
    o.args = {"-N", data.path()};
    o.env = {{"DISPLAY", server->display_name()}};
    Program program(o);
    Window top = wait_for_window(d, "LumiGraf file = " + data.path(), 20 * build_slowness());
    ASSERT_NE(top, 0u) << program.err();
    XCloseDisplay(d);
    const std::string name = server->display_name();
    server.reset();
    const RunResult r = program.wait(10 * build_slowness());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lumigraf ERROR: lost the connection to the X server " + name + "\n");
}

}  // namespace
