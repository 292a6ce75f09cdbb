// Cutting segments to a zoomed window of 100 x 80 pixels: pass-through of
// segments inside, refusal of segments wholly on one side, nearly vertical and
// horizontal lines, the crossings of the window's edges, and the warnings for
// coordinates too large to interpolate.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "plot.h"
#include "core_records.h"

namespace {

constexpr double W = 100, H = 80;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Segment {
    double x1, y1, x2, y2;
};

struct Drawn {
    int result, xa, ya, xb, yb;
    bool operator==(const Drawn &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Drawn &d)
{
    return os << d.result << " (" << d.xa << "," << d.ya << ")-(" << d.xb << "," << d.yb << ")";
}

class CheckRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        maxint = MAXINT_VALUE;
        plot.zoom_level = 1;
    }
    void TearDown() override { maxint = 0; }

    // The result and, when it is 1, the line; stderr must stay empty unless
    // the test takes it itself.
    Drawn cut(Segment s)
    {
        Drawn d{0, -7, -7, -7, -7};
        d.result = check_range(&plot, s.x1, s.y1, s.x2, s.y2, W, H, W - 1, H - 1, &d.xa, &d.ya,
                               &d.xb, &d.yb);
        if (d.result == 0)
            d.xa = d.ya = d.xb = d.yb = -7;
        return d;
    }
    Drawn cut_quietly(Segment s)
    {
        testing::internal::CaptureStderr();
        Drawn d = cut(s);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return d;
    }

    Plot plot{};
};

constexpr Drawn none{0, -7, -7, -7, -7};

struct Case {
    const char *what;
    Segment s;
    Drawn expected;
};

const Case zoomed_cases[] = {
    {"inside", {10.7, 20.2, 50.9, 60.5}, {1, 10, 20, 50, 60}},
    {"inside the open box", {-0.5, 5, 99.5, 5.9}, {1, 0, 5, 99, 5}},
    {"left of the window", {-10, 5, -3, 70}, none},
    {"right of the window", {120, 5, 130, 70}, none},
    {"above the window", {10, -5, 90, -0.5}, none},
    {"below the window", {10, 79.5, 90, 200}, none},
    {"nearly vertical", {30.2, -500, 30.9, 900}, {1, 30, 0, 30, 79}},
    {"nearly vertical, ends inside", {30.2, 10.5, 30.9, 900}, {1, 30, 10, 30, 79}},
    {"nearly horizontal", {-500, 40.3, 900, 40.6}, {1, 0, 40, 99, 40}},
    {"first end inside", {50, 40, 150, 140}, {1, 50, 40, 89, 79}},
    {"second end inside", {150, 140, 50, 40}, {1, 50, 40, 89, 79}},
    {"first end inside, toward the top left", {50, 40, -50, -60}, {1, 10, 0, 50, 40}},
    {"neither end inside", {-20, 40, 40, -20}, {1, 20, 0, 0, 20}},
    {"line crossing no edge", {-20, 10, 10, -20}, none},
    // The line y = x / 2 passes through the corner (0, 0), which the top and
    // the left edge both report; the farthest pair is kept.
    {"through a corner", {-10, -5, 200, 100}, {1, 0, 0, 99, 49}},
    {"through a corner, second end inside", {-10, -10, 50, 50}, {1, 0, 0, 50, 50}},
    // Both crossings of x = -0.5 + y / 79 truncate to column 0; the one
    // toward the far end is told by its row.
    {"crossings in one column, far end below", {0.25, 59.25, 10.25, 849.25}, {1, 0, 59, 0, 79}},
    {"crossings in one column, far end above", {0.25, 19.75, 10.25, -770.25}, {1, 0, 0, 0, 19}},
    // A nearly vertical line far to the side of the window cannot show; its
    // column is held just outside the window instead of beyond the int range.
    {"nearly vertical far left", {-5e9, 10, 1, 1e12}, {1, -1, 10, -1, 79}},
    {"nearly horizontal far below", {10, 3e10, 1e13, 1}, {1, 10, 80, 99, 80}},
    // Data may hold inf and NaN: such a segment is not drawn.
    {"infinite end", {10, 10, inf, 20}, none},
    {"NaN end", {10, 10, 50, NaN}, none},
    {"infinite coordinates", {-inf, 10, inf, 10}, none},
};

}  // namespace

TEST_F(CheckRange, ZoomedWindow100x80)
{
    for (const Case &c : zoomed_cases)
        EXPECT_EQ(cut_quietly(c.s), c.expected) << c.what;
}

