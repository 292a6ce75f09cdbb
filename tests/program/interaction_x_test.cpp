// The built program driven with real pointer and button events: zooming and
// a read-out as a person sees them (saved as PNG), the values window closed
// by the window manager's request and shown again, Save XPM writing what the
// window shows, and Non-Interpolated mode sending button 1 to the true
// read-out.
#include <gtest/gtest.h>

#include "process_idle.h"
#include "program_windows.h"
#include "run_program.h"
#include "xserver.h"

#include <X11/Xatom.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

namespace {

int ignore_errors(Display *, XErrorEvent *) { return 0; }

// Three points, at x = 0, 1, 2: on the 600 x 500 plot area of a 1280 x 1024
// screen they lie at columns 15, 300 and 585.
const char *const three_points = "0 0\n1 1\n2 0\n";

class RunningProgram : public ::testing::Test {
protected:
    RunningProgram()
    {
        shared_xserver();
        dpy = shared_xserver().open();
        XSetErrorHandler(ignore_errors);
        dir = make_temp_dir();
    }
    ~RunningProgram() override { XCloseDisplay(dpy); }

    // Starts the program on the data and waits until the plot is drawn.
    void start(const std::string &data, std::vector<std::string> extra = {})
    {
        file = dir + "/data.dat";
        write_file(file, data);
        std::vector<std::string> args = {"-N", "-geometry", "+0+0", "-xrm", "lumigrafvalues.geometry: +0+640"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(file);
        RunOptions options;
        options.args = args;
        options.cwd = dir;
        program = std::make_unique<Program>(options);
        top = wait_for_window(dpy, "LumiGraf file = " + file);
        ASSERT_NE(top, 0u) << program->err();
        plot = program_windows(dpy, top).plot;
        ASSERT_NE(plot, 0u);
        window_size(dpy, plot, &w, &h);
        ASSERT_TRUE(wait_settled());
    }

    // The CPUs the test may run on, and the first of them alone.
    static cpu_set_t all_cpus()
    {
        cpu_set_t all;
        CPU_ZERO(&all);
        EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
        return all;
    }
    static cpu_set_t one_cpu()
    {
        const cpu_set_t all = all_cpus();
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        return one;
    }
    // Starts the program as start() does, on the CPUs given: it inherits
    // the affinity of the test that starts it.
    void start_on(const cpu_set_t &cpus, const std::string &data, std::vector<std::string> extra = {})
    {
        const cpu_set_t all = all_cpus();
        ASSERT_EQ(sched_setaffinity(0, sizeof cpus, &cpus), 0);
        start(data, std::move(extra));
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    }

    Image picture() { return capture(dpy, plot, static_cast<int>(w), static_cast<int>(h)); }

    // Waits until the program and its server have done all that was sent to
    // them, and tells whether the plot window then holds something drawn.
    bool wait_settled()
    {
        if (!wait_idle(dpy, program->pid()))
            return false;
        const Image now = picture();
        return std::any_of(now.px.begin(), now.px.end(), [&](uint32_t p) { return p != now.px[0]; });
    }

    Window values_window() { return find_window_by_name(dpy, "LumiGraf file = " + file + " -- Values Window"); }
    bool values_shown()
    {
        Window v = values_window();
        return v && is_viewable(dpy, v);
    }

    void click(unsigned button, int x, int y)
    {
        move_pointer(dpy, plot, x, y);
        click_button(dpy, button);
    }

    // Presses the middle button at (x0, y0), where the pointer stays until
    // the program has read it as the anchor of the zoom box, then moves the
    // pointer a step down and right and waits until the rubber band shows
    // there.
    void start_drag(int x0, int y0)
    {
        Image before = picture();
        move_pointer(dpy, plot, x0, y0);
        press_button(dpy, 2);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        move_pointer(dpy, plot, x0 + 1, y0 + 1);
        ASSERT_TRUE(wait_until([&] { return picture().at(x0 + 1, y0 + 1) != before.at(x0 + 1, y0 + 1); }))
            << "no rubber band";
    }

    // The columns in which every pixel differs from `before`.
    std::set<int> inverted_columns(const Image &before, const Image &now)
    {
        std::set<int> out;
        for (int x = 0; x < now.width; ++x) {
            bool all = true;
            for (int y = 0; y < now.height && all; ++y)
                all = now.at(x, y) != before.at(x, y);
            if (all)
                out.insert(x);
        }
        return out;
    }

    Display *dpy = nullptr;
    std::string dir, file;
    std::unique_ptr<Program> program;
    Window top = 0, plot = 0;
    unsigned w = 0, h = 0;
};

}  // namespace

TEST_F(RunningProgram, ZoomedPlotWithAReadOut)
{
    std::string data;
    for (int i = 0; i <= 200; ++i) {
        double x = i / 20.0;
        data += std::to_string(x) + " " + std::to_string(std::sin(x)) + " " + std::to_string(std::cos(x) / 2) + "\n";
    }
    start(data);
    Image unzoomed = picture();
    save_image(unzoomed, "/tmp/lumigraf-unzoomed");
    // Drag a box over the first hump of the sine.
    ASSERT_NO_FATAL_FAILURE(start_drag(60, 60));
    move_pointer(dpy, plot, 250, 300);
    ASSERT_TRUE(wait_until([&] { return picture().at(250, 300) != unzoomed.at(250, 300); }));
    release_button(dpy, 2);
    ASSERT_TRUE(wait_until([&] { return picture().at(250, 300) == unzoomed.at(250, 300); }));
    ASSERT_TRUE(wait_settled());
    Image zoomed = picture();
    EXPECT_NE(zoomed, unzoomed);
    click(1, 300, 200);
    ASSERT_TRUE(wait_until([&] { return values_shown(); }));
    ASSERT_TRUE(wait_until([&] { return picture().at(300, 0) != zoomed.at(300, 0); }));
    Image with_readout = picture();
    EXPECT_EQ(inverted_columns(zoomed, with_readout), std::set<int>{300});
    save_image(with_readout, "/tmp/lumigraf-zoomed-readout");
    Window v = values_window();
    unsigned vw, vh;
    window_size(dpy, v, &vw, &vh);
    // Each value line shows whole, beyond the text widget's first width of
    // 100 pixels.
    EXPECT_TRUE(wait_until([&] {
        Image text = capture(dpy, v, static_cast<int>(vw), static_cast<int>(vh));
        for (int y = 0; y < text.height; ++y)
            for (int x = 300; x < text.width; ++x)
                if (text.at(x, y) != text.at(0, 0))
                    return true;
        return false;
    }));
    save_image(capture(dpy, v, static_cast<int>(vw), static_cast<int>(vh)), "/tmp/lumigraf-values");
    // Dragging out across a corner goes back to the unzoomed view, which is
    // served from the backing pixmap.
    ASSERT_NO_FATAL_FAILURE(start_drag(100, 100));
    move_pointer(dpy, plot, -30, static_cast<int>(h) + 30);
    // The box's right edge, in the column the drag began in, reaches the
    // bottom row.
    ASSERT_TRUE(wait_until([&] {
        return picture().at(100, static_cast<int>(h) - 1) != with_readout.at(100, static_cast<int>(h) - 1);
    }));
    release_button(dpy, 2);
    bool back = wait_until([&] { return picture() == unzoomed; });
    if (!back)
        save_image(picture(), "/tmp/lumigraf-back");
    ASSERT_TRUE(back);
    EXPECT_TRUE(program->running());
}

TEST_F(RunningProgram, ValuesWindowHiddenByACloseRequestAndShownAgain)
{
    start(three_points);
    EXPECT_FALSE(values_shown());
    click(1, 200, 100);
    ASSERT_TRUE(wait_until([&] { return values_shown(); }));
    Window v = values_window();
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = v;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(del);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, v, False, NoEventMask, &e);
    XSync(dpy, False);
    ASSERT_TRUE(wait_until([&] { return !values_shown(); }));
    EXPECT_TRUE(program->running());
    click(3, 250, 100);
    EXPECT_TRUE(wait_until([&] { return values_shown(); }));
    EXPECT_TRUE(program->running());
}

