// Whether the live view reads standard input. A generator that is silent
// for a while before its first row is waited for: with no input named and
// nothing on standard input the answer comes at once and no usage text or
// prompt is printed, where the loading driver would look for two seconds
// and then ask for typed data.
#include "watch_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "data_input.h"
#include "test_plot.h"

namespace {

// Runs f with standard input the read end of a pipe whose writer stays open
// and has written nothing.
template <typename F>
void with_silent_stdin(F f)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(fds[0], 0), 0);
    f();
    dup2(saved, 0);
    close(saved);
    close(fds[0]);
    close(fds[1]);
}

struct StdinCase {
    const char *what;
    int flags;
    bool named_files;
    bool read;
};

const StdinCase stdin_cases[] = {
    {"no input named: standard input, waited for", 0, false, true},
    {"no input named, -N: none", FLAG_NO_PIPE, false, false},
    {"no input named, -P", FLAG_PIPE, false, true},
    {"named inputs, -P", FLAG_PIPE, true, true},
    {"named inputs, -N", FLAG_NO_PIPE, true, false},
};

TEST(WatchReadsStdin, AtOnceWithoutUsageOrPrompt)
{
    for (const StdinCase &c : stdin_cases) {
        TestPlot box;
        box.plot.flags = c.flags | FLAG_WATCH;
        bool read = !c.read;
        std::string err;
        with_silent_stdin(
            [&] { err = capture_stderr([&] { read = watch_reads_stdin(&box.plot, 2, "lumigraf", c.named_files); }); });
        EXPECT_EQ(read, c.read) << c.what;
        EXPECT_EQ(err, "") << c.what;
    }
}

}  // namespace
