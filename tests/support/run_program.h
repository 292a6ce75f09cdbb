// Runs the built lumigraf program as a child process, in the foreground
// (run_lumigraf) or in the background (Program), and collects its standard
// output, standard error and exit status.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RunResult {
    std::string out;        // what the program wrote to standard output
    std::string err;        // what it wrote to standard error
    int status = -1;        // exit status, or -1 when it ended by a signal
    int signal = 0;         // the signal that ended it, or 0
    bool timed_out = false; // killed because it ran longer than the timeout
    long max_rss_kb = 0;    // the most resident memory it ever had, in KiB
    double seconds = 0;     // how long it ran (wall clock)
    double cpu_seconds = 0; // the CPU time it used, user and system, on all its threads
};

struct RunOptions {
    std::vector<std::string> args;                  // arguments after the program name
    std::optional<std::string> stdin_data;          // bytes on standard input; none: /dev/null
    int stdin_fd = -1;                              // or this descriptor (a pipe's read end) as standard input
    std::vector<std::pair<std::string, std::string>> env;  // variables to set (empty value: unset)
    std::string argv0;                              // the name the program is invoked by
    std::string cwd;                                // working directory, empty for the current one
    double timeout = 30.0;                          // seconds before it is killed
    unsigned long long address_space_limit = 0;     // RLIMIT_AS in bytes; 0: none
};

// Path of the program under test.
std::string lumigraf_path();

// Runs the program to its end.
RunResult run_lumigraf(const RunOptions &options);

// A program running in the background; killed when the object goes away.
class Program {
public:
    explicit Program(const RunOptions &options);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    pid_t pid() const { return pid_; }
    bool running();                       // false once it has ended
    RunResult wait(double timeout = 30);  // waits for its end (kills it after timeout)
    std::string err() const;              // standard error so far
    std::string out() const;              // standard output so far

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int wait_status_ = 0;
    std::string dir_;
    long max_rss_kb_ = 0;
    double cpu_seconds_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// Makes a fresh temporary directory and returns its path; it is removed
// with what it holds when the process that made it ends.
std::string make_temp_dir();

// Writes bytes to a file.
void write_file(const std::string &path, const std::string &bytes);

// Reads a whole file; empty when it does not exist.
std::string read_file(const std::string &path);
