// The live view (--watch) of the built program on a private X server: rows
// that come on a pipe in bursts and one by one, a file that another process
// appends to, a bad line and an x that stops increasing in the middle of the
// rows, a file cut short or replaced while it is followed, zooming, the
// read-outs, Save XPM and Quit while rows come, and binary input. Once the
// input has ended, the window shows what the program started on the whole
// input shows, pixel for pixel. Pixels are read once the program is idle.
#include <gtest/gtest.h>

#include "process_idle.h"
#include "program_windows.h"
#include "run_program.h"
#include "xserver.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

const std::string STDIN_TITLE = "TORVALEN'S LumiGraf";
// The plot colour of a single plot.
constexpr uint32_t PLOT_PIXEL = 0xff00ff;
// Where the windows go: the main window at the top left, the values window
// below it.
const std::vector<std::string> PLACES = {"-geometry", "+0+0", "-xrm", "lumigrafvalues.geometry: +0+640"};

// Row i of the rows most tests send: x = i, and a y that swings wider.
std::string row(int i)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d %.6f\n", i, std::sin(i / 7.0) * (10 + i));
    return text;
}

std::string rows(int from, int to)
{
    std::string s;
    for (int i = from; i < to; ++i)
        s += row(i);
    return s;
}

std::string rows_title(const std::string &base, unsigned long n)
{
    return base + " -- " + std::to_string(n) + (n == 1 ? " row" : " rows");
}

class LiveView : public ::testing::Test {
protected:
    LiveView()
    {
        signal(SIGPIPE, SIG_IGN);
        // A connection held for the whole test process: a server left
        // without clients between two tests resets, and refuses the next
        // test's connection while it does.
        static Display *held = shared_xserver().open();
        (void) held;
        dpy = shared_xserver().open();
        XSetErrorHandler(ignore_errors);
        dir = make_temp_dir();
    }
    ~LiveView() override
    {
        close_input();
        program.reset();
        XCloseDisplay(dpy);
    }

    // Starts lumigraf --watch with args (and the places of the windows),
    // reading standard input from a pipe that the test writes when piped,
    // and waits for its window, titled base and then its row count.
    void start(std::vector<std::string> args, const std::string &first_rows, bool piped = true,
               const std::string &base_title = STDIN_TITLE)
    {
        base = base_title;
        RunOptions o;
        o.args = {"--watch"};
        o.args.insert(o.args.end(), PLACES.begin(), PLACES.end());
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.cwd = dir;
        int fds[2] = {-1, -1};
        if (piped) {
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
            o.stdin_fd = fds[0];
        }
        program = std::make_unique<Program>(o);
        if (piped) {
            close(fds[0]);
            input = fds[1];
            send(first_rows);
        }
        ASSERT_TRUE(wait_until([&] {
            top = find_window_named(dpy, [&](const std::string &n) {
                return n.rfind(base, 0) == 0 && n.find("Values Window") == std::string::npos;
            });
            return top && is_viewable(dpy, top);
        })) << program->err();
        plot = program_windows(dpy, top).plot;
        ASSERT_NE(plot, 0u);
        window_size(dpy, plot, &w, &h);
    }

    void send(const std::string &bytes)
    {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(input, bytes.data() + at, bytes.size() - at);
            ASSERT_GT(n, 0) << std::strerror(errno);
            at += static_cast<size_t>(n);
        }
    }
    void close_input()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }

    std::string title() { return wm_name(dpy, top); }
    bool wait_title(const std::string &t)
    {
        return wait_until([&] { return title() == t; }) && wait_idle(dpy, program->pid());
    }
    bool wait_rows(unsigned long n) { return wait_title(rows_title(base, n)); }
    // The input has ended: the title loses its count.
    bool wait_ended() { return wait_title(base); }

    Image picture() { return capture(dpy, plot, static_cast<int>(w), static_cast<int>(h)); }

    RunResult quit()
    {
        click_window(dpy, program_windows(dpy, top).quit);
        return program->wait();
    }

    // What lumigraf without --watch shows, started on the whole input (on
    // standard input, or in the files named in args), once it is idle.
    Image started_on_whole_input(std::vector<std::string> args, const std::optional<std::string> &stdin_data,
                                 const std::string &window_title = STDIN_TITLE)
    {
        RunOptions o;
        o.args = PLACES;
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.stdin_data = stdin_data;
        o.cwd = dir;
        Program whole(o);
        Window t = wait_for_window(dpy, window_title);
        EXPECT_NE(t, 0u) << whole.err();
        Window p = program_windows(dpy, t).plot;
        EXPECT_TRUE(wait_idle(dpy, whole.pid()));
        unsigned pw = 0, ph = 0;
        window_size(dpy, p, &pw, &ph);
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
        Image img = capture(dpy, p, static_cast<int>(pw), static_cast<int>(ph));
        click_window(dpy, program_windows(dpy, t).quit);
        EXPECT_EQ(whole.wait().status, 0);
        return img;
    }

    // Ends the input, waits for the last drawing, quits, and compares the
    // last picture with that of a start on the whole input.
    void expect_end_as_whole_input(std::vector<std::string> args, const std::optional<std::string> &whole_input,
                                   const std::string &expected_err = "")
    {
        close_input();
        ASSERT_TRUE(wait_ended()) << title() << "\n" << program->err();
        const Image last = picture();
        const RunResult r = quit();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, expected_err);
        const Image whole = started_on_whole_input(args, whole_input);
        if (last != whole) {
            save_image(last, dir + "/../lumigraf-watch-last");
            save_image(whole, dir + "/../lumigraf-watch-whole");
        }
        EXPECT_TRUE(last == whole);
    }

    // The rightmost column holding the plot's colour.
    static int rightmost_plot_column(const Image &img)
    {
        for (int x = img.width - 1; x >= 0; --x)
            for (int y = 0; y < img.height; ++y)
                if (img.at(x, y) == PLOT_PIXEL)
                    return x;
        return -1;
    }

    // Middle-button drag from (x0, y0) to (x1, y1), waiting for the rubber
    // band before the release; then for the program to settle.
    void zoom_drag(int x0, int y0, int x1, int y1)
    {
        const Image before = picture();
        move_pointer(dpy, plot, x0, y0);
        press_button(dpy, 2);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        move_pointer(dpy, plot, x0 + 1, y0 + 1);
        ASSERT_TRUE(wait_until([&] { return picture().at(x0 + 1, y0 + 1) != before.at(x0 + 1, y0 + 1); }));
        move_pointer(dpy, plot, x1, y1);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        release_button(dpy, 2);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
    }

    Display *dpy = nullptr;
    std::string dir, base;
    std::unique_ptr<Program> program;
    int input = -1;
    Window top = 0, plot = 0;
    unsigned w = 0, h = 0;
};

