/*
 * Checks axis_ticks and number_label from two sides. A table of ranges is compared with the exact
 * labels it must give, and sweeps of ranges and axis lengths are held to general rules, since
 * listing their labels by hand would be hopeless. Most sweeps go through expect_sound, which picks
 * its checks by the kind of axis; the random sweep has looser rules of its own, because its ranges
 * may be too narrow for four ticks. The tests share only constants and helpers, so they can run in
 * any order.
 */
#include "ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

// The room of labels on an x axis in the fixed font: 6 pixels a character
// and two characters between labels.
constexpr LabelRoom X_ROOM{12, 6};
// On a y axis: a line and a half of 13 pixels.
constexpr LabelRoom Y_ROOM{20, 0};

// Drops the values and keeps the order, so that one EXPECT_EQ compares a whole axis and a failure
// prints both lists.
std::vector<std::string> labels_of(const std::vector<Tick> &ticks)
{
    std::vector<std::string> out;
    for (const Tick &t : ticks)
        out.push_back(t.label);
    return out;
}

using Labels = std::vector<std::string>;

// One row of the table below. Rows are filled by position, so a field added or moved here changes
// the meaning of every row.
struct Exact {
    // Becomes the end of the test's name, so googletest needs it to be unique in the table and
    // made of letters, digits and underscores.
    const char *name;
    AxisKind kind;
    // In the units of the kind: seconds for DATE and CLOCK, the plain value and not its logarithm
    // for LOG.
    double lo, hi, pixels;
    Labels labels;
};

