// The commands that the README and the manual page give for the bundled
// examples read each example as described and put up the plot window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "xserver.h"

namespace {

struct ExampleCommand {
    const char *name;               // test name
    std::vector<std::string> args;  // the documented arguments
    std::string report;             // what --verbose says about the reading
};

// Run from the top of the source tree, as the documentation does.
const ExampleCommand example_commands[] = {
    {"sine", {"-s", "examples/sine.dat"},
     "lumigraf Info: read in (201 lines) x (3 values/line) = (603 values) from file: examples/sine.dat\n"},
    {"waves", {"examples/waves.dat"},
     "lumigraf Info: read in (61 lines) x (5 values/line) = (305 values) from file: examples/waves.dat\n"},
    {"oscillator", {"-f", "1 0", "-p", "2 1", "examples/oscillator.dat"},
     "lumigraf Info: read in (601 lines) x (3 values/line) = (1803 values) from file: examples/oscillator.dat\n"},
    {"weather", {"-R", "examples/weather.dat"},
     "lumigraf Info: read in labels <hour temperature humidity wind> from file: examples/weather.dat\n"
     "lumigraf Info: read in (73 lines) x (4 values/line) = (292 values) from file: examples/weather.dat\n"},
    {"spiral", {"-b", "-p", "2 1", "examples/spiral.bin"},
     "lumigraf Info: read in (300 lines) x (3 values/line) = (900 values) from file: examples/spiral.bin\n"},
};

void PrintTo(const ExampleCommand &example, std::ostream *os) { *os << example.name; }

class ExampleCommands : public testing::TestWithParam<ExampleCommand> {};

TEST_P(ExampleCommands, ReadTheExampleAndShowTheWindow)
{
    const ExampleCommand &example = GetParam();
    Display *dpy = shared_xserver().open();
    RunOptions options;
    options.args = {"-N", "-v"};
    options.args.insert(options.args.end(), example.args.begin(), example.args.end());
    options.cwd = LUMIGRAF_SOURCE_DIR;
    Program program(options);

    const std::string title = "LumiGraf file = " + example.args.back();
    EXPECT_NE(wait_for_window(dpy, title), 0u) << program.err();
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.err(), example.report);
    XCloseDisplay(dpy);
}

INSTANTIATE_TEST_SUITE_P(Bundled, ExampleCommands, testing::ValuesIn(example_commands),
                         [](const testing::TestParamInfo<ExampleCommand> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