// Counts the changes of a window's title, from now on.
class TitleChanges {
public:
    TitleChanges(Display *dpy, Window w) : dpy_(dpy), w_(w)
    {
        XSelectInput(dpy, w, PropertyChangeMask);
        XSync(dpy, False);
        count();
    }
    int count()
    {
        XSync(dpy_, False);
        int n = 0;
        XEvent e;
        while (XCheckWindowEvent(dpy_, w_, PropertyChangeMask, &e))
            n += e.xproperty.atom == XA_WM_NAME;
        return n;
    }

private:
    Display *dpy_;
    Window w_;
};

}  // namespace

TEST_F(LiveView, RowsInBurstsAndOneByOneEndAsAStartOnTheWholeInput)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P"}, rows(0, 100)));
    ASSERT_TRUE(wait_rows(100)) << title();
    // A burst that the pipe holds at once is one update.
    TitleChanges changes(dpy, top);
    send(rows(100, 2000));
    ASSERT_TRUE(wait_rows(2000)) << title();
    EXPECT_EQ(changes.count(), 1);
    // Rows one by one, each shown before the next comes.
    for (int i = 2000; i < 2040; ++i) {
        send(row(i));
        ASSERT_TRUE(wait_rows(static_cast<unsigned long>(i) + 1)) << title();
    }
    // A line is not a row before its line feed.
    send("2040 1.5");
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    EXPECT_EQ(title(), rows_title(base, 2040));
    send("\n");
    ASSERT_TRUE(wait_rows(2041)) << title();
    expect_end_as_whole_input({"-P"}, rows(0, 2040) + "2040 1.5\n");
}

TEST_F(LiveView, BinaryRecordsEndAsAStartOnTheWholeInput)
{
    std::vector<double> values;
    for (int i = 0; i < 600; ++i) {
        values.push_back(i);
        values.push_back(std::cos(i / 11.0) * i);
    }
    std::string bytes(4, '\0');
    const int32_t fields = 2;
    std::memcpy(bytes.data(), &fields, 4);
    bytes.append(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(double));
    const size_t record = 2 * sizeof(double);
    // The field count and a record and a half; then the rest in pieces that
    // cut records.
    ASSERT_NO_FATAL_FAILURE(start({"-P", "-b"}, bytes.substr(0, 4 + record + record / 2)));
    ASSERT_TRUE(wait_rows(1)) << title();
    size_t at = 4 + record + record / 2;
    for (size_t piece : {record, 7 * record + 3, 100 * record})
        if (at < bytes.size()) {
            send(bytes.substr(at, piece));
            at += piece;
            ASSERT_TRUE(wait_rows((at - 4) / record)) << title();
        }
    send(bytes.substr(at));
    ASSERT_TRUE(wait_rows(600)) << title();
    expect_end_as_whole_input({"-P", "-b"}, bytes);
}