TEST_F(RunningProgram, SavedImageEqualsTheWindowsPixels)
{
    start(three_points, {"-v"});
    Image shown = picture();
    Window save = program_windows(dpy, top).save;
    ASSERT_NE(save, 0u);
    click_window(dpy, save);
    std::string saved = dir + "/lg0.xpm";
    ASSERT_TRUE(wait_until([&] { return program->out().find("lg0.xpm") != std::string::npos; })) << program->err();
    EXPECT_EQ(program->out(), "lumigraf Info: saved pixmap file: \"lg0.xpm\"\n");
    EXPECT_TRUE(read_xpm(dpy, saved) == shown);
    click_window(dpy, save);
    EXPECT_TRUE(wait_until([&] { return program->out().find("lg1.xpm") != std::string::npos; }));
}

TEST_F(RunningProgram, NonInterpolatedModeSendsButtonOneToTheTrueReadOut)
{
    start(three_points);
    Image before = picture();
    // Interpolated: the line stands at the pointer's column.
    click(1, 200, 100);
    ASSERT_TRUE(wait_until([&] { return inverted_columns(before, picture()) == std::set<int>{200}; }));
    Window mode = program_windows(dpy, top).mode;
    ASSERT_NE(mode, 0u);
    click_window(dpy, mode);
    // Non-Interpolated: the line jumps to the nearest point, x = 1 at
    // column 300, for button 1 and button 3 alike.
    click(1, 200, 100);
    EXPECT_TRUE(wait_until([&] { return inverted_columns(before, picture()) == std::set<int>{300}; }));
    click(3, 500, 100);
    EXPECT_TRUE(wait_until([&] { return inverted_columns(before, picture()) == std::set<int>{585}; }));
    EXPECT_TRUE(program->running());
}

