// Runs the built program on inputs that end it while data is loaded,
// labelled and checked: every message of a real run up to the windows, and
// the exit status, compared exactly. Files are named by their path in a
// fresh directory, which is the program's working directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "data_input.h"
#include "run_program.h"
#include "usage_text.h"

namespace {

const std::string TROUBLE = "lumigraf ERROR: Having trouble interpeting file ";
const std::string NO_INCREASE_TAIL =
    " did not increase for the previous value.\nSo you can't use function plot.\n"
    "Try a phase plot, option -p to see what ya got.\n";

struct ProgramCase {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<std::string> args;
    std::optional<std::string> stdin_data;
    std::string err;
    int status;
};

void PrintTo(const ProgramCase &c, std::ostream *os) { *os << c.name; }

const std::string one_column = "1\n2\n3\n4\n5\n";

const ProgramCase cases[] = {
    {"nothing to read", {}, {"-N"}, std::nullopt,
     "lumigraf ERROR: I've got no data to plot. Where is the data?\n", 1},
    {"missing file", {}, {"-N", "missing.dat"}, std::nullopt, "lumigraf ERROR: can't open file: missing.dat\n", 1},
    {"second of three files missing", {{"a.dat", "1 2\n3 4\n"}, {"c.dat", "1\n"}},
     {"-N", "-v", "a.dat", "b.dat", "c.dat"}, std::nullopt,
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: a.dat\n"
     "lumigraf ERROR: can't open file: b.dat\n", 1},
    {"bad later line", {{"a.dat", "1 2\n3 4\n5\n"}}, {"-N", "a.dat"}, std::nullopt,
     "lumigraf ERROR: Error reading data in line number 3 in file: a.dat\n" + TROUBLE + "a.dat\n", 1},
    {"column names without -R", {{"a.dat", "x y\n1 2\n"}}, {"-N", "a.dat"}, std::nullopt,
     "lumigraf ERROR: can't read any data from line number 1 from file: a.dat\nIs it binary data?\n" + TROUBLE +
         "a.dat\n", 1},
    {"all lines skipped", {{"a.dat", "1 2\n3 4\n"}}, {"-N", "-S", "2", "a.dat"}, std::nullopt,
     "lumigraf ERROR: can't read any data from line number 3 (shown below) from file: a.dat\nIs it binary data?\n\n" +
         TROUBLE + "a.dat\n", 1},
    {"the largest skip stops at the end", {{"a.dat", "1 2\n3 4\n"}}, {"-N", "-S", "2147483647", "a.dat"},
     std::nullopt,
     "lumigraf ERROR: can't read any data from line number 2147483648 (shown below) from file: a.dat\n"
     "Is it binary data?\n\n" + TROUBLE + "a.dat\n", 1},
    {"single line", {{"a.dat", "1 2\n"}}, {"-N", "a.dat"}, std::nullopt,
     "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n" + TROUBLE +
         "a.dat\n", 1},
    {"piped data refused", {}, {"-P"}, "1 2\nx y\n",
     "lumigraf ERROR: Error reading data in line number 2 in file: PIPE STDIN\n" + TROUBLE + "PIPE STDIN\n", 1},
    {"empty standard input after a file", {{"a.dat", "1 2\n3 4\n"}}, {"a.dat"}, "",
     "lumigraf ERROR: can't read any data from line number 1 (shown below) from file: PIPE STDIN\n"
     "Is it binary data?\n\n" + TROUBLE + "PIPE STDIN\n", 1},
    {"binary field count missing", {{"a.bin", "abc"}}, {"-N", "-b", "a.bin"}, std::nullopt, TROUBLE + "a.bin\n", 1},
    {"binary input ends while skipping", {{"a.bin", binary_input(2, {1, 2, 3, 4, 5, 6})}},
     {"-N", "-b", "-v", "-S", "5", "a.bin"}, std::nullopt,
     "lumigraf Info: Skipping the first 5 lines in file: a.bin\n"
     "lumigraf ERROR: read only 3 lines of data in file a.bin\n"
     "There must be at least 2 lines of data in addition to the 5 line(s) skipped\n" + TROUBLE + "a.bin\n", 1},
    {"x field does not increase", {{"a.dat", "1 5\n2 6\n2 7\n3 8\n"}}, {"-N", "a.dat"}, std::nullopt,
     "lumigraf ERROR: The data in field        field-0 , plot number 1, value number 2" + NO_INCREASE_TAIL, 1},
    {"label line names the x field", {{"a.dat", "time speed\n1 5\n1 6\n"}}, {"-N", "-R", "a.dat"}, std::nullopt,
     "lumigraf ERROR: The data in field           time , plot number 1, value number 1" + NO_INCREASE_TAIL, 1},
    {"second function plot fails", {{"a.dat", "1 3 2\n2 2 3\n3 1 4\n"}}, {"-N", "-f", "1 0 2 1", "a.dat"},
     std::nullopt, "lumigraf ERROR: The data in field        field-1 , plot number 2, value number 1" +
                       NO_INCREASE_TAIL, 1},
    {"field beyond those loaded", {{"a.dat", "1 2 3\n4 5 6\n"}}, {"-N", "-f", "3 0", "a.dat"}, std::nullopt,
     "lumigraf ERROR: You you only loaded 3 data fields so you can't plot data field 3 VS field 0\n"
     "Note: counting starts at 0\n", 1},
    {"fields of two files differ in length", {{"a.dat", "1 2\n3 4\n"}, {"b.dat", "1\n2\n3\n"}},
     {"-N", "-l", "x y z", "-p", "2 0", "a.dat", "b.dat"}, std::nullopt,
     "lumigraf ERROR: I can't plot              z (3 points) VS              x (2 points)\n", 1},
    {"one column gets a counting field", {{"a.dat", one_column}}, {"-N", "-v", "-f", "4 1", "a.dat"}, std::nullopt,
     "lumigraf Info: read in (5 lines) x (1 values/line) = (5 values) from file: a.dat\n"
     "lumigraf Info: added additional counting field with 5 points to the data.\n"
     "lumigraf ERROR: You you only loaded 2 data fields so you can't plot data field 4 VS field 1\n"
     "Note: counting starts at 0\n", 1},
    {"default plots after a one-column file", {{"a.dat", "1\n1\n"}, {"b.dat", "5 4\n4 5\n"}}, {"-N", "a.dat", "b.dat"},
     std::nullopt,
     "lumigraf ERROR: The data in field        field-0 , plot number 1, value number 1" + NO_INCREASE_TAIL, 1},
};

class ProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, ExactMessagesAndStatus)
{
    const ProgramCase &c = GetParam();
    const std::string dir = make_temp_dir();
    for (const auto &[name, bytes] : c.files)
        write_file(dir + "/" + name, bytes);
    RunOptions o;
    o.args = c.args;
    o.stdin_data = c.stdin_data;
    o.cwd = dir;
    const RunResult r = run_lumigraf(o);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ProgramCase> &info) { return case_name_of(info.param.name); });

