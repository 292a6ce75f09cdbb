// Dates read by a format: a table of formats and texts, each with the
// seconds since 1970 UTC that it names (checked against the calendar by
// hand), how far the match goes, or that it does not match or names no
// date; the formats refused; and the calendar arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_input.h"
#include "date_format.h"

namespace {

constexpr double DAY = 86400;
// 2003-02-27, 1993-01-06, 1958-03-29 and 2024-03-05 at midnight UTC.
constexpr double FEB27_2003 = 1046304000, JAN6_1993 = 726278400, MAR29_1958 = -371174400, MAR5_2024 = 1709596800;

struct FormatCase {
    const char *format;
    const char *text;
    int result;         // of DateFormat::read
    double value = 0;   // when 1
    size_t length = 0;  // characters matched, when 1
};

const FormatCase cases[] = {
    // Month, day and year in the common orders.
    {"%m/%d/%Y", "2/27/2003", 1, FEB27_2003, 9},
    {"%m/%d/%Y", "02/27/2003", 1, FEB27_2003, 10},
    {"%m/%d/%y", "01/06/93", 1, JAN6_1993, 8},
    {"%D", "01/06/93", 1, JAN6_1993, 8},
    {"%m/%d/%y", "01/06/68", 1, 3093033600, 8},
    {"%d.%m.%Y", "27.02.2003", 1, FEB27_2003, 10},
    {"%Y%m%d", "19580329", 1, MAR29_1958, 8},
    {"%Y%m%d", "1958032", 1, MAR29_1958 - 27 * DAY, 7},
    {"%F", "2024-03-05", 1, MAR5_2024, 10},
    // What follows the match is the caller's to judge.
    {"%m/%d/%Y", "2/27/2003,5", 1, FEB27_2003, 9},
    {"%m/%d/%Y", "2/27/20034", 1, FEB27_2003, 9},
    // Day of the year, month names.
    {"%Y-%j", "2024-065", 1, MAR5_2024, 8},
    {"%Y %j", "2024 65", 1, MAR5_2024, 7},
    {"%Y-%j", "2023-366", -1},
    {"%Y-%j", "2024-366", 1, MAR5_2024 + 301 * DAY, 8},
    {"%d %b %Y", "5 Mar 2024", 1, MAR5_2024, 10},
    {"%d %b %Y", "5 march 2024", 1, MAR5_2024, 12},
    {"%d %b %Y", "5 MAR 2024", 1, MAR5_2024, 10},
    {"%d-%b-%y", "05-Mar-24", 1, MAR5_2024, 9},
    {"%b %e %Y", "Mar  5 2024", 1, MAR5_2024, 11},
    {"%a %b %d %Y", "Tue Mar 05 2024", 1, MAR5_2024, 15},
    {"%d %b %Y", "5 Mrz 2024", 0},
    // Times, fractions of a second, 12-hour clocks.
    {"%Y-%m-%d %H:%M:%S", "2024-03-05 14:30:00", 1, MAR5_2024 + 52200, 19},
    {"%Y-%m-%d %H:%M:%S", "2024-03-05   14:30:00", 1, MAR5_2024 + 52200, 21},
    {"%Y-%m-%d %T", "2024-03-05 14:30:00.25", 1, MAR5_2024 + 52200.25, 22},
    {"%H:%M:%S.%f", "00:00:01.5", 1, 1.5, 10},
    {"%H:%M:%S.%f", "00:00:01", 0},
    {"%H:%M", "23:59", 1, 86340, 5},
    {"%R", "7:05", 1, 25500, 4},
    {"%H:%M", "24:00", -1},
    {"%H:%M", "12:60", -1},
    {"%H:%M:%S", "23:59:60", 1, 86400, 8},
    {"%H:%M:%S", "12:00:60", -1},
    {"%I:%M %p", "12:15 AM", 1, 900, 8},
    {"%I:%M %p", "12:15 pm", 1, 44100, 8},
    {"%I:%M %p", "1:15 PM", 1, 47700, 7},
    {"%I:%M %p", "13:15 PM", -1},
    // Zones.
    {"%Y-%m-%d %H:%M %z", "2024-03-05 01:00 +01:00", 1, MAR5_2024, 23},
    {"%Y-%m-%d %H:%M%z", "2024-03-05 00:00-0130", 1, MAR5_2024 + 5400, 21},
    {"%Y-%m-%d %H:%M%z", "2024-03-05 00:00Z", 1, MAR5_2024, 17},
    {"%Y-%m-%d %H:%M %Z", "2024-03-05 00:00 UTC", 1, MAR5_2024, 20},
    {"%Y-%m-%d %H:%M %Z", "2024-03-05 00:00 GMT", 1, MAR5_2024, 20},
    {"%Y-%m-%d %H:%M %Z", "2024-03-05 00:00 CET", 0},
    {"%s", "1709596800", 1, MAR5_2024, 10},
    {"%s", "-86400", 1, -DAY, 6},
    // Texts that do not match, or name no date.
    {"%m/%d/%Y", "2/27", 0},
    {"%m/%d/%Y", "2-27-2003", 0},
    {"%m/%d/%Y", "", 0},
    {"%Y%m%d", "195803", 0},
    {"%Y", "203", 0},
    {"%m/%d/%Y", "2/30/2003", -1},
    {"%m/%d/%Y", "13/01/2003", -1},
    {"%m/%d/%Y", "0/01/2003", -1},
    {"%m/%d/%Y", "2/29/2023", -1},
    {"%m/%d/%Y", "2/29/2024", 1, MAR5_2024 - 5 * DAY, 9},
    {"%d/%m/%Y %%", "27/02/2003 %", 1, FEB27_2003, 12},
    {"%d/%m/%Y", "27/02/2003\n", 1, FEB27_2003, 10},
};

class DateFormatRead : public testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatRead, ReadsAsTheCalendarSays)
{
    const FormatCase &c = GetParam();
    DateFormat f;
    std::string error;
    ASSERT_TRUE(f.compile(c.format, &error)) << error;
    double value = -1;
    const char *after = nullptr;
    EXPECT_EQ(f.read(c.text, &value, &after), c.result);
    if (c.result == 1) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(after - c.text, static_cast<long>(c.length));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DateFormatRead, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<FormatCase> &info) {
                             return case_name_of((std::string(info.param.format) + " " + info.param.text).c_str()) +
                                    "_" + std::to_string(info.index);
                         });