TEST_F(LiveView, FileAppendedByAnotherProcess)
{
    const std::string file = dir + "/log.dat";
    write_file(file, rows(0, 10));
    ASSERT_NO_FATAL_FAILURE(start({"-N", file}, "", false, "LumiGraf file = " + file));
    ASSERT_TRUE(wait_rows(10)) << title();
    const Image before = picture();
    // Another process appends fifty rows and the first half of one more.
    const std::string script = "i=10; while [ $i -lt 60 ]; do echo \"$i $((i * i % 17))\" >> '" + file +
                               "'; i=$((i + 1)); done; printf '60 ' >> '" + file + "'";
    ASSERT_EQ(std::system(script.c_str()), 0);
    ASSERT_TRUE(wait_rows(60)) << title();
    EXPECT_NE(picture(), before);
    const std::string finish = "echo 4 >> '" + file + "'";
    ASSERT_EQ(std::system(finish.c_str()), 0);
    ASSERT_TRUE(wait_rows(61)) << title();
    const RunResult r = quit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// A file larger than one turn of the reading thread reads (4 MB) is read in
// parts, every row of it shown.
TEST_F(LiveView, LargeFileIsReadInParts)
{
    const std::string file = dir + "/big.dat";
    write_file(file, rows(0, 400000));
    ASSERT_NO_FATAL_FAILURE(start({"-N", file}, "", false, "LumiGraf file = " + file));
    ASSERT_TRUE(wait_rows(400000)) << title();
    EXPECT_EQ(quit().status, 0);
}

TEST_F(LiveView, BadLineInTheMiddleEndsThatInputAndTheWindowStays)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P"}, rows(0, 50)));
    ASSERT_TRUE(wait_rows(50)) << title();
    send("50 oops\n" + rows(51, 60));
    // The rows before the bad line stay and nothing more is read; the input
    // is over, so the view is drawn as a start on those rows draws it.
    ASSERT_TRUE(wait_ended()) << title() << "\n" << program->err();
    EXPECT_EQ(program->err(), "lumigraf ERROR: Error reading data in line number 51 in file: PIPE STDIN\n"
                              "lumigraf WARNING: no longer reading PIPE STDIN from line number 51 on\n");
    // The writer is not held up: the pipe is still emptied.
    send(std::string(1 << 20, '7'));
    EXPECT_TRUE(program->running());
    expect_end_as_whole_input({"-P"}, rows(0, 50),
                              "lumigraf ERROR: Error reading data in line number 51 in file: PIPE STDIN\n"
                              "lumigraf WARNING: no longer reading PIPE STDIN from line number 51 on\n");
}

TEST_F(LiveView, XThatStopsIncreasingEndsThatInput)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P", "-S", "1"}, "heading\n" + rows(0, 30)));
    ASSERT_TRUE(wait_rows(30)) << title();
    send(row(12) + rows(31, 40));
    ASSERT_TRUE(wait_ended()) << title() << "\n" << program->err();
    const std::string err = "lumigraf ERROR: The data in field " + std::string(7, ' ') +
                            "field-0 , plot number 1, value number 30 did "
                            "not increase for the previous value.\nSo you can't use function plot.\n"
                            "Try a phase plot, option -p to see what ya got.\n"
                            "lumigraf WARNING: no longer reading PIPE STDIN from line number 32 on\n";
    EXPECT_EQ(program->err(), err);
    expect_end_as_whole_input({"-P", "-S", "1"}, "heading\n" + rows(0, 30), err);
}

// A followed file cut short (also when it is written again past its old
// size before the next look), or replaced by another, is no longer followed:
// what was read stays, rows written to it later are not shown, and since it
// was the only input the view ends as a start on the rows read.
struct ChangedFile {
    const char *what;
    const char *change;  // a shell command on the file, named @
    const char *warning;
};

class FollowedFile : public LiveView, public testing::WithParamInterface<ChangedFile> {};

TEST_P(FollowedFile, ChangedFileIsNoLongerFollowed)
{
    const ChangedFile &c = GetParam();
    const std::string file = dir + "/log.dat";
    write_file(file, rows(0, 20));
    const std::string file_title = "LumiGraf file = " + file;
    ASSERT_NO_FATAL_FAILURE(start({"-N", file}, "", false, file_title));
    ASSERT_TRUE(wait_rows(20)) << title();
    write_file(dir + "/more.dat", rows(20, 30));
    write_file(file + ".refill", rows(100, 220));
    ASSERT_EQ(std::system(("cat '" + dir + "/more.dat' >> '" + file + "'").c_str()), 0);
    ASSERT_TRUE(wait_rows(30)) << title();
    std::string change = c.change;
    for (size_t at; (at = change.find('@')) != std::string::npos;)
        change.replace(at, 1, "'" + file + "'");
    ASSERT_EQ(std::system(change.c_str()), 0);
    ASSERT_TRUE(wait_title(file_title)) << title();
    const std::string warning = "lumigraf WARNING: file " + file + " " + c.warning + "; it is no longer followed\n";
    EXPECT_EQ(program->err(), warning);
    const Image last = picture();
    ASSERT_EQ(std::system(("cat '" + dir + "/more.dat' >> '" + file + "'").c_str()), 0);
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    EXPECT_EQ(title(), file_title);
    EXPECT_EQ(picture(), last);
    const RunResult r = quit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warning);
    write_file(file, rows(0, 30));
    EXPECT_TRUE(last == started_on_whole_input({"-N", file}, std::nullopt, file_title));
}

INSTANTIATE_TEST_SUITE_P(Changes, FollowedFile,
                         testing::Values(ChangedFile{"CutShort", "truncate -s 100 @", "got shorter"},
                                         ChangedFile{"Emptied", ": > @", "got shorter"},
                                         // Cut and written again past its old size at once, within one
                                         // look: the bytes read before are no longer there.
                                         ChangedFile{"CutAndRefilledPastItsSize",
                                                     "printf '%s\\n' \"$(cat @.refill)\" > @", "got shorter"},
                                         ChangedFile{"Replaced", "cp @ @.new && mv @.new @", "was replaced"}),
                         [](const testing::TestParamInfo<ChangedFile> &i) { return std::string(i.param.what); });