// With plot lists, a field that no plot uses is read and checked but not
// stored. A plot of two of four fields, drawn, zoomed and read out in both
// modes, shows what the same plot of a file of just those two fields shows.
TEST_F(RunningProgram, FieldsThatNoPlotUsesChangeNothingOnTheScreen)
{
    std::string two, four;
    for (int i = 0; i <= 300; ++i) {
        const double x = i / 30.0;
        const std::string xy = std::to_string(x) + " " + std::to_string(std::sin(x));
        two += xy + "\n";
        four += xy + " " + std::to_string(std::cos(x)) + " " + std::to_string(x * x) + "\n";
    }
    std::vector<Image> seen[2];
    for (int run = 0; run < 2; ++run) {
        start(run == 0 ? two : four, {"-f", "1 0"});
        std::vector<Image> &pictures = seen[run];
        pictures.push_back(picture());
        // The zoom box is anchored where the pointer is when the program
        // looks, once it has the press: the pointer waits there until then.
        move_pointer(dpy, plot, 60, 60);
        press_button(dpy, 2);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        move_pointer(dpy, plot, 250, 300);
        ASSERT_TRUE(wait_until([&] { return picture().at(250, 300) != pictures[0].at(250, 300); }));
        release_button(dpy, 2);
        ASSERT_TRUE(wait_until([&] { return picture().at(250, 300) == pictures[0].at(250, 300); }));
        ASSERT_TRUE(wait_settled());
        pictures.push_back(picture());
        click(1, 300, 200);
        ASSERT_TRUE(wait_until([&] { return values_shown(); }));
        ASSERT_TRUE(wait_until([&] { return inverted_columns(pictures[1], picture()) == std::set<int>{300}; }));
        pictures.push_back(picture());
        // Non-Interpolated: the nearest data point of the x field.
        click_window(dpy, program_windows(dpy, top).mode);
        click(1, 420, 200);
        ASSERT_TRUE(wait_until([&] {
            const std::set<int> columns = inverted_columns(pictures[1], picture());
            return columns.size() == 1 && *columns.begin() != 300;
        }));
        pictures.push_back(picture());
        unsigned vw, vh;
        window_size(dpy, values_window(), &vw, &vh);
        ASSERT_TRUE(wait_until([&] {
            Image text = capture(dpy, values_window(), static_cast<int>(vw), static_cast<int>(vh));
            return std::any_of(text.px.begin(), text.px.end(), [&](uint32_t p) { return p != text.px[0]; });
        }));
        pictures.push_back(capture(dpy, values_window(), static_cast<int>(vw), static_cast<int>(vh)));
        click_window(dpy, program_windows(dpy, top).quit);
        EXPECT_EQ(program->wait().status, 0);
    }
    ASSERT_EQ(seen[0].size(), seen[1].size());
    const char *what[] = {"drawn", "zoomed", "read out", "read out at a data point", "values window"};
    for (size_t i = 0; i < seen[0].size(); ++i) {
        EXPECT_TRUE(seen[0][i] == seen[1][i]) << what[i];
        if (!(seen[0][i] == seen[1][i])) {
            save_image(seen[0][i], "/tmp/lumigraf-unplotted-two-" + std::to_string(i));
            save_image(seen[1][i], "/tmp/lumigraf-unplotted-four-" + std::to_string(i));
        }
    }
    save_image(seen[1][3], "/tmp/lumigraf-unplotted-four-readout");
}