// With nothing waiting on standard input and no file named, the program
// prints the usage text and the prompt, then reads what is typed.
TEST(ProgramPrompt, UsageThenPromptThenTypedData)
{
    for (const bool binary : {false, true}) {
        int in[2], err[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(err), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(err[1], 2);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            close(in[1]);
            close(err[0]);
            const std::string path = lumigraf_path();
            if (binary)
                execl(path.c_str(), "lumigraf", "-b", static_cast<char *>(nullptr));
            else
                execl(path.c_str(), "lumigraf", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(err[1]);
        const std::string prompt = std::string("lumigraf Info: No input file given. Reading in ") +
                                   (binary ? "binary" : "ASCII") + " data from standard input.\n=>";
        const std::string before = expected_usage_text("lumigraf") + prompt;
        // Wait for the prompt (the program first waits for piped data).
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (text.size() < before.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{err[0], POLLIN, 0};
            if (poll(&p, 1, 1000) > 0) {
                char buf[4096];
                const ssize_t n = read(err[0], buf, sizeof buf);
                if (n <= 0)
                    break;
                text.append(buf, static_cast<size_t>(n));
            }
        }
        EXPECT_EQ(text, before);
        const std::string typed = binary ? std::string("\x01\x00\x00", 3) : "1 2\n3\n";
        ASSERT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        close(in[1]);
        char buf[4096];
        ssize_t n;
        while ((n = read(err[0], buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
        close(err[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string after = binary ? TROUBLE + "PIPE STDIN\n"
                                         : "lumigraf ERROR: Error reading data in line number 2 in file: PIPE "
                                           "STDIN\n" + TROUBLE + "PIPE STDIN\n";
        EXPECT_EQ(text, before + after);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
}

// Reads the program's standard error until it closes it, while its input
// stays open: a program that waited for an end of input is killed at the
// deadline. Returns what it wrote and its exit status.
std::pair<std::string, int> verdict_without_end_of_input(pid_t pid, int err)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        pollfd p{err, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "no verdict without an end of input";
            break;
        }
        if (poll(&p, 1, 500) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(err, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    close(err);
    return {text, status};
}

// Starts the program with the arguments, `in` as its standard input and
// its standard error into a pipe whose read end is returned in *err. The
// caller's other descriptors are opened close-on-exec, so that the program
// holds no write end of its own input.
pid_t start_program(const std::vector<std::string> &args, int in, int *err)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(fds[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const std::string path = lumigraf_path();
        std::vector<char *> argv{const_cast<char *>("lumigraf")};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    *err = fds[0];
    return pid;
}

// Data typed at a terminal is read a line at a time: a bad line is
// reported as soon as it is typed, before any end of input. Where no
// pseudo-terminal can be had (a fresh root without /dev/pts) there is no
// terminal to type at, and the test is skipped with the reason.
TEST(ProgramTerminal, BadTypedLineIsReportedAtOnce)
{
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        GTEST_SKIP() << "no pseudo-terminal can be had here (openpty: " << std::strerror(errno) << ")";
    fcntl(master, F_SETFD, FD_CLOEXEC);
    int err;
    const pid_t pid = start_program({"-P"}, slave, &err);
    ASSERT_GE(pid, 0);
    close(slave);
    const std::string typed = "1 2\n3 4\nx\n";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // No end of input is ever sent.
    const auto [text, status] = verdict_without_end_of_input(pid, err);
    close(master);
    EXPECT_EQ(text, "lumigraf ERROR: Error reading data in line number 3 in file: PIPE STDIN\n" + TROUBLE +
                        "PIPE STDIN\n");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Data on a pipe or a FIFO whose writer holds it open is parsed as it
// arrives: a bad line is reported as soon as it has arrived, before any end
// of input, wherever it falls and however little comes before it.
struct OpenPipeCase {
    const char *name;
    std::string text;     // written, and then the pipe is held open
    std::string message;  // the reader's message; %s is the input's name
};

void PrintTo(const OpenPipeCase &c, std::ostream *os) { *os << c.name; }

std::string numbered_rows(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    return s;
}

const OpenPipeCase open_pipe_cases[] = {
    {"SecondLineBad", "1 2\nx y\n", "lumigraf ERROR: Error reading data in line number 2 in file: %s\n"},
    {"FirstLineBad", "x y\n", "lumigraf ERROR: can't read any data from line number 1 from file: %s\nIs it binary data?\n"},
    {"FirstLineEmpty", "\n",
     "lumigraf ERROR: can't read any data from line number 1 (shown below) from file: %s\nIs it binary data?\n\n"},
    {"BadLineAfterMegabytes", numbered_rows(200000) + "7\n",
     "lumigraf ERROR: Error reading data in line number 200001 in file: %s\n"},
};

class ProgramOpenPipe : public testing::TestWithParam<OpenPipeCase> {
protected:
    // Writes the case's text into fd, which stays open, and checks the
    // program's verdict.
    void expect_verdict(pid_t pid, int err, int fd, const std::string &name)
    {
        const std::string &text = GetParam().text;
        std::thread writer([&] {
            // A program that ends early makes the writes fail, not the test.
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            for (size_t at = 0; at < text.size();) {
                const ssize_t n = write(fd, text.data() + at, text.size() - at);
                if (n <= 0)
                    break;
                at += static_cast<size_t>(n);
            }
        });
        const auto [got, status] = verdict_without_end_of_input(pid, err);
        writer.join();
        close(fd);
        std::string message = GetParam().message;
        message.replace(message.find("%s"), 2, name);
        EXPECT_EQ(got, message + TROUBLE + name + "\n");
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
};

TEST_P(ProgramOpenPipe, BadLineOnStandardInputIsReportedAtOnce)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    int err;
    const pid_t pid = start_program({"-P"}, fds[0], &err);
    ASSERT_GE(pid, 0);
    close(fds[0]);
    expect_verdict(pid, err, fds[1], "PIPE STDIN");
}

TEST_P(ProgramOpenPipe, BadLineOnANamedFifoIsReportedAtOnce)
{
    const std::string dir = make_temp_dir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int err;
    const pid_t pid = start_program({"-N", fifo}, none, &err);
    ASSERT_GE(pid, 0);
    close(none);
    // The program opens the FIFO; until then there is no reader to write to.
    int fd = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(fd, 0);
    fcntl(fd, F_SETFL, 0);
    expect_verdict(pid, err, fd, fifo);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramOpenPipe, testing::ValuesIn(open_pipe_cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