// A zoomed view stays where it was put: rows that fall inside it show there,
// rows beyond it change nothing, and the way back to level 0 shows every
// row read so far.
TEST_F(LiveView, ZoomedViewStaysWhileRowsCome)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P"}, rows(0, 20)));
    ASSERT_TRUE(wait_rows(20)) << title();
    // Rows past the first x range widen it by half: the right part of the
    // view lies beyond the last row.
    send(rows(20, 40));
    ASSERT_TRUE(wait_rows(40)) << title();
    const Image unzoomed = picture();
    const int last = rightmost_plot_column(unzoomed);
    ASSERT_LT(last, static_cast<int>(w) * 3 / 4);
    // Zoom into the part from a little left of the last row to the right
    // edge, over the whole height.
    ASSERT_NO_FATAL_FAILURE(zoom_drag(last - 60, 1, static_cast<int>(w) - 2, static_cast<int>(h) - 2));
    const Image zoomed = picture();
    EXPECT_NE(zoomed, unzoomed);
    const int zoomed_last = rightmost_plot_column(zoomed);
    // Rows inside the view show there, right of the last one before.
    send(rows(40, 44));
    ASSERT_TRUE(wait_rows(44)) << title();
    const Image grown = picture();
    EXPECT_NE(grown, zoomed);
    for (int y = 0; y < grown.height; ++y)
        for (int x = 0; x < zoomed_last - 2; ++x)
            ASSERT_EQ(grown.at(x, y), zoomed.at(x, y)) << x << "," << y;
    // What the new segments drew is what a whole drawing of the zoomed view draws.
    click_window(dpy, program_windows(dpy, top).redraw);
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    EXPECT_EQ(picture(), grown);
    // A row far beyond the view: its segment crosses the view; rows after
    // it lie beyond and change nothing, though the scales of level 0 grow.
    send("1000 0\n");
    ASSERT_TRUE(wait_rows(45)) << title();
    const Image crossed = picture();
    send("1001 5\n1002 -5\n5000 1\n");
    ASSERT_TRUE(wait_rows(48)) << title();
    EXPECT_EQ(picture(), crossed);
    // Back to level 0 across the corner: every row shows, the one at x =
    // 5000 at the right end of the data.
    ASSERT_NO_FATAL_FAILURE(zoom_drag(100, 100, -30, static_cast<int>(h) + 30));
    const Image back = picture();
    EXPECT_NE(back, unzoomed);
    const int x5000 = rightmost_plot_column(back);
    EXPECT_GT(x5000, 5);
    EXPECT_LT(x5000, static_cast<int>(w) - 1);
    expect_end_as_whole_input({"-P"}, rows(0, 44) + "1000 0\n1001 5\n1002 -5\n5000 1\n");
}

// In Non-Interpolated mode a click at the right edge shows the last row's
// point: the row that came last.
TEST_F(LiveView, ReadOutsIncludeTheNewRows)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P"}, rows(0, 10)));
    ASSERT_TRUE(wait_rows(10)) << title();
    send(rows(10, 30));
    ASSERT_TRUE(wait_rows(30)) << title();
    click_window(dpy, program_windows(dpy, top).mode);
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    const Image before = picture();
    // The last marker's ring ends one column right of its point.
    const int last_point = rightmost_plot_column(before) - 1;
    move_pointer(dpy, plot, static_cast<int>(w) - 2, static_cast<int>(h) / 2);
    click_button(dpy, 1);
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    const Image shown = picture();
    std::set<int> columns;
    for (int x = 0; x < shown.width; ++x) {
        bool all = true;
        for (int y = 0; y < shown.height && all; ++y)
            all = shown.at(x, y) != before.at(x, y);
        if (all)
            columns.insert(x);
    }
    EXPECT_EQ(columns, std::set<int>{last_point});
    // New rows are drawn under the read-out's line, which stays and is
    // erased by the next read-out as it was drawn.
    send(rows(30, 33));
    ASSERT_TRUE(wait_rows(33)) << title();
    move_pointer(dpy, plot, 3, static_cast<int>(h) / 2);
    click_button(dpy, 1);
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    const Image first_point = picture();
    EXPECT_EQ(first_point.at(last_point, 0), before.at(last_point, 0));
    EXPECT_EQ(quit().status, 0);
}

// Save XPM draws the plot afresh: what it saves is what the window shows,
// where the rows after the first burst were drawn as new segments.
TEST_F(LiveView, SaveXpmWhileRowsComeSavesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P", "-v"}, rows(0, 10)));
    ASSERT_TRUE(wait_rows(10)) << title();
    send(rows(10, 300));
    ASSERT_TRUE(wait_rows(300)) << title();
    for (int i = 300; i < 400; i += 10) {
        send(rows(i, i + 10));
        ASSERT_TRUE(wait_rows(static_cast<unsigned long>(i) + 10)) << title();
    }
    const Image shown = picture();
    click_window(dpy, program_windows(dpy, top).save);
    ASSERT_TRUE(wait_until([&] { return program->out().find("lg0.xpm") != std::string::npos; })) << program->err();
    EXPECT_TRUE(read_xpm(dpy, (dir + "/lg0.xpm")) == shown);
    EXPECT_EQ(quit().status, 0);
}

