// Every allocation of a small run made to fail, one run each: the program
// must end as the run without failure does, or through the one assertion
// report naming the failed expression; never with the runtime's words on an
// uncaught exception, another message, a crash or a hang. The failures come
// from a library loaded with LD_PRELOAD (tests/support/fail_allocation.cpp),
// so they reach the C library, the standard containers and the reading
// threads as well as the program's own checks. The run reads two files,
// one of several reading blocks, and stops at the missing display.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "run_program.h"

namespace {

struct Sweep {
    std::string dir = make_temp_dir();
    std::string counted = dir + "/count";

    Sweep()
    {
        std::string pairs = "x y\n", column = "z\n";
        for (int i = 0; i < 100000; ++i) {
            pairs += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
            column += std::to_string(i % 7) + "\n";
        }
        write_file(dir + "/pairs", pairs);
        write_file(dir + "/column", column);
    }

    // A run whose allocation numbered fail (0: none) fails.
    RunResult run(unsigned long fail) const
    {
        RunOptions o;
        o.args = {"-N", "-R", dir + "/pairs", dir + "/column"};
        o.env = {{"DISPLAY", ""},
                 {"LD_PRELOAD", LUMIGRAF_FAIL_ALLOCATION_LIB},
                 {"LUMIGRAF_FAIL_ALLOCATION", std::to_string(fail)},
                 {"LUMIGRAF_COUNT_ALLOCATIONS", counted}};
        return run_lumigraf(o);
    }
    unsigned long calls() const { return std::stoul(read_file(counted)); }
};

}  // namespace

TEST(FailedAllocation, EachOneEndsTheRunAsNoneDoesOrThroughTheReport)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer has an allocator of its own, which reports a failure itself";
#endif
    const Sweep sweep;
    const RunResult plain = sweep.run(0);
    ASSERT_EQ(plain.status, 1);
    ASSERT_EQ(plain.err, "lumigraf ERROR: Can't open display\n");
    const unsigned long calls = sweep.calls();
    ASSERT_GT(calls, 20u);

    const std::regex report("lumigraf: [a-z_]+\\.(?:cpp|h):[0-9]+: [^:]+: Assertion `([^\n]+)' failed\\.\n");
    std::set<std::string> reported;
    for (unsigned long n = 1; n <= calls; ++n) {
        const RunResult r = sweep.run(n);
        ASSERT_FALSE(r.timed_out) << n;
        std::smatch m;
        if (r.signal == SIGABRT && std::regex_match(r.err, m, report)) {
            reported.insert(m[1]);
            continue;
        }
        EXPECT_EQ(r.signal, 0) << n << ": " << r.err;
        EXPECT_EQ(r.status, plain.status) << n << ": " << r.err;
        EXPECT_EQ(r.err, plain.err) << n;
    }
    // The reports name the expressions of the input file list as written,
    // and the allocations of the standard containers end through the same
    // report.
    for (const char *expr :
         {"plot->infiles = (char **) malloc(sizeof(char *))",
          "plot->infiles = (char **) realloc( (void *) plot->infiles, sizeof(char *)*(num_files + 1))",
          "plot->infiles[num_files -1] = (char *) malloc( sizeof(char)*(strlen(file)+1))",
          "NULL != ::operator new(size)"})
        EXPECT_TRUE(reported.count(expr)) << expr;
}