// Rows mostly share their date with the row before, and the date's steps
// are read once for them: texts read one after another give what each gives
// read alone, also where a number of the date grows by a digit.
TEST(DateFormat, ReadsInSequenceAsEachAlone)
{
    const struct {
        const char *format;
        std::vector<const char *> texts;
    } sequences[] = {
        {"%m/%d/%Y %H:%M:%S",
         {"01/04/2027 20:32:25", "01/04/2027 20:32:26", "01/04/2027  20:32:27", "01/05/2027 00:00:00",
          "01/04/2027 20:32", "1/4/2027 20:32:25", "01/04/20271 20:32:25", "01/04/2027"}},
        {"%m/%d %H:%M", {"1/2 10:00", "1/2 11:30", "1/23 10:00", "1/2 10:00", "1/2 1:00", "1/2 x", "1/2"}},
        {"%Y%m%d %H", {"19580329 1", "19580329 2", "1958032 1", "19580329", "195803291 1"}},
        {"%d.%m.%y %H:%M", {"05.03.24 14:30", "05.03.24 14:31", "5.3.24 14:30", "05.03.24 25:00", "05.03.24 14:30"}},
    };
    for (const auto &q : sequences) {
        // Each text alone first, by a format of its own.
        struct Result {
            int r;
            double v;
            const char *after;
        };
        std::vector<Result> alone;
        std::string error;
        for (const char *text : q.texts) {
            DateFormat f;
            ASSERT_TRUE(f.compile(q.format, &error));
            Result a{0, -1, nullptr};
            a.r = f.read(text, &a.v, &a.after);
            alone.push_back(a);
        }
        DateFormat f;
        ASSERT_TRUE(f.compile(q.format, &error));
        for (size_t i = 0; i < q.texts.size(); ++i) {
            Result b{0, -1, nullptr};
            b.r = f.read(q.texts[i], &b.v, &b.after);
            EXPECT_EQ(b.r, alone[i].r) << q.format << " " << q.texts[i];
            if (b.r == 1 && alone[i].r == 1) {
                EXPECT_EQ(b.v, alone[i].v) << q.format << " " << q.texts[i];
                EXPECT_EQ(b.after, alone[i].after) << q.format << " " << q.texts[i];
            }
        }
    }
}

TEST(DateFormat, RefusesFormatsItCannotRead)
{
    const struct {
        const char *format;
        const char *error;
    } refused[] = {
        {"%Q", "%Q is not a conversion it knows"},
        {"%Y-%m-%", "it ends in a lone %"},
        {"date", "it has no conversion"},
        {"%%", "it has no conversion"},
        {"", "it has no conversion"},
    };
    for (const auto &r : refused) {
        DateFormat f;
        std::string error;
        EXPECT_FALSE(f.compile(r.format, &error)) << r.format;
        EXPECT_EQ(error, r.error);
        EXPECT_FALSE(f.compiled());
    }
}

TEST(DateFormat, InputFormatIsSetAndForgotten)
{
    std::string error;
    EXPECT_EQ(input_date_format(), nullptr);
    ASSERT_TRUE(set_input_date_format("%m/%d/%Y", &error));
    ASSERT_NE(input_date_format(), nullptr);
    double v;
    const char *after;
    EXPECT_EQ(input_date_format()->read("2/27/2003", &v, &after), 1);
    reset_input_date_format();
    EXPECT_EQ(input_date_format(), nullptr);
}

TEST(DateFormat, DaysFromCivilCountsEveryDay)
{
    // Day after day from 1600 to 2400 the count goes up by one.
    long long expected = days_from_civil(1600, 1, 1);
    for (int y = 1600; y < 2400; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= days_in_month(y, m); ++d)
                ASSERT_EQ(days_from_civil(y, m, d), expected++) << y << "-" << m << "-" << d;
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
}

TEST(DateFormat, ZoneWords)
{
    const auto ends = [](char c) { return c == '\0' || c == ' ' || c == ','; };
    const struct {
        const char *text;
        long length;  // -1: none
    } words[] = {{"UTC", 3}, {"GMT,", 3}, {"Z", 1}, {"Z 5", 1}, {"UTCx", -1}, {"utc", -1}, {"CET", -1}, {"", -1}};
    for (const auto &w : words) {
        const char *e = zone_word_end(w.text, ends);
        EXPECT_EQ(e ? e - w.text : -1, w.length) << w.text;
    }
}

}  // namespace