// Without a backing pixmap the new segments go straight to the window, and
// show what a whole drawing shows.
TEST_F(LiveView, NewSegmentsWithoutPixmapAsAWholeDrawing)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P", "-X"}, rows(0, 10)));
    ASSERT_TRUE(wait_rows(10)) << title();
    send(rows(10, 300));
    ASSERT_TRUE(wait_rows(300)) << title();
    for (int i = 300; i < 400; i += 25) {
        send(rows(i, i + 25));
        ASSERT_TRUE(wait_rows(static_cast<unsigned long>(i) + 25)) << title();
    }
    const Image shown = picture();
    click_window(dpy, program_windows(dpy, top).redraw);
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    EXPECT_EQ(picture(), shown);
    expect_end_as_whole_input({"-P", "-X"}, rows(0, 400));
}

// One value a row: the counting field grows with the rows, and the plot of
// the values against it ends as a start on the whole input.
TEST_F(LiveView, OneFieldGrowsWithItsCountingField)
{
    std::string values;
    for (int i = 0; i < 300; ++i)
        values += std::to_string(std::sin(i / 9.0) * i) + "\n";
    ASSERT_NO_FATAL_FAILURE(start({"-P"}, values.substr(0, values.find('\n') + 1)));
    ASSERT_TRUE(wait_rows(1)) << title();
    send(values.substr(values.find('\n') + 1));
    ASSERT_TRUE(wait_rows(300)) << title();
    expect_end_as_whole_input({"-P"}, values);
}

// Inputs that the default plots join (field 0 of the first against the
// others) show the rows that both have, the rows that one has ahead waiting
// for the other; the file is still followed once the pipe has ended.
TEST_F(LiveView, JoinedInputsGrowTogether)
{
    const std::string file = dir + "/a.dat";
    write_file(file, rows(0, 40));
    std::string more;
    for (int i = 0; i < 60; ++i)
        more += std::to_string(i % 7) + "\n";
    const std::string file_title = "LumiGraf file = " + file;
    ASSERT_NO_FATAL_FAILURE(start({"-P", file}, more.substr(0, 20), true, file_title));
    ASSERT_TRUE(wait_title(file_title + " -- 10 + 10 rows")) << title();
    send(more.substr(20, 40));
    ASSERT_TRUE(wait_title(file_title + " -- 30 + 30 rows")) << title();
    send(more.substr(60));
    ASSERT_TRUE(wait_title(file_title + " -- 40 + 40 rows")) << title();
    close_input();
    ASSERT_EQ(std::system(("printf '" + rows(40, 42) + "' >> '" + file + "'").c_str()), 0);
    EXPECT_TRUE(wait_title(file_title + " -- 42 + 42 rows")) << title();
    const RunResult r = quit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// Quit ends the program at once while rows keep coming, with its reading
// thread stopped.
TEST_F(LiveView, QuitWhileRowsCome)
{
    ASSERT_NO_FATAL_FAILURE(start({"-P"}, rows(0, 10)));
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 10; writing; ++i)
            if (write(input, row(i).data(), row(i).size()) < 0)
                break;
    });
    ASSERT_TRUE(wait_until([&] { return title() != rows_title(base, 10); }));
    const RunResult r = quit();
    writing = false;
    writer.join();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