// A file of some megabytes is read by as many threads as the program may
// run on; read by one thread (the program started on one CPU) it gives the
// same picture, unzoomed and zoomed.
TEST_F(RunningProgram, SamePictureReadOnOneCpuAndOnAll)
{
    std::string data;
    for (int i = 0; i < 150000; ++i) {
        const double x = i / 15000.0;
        data += std::to_string(x) + " " + std::to_string(std::sin(3 * x) + 0.001 * (i % 17)) + " " +
                std::to_string(std::cos(x)) + "\n";
    }
    std::vector<Image> seen[2];
    for (int run = 0; run < 2; ++run) {
        start_on(run == 0 ? all_cpus() : one_cpu(), data);
        seen[run].push_back(picture());
        move_pointer(dpy, plot, 100, 80);
        press_button(dpy, 2);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        move_pointer(dpy, plot, 220, 400);
        ASSERT_TRUE(wait_until([&] { return picture().at(220, 400) != seen[run][0].at(220, 400); }));
        release_button(dpy, 2);
        ASSERT_TRUE(wait_until([&] { return picture().at(220, 400) == seen[run][0].at(220, 400); }));
        ASSERT_TRUE(wait_settled());
        seen[run].push_back(picture());
        click_window(dpy, program_windows(dpy, top).quit);
        EXPECT_EQ(program->wait().status, 0);
    }
    EXPECT_TRUE(seen[0][0] == seen[1][0]) << "unzoomed";
    EXPECT_TRUE(seen[0][1] == seen[1][1]) << "zoomed";
    EXPECT_FALSE(seen[0][0] == seen[0][1]);
    save_image(seen[1][1], "/tmp/lumigraf-one-cpu-zoomed");
}

