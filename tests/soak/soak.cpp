// Soak run of a long session, outside the test suite (scripts/soak runs it):
// lumigraf on a plot of a million points, on its own Xvfb, driven with real
// input events through XTest. Every cycle zooms in, reads values off the
// plot in the three read-out kinds (function values, point values and,
// in Non-Interpolated mode, true function values) and zooms back out;
// every tenth cycle also resizes the window and saves it as XPM. After the
// first cycle and every hundredth the program's resident memory and its X
// resources (as the X-Resource extension reports them through xrestop) are
// printed; in a sound program they stay flat.
//
// Usage: soak [cycles (1000)] [points (1000000)] [report every (100) cycles]
// The environment variable SOAK_MANAGERS runs the session on a desktop:
// window managers' command lines, started in order, separated by commas
// (for example "openbox --sm-disable, xcompmgr").
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "process_idle.h"
#include "program_windows.h"
#include "run_program.h"
#include "xserver.h"

namespace {

// The X resources of the client that owns window w, from xrestop: the
// client whose resource base w lies under.
std::map<std::string, std::string> x_resources(const std::string &display, Window w)
{
    std::map<std::string, std::string> res, block;
    const std::string cmd = "xrestop -d " + display + " -b -m 1 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return res;
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \t~"));
        s.erase(s.find_last_not_of(" \t\n") + 1);
        return s;
    };
    // A block is done when the next one starts or the output ends.
    auto take_if_ours = [&] {
        if (block.count("res_base") && block.count("res_mask")) {
            const unsigned long base = std::stoul(block["res_base"], nullptr, 16);
            const unsigned long mask = std::stoul(block["res_mask"], nullptr, 16);
            if ((w & ~mask) == base)
                res = block;
        }
        block.clear();
    };
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) {
        const std::string line = buf;
        const size_t colon = line.find(':');
        if (line[0] != '\t')
            take_if_ours();
        else if (colon != std::string::npos)
            block[trim(line.substr(0, colon))] = trim(line.substr(colon + 1));
    }
    take_if_ours();
    pclose(p);
    return res;
}

// The command lines of SOAK_MANAGERS: commas part them, blanks part their words.
std::vector<std::vector<std::string>> managers_from_environment()
{
    std::vector<std::vector<std::string>> managers;
    const char *spec = std::getenv("SOAK_MANAGERS");
    std::istringstream commands(spec ? spec : "");
    for (std::string command; std::getline(commands, command, ',');) {
        std::istringstream words(command);
        std::vector<std::string> argv;
        for (std::string word; words >> word;)
            argv.push_back(word);
        if (!argv.empty())
            managers.push_back(argv);
    }
    return managers;
}

}  // namespace

int main(int argc, char **argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const long points = argc > 2 ? std::atol(argv[2]) : 1000000;
    const int report_every = argc > 3 ? std::atoi(argv[3]) : 100;

    Desktop server(managers_from_environment(), "1280x1024x24");
    const std::string dir = make_temp_dir();
    const std::string data = dir + "/million.dat";
    {
        std::ofstream f(data);
        char line[64];
        for (long i = 0; i < points; ++i) {
            std::snprintf(line, sizeof line, "%ld %.6g\n", i, std::sin(i * 1e-4) + 0.1 * std::sin(i * 0.37));
            f << line;
        }
    }
    RunOptions o;
    o.args = {"-N", data};
    o.env = {{"DISPLAY", server.display_name()}};
    o.cwd = dir;
    Program program(o);
    Display *d = server.open();
    const Window top = wait_for_window(d, "LumiGraf file = " + data, 120);
    if (!top) {
        std::fprintf(stderr, "soak: the window did not appear\n%s", program.err().c_str());
        return 1;
    }
    const ProgramWindows windows = program_windows(d, top);
    const Window plot = windows.plot, mode = windows.mode, save = windows.save;
    if (!plot || !mode || !save) {
        std::fprintf(stderr, "soak: widgets not found\n");
        return 1;
    }
    const pid_t pid = program.pid();
    wait_idle(d, pid);

    std::printf("%6s %10s %8s %5s %8s %12s %12s %8s\n", "cycle", "rss_kb", "windows", "GCs", "pixmaps", "pixmap_bytes",
                "total_bytes", "seconds");
    const auto started = std::chrono::steady_clock::now();
    const unsigned sizes[2][2] = {{900, 700}, {640, 480}};
    int saves = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        unsigned w, h;
        window_size(d, plot, &w, &h);
        const int W = static_cast<int>(w), H = static_cast<int>(h);
        // zoom into the middle fifth, read values three ways, zoom back out
        drag(d, plot, 2, W * 2 / 5, H * 2 / 5, W * 3 / 5, H * 3 / 5);
        wait_idle(d, pid);
        drag(d, plot, 1, W / 3, H / 2, W / 2, H / 2);
        wait_idle(d, pid);
        if (cycle == 1 && !move_values_window_aside(d, top, "LumiGraf file = " + data)) {
            std::fprintf(stderr, "soak: the values window did not appear\n");
            return 1;
        }
        drag(d, plot, 3, W / 2, H / 3, W / 2, H / 2);
        wait_idle(d, pid);
        click_window(d, mode);
        wait_idle(d, pid);
        drag(d, plot, 1, W / 4, H / 2, W / 2, H / 2);
        wait_idle(d, pid);
        click_window(d, mode);
        wait_idle(d, pid);
        drag(d, plot, 2, W / 2, H / 2, -20, H / 2);
        wait_idle(d, pid);
        if (cycle % 10 == 0) {
            const unsigned *size = sizes[(cycle / 10) % 2];
            XResizeWindow(d, top, size[0], size[1]);
            wait_idle(d, pid);
            click_window(d, save);
            const std::string file = dir + "/lg" + std::to_string(saves++) + ".xpm";
            wait_until(
                [&] {
                    struct stat st;
                    return stat(file.c_str(), &st) == 0 && st.st_size > 0;
                },
                60);
            wait_idle(d, pid);
            std::remove(file.c_str());
        }
        if (!program.running()) {
            std::fprintf(stderr, "soak: lumigraf ended in cycle %d\n%s", cycle, program.err().c_str());
            return 1;
        }
        if (cycle == 1 || cycle % report_every == 0) {
            auto res = x_resources(server.display_name(), top);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("%6d %10ld %8s %5s %8s %12s %12s %8.1f\n", cycle, resident_kb(pid), res["windows"].c_str(),
                        res["GCs"].c_str(), res["pixmaps"].c_str(), res["pixmap bytes"].c_str(),
                        res["total bytes"].c_str(), s);
            std::fflush(stdout);
        }
    }
    XCloseDisplay(d);
    const std::string err = program.err();
    std::printf("standard error: %zu bytes\n", err.size());
    [[maybe_unused]] int rc = std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