namespace {

// Row i of a fast-growing file: x = i and a small y.
std::string fast_row(unsigned long i)
{
    return std::to_string(i) + " " + std::to_string(i * 7 % 101) + "\n";
}

// Rows appended to two followed files by a thread of its own while the test
// goes on: every 10 ms the fast file gets `fast` rows (fast_row, x going on
// from the rows it has) and the slow file `slow` values, as set.
class FileGrowth {
public:
    FileGrowth(const std::string &fast_file, const std::string &slow_file, unsigned long fast_rows) : next_(fast_rows)
    {
        fast_fd_ = open(fast_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        slow_fd_ = open(slow_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        thread_ = std::thread([this] { run(); });
    }
    ~FileGrowth()
    {
        stop();
        close(fast_fd_);
        close(slow_fd_);
    }
    void set(int fast, int slow)
    {
        fast_ = fast;
        slow_ = slow;
    }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }
    // The bytes written to the fast file so far.
    long long fast_bytes() const { return fast_bytes_; }

private:
    void run()
    {
        while (running_) {
            std::string text;
            for (int k = fast_; k > 0; --k)
                text += fast_row(next_++);
            fast_bytes_ += write(fast_fd_, text.data(), text.size());
            text.clear();
            for (int k = slow_; k > 0; --k)
                text += std::to_string(next_ % 13) + "\n";
            [[maybe_unused]] ssize_t n = write(slow_fd_, text.data(), text.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int fast_fd_ = -1, slow_fd_ = -1;
    unsigned long next_;
    std::atomic<int> fast_{0}, slow_{0};
    std::atomic<long long> fast_bytes_{0};
    std::atomic<bool> running_{true};
    std::thread thread_;
};

}  // namespace

// Two followed files that the default plots join, one growing at 100,000
// rows a second and the other at 1,000, or not at all: the group shows the
// rows both have, while the fast file's fields grow and move. Redraw, zooms,
// the three read-outs and Save XPM walk the rows shown, and Quit ends the
// program while rows come.
TEST_F(LiveView, JoinedFilesGrowingUnevenlyWhileTheToolsRun)
{
    const std::string fast = dir + "/fast.dat", slow = dir + "/slow.dat";
    std::string first;
    for (unsigned long i = 0; i < 10; ++i)
        first += fast_row(i);
    write_file(fast, first);
    write_file(slow, "3\n4\n");
    const std::string file_title = "LumiGraf file = " + fast + " " + slow;
    ASSERT_NO_FATAL_FAILURE(start({"-N", fast, slow}, "", false, file_title));
    ASSERT_TRUE(wait_title(file_title + " -- 2 + 2 rows")) << title();
    FileGrowth growth(fast, slow, 10);
    const ProgramWindows windows = program_windows(dpy, top);
    const int W = static_cast<int>(w), H = static_cast<int>(h);
    int saves = 0;
    // Every tool once; the save's file tells that the program has handled
    // the events before it.
    auto every_tool = [&] {
        click_window(dpy, windows.redraw);
        drag(dpy, plot, 2, W / 4, H / 4, W / 2, H / 2);
        drag(dpy, plot, 1, W / 3, H / 2, 2 * W / 3, H / 3);
        drag(dpy, plot, 3, W / 2, H / 2, W / 3, H / 3);
        click_window(dpy, windows.mode);
        drag(dpy, plot, 1, W / 5, H / 2, 4 * W / 5, H / 2);
        click_window(dpy, windows.mode);
        drag(dpy, plot, 2, W / 2, H / 2, -20, H + 20);
        click_window(dpy, windows.redraw);
        click_window(dpy, windows.save);
        const std::string saved = dir + "/lg" + std::to_string(saves++) + ".xpm";
        ASSERT_TRUE(wait_until([&] { return !read_file(saved).empty(); }))
            << (program->running() ? "running" : "ended") << "\n"
            << program->err();
    };
    // The slow file quiet: two rows shown, the fast file's rows held.
    growth.set(1000, 0);
    // Past 200,000 rows, and so past several moves of the blocks.
    ASSERT_TRUE(wait_until([&] { return bytes_read(program->pid()) > 2000000; })) << program->err();
    ASSERT_NO_FATAL_FAILURE(every_tool());
    EXPECT_EQ(title(), file_title + " -- 2 + 2 rows");
    // Both growing, unevenly: every tool again after each 200 rows shown.
    growth.set(1000, 10);
    auto shown = [&] {
        const std::string t = title();
        const size_t at = t.rfind(" -- ");
        return at == std::string::npos ? 0ul : std::stoul(t.substr(at + 4));
    };
    for (unsigned long turn = 1; turn <= 3; ++turn) {
        ASSERT_TRUE(wait_until([&] { return shown() >= 200 * turn; })) << title() << "\n" << program->err();
        ASSERT_NO_FATAL_FAILURE(every_tool());
    }
    const RunResult r = quit();
    growth.stop();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

namespace {

// Writes text into a named pipe from a thread of its own, and closes it when
// told. The pipe is opened for reading and writing, so that the open waits
// for no reader and what is written stays in the pipe until the program
// opens it, and written without blocking, so that the writer stops when
// told even if no one reads.
class FifoWriter {
public:
    FifoWriter(const std::string &path, std::string text) : text_(std::move(text))
    {
        fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this] { run(); });
    }
    ~FifoWriter()
    {
        stop_ = true;
        end();
        thread_.join();
    }
    // Every byte is in the pipe.
    bool written() const { return written_; }
    size_t size() const { return text_.size(); }
    // Closes the pipe once every byte is in it, or at once when the writer
    // goes away.
    void end()
    {
        std::lock_guard lock(mutex_);
        end_ = true;
        told_.notify_all();
    }

private:
    void run()
    {
        for (size_t at = 0; at < text_.size() && !stop_;) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = write(fd_, text_.data() + at, std::min<size_t>(text_.size() - at, 1 << 16));
            if (n > 0)
                at += static_cast<size_t>(n);
            written_ = at == text_.size();
        }
        std::unique_lock lock(mutex_);
        told_.wait(lock, [&] { return end_; });
        close(fd_);
    }
    std::string text_;
    int fd_ = -1;
    std::atomic<bool> written_{false}, stop_{false};
    std::mutex mutex_;
    std::condition_variable told_;
    bool end_ = false;
    std::thread thread_;
};

// The fast input of the tests of the rows held ahead: a followed file or a
// named pipe.
enum class FastInput { FILE, FIFO };

// rows rows of two fields, x = i and y = 1.
std::string two_field_rows(unsigned long n)
{
    std::string s;
    s.reserve(n * 10);
    char text[32];
    for (unsigned long i = 0; i < n; ++i) {
        const int k = std::snprintf(text, sizeof text, "%lu 1\n", i);
        s.append(text, static_cast<size_t>(k));
    }
    return s;
}

class RowsHeld : public LiveView, public testing::WithParamInterface<FastInput> {
protected:
    // Puts text in the fast input, at fast: written to the file, or into the
    // named pipe by a writer of its own.
    void make_fast_input(const std::string &text)
    {
        fast = dir + "/fast";
        fast_bytes = text.size();
        if (GetParam() == FastInput::FILE) {
            write_file(fast, text);
            return;
        }
        ASSERT_EQ(mkfifo(fast.c_str(), 0600), 0);
        writer = std::make_unique<FifoWriter>(fast, text);
    }

    std::string fast;
    size_t fast_bytes = 0;
    std::unique_ptr<FifoWriter> writer;
};

}  // namespace

// An input far ahead of the input joined to it is read no further until that
// one catches up: a followed file waits in the file, a pipe in the pipe.
TEST_P(RowsHeld, AnInputIsReadOnlySoFarAheadOfTheInputJoinedToIt)
{
    ASSERT_NO_FATAL_FAILURE(make_fast_input(two_field_rows(4000000)));
    const std::string slow = dir + "/slow.dat";
    write_file(slow, "3\n4\n");
    const std::string file_title = "LumiGraf file = " + fast + " " + slow;
    ASSERT_NO_FATAL_FAILURE(start({"-N", fast, slow}, "", false, file_title));
    ASSERT_TRUE(wait_title(file_title + " -- 2 + 2 rows")) << title();
    EXPECT_LT(bytes_read(program->pid()), static_cast<long long>(fast_bytes) * 3 / 4);
    if (writer) {
        EXPECT_FALSE(writer->written());
    }
    // The slow input catches up, past the rows the fast one held: it is read on.
    std::string values;
    for (int i = 0; i < 3000000; ++i)
        values += "7\n";
    {
        FILE *f = std::fopen(slow.c_str(), "a");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(values.data(), 1, values.size(), f), values.size());
        ASSERT_EQ(std::fclose(f), 0);
    }
    EXPECT_TRUE(wait_title(file_title + " -- 3000002 + 3000002 rows")) << title();
    const RunResult r = quit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// Once the input joined to it has ended, the rows of an input beyond its
// end are never shown and not held: a followed file is read no further and
// a pipe is emptied to its end, and the view ends.
TEST_P(RowsHeld, RowsPastTheEndOfTheInputJoinedToItAreNotHeld)
{
    ASSERT_NO_FATAL_FAILURE(make_fast_input(two_field_rows(4000000)));
    std::string values;
    for (int i = 0; i < 100; ++i)
        values += std::to_string(i % 9) + "\n";
    const std::string file_title = "LumiGraf file = " + fast;
    ASSERT_NO_FATAL_FAILURE(start({"-P", fast}, values, true, file_title));
    close_input();
    ASSERT_TRUE(wait_ended()) << title();
    if (writer) {
        EXPECT_TRUE(wait_until([&] { return bytes_read(program->pid()) >= static_cast<long long>(fast_bytes); }));
    } else {
        EXPECT_LT(bytes_read(program->pid()), static_cast<long long>(fast_bytes) / 2);
    }
    const RunResult r = quit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(FastInputs, RowsHeld, testing::Values(FastInput::FILE, FastInput::FIFO),
                         [](const testing::TestParamInfo<FastInput> &i) {
                             return i.param == FastInput::FILE ? "FollowedFile" : "NamedPipe";
                         });

// A named pipe is closed at its end, as standard input is: a writer that
// comes later finds no reader and is refused, instead of filling the pipe
// and waiting for good.
TEST_F(LiveView, NamedPipeIsClosedAtItsEnd)
{
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string file_title = "LumiGraf file = " + fifo;
    {
        FifoWriter writer(fifo, rows(0, 50));
        ASSERT_NO_FATAL_FAILURE(start({"-N", fifo}, "", false, file_title));
        ASSERT_TRUE(wait_rows(50)) << title();
        writer.end();
    }
    ASSERT_TRUE(wait_ended()) << title();
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    if (fd >= 0)
        close(fd);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, ENXIO);
    const RunResult r = quit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// Three phase plots in different colours on one scale that cross one
// another and their own earlier rows all the time: at every update, while
// rows come, the window shows what its Redraw shows, a whole drawing of the
// rows shown, where each pixel shows the last plot that covers it; with and
// without the backing pixmap.
std::string crossing_rows(int from, int to)
{
    std::string s;
    char text[128];
    for (int i = from; i < to; ++i) {
        std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f\n", std::cos(i / 7.0) * 40, std::sin(i / 5.0) * 40,
                      std::sin(i / 4.0) * 40, std::sin(i / 3.0 + 1) * 40);
        s += text;
    }
    return s;
}

class OverlappingPlots : public LiveView, public testing::WithParamInterface<bool> {};

TEST_P(OverlappingPlots, WindowEqualsItsRedrawWhileRowsCome)
{
    // The ranges are reached in the first rows, so that the later updates
    // draw new segments rather than rescale.
    std::vector<std::string> args = {"-P", "-s", "-p", "1 0 2 0 3 0"};
    if (GetParam())
        args.push_back("-X");
    ASSERT_NO_FATAL_FAILURE(start(args, crossing_rows(0, 60)));
    ASSERT_TRUE(wait_rows(60)) << title();
    for (int i = 60; i < 180; i += 15) {
        send(crossing_rows(i, i + 15));
        ASSERT_TRUE(wait_rows(static_cast<unsigned long>(i) + 15)) << title();
        const Image shown = picture();
        click_window(dpy, program_windows(dpy, top).redraw);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        const Image redrawn = picture();
        if (shown != redrawn) {
            save_image(shown, dir + "/../lumigraf-overlap-shown");
            save_image(redrawn, dir + "/../lumigraf-overlap-redrawn");
        }
        ASSERT_TRUE(shown == redrawn) << "after row " << i + 15;
    }
    // Save XPM, which draws the plot afresh, saves what the window shows.
    send(crossing_rows(180, 195));
    ASSERT_TRUE(wait_rows(195)) << title();
    const Image shown = picture();
    click_window(dpy, program_windows(dpy, top).save);
    const std::string saved = dir + "/lg0.xpm";
    ASSERT_TRUE(wait_until([&] { return access(saved.c_str(), F_OK) == 0; }) && wait_idle(dpy, program->pid()));
    EXPECT_TRUE(read_xpm(dpy, saved) == shown);
    expect_end_as_whole_input(args, crossing_rows(0, 195));
}

INSTANTIATE_TEST_SUITE_P(Pixmap, OverlappingPlots, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "NoPixmap" : "Pixmap"; });

// With --grid the frame is painted again over the new segments, and its
// key where the last whole drawing at that zoom level put it; rows that
// would move the key make a whole drawing. Zoomed, the new lines run into
// the margins, which the frame clears again: the window shows what its
// Redraw shows all along.
TEST_F(LiveView, FramedWindowEqualsItsRedrawWhileRowsCome)
{
    const std::vector<std::string> args = {"-P", "--grid", "-p", "1 0 2 0 3 0"};
    ASSERT_NO_FATAL_FAILURE(start(args, crossing_rows(0, 60)));
    ASSERT_TRUE(wait_rows(60)) << title();
    ASSERT_TRUE(wait_idle(dpy, program->pid()));
    ASSERT_NO_FATAL_FAILURE(zoom_drag(250, 200, 350, 280));
    for (int i = 60; i < 180; i += 15) {
        send(crossing_rows(i, i + 15));
        ASSERT_TRUE(wait_rows(static_cast<unsigned long>(i) + 15)) << title();
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        const Image shown = picture();
        click_window(dpy, program_windows(dpy, top).redraw);
        ASSERT_TRUE(wait_idle(dpy, program->pid()));
        const Image redrawn = picture();
        if (shown != redrawn) {
            save_image(shown, dir + "/../lumigraf-framed-shown");
            save_image(redrawn, dir + "/../lumigraf-framed-redrawn");
        }
        ASSERT_TRUE(shown == redrawn) << "after row " << i + 15;
    }
}

// --watch --tolerant reads what --tolerant reads, without -P: a comment and
// a CSV heading before the rows, a blank line that breaks the lines, a
// missing value, CRLF line ends; the window ends as --tolerant started on the
// whole input, and -v reports what was read once the input ends.
TEST_F(LiveView, TolerantCsvWithAHeadingAsTolerantOnTheWholeInput)
{
    std::string text = "# integration of a system\r\nt,x,y\r\n";
    char line[96];
    for (int i = 0; i < 200; ++i) {
        if (i == 120)
            text += "\r\n";
        if (i == 150)
            text += "# a note\r\n";
        std::snprintf(line, sizeof line, "%d,%.4f,%s\r\n", i, std::sin(i / 6.0) * i,
                      i == 90 ? "" : std::to_string(std::cos(i / 9.0) * 50).c_str());
        text += line;
    }
    const size_t first_burst = text.find("\r\n60,");
    ASSERT_NO_FATAL_FAILURE(start({"--tolerant", "-v"}, text.substr(0, first_burst + 2)));
    ASSERT_TRUE(wait_rows(60)) << title() << "\n" << program->err();
    send(text.substr(first_burst + 2));
    // The blank line's row is held back until a row follows it.
    ASSERT_TRUE(wait_rows(201)) << title() << "\n" << program->err();
    const std::string report = "lumigraf Info: read in labels <t x y> from file: PIPE STDIN\n"
                               "lumigraf Info: read in (201 lines) x (3 values/line) = (603 values) from file: "
                               "PIPE STDIN\n"
                               "lumigraf Info: passed over 2 comment line(s), 1 heading line(s) and 1 blank "
                               "line(s), broke the line at 1 of them (a row of nan each) and read 1 missing "
                               "value(s) as nan in file: PIPE STDIN\n";
    expect_end_as_whole_input({"--tolerant"}, text, report);
}

// A system monitor's rows through a pipe, drawn against the row number: the
// field of row numbers grows with the rows (the heading again gives none,
// the blank line's row has its number once a row follows), and the window
// ends as a start on the whole input.
TEST_F(LiveView, RowNumberGrowsWithItsInput)
{
    const std::string heading = " r  b  free  us  sy\n";
    std::string text = "procs ---memory--- --cpu--\n" + heading;
    size_t first_burst = 0;  // the first 50 rows
    char line[96];
    for (int i = 0; i < 150; ++i) {
        if (i == 50)
            first_burst = text.size();
        if (i == 60)
            text += heading;
        if (i == 100)
            text += "\n";
        std::snprintf(line, sizeof line, "%2d  0 %6d  %2d  %2d\n", i % 7, 390000 - i * 13, 20 + (i * 37) % 60,
                      5 + (i * 11) % 20);
        text += line;
    }
    const std::vector<std::string> args = {"--tolerant", "-s", "-f", "n 3 n 4"};
    ASSERT_NO_FATAL_FAILURE(start(args, text.substr(0, first_burst)));
    ASSERT_TRUE(wait_rows(50)) << title() << "\n" << program->err();
    send(text.substr(first_burst));
    ASSERT_TRUE(wait_rows(151)) << title() << "\n" << program->err();
    expect_end_as_whole_input(args, text);
}