// A phase plot of three million points, clicked with the middle button
// while it is drawn, as a new user tries it: the drawing stops and the zoom
// starts, and meanwhile the window shows the part of the plot drawn until
// then, not the axes alone. With -X an exposure draws the plot anew. The
// program, on one CPU, is paused while the window is exposed and the button
// pressed, so the drawing finds the press at its first look for events.
TEST_F(RunningProgram, AMiddlePressWhileALargePlotIsDrawnKeepsWhatWasDrawn)
{
    // A spiral from the rim inwards, turning 3000 times: what is drawn
    // first is a ring at the rim, the whole plot a disc.
    const int n = 3000000;
    std::string data(sizeof(int32_t), '\0');
    const int32_t fields = 2;
    std::memcpy(data.data(), &fields, sizeof fields);
    data.reserve(data.size() + 2 * sizeof(double) * n);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n, a = t * 2 * M_PI * 3000, r = 1.05 - t;
        const double xy[2] = {r * std::cos(a), r * std::sin(a)};
        data.append(reinterpret_cast<const char *>(xy), sizeof xy);
    }
    start_on(one_cpu(), data, {"-b", "-X", "-p", "1 0"});
    const Image whole = picture();
    // The plot's colour: the commonest one but the background.
    std::map<uint32_t, size_t> colours;
    for (uint32_t p : whole.px)
        ++colours[p];
    uint32_t line = 0;
    size_t most = 0;
    for (const auto &[colour, count] : colours)
        if (colour != whole.at(0, 0) && count > most)
            line = colour, most = count;
    auto painted = [&](const Image &img) {
        return static_cast<size_t>(std::count(img.px.begin(), img.px.end(), line));
    };

    const pid_t pid = program->pid();
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    XClearArea(dpy, plot, 0, 0, 0, 0, True);
    const int x0 = static_cast<int>(w) / 2, y0 = static_cast<int>(h) / 2;
    move_pointer(dpy, plot, x0, y0);
    press_button(dpy, 2);
    XSync(dpy, False);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(wait_idle(dpy, pid));
    const Image stopped = picture();
    save_image(stopped, "/tmp/lumigraf-stopped-drawing");

    // Drawn in part: every pixel in the plot's colour is one of the whole
    // plot's, and they are some, but far from all.
    size_t outside = 0;
    for (size_t i = 0; i < stopped.px.size(); ++i)
        outside += stopped.px[i] == line && whole.px[i] != line;
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(painted(stopped), 500u) << "the window shows the axes alone";
    EXPECT_LT(painted(stopped) * 4, painted(whole)) << "the press did not stop the drawing";
    // The zoom has started with the press: the release of a box of no size
    // zooms nothing, and the program goes on.
    release_button(dpy, 2);
    ASSERT_TRUE(wait_idle(dpy, pid));
    click_window(dpy, program_windows(dpy, top).quit);
    EXPECT_EQ(program->wait().status, 0);
}

// An infinite value has no place on a scale: it is drawn as a missing value
// is, with no point and no segment to or from it, and every other point of
// the plot is drawn where it would be with a NaN in its place. So is an
// infinite x of a phase plot.
TEST_F(RunningProgram, AnInfiniteValueIsDrawnAsAMissingOne)
{
    struct Case {
        const char *infinite, *missing;
        std::vector<std::string> args;
    } cases[] = {
        {"0 1\n1 2\n2 1e309\n3 4\n", "0 1\n1 2\n2 nan\n3 4\n", {}},
        {"0 1\n1 2\n2 -inf\n3 4\n", "0 1\n1 2\n2 nan\n3 4\n", {}},
        {"0 1\n1 2\n1e309 1\n3 4\n", "0 1\n1 2\nnan 1\n3 4\n", {"-p", "1 0"}},
    };
    for (const Case &c : cases) {
        Image shown[2];
        for (int k = 0; k < 2; ++k) {
            dir = make_temp_dir();
            start(k == 0 ? c.infinite : c.missing, c.args);
            shown[k] = picture();
            program.reset();
        }
        EXPECT_TRUE(shown[0] == shown[1]) << c.infinite;
        if (!(shown[0] == shown[1])) {
            save_image(shown[0], "/tmp/lumigraf-infinite");
            save_image(shown[1], "/tmp/lumigraf-missing");
        }
    }
}
