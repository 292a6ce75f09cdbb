// The reading of ISO 8601 dates and date-times: the forms, the calendar's
// ranges and edges, the zones, and how many characters are read; and of
// times of day without a date.
#include "iso_date.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

constexpr double MAR5 = 1709596800;

struct DateCase {
    const char *text;
    int result;
    double seconds;
    size_t length;  // characters read
};

const DateCase date_cases[] = {
    {"1970-01-01", 1, 0, 10},
    {"2024-03-05T14:30:00Z,", 1, 1709649000, 20},
    {"2024-03-05 14:30", 1, 1709649000, 16},
    {"2024-03-05 1", 1, MAR5, 10},
    {"2024-03-05T1", -1, 0, 0},
    {"2024-03-05T14:30:00+14", 1, 1709649000 - 14 * 3600, 22},
    {"2024-03-05T14:30:00+0530", 1, 1709649000 - 5.5 * 3600, 24},
    {"2024-03-05T14:30:00+05:3", -1, 0, 0},
    {"2024-03-05T14:30:00.", -1, 0, 0},
    {"2024-03-05T14:61", -1, 0, 0},
    {"2024-13-05", -1, 0, 0},
    {"2024-00-05", -1, 0, 0},
    {"2024-04-31", -1, 0, 0},
    {"1900-02-29", -1, 0, 0},
    {"1600-02-29", 1, -11670998400, 10},
    {"0000-01-01", 1, -62167219200, 10},
    {"9999-12-31T23:59:59", 1, 253402300799, 19},
    {"2024-3-05", 0, 0, 0},
    {"20240305", 0, 0, 0},
    {"12.5", 0, 0, 0},
    // Second 60 is the leap second, at the end of a day alone, and reads as
    // the next midnight.
    {"2016-12-31T23:59:60Z", 1, 1483228800, 20},
    {"2016-12-31T23:59:60.5", 1, 1483228800.5, 21},
    {"2024-03-05T12:34:60", -1, 0, 0},
    {"2024-03-05T23:58:60", -1, 0, 0},
    {"2024-03-05T22:59:60", -1, 0, 0},
    {"2024-03-05T23:59:61", -1, 0, 0},
    // A lower-case z is the zone Z.
    {"2024-03-05T14:30:00z", 1, 1709649000, 20},
    {"2024-03-05T14:30:00+99:99", -1, 0, 0},
};

// Each case read by `read`, which gives 1 (or true) for what it reads.
template <size_t N, typename Read>
void expect_reads(const DateCase (&cases)[N], Read read)
{
    for (const DateCase &c : cases) {
        double v = -1;
        const char *after = nullptr;
        EXPECT_EQ(static_cast<int>(read(c.text, &v, &after)), c.result) << c.text;
        if (c.result != 1)
            continue;
        EXPECT_EQ(v, c.seconds) << c.text;
        EXPECT_EQ(static_cast<size_t>(after - c.text), c.length) << c.text;
    }
}

TEST(ReadIsoDate, FormsRangesAndWhatIsRead)
{
    expect_reads(date_cases, read_iso_date);
}

// A time of day read is 1, none 0.
const DateCase time_cases[] = {
    {"00:00:00", 1, 0, 8},
    {"23:10:40", 1, 83440, 8},
    {"23:10:40.125 all", 1, 83440.125, 12},
    {"23:59:59.5,", 1, 86399.5, 10},
    {"07:05:09Z", 1, 25509, 9},
    {"07:05:09z", 1, 25509, 9},
    // The leap second, at the end of a day alone, is the midnight after it.
    {"23:59:60", 1, 86400, 8},
    {"23:59:60.25", 1, 86400.25, 11},
    {"12:34:60", 0, 0, 0},
    // An offset is not read: the token goes on at its sign.
    {"12:00:00+01:00", 1, 43200, 8},
    {"12:34", 0, 0, 0},
    {"12:34 5", 0, 0, 0},
    {"24:00:00", 0, 0, 0},
    {"23:60:00", 0, 0, 0},
    {"23:59:61", 0, 0, 0},
    {"1:02:03", 0, 0, 0},
    {"12:3:04", 0, 0, 0},
    {"12:34:5", 0, 0, 0},
    {"12:34:56.", 0, 0, 0},
    {"12-34-56", 0, 0, 0},
    {"48:50N", 0, 0, 0},
    {"", 0, 0, 0},
};

TEST(ReadIsoTime, FormsRangesAndWhatIsRead)
{
    expect_reads(time_cases, read_iso_time);
}

}  // namespace
