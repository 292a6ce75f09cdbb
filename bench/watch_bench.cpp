// The live view (--watch) measured from outside, as a person at the screen
// would see it: lumigraf runs as its own process on the X server of
// DISPLAY, reading standard input from a pipe that this program writes.
//
//   watch_bench latency RATE SECONDS
//     Rows at RATE a second for SECONDS; about 50 a second of them are
//     probes. Every row is a point of a phase plot without lines: the probes
//     land on cells of a grid that no other row touches (the others all on
//     the grid's first corner), so that a probe's pixels show when, and only
//     when, the row is on the window. The grid's corners come first, so the
//     scales never change afterwards. The time from writing a probe to the
//     X server's report that its pixels are drawn (the Damage extension,
//     then a look at the pixels) is its latency: median, 99th percentile and
//     largest, in milliseconds.
//
//   watch_bench follow PROGRAM SHOWN RATE SECONDS XSERVER_PID
//     The same probe for a program that follows a growing file: lumigraf
//     (--watch FILE) or kst2 (points only). The file holds two corners
//     beyond a grid of 40 x 30 cells, which fix the scales, and SHOWN rows
//     on the first corner; PROGRAM is started on it and left to load it
//     until it uses no CPU for a second. Two calibration rows (the grid's
//     first and last cell) are appended, and where their pixels appear
//     places the grid on the window. Then rows are appended at RATE a second
//     for SECONDS, about 50 a second of them probes on the grid's cells, the
//     others on the first corner: the latencies as above, and the CPU time
//     of the program and of the X server over those seconds as a share of
//     one core.
//
//   watch_bench cpu SHOWN RATE SECONDS XSERVER_PID
//     A function plot (x the row number, y noisy) of SHOWN rows sent first
//     as binary records, then rows at RATE a second for SECONDS: the CPU
//     time of lumigraf and of the X server over those seconds, as a share
//     of one core, and the number of unzoomed redraws among the updates
//     (a damage of most of the window).
//
// Run through bench/watch.sh, which starts a private Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "watch_bench: %s\n", what);
    std::exit(1);
}

// lumigraf started with standard input from a pipe; the write end is kept.
struct Lumigraf {
    pid_t pid = -1;
    int input = -1;

    explicit Lumigraf(const std::vector<std::string> &args)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            fail("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(fds[0], 0);
            std::vector<char *> argv;
            std::string program = LUMIGRAF_BIN;
            argv.push_back(program.data());
            std::vector<std::string> copy = args;
            for (std::string &a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(LUMIGRAF_BIN, argv.data());
            _exit(127);
        }
        close(fds[0]);
        input = fds[1];
        fcntl(input, F_SETPIPE_SZ, 1 << 20);
    }
    ~Lumigraf()
    {
        close(input);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    void send(const std::string &bytes) const { send(bytes.data(), bytes.size()); }
    void send(const char *p, size_t n) const
    {
        while (n > 0) {
            const ssize_t w = write(input, p, n);
            if (w <= 0)
                fail("write to lumigraf");
            p += w;
            n -= static_cast<size_t>(w);
        }
    }
};

std::string window_name(Display *d, Window w)
{
    char *name = nullptr;
    std::string s;
    if (XFetchName(d, w, &name) && name) {
        s = name;
        XFree(name);
    }
    return s;
}

int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

// The plot window of the program's main window, titled from `title` on: the
// child of the Form under the shell that is not the menu row, the lower one.
Window find_plot_window(Display *d, const std::string &title, Window *top)
{
    XSetErrorHandler(ignore_errors);
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n);
        for (unsigned i = 0; i < n; ++i) {
            const std::string name = window_name(d, kids[i]);
            if (name.rfind(title, 0) != 0 || name.find("Values") != std::string::npos)
                continue;
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable)
                continue;
            Window r2, p2, *form = nullptr, *parts = nullptr;
            unsigned nf = 0, np = 0;
            XQueryTree(d, kids[i], &r2, &p2, &form, &nf);
            if (nf == 1 && XQueryTree(d, form[0], &r2, &p2, &parts, &np) && np == 2) {
                XWindowAttributes a0, a1;
                XGetWindowAttributes(d, parts[0], &a0);
                XGetWindowAttributes(d, parts[1], &a1);
                const Window plot = a0.y > a1.y ? parts[0] : parts[1];
                *top = kids[i];
                XFree(parts);
                XFree(form);
                XFree(kids);
                return plot;
            }
            if (form)
                XFree(form);
        }
        if (kids)
            XFree(kids);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fail("no lumigraf window");
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Grid of the probes: C columns and R rows of cells, some 6 pixels apart
// on the 600 x 500 plot area, where the scales give the grid two thirds of
// each way.
constexpr int C = 60, R = 50;
// The colour of a single plot.
constexpr unsigned long PLOT_PIXEL = 0xff00ff;

