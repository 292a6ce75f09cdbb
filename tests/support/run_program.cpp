// Child-process helpers for the tests.
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

std::string lumigraf_path() { return LUMIGRAF_BIN; }

namespace {

// The temporary directories a test process made, removed when it ends. A
// child forked by a death test ends through exit too, and must leave the
// directories of its parent alone, so each is removed only by the process
// that made it.
class TempDirs {
public:
    ~TempDirs()
    {
        for (const auto &[dir, maker] : dirs_)
            if (maker == getpid()) {
                // The error code overload keeps a failed removal from throwing out of a
                // destructor.
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
    }
    void add(const std::string &dir) { dirs_.emplace_back(dir, getpid()); }

private:
    std::vector<std::pair<std::string, pid_t>> dirs_;
};

// Being static, it is destroyed on a normal exit but not on _exit, which is how the child in spawn
// ends when it cannot start the program.
TempDirs temp_dirs;

}  // namespace

std::string make_temp_dir()
{
    std::string templ = "/tmp/lumigraf-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so templ holds the real path afterwards.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    temp_dirs.add(templ);
    return templ;
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {

double cpu_seconds_of(const rusage &usage)
{
    // Seconds and microseconds are summed apart, so no carry is needed: 1.9 s user and 0.3 s
    // system give 1 + 1200000 / 1e6 = 2.2.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts the program with standard output and error going to files in dir.
pid_t spawn(const RunOptions &o, const std::string &dir)
{
    std::string in_path = "/dev/null";
    // Input comes from a file rather than a pipe, so the parent never has to feed the child while
    // it runs, and the child meets end of file after the last byte.
    if (o.stdin_data) {
        in_path = dir + "/stdin";
        write_file(in_path, *o.stdin_data);
    }
    std::vector<std::string> argv_s;
    // argv0 changes only the name the program sees; execv below starts lumigraf_path() in either
    // case.
    argv_s.push_back(o.argv0.empty() ? lumigraf_path() : o.argv0);
    argv_s.insert(argv_s.end(), o.args.begin(), o.args.end());
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A given stdin_fd takes precedence over stdin_data.
        int in = o.stdin_fd >= 0 ? o.stdin_fd : open(in_path.c_str(), O_RDONLY);
        int out = open((dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child leaves through _exit, so it neither runs the parent's static destructors nor
        // flushes copies of its output buffers. A failed setup reaches the caller as exit status
        // 127.
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto &[k, v] : o.env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0)
            _exit(127);
        // The limit survives execv. Soft and hard values are equal, so an unprivileged program
        // cannot raise it again.
        if (o.address_space_limit) {
            const rlimit limit{o.address_space_limit, o.address_space_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(127);
        }
        std::vector<char *> argv;
        for (auto &s : argv_s)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(lumigraf_path().c_str(), argv.data());
        // Reached only when execv failed, since on success it does not return.
        _exit(127);
    }
    return pid;
}

}  // namespace

// The clock starts before the fork, so the measured time includes starting the process. If spawn
// throws, the destructor does not run and the directory is left to temp_dirs.
Program::Program(const RunOptions &options)
    : dir_(make_temp_dir()), started_(std::chrono::steady_clock::now())
{
    pid_ = spawn(options, dir_);
}

Program::~Program()
{
    // Once reaped, the pid may belong to another process, so it must not be signalled. Otherwise
    // the child is killed and waited for, which leaves no zombie and ends its writing before the
    // directory goes.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &wait_status_, 0);
    }
    // Frees the directory now rather than at the end of the test process; temp_dirs later finds
    // nothing there, which remove_all does not treat as an error.
    std::string cmd = "rm -rf '" + dir_ + "'";
    [[maybe_unused]] int rc = std::system(cmd.c_str());
}

// Also collects the child: the first call after its end stores the wait status, peak memory and
// CPU time, which the system hands out only once. Later calls answer from reaped_.
bool Program::running()
{
    if (reaped_)
        return false;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 at once while the child still runs.
    pid_t r = wait4(pid_, &wait_status_, WNOHANG, &usage);
    if (r == pid_) {
        reaped_ = true;
        max_rss_kb_ = usage.ru_maxrss;
        cpu_seconds_ = cpu_seconds_of(usage);
    }
    return !reaped_;
}

// Polls running() every 2 ms until the child ends or the deadline passes. If the child has already
// ended, the result is built from the stored values without waiting.
RunResult Program::wait(double timeout)
{
    RunResult r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            rusage usage{};
            // This wait may block, as SIGKILL cannot be caught or ignored. The resulting status
            // normally gives signal 9 and leaves status at -1.
            wait4(pid_, &wait_status_, 0, &usage);
            max_rss_kb_ = usage.ru_maxrss;
            cpu_seconds_ = cpu_seconds_of(usage);
            reaped_ = true;
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(wait_status_))
        r.status = WEXITSTATUS(wait_status_);
    else if (WIFSIGNALED(wait_status_))
        r.signal = WTERMSIG(wait_status_);
    // Read only after the child has been reaped, so the files hold all it wrote itself.
    r.out = out();
    r.err = err();
    r.max_rss_kb = max_rss_kb_;
    r.cpu_seconds = cpu_seconds_;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    return r;
}

std::string Program::err() const { return read_file(dir_ + "/stderr"); }
std::string Program::out() const { return read_file(dir_ + "/stdout"); }

RunResult run_lumigraf(const RunOptions &options)
{
    Program p(options);
    // The result holds copies of the output, so it stays valid after p removes its directory on
    // return.
    return p.wait(options.timeout);
}