TEST_F(CheckRange, UnzoomedPassesCoordinatesThroughTruncated)
{
    plot.zoom_level = 0;
    const Case cases[] = {
        {"nearly horizontal", {-500, 40.3, 900, 40.6}, {1, -500, 40, 900, 40}},
        {"left of the window", {-10.9, 5, -3, 70.2}, {1, -10, 5, -3, 70}},
        {"beyond maxint", {10, 10, 2e9, 2.1e9}, {1, 10, 10, 2000000000, 2100000000}},
        {"beyond the int range", {10, 10, 2e9, 3e9}, none},
        {"NaN end", {NaN, 10, 50, 20}, none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cut_quietly(c.s), c.expected) << c.what;
}

TEST_F(CheckRange, CoordinatesBeyondMaxintAreNotInterpolated)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(cut({10, 10, 2e9, 3e9}), none);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumigraf WARNING: Zoomed out of range: max value= 1.43166e+09  can't interpolate "
              "points (10,10) (2e+09,3e+09) to the window\n");
}

TEST_F(CheckRange, MaxintIsAThirdOfTwoToThe32)
{
    EXPECT_EQ(MAXINT_VALUE, 4294967296.0 / 3);
    EXPECT_LT(MAXINT_VALUE, 2147483647.0);
}

// A failed crossing search is reported with both warnings; the second names
// the module and the line of the failing call, one for each end.
TEST_F(CheckRange, FailedCrossingNamesTheModuleAndLineOfTheCall)
{
    // With maxint at 10 the line through (5, 5) and (8, -3), y = -8/3 x + 55/3,
    // has an intercept too big to interpolate.
    maxint = 10;
    const std::string warnings =
        "lumigraf WARNING: Zoomed out of range. Values -2.66667 and/or 18.3333 are to big to "
        "interpolate points\n"
        "lumigraf WARNING: get_xsection() failed in plot line ";
    int lines[2];
    const Segment segments[2] = {{5, 5, 8, -3}, {8, -3, 5, 5}};
    for (int e = 0; e < 2; e++) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(cut(segments[e]), none);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(err.substr(0, warnings.size()), warnings);
        const std::string rest = err.substr(warnings.size());
        size_t digits = 0;
        lines[e] = std::stoi(rest, &digits);
        EXPECT_EQ(rest.substr(digits), "\n");
    }
    EXPECT_NE(lines[0], lines[1]);
    // Each named line holds the call to get_xsection.
    std::ifstream src(LUMIGRAF_SOURCE_DIR "/src/core/plot.cpp");
    ASSERT_TRUE(src) << "the source of plot.cpp";
    std::string line;
    for (int n = 1; std::getline(src, line); n++) {
        if (n == lines[0] || n == lines[1]) {
            EXPECT_NE(line.find("get_xsection("), std::string::npos) << n << ": " << line;
        }
    }
}

TEST(GetXsection, CrossingsInTheOrderTopBottomLeftRight)
{
    maxint = MAXINT_VALUE;
    struct XCase {
        const char *what;
        Segment s;
        int result, xa, ya, xb, yb;
    };
    const XCase cases[] = {
        {"top and bottom", {50, 40, 150, 140}, 2, 10, 0, 89, 79},
        {"top and left", {-20, 40, 40, -20}, 2, 20, 0, 0, 20},
        {"left and right", {-10, 30.5, 200, 40.5}, 2, 0, 30, 99, 35},
        {"bottom and right", {90, 79, 99, 70}, 2, 90, 79, 99, 70},
        {"corner, farthest pair", {-10, -5, 200, 100}, 2, 0, 0, 99, 49},
        {"one crossing", {-2, 2.5, 0, -1.5}, 1, 0, 0, 0, 0},
        {"none", {-20, 10, 10, -20}, 0, -7, -7, -7, -7},
    };
    for (const XCase &c : cases) {
        int xa = -7, ya = -7, xb = -7, yb = -7;
        testing::internal::CaptureStderr();
        const int r = get_xsection(c.s.x1, c.s.y1, c.s.x2, c.s.y2, &xa, &ya, &xb, &yb, W - 1,
                                   H - 1, W, H);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ((Drawn{r, xa, ya, xb, yb}), (Drawn{c.result, c.xa, c.ya, c.xb, c.yb})) << c.what;
    }
    maxint = 0;
}

TEST(GetXsection, ValuesTooBigAreReported)
{
    maxint = MAXINT_VALUE;
    int xa = -7, ya = -7, xb = -7, yb = -7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_xsection(0, 2e9, 1, 2e9 + 1, &xa, &ya, &xb, &yb, W - 1, H - 1, W, H), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumigraf WARNING: Zoomed out of range. Values 1 and/or 2e+09 are to big to "
              "interpolate points\n");
    EXPECT_EQ((Drawn{0, xa, ya, xb, yb}), none);
    maxint = 0;
}