std::string point(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The display of DISPLAY, with the Damage extension; its first event number.
Display *open_display(int *damage_event)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        fail("no display");
    int damage_error;
    if (!XDamageQueryExtension(d, damage_event, &damage_error))
        fail("no Damage extension");
    return d;
}

bool is_lumigraf_data(unsigned long pixel)
{
    return (pixel & 0xffffff) == PLOT_PIXEL;
}

// Kst draws its first curve blue and smooths its edges: blue, and the
// lighter blues of the smoothing, but not white or grey.
bool is_kst_data(unsigned long pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xff), g = static_cast<int>((pixel >> 8) & 0xff),
              b = static_cast<int>(pixel & 0xff);
    return b >= 0xf0 && b - std::max(r, g) >= 0x40;
}

// Whether a pixel of the data's colour is within `r` pixels of (x, y).
bool near_data(Display *d, Window w, int x, int y, bool (*is_data)(unsigned long), int r = 1)
{
    const int n = 2 * r + 1;
    XImage *img = XGetImage(d, w, x - r, y - r, static_cast<unsigned>(n), static_cast<unsigned>(n), AllPlanes, ZPixmap);
    bool on = false;
    for (int i = 0; img && i < n * n; ++i)
        on = on || is_data(XGetPixel(img, i % n, i / n));
    if (img)
        XDestroyImage(img);
    return on;
}

// The latencies of the probes, in milliseconds, and those never seen.
struct Probed {
    std::vector<double> latencies;
    size_t missed = 0;

    std::string text() const
    {
        char line[200];
        std::snprintf(line, sizeof line, "%zu probes, median %.1f ms, p99 %.1f ms, max %.1f ms, %zu not seen",
                      latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99),
                      percentile(latencies, 1.0), missed);
        return line;
    }
};

// Rows at `rate` a second for `seconds`, sent through `send`; about 50 a
// second of them are probes, the row probe_row(cell) for the cells 1, 2, ...
// below `cells`, the others `filler`. Each damage report of the window: the
// probes not seen yet are looked at in turn, shown(cell), and the time from
// a probe's writing to the report that showed it is its latency.
Probed probe(Display *d, Window window, int damage_event, double rate, double seconds, int cells,
             const std::string &filler, const std::function<std::string(int)> &probe_row,
             const std::function<bool(int)> &shown, const std::function<void(const std::string &)> &send)
{
    Damage damage = XDamageCreate(d, window, XDamageReportNonEmpty);
    XSync(d, False);

    struct Probe {
        int cell;
        Clock::time_point written;
    };
    std::mutex lock;
    std::vector<Probe> probes;  // written, not yet seen
    Probed out;
    std::atomic<bool> writing{true};
    const int total = static_cast<int>(rate * seconds);
    const double probe_every = std::max(1.0, rate / 50.0);
    std::thread writer([&] {
        const auto start = Clock::now();
        int cell = 1;
        double next_probe = probe_every;
        std::string chunk;
        for (int i = 0; i < total && cell < cells; ++i) {
            const auto due = start + std::chrono::duration<double>(i / rate);
            if (Clock::now() < due) {
                if (!chunk.empty()) {
                    send(chunk);
                    chunk.clear();
                }
                std::this_thread::sleep_until(due);
            }
            if (i >= next_probe) {
                next_probe += probe_every;
                send(chunk);
                chunk = probe_row(cell);
                {
                    std::lock_guard g(lock);
                    probes.push_back({cell, Clock::now()});
                }
                send(chunk);
                chunk.clear();
                ++cell;
                continue;
            }
            chunk += filler;
            if (chunk.size() > 4096) {
                send(chunk);
                chunk.clear();
            }
        }
        send(chunk);
        writing = false;
    });
    const auto end = Clock::now() + std::chrono::duration<double>(seconds + 5);
    while (Clock::now() < end) {
        {
            std::lock_guard g(lock);
            if (!writing && probes.empty())
                break;
        }
        while (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 10};
            poll(&p, 1, 10);
            if (Clock::now() > end)
                break;
        }
        if (!XPending(d))
            continue;
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != damage_event + XDamageNotify)
            continue;
        XDamageSubtract(d, damage, None, None);
        std::vector<Probe> waiting;
        {
            std::lock_guard g(lock);
            waiting = probes;
        }
        const auto now = Clock::now();
        size_t seen = 0;
        for (; seen < waiting.size() && shown(waiting[seen].cell); ++seen)
            out.latencies.push_back(std::chrono::duration<double, std::milli>(now - waiting[seen].written).count());
        std::lock_guard g(lock);
        probes.erase(probes.begin(), probes.begin() + static_cast<long>(seen));
    }
    writer.join();
    out.missed = probes.size();
    XDamageDestroy(d, damage);
    if (out.latencies.empty())
        fail("no probe was seen");
    return out;
}

