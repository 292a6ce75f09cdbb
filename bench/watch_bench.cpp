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
//     The same for a file: a file of SHOWN rows of "%ld %.6f" is written,
//     PROGRAM (lumigraf, with --watch, or kst2, which follows a file it
//     plots) is started on it and left to load it until it uses no CPU for
//     a second, then rows are appended at RATE a second for SECONDS; the CPU
//     shares as above, without the count of redraws.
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

int latency(double rate, double seconds)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        fail("no display");
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error))
        fail("no Damage extension");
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

    Damage damage = XDamageCreate(d, plot, XDamageReportNonEmpty);
    XSync(d, False);

    struct Probe {
        int cell;
        Clock::time_point written;
    };
    std::mutex lock;
    std::vector<Probe> probes;  // written, not yet seen
    std::vector<double> latencies;
    std::atomic<bool> writing{true};
    const int total = static_cast<int>(rate * seconds);
    const double probe_every = std::max(1.0, rate / 50.0);
    std::thread writer([&] {
        const auto start = Clock::now();
        int cell = 1;  // cell 0 is the first corner
        double next_probe = probe_every;
        std::string chunk;
        for (int i = 0; i < total && cell < C * R - 1; ++i) {
            const auto due = start + std::chrono::duration<double>(i / rate);
            if (Clock::now() < due) {
                if (!chunk.empty()) {
                    lg.send(chunk);
                    chunk.clear();
                }
                std::this_thread::sleep_until(due);
            }
            if (i >= next_probe) {
                next_probe += probe_every;
                lg.send(chunk);
                chunk = point(cell % C, cell / C);
                {
                    std::lock_guard g(lock);
                    probes.push_back({cell, Clock::now()});
                }
                lg.send(chunk);
                chunk.clear();
                ++cell;
                continue;
            }
            chunk += "0 0\n";
            if (chunk.size() > 4096) {
                lg.send(chunk);
                chunk.clear();
            }
        }
        lg.send(chunk);
        writing = false;
    });
    // Each damage report: look at the cells of the probes not seen yet.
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
        std::vector<int> seen;
        for (const Probe &p : waiting) {
            // The marker's ring within a pixel of where the cell's point lies.
            const int x = cell_x(p.cell % C), y = cell_y(p.cell / C);
            XImage *img = XGetImage(d, plot, x - 1, y - 1, 3, 3, AllPlanes, ZPixmap);
            bool on = false;
            for (int i = 0; img && i < 9; ++i)
                on = on || marked(i % 3, i / 3, img);
            if (img)
                XDestroyImage(img);
            if (!on)
                break;
            latencies.push_back(std::chrono::duration<double, std::milli>(now - p.written).count());
            seen.push_back(p.cell);
        }
        std::lock_guard g(lock);
        probes.erase(probes.begin(), probes.begin() + static_cast<long>(seen.size()));
    }
    writer.join();
    const size_t missed = probes.size();
    if (latencies.empty())
        fail("no probe was seen");
    std::printf(
        "latency at %.0f rows/s over %.0f s: %zu probes, median %.1f ms, p99 %.1f ms, max %.1f ms, %zu not seen\n",
        rate, seconds, latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99),
        percentile(latencies, 1.0), missed);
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
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        fail("no display");
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error))
        fail("no Damage extension");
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

int follow(const std::string &program, long shown, double rate, double seconds, pid_t xserver)
{
    const std::string file = "/tmp/watch_bench_follow.dat";
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> noise(-1, 1);
    long row = 0;
    auto rows = [&](long n) {
        std::string text;
        char line[64];
        for (long i = 0; i < n; ++i, ++row) {
            const int k = std::snprintf(line, sizeof line, "%ld %.6f\n", row,
                                        std::sin(static_cast<double>(row) * 1e-5) + 0.1 * noise(random));
            text.append(line, static_cast<size_t>(k));
        }
        return text;
    };
    {
        std::FILE *f = std::fopen(file.c_str(), "w");
        if (!f)
            fail("cannot write the file");
        for (long left = shown; left > 0; left -= 1 << 20) {
            const std::string text = rows(std::min(left, 1L << 20));
            std::fwrite(text.data(), 1, text.size(), f);
        }
        std::fclose(f);
    }
    const bool kst = program == "kst2";
    const pid_t pid = kst ? spawn({"kst2", file, "-x", "1", "-y", "2"})
                          : spawn({LUMIGRAF_BIN, "--watch", "-N", "-geometry", "+0+0", file});
    const auto load_start = Clock::now();
    // Loaded once it has used no CPU for a second.
    for (double before = -1;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double now = cpu_seconds(pid);
        if (now < 0)
            fail("the program ended");
        if (now == before && now > 0)
            break;
        before = now;
    }
    std::printf("%s: %ld rows loaded after %.1f s\n", program.c_str(), shown,
                std::chrono::duration<double>(Clock::now() - load_start).count() - 1);
    const int out = open(file.c_str(), O_WRONLY | O_APPEND);
    const double cpu_program = cpu_seconds(pid), cpu_x = cpu_seconds(xserver);
    const auto start = Clock::now();
    const long total = static_cast<long>(rate * seconds);
    for (long sent = 0; sent < total;) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(sent) / rate));
        const long n = std::max(1L, static_cast<long>(rate / 100));
        const std::string text = rows(n);
        if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            fail("append");
        sent += n;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = cpu_seconds(pid) - cpu_program, used_x = cpu_seconds(xserver) - cpu_x;
    std::printf("%s following a file of %ld rows, %.0f rows/s appended for %.1f s: the program %.3f of a core, "
                "X server %.3f, together %.3f\n",
                program.c_str(), shown, rate, wall, used / wall, used_x / wall, (used + used_x) / wall);
    close(out);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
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
