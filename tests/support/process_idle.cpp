// Process state from /proc, for waiting on the program under test.
#include "process_idle.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The state letter and the CPU time (user and system clock ticks) of a
// process; false once it is gone.
bool process_state(pid_t pid, char *state, long long *ticks)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t paren = all.rfind(')');
    if (paren == std::string::npos || paren + 2 >= all.size())
        return false;
    std::istringstream rest(all.substr(paren + 2));
    // Fields after the name: state (3), then 4 to 15; utime is 14, stime 15.
    std::string field;
    rest >> *state;
    long long utime = 0, stime = 0;
    for (int i = 4; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    *ticks = utime + stime;
    return *state != 'Z';
}

}  // namespace

bool wait_idle(Display *d, pid_t pid, double timeout_seconds)
{
    if (d)
        XSync(d, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    int quiet = 0;
    long long last = -1;
    while (quiet < 5) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        char state = '?';
        long long ticks = 0;
        if (!process_state(pid, &state, &ticks))
            return true;
        quiet = (state == 'S' && ticks == last) ? quiet + 1 : 0;
        last = ticks;
    }
    return true;
}

long resident_kb(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