int latency(double rate, double seconds)
{
    int damage_event;
    Display *d = open_display(&damage_event);
    Lumigraf lg({"--watch", "-P", "-n", "-a", "-p", "1 0", "-geometry", "+0+0"});
    // The corners first, in one write: the scales hold the grid from then on.
    lg.send(point(0, 0) + point(C - 1, R - 1));
    Window top;
    const Window plot = find_plot_window(d, "TORVALEN'S LumiGraf", &top);
    XWindowAttributes a;
    XGetWindowAttributes(d, plot, &a);
    // Where the corners' markers are: the ring around the first corner's
    // pixel and around the far corner's.
    auto marked = [&](int x, int y, XImage *img) { return (XGetPixel(img, x, y) & 0xffffff) == PLOT_PIXEL; };
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    for (int tries = 0; tries < 500 && x1 < 0; ++tries) {
        XImage *img = XGetImage(d, plot, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                AllPlanes, ZPixmap);
        int minx = a.width, maxx = -1, miny = a.height, maxy = -1, count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (marked(x, y, img)) {
                    minx = std::min(minx, x);
                    maxx = std::max(maxx, x);
                    miny = std::min(miny, y);
                    maxy = std::max(maxy, y);
                    ++count;
                }
        XDestroyImage(img);
        if (count == 16) {
            // The first corner (0, 0) lies at the left and the bottom.
            x0 = minx + 1;
            y0 = maxy - 1;
            x1 = maxx - 1;
            y1 = miny + 1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (x1 < 0)
        fail("the grid's corners are not shown");
    auto cell_x = [&](int c) { return x0 + static_cast<int>(std::lround((x1 - x0) * c / double(C - 1))); };
    auto cell_y = [&](int r) { return y0 + static_cast<int>(std::lround((y1 - y0) * r / double(R - 1))); };

    auto shown = [&](int cell) { return near_data(d, plot, cell_x(cell % C), cell_y(cell / C), is_lumigraf_data); };
    const Probed got = probe(
        d, plot, damage_event, rate, seconds, C * R - 1, "0 0\n", [&](int cell) { return point(cell % C, cell / C); },
        shown, [&](const std::string &rows) { lg.send(rows); });
    std::printf("latency at %.0f rows/s over %.0f s: %s\n", rate, seconds, got.text().c_str());
    XCloseDisplay(d);
    return 0;
}

double cpu_seconds(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t paren = all.rfind(')');
    if (paren == std::string::npos)
        return -1;
    std::istringstream rest(all.substr(paren + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int cpu(long shown, double rate, double seconds, pid_t xserver)
{
    int damage_event;
    Display *d = open_display(&damage_event);
    Lumigraf lg({"--watch", "-P", "-b", "-geometry", "+0+0"});
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> noise(-1, 1);
    long row = 0;
    auto records = [&](long n) {
        std::vector<double> v;
        v.reserve(static_cast<size_t>(2 * n));
        for (long i = 0; i < n; ++i, ++row) {
            v.push_back(static_cast<double>(row));
            v.push_back(std::sin(static_cast<double>(row) * 1e-5) + 0.1 * noise(random));
        }
        return v;
    };
    const int32_t fields = 2;
    lg.send(reinterpret_cast<const char *>(&fields), sizeof fields);
    Window top;
    {
        const std::vector<double> first = records(1);
        lg.send(reinterpret_cast<const char *>(first.data()), first.size() * sizeof(double));
    }
    const Window plot = find_plot_window(d, "TORVALEN'S LumiGraf", &top);
    const auto load_start = Clock::now();
    for (long left = shown - 1; left > 0;) {
        const long n = std::min(left, 1L << 20);
        const std::vector<double> v = records(n);
        lg.send(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(double));
        left -= n;
    }
    const std::string shown_title = "TORVALEN'S LumiGraf -- " + std::to_string(shown) + " rows";
    while (window_name(d, top) != shown_title)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::printf("%ld rows shown after %.1f s\n", shown,
                std::chrono::duration<double>(Clock::now() - load_start).count());
    XWindowAttributes a;
    XGetWindowAttributes(d, plot, &a);
    Damage damage = XDamageCreate(d, plot, XDamageReportBoundingBox);
    XSync(d, False);
    // Rows at the rate, a millisecond's worth at a time.
    const double cpu_lg = cpu_seconds(lg.pid), cpu_x = cpu_seconds(xserver);
    const auto start = Clock::now();
    const long total = static_cast<long>(rate * seconds);
    long big_damages = 0, damages = 0;
    for (long sent = 0; sent < total;) {
        const auto due = start + std::chrono::duration<double>(static_cast<double>(sent) / rate);
        std::this_thread::sleep_until(due);
        const long n = std::max(1L, static_cast<long>(rate / 1000));
        const std::vector<double> v = records(n);
        lg.send(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(double));
        sent += n;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damage_event + XDamageNotify) {
                const auto *de = reinterpret_cast<XDamageNotifyEvent *>(&e);
                ++damages;
                big_damages += de->area.width * de->area.height > a.width * a.height / 2;
                XDamageSubtract(d, damage, None, None);
            }
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used_lg = cpu_seconds(lg.pid) - cpu_lg, used_x = cpu_seconds(xserver) - cpu_x;
    std::printf("cpu with %ld rows shown, %.0f rows/s for %.1f s: lumigraf %.3f of a core, X server %.3f, "
                "together %.3f; %ld damage reports, %ld of most of the window\n",
                shown, rate, wall, used_lg / wall, used_x / wall, (used_lg + used_x) / wall, damages, big_damages);
    XDamageDestroy(d, damage);
    XCloseDisplay(d);
    return 0;
}

// Starts a program on its arguments, standard output and error thrown away.
pid_t spawn(const std::vector<std::string> &args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<std::string> copy = args;
        std::vector<char *> argv;
        for (std::string &a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The viewable top-level window whose title begins with `title`.
Window find_top_level(Display *d, const std::string &title)
{
    XSetErrorHandler(ignore_errors);
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        Window root, parent, *kids = nullptr, found = None;
        unsigned n = 0;
        XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n);
        for (unsigned i = 0; i < n && found == None; ++i) {
            XWindowAttributes a;
            if (window_name(d, kids[i]).rfind(title, 0) == 0 && XGetWindowAttributes(d, kids[i], &a) &&
                a.map_state == IsViewable)
                found = kids[i];
        }
        if (kids)
            XFree(kids);
        if (found != None)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fail("no window of the program");
}

// Which pixels of a window are of the data's colour.
std::vector<bool> data_pixels(Display *d, Window w, int width, int height, bool (*is_data)(unsigned long))
{
    std::vector<bool> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    XImage *img =
        XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!img)
        return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                is_data(XGetPixel(img, x, y));
    XDestroyImage(img);
    return out;
}

// Grid of the probes in a followed file: CF columns and RF rows of cells,
// some 15 pixels apart, so that Kst's crosses (9 pixels wide) keep apart.
constexpr int CF = 40, RF = 30;

// Where the two calibration points (cell 0 and the last cell) appeared:
// the medians of the new data pixels left and right of the window's middle
// (a few pixels of a neighbour redrawn do not move them).
bool calibration_points(const std::vector<bool> &before, const std::vector<bool> &after, int width, double *x0,
                        double *y0, double *x1, double *y1)
{
    std::vector<int> xs[2], ys[2];
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] && !before[i]) {
            const int x = static_cast<int>(i % static_cast<size_t>(width)),
                      y = static_cast<int>(i / static_cast<size_t>(width));
            const int side = x >= width / 2;
            xs[side].push_back(x);
            ys[side].push_back(y);
        }
    if (xs[0].size() < 5 || xs[1].size() < 5)
        return false;
    auto middle = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return static_cast<double>(v[v.size() / 2]);
    };
    *x0 = middle(xs[0]);
    *y0 = middle(ys[0]);
    *x1 = middle(xs[1]);
    *y1 = middle(ys[1]);
    return true;
}

int follow(const std::string &program, long shown, double rate, double seconds, pid_t xserver)
{
    const std::string file = "/tmp/watch_bench_follow-" + std::to_string(getpid()) + ".dat";
    // The corners beyond the grid fix the scales; the rows already there lie on the first of them.
    {
        std::FILE *f = std::fopen(file.c_str(), "w");
        if (!f)
            fail("cannot write the file");
        std::string text = point(-1, -1) + point(CF, RF);
        for (long left = shown; left > 0 || !text.empty(); left -= 1 << 18) {
            for (long i = 0; i < std::min(left, 1L << 18); ++i)
                text += "-1 -1\n";
            std::fwrite(text.data(), 1, text.size(), f);
            text.clear();
        }
        std::fclose(f);
    }
    int damage_event;
    Display *d = open_display(&damage_event);
    const bool kst = program == "kst2";
    bool (*is_data)(unsigned long) = kst ? is_kst_data : is_lumigraf_data;
    const pid_t pid = kst ? spawn({"kst2", "-geometry", "682x660+0+0", file, "-x", "1", "-d", "-y", "2"})
                          : spawn({LUMIGRAF_BIN, "--watch", "-N", "-n", "-a", "-p", "1 0", "-geometry", "+0+0", file});
    const auto load_start = Clock::now();
    // Loaded once it has used no CPU for a second.
    for (double before = -1;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double now = cpu_seconds(pid);
        if (now < 0)
            fail("the program ended");
        if (now == before)
            break;
        before = now;
    }
    const double loaded = std::chrono::duration<double>(Clock::now() - load_start).count() - 1;
    Window top;
    const Window w = kst ? find_top_level(d, "Kst") : find_plot_window(d, "LumiGraf file", &top);
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    const int out = open(file.c_str(), O_WRONLY | O_APPEND);
    auto append = [&](const std::string &text) {
        if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            fail("append");
    };
    // The calibration: cell 0 and the last cell, found as the data pixels they add.
    const std::vector<bool> before = data_pixels(d, w, a.width, a.height, is_data);
    append(point(0, 0) + point(CF - 1, RF - 1));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
    for (int tries = 0; tries < 600 && !found; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        double px0, py0, px1, py1;
        if (calibration_points(before, data_pixels(d, w, a.width, a.height, is_data), a.width, &px0, &py0, &px1,
                               &py1)) {
            // Twice the same: the markers are drawn whole.
            found = std::abs(px0 - x0) < 0.01 && std::abs(px1 - x1) < 0.01 && std::abs(py0 - y0) < 0.01 &&
                    std::abs(py1 - y1) < 0.01;
            x0 = px0, y0 = py0, x1 = px1, y1 = py1;
        }
    }
    if (!found)
        fail("the calibration points are not shown");
    auto at = [&](int cell, bool vertical) {
        const double t = vertical ? (cell / CF) / double(RF - 1) : (cell % CF) / double(CF - 1);
        return static_cast<int>(std::lround(vertical ? y0 + (y1 - y0) * t : x0 + (x1 - x0) * t));
    };
    const double cpu_program = cpu_seconds(pid), cpu_x = cpu_seconds(xserver);
    const auto start = Clock::now();
    const Probed got = probe(
        d, w, damage_event, rate, seconds, CF * RF - 1, "-1 -1\n",
        [&](int cell) { return point(cell % CF, cell / CF); },
        [&](int cell) { return near_data(d, w, at(cell, false), at(cell, true), is_data, 2); }, append);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = cpu_seconds(pid) - cpu_program, used_x = cpu_seconds(xserver) - cpu_x;
    std::printf("%s following a file of %ld rows (loaded in %.1f s), %.0f rows/s appended for %.0f s: %s; "
                "CPU over %.1f s: the program %.3f of a core, X server %.3f, together %.3f\n",
                program.c_str(), shown, loaded, rate, seconds, got.text().c_str(), wall, used / wall, used_x / wall,
                (used + used_x) / wall);
    close(out);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    unlink(file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    signal(SIGPIPE, SIG_IGN);
    if (argc == 4 && std::strcmp(argv[1], "latency") == 0)
        return latency(std::atof(argv[2]), std::atof(argv[3]));
    if (argc == 7 && std::strcmp(argv[1], "follow") == 0)
        return follow(argv[2], std::atol(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atoi(argv[6]));
    if (argc == 6 && std::strcmp(argv[1], "cpu") == 0)
        return cpu(std::atol(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr, "usage: watch_bench latency RATE SECONDS | cpu SHOWN RATE SECONDS XSERVER_PID |\n"
                         "       follow lumigraf|kst2 SHOWN RATE SECONDS XSERVER_PID\n");
    return 2;
}
