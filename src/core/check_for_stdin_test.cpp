// The check for data waiting on standard input: readable data and end of
// file answer 1 at once, a pipe that stays empty answers 0 after 2 seconds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "check_for_stdin.h"
#include "run_program.h"

namespace {

// Puts a descriptor on standard input for the life of the object.
class StdinFrom {
public:
    explicit StdinFrom(int fd) : saved_(dup(0))
    {
        dup2(fd, 0);
        close(fd);
    }
    ~StdinFrom()
    {
        dup2(saved_, 0);
        close(saved_);
    }

private:
    int saved_;
};

double seconds_of(const std::function<int()> &f, int *result)
{
    auto t0 = std::chrono::steady_clock::now();
    *result = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct ReadyCase {
    const char *name;
    std::function<int()> open_stdin;  // returns the descriptor to read from
};

void PrintTo(const ReadyCase &c, std::ostream *os)
{
    *os << c.name;
}

int pipe_with(const std::string &bytes, bool close_writer)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (close_writer)
        close(fds[1]);  // otherwise left open: the test process ends soon
    return fds[0];
}

int empty_file()
{
    const std::string dir = make_temp_dir(), path = dir + "/empty";
    write_file(path, "");
    int fd = open(path.c_str(), O_RDONLY);
    unlink(path.c_str());
    rmdir(dir.c_str());
    return fd;
}

const ReadyCase ready_cases[] = {
    {"PipeWithData", [] { return pipe_with("1 2\n", false); }},
    {"PipeWithDataClosed", [] { return pipe_with("1 2\n", true); }},
    {"ClosedEmptyPipe", [] { return pipe_with("", true); }},
    {"EmptyFile", empty_file},
};

class ReadyTest : public testing::TestWithParam<ReadyCase> {};

TEST_P(ReadyTest, AnswersAtOnce)
{
    StdinFrom in(GetParam().open_stdin());
    int result = -1;
    double s = seconds_of(check_for_stdin, &result);
    EXPECT_EQ(result, 1);
    EXPECT_LT(s, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadyTest, testing::ValuesIn(ready_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CheckForStdin, NothingForTwoSeconds)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    StdinFrom in(fds[0]);  // the writing end stays open and silent
    int result = -1;
    double s = seconds_of(check_for_stdin, &result);
    close(fds[1]);
    EXPECT_EQ(result, 0);
    EXPECT_GE(s, 1.95);
    EXPECT_LT(s, 5.0);
}

TEST(CheckForStdin, ReadsNothing)
{
    StdinFrom in(pipe_with("abc", true));
    ASSERT_EQ(check_for_stdin(), 1);
    char buf[4] = {};
    EXPECT_EQ(read(0, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "abc");
}

}  // namespace
