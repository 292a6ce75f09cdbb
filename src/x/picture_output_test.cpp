// The look of a picture from the toolkit's options, read without a server:
// the plot area's background and the foreground that goes with it, and its
// size, for the options a window takes them from.
#include <gtest/gtest.h>

#include "picture_colours.h"
#include "picture_output.h"

#include <string>
#include <vector>

namespace {

// One row of the table: args holds the options after the program name, the other fields what
// picture_look must give for them. The grid colour of the look is not compared.
struct LookCase {
    const char *name;
    std::vector<std::string> args;
    unsigned long background, foreground;
    unsigned width, height;
};

// In these rows the foreground is white exactly where the background is black, and black
// otherwise, so -fg red leaves it white. An unknown colour falls back to the black default, and a
// geometry replaces only the sizes it names: 640 gives 640x500, +10+10 keeps 600x500.
const LookCase look_cases[] = {
    {"Default", {}, 0x000000, 0xffffff, 600, 500},
    {"Background", {"-bg", "navy"}, 0x000080, 0x000000, 600, 500},
    {"LongBackground", {"-background", "#102030"}, 0x102030, 0x000000, 600, 500},
    {"NoReverseVideo", {"+rv"}, 0xffffff, 0x000000, 600, 500},
    {"ReverseVideo", {"-rv"}, 0x000000, 0xffffff, 600, 500},
    {"ResourceForAll", {"-xrm", "*background: red"}, 0xff0000, 0x000000, 600, 500},
    {"ResourceForThePlot", {"-xrm", "lumigraf*plot.background: rgb:0/80/ff"}, 0x0080ff, 0x000000, 600, 500},
    {"ResourceForAnotherWidget", {"-xrm", "lumigraf*quit.background: red"}, 0x000000, 0xffffff, 600, 500},
    {"DefaultForeground", {"-bg", "XtDefaultForeground"}, 0xffffff, 0x000000, 600, 500},
    {"UnknownColour", {"-bg", "no such colour"}, 0x000000, 0xffffff, 600, 500},
    {"Foreground", {"-fg", "red"}, 0x000000, 0xffffff, 600, 500},
    {"Geometry", {"-geometry", "300x200+5+5"}, 0x000000, 0xffffff, 300, 200},
    {"GeometryWidthOnly", {"-geometry", "640"}, 0x000000, 0xffffff, 640, 500},
    {"GeometryPlaceOnly", {"-geometry", "+10+10"}, 0x000000, 0xffffff, 600, 500},
    {"LaterOptionWins", {"-bg", "red", "-bg", "blue"}, 0x0000ff, 0x000000, 600, 500},
};

class PictureLookOf : public ::testing::TestWithParam<LookCase> {};

TEST_P(PictureLookOf, TheWindowsResources)
{
    const LookCase &c = GetParam();
    std::vector<std::string> strings = {"lumigraf"};
    strings.insert(strings.end(), c.args.begin(), c.args.end());
    std::vector<char *> argv;
    // The pointers lead into the strings' own buffers, so strings must be complete before this
    // loop and stay unchanged until the call returns.
    for (std::string &s : strings)
        argv.push_back(s.data());
    // The closing null, as in main's argv, is not counted: {"-bg", "navy"} gives a count of 3 and
    // four entries.
    argv.push_back(nullptr);
    PictureLook look = picture_look(static_cast<int>(strings.size()), argv.data());
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.foreground, c.foreground);
    EXPECT_EQ(look.width, c.width);
    EXPECT_EQ(look.height, c.height);
}

// The row's name ends the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Options, PictureLookOf, ::testing::ValuesIn(look_cases),
                         [](const ::testing::TestParamInfo<LookCase> &info) { return info.param.name; });

}  // namespace
