// Process state from /proc, for waiting on the program under test.
#include "process_idle.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ProcessState {
    char state = '?';
    pid_t parent = 0;
    long long ticks = 0;  // CPU time, user and system clock ticks
};

// A file of /proc, empty when it cannot be read. Read with read(2): a
// process that ends while its file is read makes the read fail, and a
// stream's buffer would throw.
std::string proc_file(const std::string &path)
{
    std::string all;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return all;
    char buf[1024];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        all.append(buf, static_cast<size_t>(n));
    close(fd);
    return all;
}

// The state of a process from /proc/PID/stat; false once it is gone or a
// zombie.
bool process_state(pid_t pid, ProcessState *s)
{
    const std::string all = proc_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = all.rfind(')');
    if (paren == std::string::npos || paren + 2 >= all.size())
        return false;
    std::istringstream rest(all.substr(paren + 2));
    // Fields after the name: state (3), parent (4), then 5 to 15; utime is
    // 14, stime 15.
    std::string field;
    rest >> s->state >> s->parent;
    long long utime = 0, stime = 0;
    for (int i = 5; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    s->ticks = utime + stime;
    return s->state != 'Z';
}

// Every living process on the system, by pid.
std::map<pid_t, ProcessState> all_processes()
{
    std::map<pid_t, ProcessState> out;
    DIR *proc = opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *e = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        ProcessState s;
        if (pid > 0 && *end == '\0' && process_state(static_cast<pid_t>(pid), &s))
            out[static_cast<pid_t>(pid)] = s;
    }
    closedir(proc);
    return out;
}

// The states of the living descendants of this process: the X servers, the
// window managers and the programs the test started.
std::map<pid_t, ProcessState> descendants()
{
    const std::map<pid_t, ProcessState> all = all_processes();
    std::map<pid_t, ProcessState> out;
    std::vector<pid_t> parents{getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto &[pid, s] : all)
            if (s.parent == parent && out.emplace(pid, s).second)
                parents.push_back(pid);
    }
    return out;
}

}  // namespace

bool wait_idle(Display *d, pid_t pid, double timeout_seconds)
{
    if (d)
        XSync(d, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    int quiet = 0;
    std::map<pid_t, ProcessState> last;
    while (quiet < 5) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ProcessState program;
        if (!process_state(pid, &program))
            return true;
        std::map<pid_t, ProcessState> now = descendants();
        now[pid] = program;
        bool still = now.size() == last.size();
        for (const auto &[p, s] : now) {
            const auto before = last.find(p);
            still = still && s.state == 'S' && before != last.end() && before->second.ticks == s.ticks;
        }
        quiet = still ? quiet + 1 : 0;
        last = std::move(now);
    }
    return true;
}

double cpu_seconds(pid_t pid)
{
    ProcessState s;
    if (!process_state(pid, &s))
        return -1;
    return static_cast<double>(s.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long resident_kb(pid_t pid)
{
    std::istringstream f(proc_file("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long long bytes_read(pid_t pid)
{
    std::istringstream f(proc_file("/proc/" + std::to_string(pid) + "/io"));
    for (std::string line; std::getline(f, line);)
        if (line.rfind("rchar:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}