// The labels follow from the room and the limits on their number. ClockNarrowWholeDay: a label of
// 5 characters takes 12 + 6 * 5 = 42 pixels; on 200 pixels, steps of 3 hours lie 25 apart and do
// not fit, steps of 6 hours lie 50 apart and do. NarrowWindowKeepsFour: six labels of up to 30
// pixels do not fit in 100, but a step of 0.5 would give only three ticks, so 0.2 stays.
const Exact exact_cases[] = {
    {"Years", AxisKind::LINEAR, 1880, 2020, 600, {"1880", "1900", "1920", "1940", "1960", "1980", "2000", "2020"}},
    {"UnitRange", AxisKind::LINEAR, 0, 1, 600, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
    {"NarrowWindowKeepsFour", AxisKind::LINEAR, 0, 1, 100, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
    {"Negative", AxisKind::LINEAR, -3.7, 2.2, 600, {"-3", "-2", "-1", "0", "1", "2"}},
    {"AllNegative", AxisKind::LINEAR, -0.031, -0.0095, 600, {"-0.03", "-0.025", "-0.02", "-0.015", "-0.01"}},
    {"Tiny", AxisKind::LINEAR, 0, 2.2e-7, 400, {"0", "5e-08", "1e-07", "1.5e-07", "2e-07"}},
    {"TinyOffset",
     AxisKind::LINEAR,
     1e-7,
     1.9e-7,
     600,
     {"1e-07", "1.1e-07", "1.2e-07", "1.3e-07", "1.4e-07", "1.5e-07", "1.6e-07", "1.7e-07", "1.8e-07", "1.9e-07"}},
    {"RangeOf1eMinus300", AxisKind::LINEAR, 0, 1e-300, 600, {"0", "2e-301", "4e-301", "6e-301", "8e-301", "1e-300"}},
    {"Huge", AxisKind::LINEAR, -1e308, 1e308, 600, {"-1e+308", "-5e+307", "0", "5e+307", "1e+308"}},
    {"Millions",
     AxisKind::LINEAR,
     0,
     4.1e6,
     600,
     {"0", "5e+05", "1e+06", "1.5e+06", "2e+06", "2.5e+06", "3e+06", "3.5e+06", "4e+06"}},
    {"NarrowAtLargeMagnitude",
     AxisKind::LINEAR,
     1000.07,
     1000.93,
     600,
     {"1000.1", "1000.2", "1000.3", "1000.4", "1000.5", "1000.6", "1000.7", "1000.8", "1000.9"}},
    {"OneValue", AxisKind::LINEAR, 5, 5, 600, {"5"}},
    {"BelowResolution", AxisKind::LINEAR, 1, 1.0000000000000004, 600, {"1.0000000000000002"}},
    {"LogDecades", AxisKind::LOG, 1e-3, 1e3, 600, {"0.001", "0.01", "0.1", "1", "10", "100", "1000"}},
    {"LogUnderThreeDecades", AxisKind::LOG, 0.3, 7, 600, {"0.5", "1", "2", "5"}},
    {"Log300Decades", AxisKind::LOG, 1, 1e300, 600, {"1", "1e+50", "1e+100", "1e+150", "1e+200", "1e+250", "1e+300"}},
    {"LogWithinADecade", AxisKind::LOG, 1.5, 2.5, 600, {"1.6", "1.8", "2", "2.2", "2.4"}},
    {"LogTwentyDecades", AxisKind::LOG, 1e-20, 1, 300, {"1e-20", "1e-15", "1e-10", "1e-05", "1"}},
    {"DateSecond",
     AxisKind::DATE,
     1704067200,
     1704067201,
     600,
     {"2024-01-01 00:00:00.0", "00:00:00.2", "00:00:00.4", "00:00:00.6", "00:00:00.8", "00:00:01.0"}},
    {"DateSeconds",
     AxisKind::DATE,
     1704067200,
     1704067210,
     600,
     {"2024-01-01 00:00:00", "00:00:02", "00:00:04", "00:00:06", "00:00:08", "00:00:10"}},
    {"DateHour",
     AxisKind::DATE,
     1704067200,
     1704070800,
     600,
     {"2024-01-01 00:00", "00:10", "00:20", "00:30", "00:40", "00:50", "01:00"}},
    {"DateDayNamesTheNextDay",
     AxisKind::DATE,
     1704067200,
     1704153600,
     600,
     {"2024-01-01 00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00", "2024-01-02 00:00"}},
    {"DateMonthByDays",
     AxisKind::DATE,
     1704067200,
     1706659200,
     600,
     {"2024-01-01", "01-06", "01-11", "01-16", "01-21", "01-26"}},
    {"DateHalfYear",
     AxisKind::DATE,
     1704067200,
     1719792000,
     600,
     {"2024-Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul"}},
    {"DateYearsName",
     AxisKind::DATE,
     1704067200,
     1767225600,
     600,
     {"2024-Jan", "Apr", "Jul", "Oct", "2025-Jan", "Apr", "Jul", "Oct", "2026-Jan"}},
    {"DateCentury",
     AxisKind::DATE,
     1704067200,
     4857696000,
     600,
     {"2030", "2040", "2050", "2060", "2070", "2080", "2090", "2100", "2110", "2120"}},
    // Times of day: no date, at any span, also where a day begins.
    {"ClockSecond",
     AxisKind::CLOCK,
     83440,
     83441,
     600,
     {"23:10:40.0", "23:10:40.2", "23:10:40.4", "23:10:40.6", "23:10:40.8", "23:10:41.0"}},
    {"ClockSeconds",
     AxisKind::CLOCK,
     83440,
     83450,
     600,
     {"23:10:40", "23:10:42", "23:10:44", "23:10:46", "23:10:48", "23:10:50"}},
    {"ClockMinutes", AxisKind::CLOCK, 83400, 84000, 600, {"23:10", "23:12", "23:14", "23:16", "23:18", "23:20"}},
    {"ClockHours", AxisKind::CLOCK, 0, 3600, 600, {"00:00", "00:10", "00:20", "00:30", "00:40", "00:50", "01:00"}},
    {"ClockWholeDay",
     AxisKind::CLOCK,
     0,
     86400,
     600,
     {"00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00", "24:00"}},
    {"ClockNarrowWholeDay", AxisKind::CLOCK, 0, 86400, 200, {"00:00", "06:00", "12:00", "18:00", "24:00"}},
    {"ClockPastADay",
     AxisKind::CLOCK,
     0,
     2 * 86400,
     600,
     {"00:00", "06:00", "12:00", "18:00", "24:00", "30:00", "36:00", "42:00", "48:00"}},
    {"ClockBeforeMidnight",
     AxisKind::CLOCK,
     -90,
     90,
     600,
     {"-00:01:30", "-00:01:00", "-00:00:30", "00:00:00", "00:00:30", "00:01:00", "00:01:30"}},
    {"DateBefore1970",
     AxisKind::DATE,
     -90,
     90,
     600,
     {"1969-12-31 23:58:30", "23:59:00", "23:59:30", "1970-01-01 00:00:00", "00:00:30", "00:01:00", "00:01:30"}},
};

// Empty, as it only ties the parameter type to the suite; TEST_P and the instantiation must both
// use its name.
class TicksExact : public testing::TestWithParam<Exact> {};

TEST_P(TicksExact, Labels)
{
    const Exact &c = GetParam();
    EXPECT_EQ(labels_of(axis_ticks(c.kind, c.lo, c.hi, c.pixels, X_ROOM)), c.labels);
}

// The lambda names each case by its row, as in Ticks/TicksExact.Labels/Years, where it would
// otherwise carry a bare index that shifts when a row is inserted.
INSTANTIATE_TEST_SUITE_P(Ticks, TicksExact, testing::ValuesIn(exact_cases),
                         [](const testing::TestParamInfo<Exact> &info) { return std::string(info.param.name); });

// Whether v is 1, 2 or 5 times a power of ten, to the rounding of one division.
bool round_value(double v)
{
    // The small addend keeps a power of ten whose logarithm comes out just under a whole number
    // from falling into the decade below. For v = 0.2 the logarithm is about -0.7, so e = -1 and m
    // = 2. A zero or negative v makes m NaN, which fails every comparison below and returns false.
    const double e = std::floor(std::log10(v) + 1e-12);
    const double m = v / std::pow(10.0, e);
    // 10 stands for a value a hair under a power of ten, whose m comes out as 9.999... rather than
    // 1.
    for (double r : {1.0, 2.0, 5.0, 10.0})
        if (std::fabs(m - r) < 1e-9 * r)
            return true;
    return false;
}

// What holds of every axis: 4 to 10 ticks inside the range, increasing,
// with labels that tell them apart, and, for plain axes, at equal round
// steps.
void expect_sound(AxisKind kind, double lo, double hi, double pixels, LabelRoom room)
{
    SCOPED_TRACE(testing::Message() << "range " << lo << " to " << hi << " on " << pixels << " px");
    std::vector<Tick> ticks = axis_ticks(kind, lo, hi, pixels, room);
    // An ASSERT leaves only this function, so the caller goes on with its next range. The reads of
    // ticks[0] and ticks[1] further down rely on this minimum.
    ASSERT_GE(ticks.size(), size_t(TICKS_MIN));
    ASSERT_LE(ticks.size(), size_t(TICKS_MAX));
    std::set<std::string> distinct;
    for (size_t k = 0; k < ticks.size(); ++k) {
        // The bounds are inclusive, as a tick may lie right on an end of the range: 1880 and 2020
        // in the Years row.
        EXPECT_GE(ticks[k].value, lo);
        EXPECT_LE(ticks[k].value, hi);
        EXPECT_FALSE(ticks[k].label.empty());
        // Moderate numbers read as they are written: 1880, never 1.88e+03.
        if (kind != AxisKind::DATE && kind != AxisKind::CLOCK && std::fabs(ticks[k].value) < 1e5 &&
            std::fabs(ticks[k].value) >= 1e-3) {
            // The limits keep clear of values that rightly get an exponent, such as 500000, which
            // the Millions row labels 5e+05.
            EXPECT_EQ(ticks[k].label.find('e'), std::string::npos) << ticks[k].label;
        }
        distinct.insert(ticks[k].label);
        if (k > 0) {
            EXPECT_LT(ticks[k - 1].value, ticks[k].value);
        }
    }
    // Dates repeat their times of day, each day named where it begins.
    if (kind != AxisKind::DATE && kind != AxisKind::CLOCK) {
        // The set merges equal labels, so equal sizes mean that no two ticks read the same.
        EXPECT_EQ(distinct.size(), ticks.size());
    }
    if (kind == AxisKind::LINEAR) {
        // The difference of two rounded values carries their error. Between 123456 and 123457 the
        // step is 0.2 and doubles lie about 1.5e-11 apart, a relative error near 7e-11, which the
        // 1e-9 in round_value lets pass.
        const double step = ticks[1].value - ticks[0].value;
        EXPECT_TRUE(round_value(step)) << step;
        for (size_t k = 2; k < ticks.size(); ++k)
            EXPECT_NEAR(ticks[k].value - ticks[k - 1].value, step, std::fabs(step) * 1e-6);
    }
    // A logarithmic axis of a decade or more ticks at a digit times a power of ten.
    if (kind == AxisKind::LOG && std::log10(hi / lo) >= 1) {
        // Narrower logarithmic ranges are left out because they may tick between whole digits, as
        // LogWithinADecade does at 1.6 and 1.8.
        for (const Tick &t : ticks) {
            const double e = std::floor(std::log10(t.value) + 1e-12), m = t.value / std::pow(10.0, e);
            EXPECT_NEAR(m, std::round(m), 1e-9) << t.value;
        }
    }
}

TEST(Ticks, EveryWindowSizeGetsFourToTenRoundTicks)
{
    // Includes the ends of what a double holds: the width of -1e308 to 1e308 is itself too large
    // for a double, and 2.5e-310 to 7e-310 lies among the subnormal numbers, which have fewer
    // digits.
    const double ranges[][2] = {{0, 1},         {-1, 1},        {-3.7, 2.2},       {1880, 2020},   {1e-12, 3e-12},
                                {0, 1e-300},    {1e300, 3e300}, {-1e308, 1e308},   {-5e-5, -1e-6}, {123456, 123457},
                                {0.999, 1.001}, {-7, 1e6},      {2.5e-310, 7e-310}};
    for (double pixels : {100.0, 150.0, 300.0, 600.0, 1000.0, 2000.0, 4000.0}) {
        for (const auto &r : ranges) {
            expect_sound(AxisKind::LINEAR, r[0], r[1], pixels, X_ROOM);
            expect_sound(AxisKind::LINEAR, r[0], r[1], pixels, Y_ROOM);
        }
    }
}

TEST(Ticks, LogAxesOfOneTo300Decades)
{
    for (double pixels : {100.0, 600.0, 4000.0}) {
        for (double decades : {1.0, 1.5, 2.0, 2.9, 3.0, 3.5, 5.0, 10.0, 33.0, 100.0, 299.0, 300.0}) {
            for (double from : {-150.0, -7.0, 0.0, 0.3}) {
                // Keeps the upper end below the largest double, about 1.8e308; beyond it pow gives
                // infinity, and such a range has no ticks.
                if (from + decades <= 308)
                    expect_sound(AxisKind::LOG, std::pow(10.0, from), std::pow(10.0, from + decades), pixels, X_ROOM);
            }
        }
    }
}

TEST(Ticks, LogTicksArePowersOfTenFromThreeDecades)
{
    for (const Tick &t : axis_ticks(AxisKind::LOG, 3e-4, 2e4, 600, X_ROOM)) {
        // Rounds to the nearest exponent, so a tick at 2 would be compared with 1 and fail.
        const double e = std::round(std::log10(t.value));
        EXPECT_DOUBLE_EQ(t.value, std::pow(10.0, e)) << t.label;
    }
}

TEST(Ticks, DateSpansOfOneSecondToAHundredYears)
{
    // Off every whole second, so the first tick cannot simply be the start of the range.
    const double start = 1704067200.25;  // 2024-01-01, a quarter second in
    for (double pixels : {100.0, 600.0, 4000.0}) {
        for (double span : {1.0, 3.0, 10.0, 59.0, 600.0, 3600.0, 7200.0, 43200.0, 86400.0, 3 * 86400.0, 10 * 86400.0,
                            31 * 86400.0, 62 * 86400.0, 180 * 86400.0, 365 * 86400.0, 3 * 365 * 86400.0,
                            10 * 365 * 86400.0, 50 * 365 * 86400.0, 100 * 365.25 * 86400.0})
            expect_sound(AxisKind::DATE, start, start + span, pixels, X_ROOM);
    }
}

// A time of day axis at spans of a second to a day: sound, and every label
// a time of day alone.
TEST(Ticks, ClockSpansOfOneSecondToADay)
{
    const double start = 3600.25;  // a quarter second past one o'clock
    for (double pixels : {100.0, 600.0, 4000.0}) {
        // The longest span ends at 3600.25 + 82799 = 86399.25, just short of 24:00.
        for (double span : {1.0, 3.0, 10.0, 59.0, 600.0, 3600.0, 7200.0, 43200.0, 82799.0}) {
            expect_sound(AxisKind::CLOCK, start, start + span, pixels, X_ROOM);
            expect_sound(AxisKind::CLOCK, start, start + span, pixels, Y_ROOM);
            // The length is tested first so that label[2] exists. A '-' would mean a date or a
            // time before midnight, and neither belongs in these ranges.
            for (const Tick &t : axis_ticks(AxisKind::CLOCK, start, start + span, pixels, X_ROOM))
                EXPECT_TRUE(t.label.size() >= 5 && t.label[2] == ':' && t.label.find('-') == std::string::npos)
                    << t.label << " at span " << span << " on " << pixels << " px";
        }
    }
}

TEST(Ticks, MoreRoomNeverGivesFewerTicks)
{
    size_t before = 0;
    for (double pixels = 100; pixels <= 4000; pixels *= 1.5) {
        // Of the round steps only 20 gives an allowed number here, 7 ticks from 0 to 120: a step
        // of 10 gives 14 and one of 50 gives 3.
        size_t n = axis_ticks(AxisKind::LINEAR, 0, 137, pixels, X_ROOM).size();
        EXPECT_GE(n, before) << pixels;
        before = n;
    }
    // The finest step that keeps to ten labels: 20.
    EXPECT_EQ(axis_ticks(AxisKind::LINEAR, 0, 137, 4000, X_ROOM).size(), size_t(7));
}

TEST(Ticks, DatesFarBeyondTheCalendarArePlainNumbers)
{
    // For DATE, expect_sound checks number, bounds, order and non-empty labels, but not the
    // wording of the labels.
    for (const auto &r : {std::pair{-1e300, 1e300}, std::pair{1e17, 1e17 + 1e4}, std::pair{0.0, 1e16}})
        expect_sound(AxisKind::DATE, r.first, r.second, 600, X_ROOM);
}

// Ranges of every magnitude and width, drawn with a fixed seed: whatever
// the range, at most ten ticks, all inside it and increasing, and four or
// more wherever the range holds four round values apart.
TEST(Ticks, RandomRangesOfEveryMagnitude)
{
    // The draws below are taken in sequence from this generator, so adding or removing one changes
    // all the ranges after it.
    std::mt19937_64 gen(27);
    std::uniform_real_distribution<double> unit(0, 1);
    const AxisKind kinds[] = {AxisKind::LINEAR, AxisKind::LOG, AxisKind::DATE, AxisKind::CLOCK};
    for (int n = 0; n < 4000; ++n) {
        const AxisKind kind = kinds[n % 4];
        const bool times = kind == AxisKind::DATE || kind == AxisKind::CLOCK;
        // Times run from 1 to 1e9 seconds, other kinds from 1e-300 to 1e300.
        const double magnitude = std::pow(10.0, times ? 9 * unit(gen) : 600 * unit(gen) - 300);
        // A logarithmic axis needs a positive start; the others may start on either side of zero.
        const double lo = kind == AxisKind::LOG ? magnitude : magnitude * (2 * unit(gen) - 1);
        const double width = std::fabs(magnitude) * std::pow(10.0, -14 * unit(gen)) * (kind == AxisKind::LOG ? 1e3 : 1);
        const double hi = lo + width, pixels = 100 + 3900 * unit(gen);
        // A range that is not finite gets no ticks and would fail the ASSERT_FALSE below; the
        // negated comparison also catches NaN.
        if (!(lo < hi) || !std::isfinite(hi))
            continue;
        SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << ": " << lo << " to " << hi << " on " << pixels);
        const std::vector<Tick> ticks = axis_ticks(kind, lo, hi, pixels, n % 2 ? X_ROOM : Y_ROOM);
        ASSERT_FALSE(ticks.empty());
        ASSERT_LE(ticks.size(), size_t(TICKS_MAX));
        for (size_t k = 0; k < ticks.size(); ++k) {
            EXPECT_GE(ticks[k].value, lo);
            EXPECT_LE(ticks[k].value, hi);
            if (k > 0) {
                EXPECT_LT(ticks[k - 1].value, ticks[k].value);
            }
        }
        // Wide enough for its magnitude: 4 to 10 ticks.
        if (width > std::fabs(lo) * 1e-12 && width > 1e-290) {
            // Asked only of ranges wide for their magnitude: from 1000, a width above 1e-9 spans
            // thousands of doubles, whereas BelowResolution has room for one tick.
            EXPECT_GE(ticks.size(), size_t(TICKS_MIN));
        }
    }
}

TEST(Ticks, NoTicksWithoutAFiniteRange)
{
    EXPECT_TRUE(axis_ticks(AxisKind::LINEAR, 0, INFINITY, 600, X_ROOM).empty());
    EXPECT_TRUE(axis_ticks(AxisKind::LINEAR, NAN, 1, 600, X_ROOM).empty());
    // Reversed ends give nothing, unlike equal ends, which give one tick in the OneValue row.
    EXPECT_TRUE(axis_ticks(AxisKind::LINEAR, 2, 1, 600, X_ROOM).empty());
    EXPECT_TRUE(axis_ticks(AxisKind::LOG, -1, 1, 600, X_ROOM).empty());
}

TEST(Ticks, NumberLabels)
{
    EXPECT_EQ(number_label(1880, 1), "1880");
    EXPECT_EQ(number_label(0.25, -2), "0.25");
    // The exponent -2 allows two decimals, 0.50, and the closing zero is dropped; the zero of 1880
    // above stays, as it is not in a fraction.
    EXPECT_EQ(number_label(0.5, -2), "0.5");
    EXPECT_EQ(number_label(1.5e-7, -8), "1.5e-07");
    // Negative zero must lose its sign, or an axis through zero could show "-0".
    EXPECT_EQ(number_label(-0.0, -8), "0");
    EXPECT_EQ(number_label(2e6, 5), "2e+06");
}

}  // namespace
