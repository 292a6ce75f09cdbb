// The binary reader on a table of inputs: fields, points, bounds, messages
// and verdict.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

#include "data_input.h"
#include "read_binary_file.h"
#include "test_plot.h"

namespace {

// NaN compares unequal even to itself, so an expected NaN can be checked only by its bits, through
// same_bits.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// A NaN of other bits: a payload of 1.
constexpr double OTHER_NAN = std::bit_cast<double>(0x7ff8000000000001ull);

// One expected column: its values in record order, after the skipped records are dropped, and the
// bounds over its finite values. Without a finite value, both bounds are the column's first value,
// bit for bit.
struct Field {
    std::vector<double> values;
    double min, max;
};

// One row of the table. The defaults describe a plain successful read, fields is looked at only
// when status is 0, and messages must match the whole of stderr, so an empty string demands
// silence.
struct BinaryCase {
    const char *what;
    std::string input;
    int flags = 0;
    int skip = 0;
    int status = 0;
    std::vector<Field> fields;
    std::string messages;
};

// Must stand before cases: both are built at program start in the order they are written, and
// several rows copy or extend this string.
const std::string VERBOSE_3x2 =
    "lumigraf Info: read in (3 lines) x (2 values/line) = (6 values) from file: in.bin\n";

// The three numbers after the input are flags, skip and status. Values are given record by record
// but expected field by field: with two fields, 1 2 3 4 5 6 makes the records (1,2), (3,4), (5,6),
// so field 0 is 1 3 5 with bounds 1 and 5. A record cut short does not count: two fields and the
// values 1 2 3 give one whole record, hence "read only 1 lines".
const BinaryCase cases[] = {
    {"two fields of three records", binary_input(2, {1, 2, 3, 4, 5, 6}), 0, 0, 0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}}, ""},
    {"verbose report", binary_input(2, {1, 2, 3, 4, 5, 6}), FLAG_VERBOSE, 0, 0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}}, VERBOSE_3x2},
    {"trailing partial record ignored", binary_input(2, {1, 2, 3, 4, 5, 6}) + "abcde", 0, 0, 0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}}, ""},
    {"one field of two records", binary_input(1, {7, -7}), 0, 0, 0, {{{7, -7}, -7, 7}}, ""},
    {"one record skipped", binary_input(2, {1, 2, 3, 4, 5, 6}), FLAG_VERBOSE, 1, 0,
     {{{3, 5}, 3, 5}, {{4, 6}, 4, 6}},
     "lumigraf Info: Skipping the first 1 lines in file: in.bin\n"
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in.bin\n"},
    {"input ends while skipping", binary_input(2, {1, 2, 3, 4, 5, 6}), 0, 5, 1, {},
     "lumigraf ERROR: read only 3 lines of data in file in.bin\n"
     "There must be at least 2 lines of data in addition to the 5 line(s) skipped\n"},
    {"input ends inside a skipped record", binary_input(2, {1, 2, 3}), 0, 2, 1, {},
     "lumigraf ERROR: read only 1 lines of data in file in.bin\n"
     "There must be at least 2 lines of data in addition to the 2 line(s) skipped\n"},
    {"skipping stops at the end of the input", binary_input(2, {1, 2, 3, 4}), 0, INT_MAX, 1, {},
     "lumigraf ERROR: read only 2 lines of data in file in.bin\n"
     "There must be at least 2 lines of data in addition to the 2147483647 line(s) skipped\n"},
    {"all records skipped", binary_input(2, {1, 2, 3, 4}), 0, 2, 1, {},
     "lumigraf ERROR: can't read any data from line number 3 from file: in.bin\n"},
    {"empty input", "", 0, 0, 1, {}, ""},
    {"three bytes", "abc", 0, 0, 1, {}, ""},
    {"field count 0", binary_input(0, {1, 2}), 0, 0, 1, {}, ""},
    {"negative field count", binary_input(-3, {1, 2}), 0, 0, 1, {}, ""},
    {"single record", binary_input(2, {1, 2}), 0, 0, 1, {},
     "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n"},
    {"no whole first record", binary_input(3, {}) + std::string(20, 'x'), 0, 0, 1, {},
     "lumigraf ERROR: can't read any data from line number 1 from file: in.bin\n"},
    {"huge field count without records", binary_input(2147483647, {1, 2, 3}), 0, 0, 1, {},
     "lumigraf ERROR: can't read any data from line number 1 from file: in.bin\n"},
    {"huge field count and megabytes of values", binary_input(2147483647, std::vector<double>(400000, 1.5)), 0, 0, 1,
     {}, "lumigraf ERROR: can't read any data from line number 1 from file: in.bin\n"},
    {"NaN first values give way to the first number", binary_input(1, {NaN, NaN, NaN, 1, NaN, -1}), 0, 0, 0,
     {{{NaN, NaN, NaN, 1, NaN, -1}, -1, 1}}, ""},
    {"only NaN keeps NaN bounds", binary_input(1, {NaN, NaN}), 0, 0, 0, {{{NaN, NaN}, NaN, NaN}}, ""},
    {"only NaN keeps the bits of the first value", binary_input(1, {OTHER_NAN, NaN, -NaN, NaN, -NaN}), 0, 0, 0,
     {{{OTHER_NAN, NaN, -NaN, NaN, -NaN}, OTHER_NAN, OTHER_NAN}}, ""},
    {"later NaN replaces no bound", binary_input(1, {0, NaN, -1}), 0, 0, 0, {{{0, NaN, -1}, -1, 0}}, ""},
    {"infinite values are no bounds", binary_input(2, {1, 2, INF, -INF, 3, 4, -INF, INF}), 0, 0, 0,
     {{{1, INF, 3, -INF}, 1, 3}, {{2, -INF, 4, INF}, 2, 4}}, ""},
    {"an infinite first value gives way to the first finite one", binary_input(1, {INF, NaN, 2, -INF, 1}), 0, 0, 0,
     {{{INF, NaN, 2, -INF, 1}, 1, 2}}, ""},
    {"only infinite values keep the first one", binary_input(1, {-INF, INF, NaN}), 0, 0, 0,
     {{{-INF, INF, NaN}, -INF, -INF}}, ""},
    {"verbose count of infinite values", binary_input(2, {1, 2, INF, -INF, 5, 6}), FLAG_VERBOSE, 0, 0,
     {{{1, INF, 5}, 1, 5}, {{2, -INF, 6}, 2, 6}},
     VERBOSE_3x2 + "lumigraf Info: left 2 infinite value(s) out of the bounds and the drawing, as missing values, "
                   "in file: in.bin\n"},
};

// googletest finds this by the argument's type and prints the case's title in failures instead of
// a dump of the object's bytes.
void PrintTo(const BinaryCase &c, std::ostream *os) { *os << c.what; }

// The fixture holds no state; every row of cases runs once under each TEST_P below.
class BinaryTable : public testing::TestWithParam<BinaryCase> {};

// Reads the case's input, from a file (read by position) or a stream, and
// checks everything the table gives.
void check_reading(const BinaryCase &c, bool from_file)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = c.flags | FLAG_BINARY;
    plot.skip_lines = c.skip;
    FILE *in = from_file ? file_of(c.input) : stream_of(c.input);
    // Neither 0 nor 1, the reader's two results, so a status left unset cannot pass for either.
    int status = -1;
    const std::string err = capture_stderr([&] { status = read_binary_file(in, "in.bin", &plot); });
    // The caller closes the stream, on failure as on success, so this comes before any check that
    // may return.
    fclose(in);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err, c.messages);
    // After a failure only the status and the messages are compared; what the plot holds then is
    // left open.
    if (c.status != 0)
        return;
    // The loop below indexes c.fields by plot.dim, so a different count has to stop here. ASSERT
    // leaves only this function, not the calling test's loops.
    ASSERT_EQ(plot.dim, static_cast<int>(c.fields.size()));
    for (int i = 0; i < plot.dim; ++i) {
        const Field &f = c.fields[static_cast<size_t>(i)];
        ASSERT_EQ(plot.num_points[i], f.values.size());
        const std::vector<double> got = field_values(plot, i);
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(same_bits(got[k], f.values[k])) << "field " << i << " value " << k;
        // Bits rather than values, since a bound may be a NaN whose payload or sign counts, as in
        // the row that starts with OTHER_NAN.
        EXPECT_TRUE(same_bits(plot.min[i], f.min)) << "min of field " << i;
        EXPECT_TRUE(same_bits(plot.max[i], f.max)) << "max of field " << i;
        EXPECT_TRUE(field_is_whole(plot, i));
    }
}

TEST_P(BinaryTable, FieldsPointsBoundsMessages)
{
    check_reading(GetParam(), false);
}

// The same from a file and from a stream, with records cut across chunks
// of a few bytes that several threads read at once.
TEST_P(BinaryTable, SameFromAFileAndAStreamInSmallChunksOnSeveralThreads)
{
    // Pairs of worker count and block bytes. A record of two fields takes 16 bytes: blocks of 1
    // and 3 bytes are smaller than a record, 20 is no whole number of records, and 64 is exactly
    // four.
    for (const auto &[workers, block] : {std::pair{1, 3}, {4, 1}, {4, 20}, {3, 64}})
        for (const bool from_file : {true, false}) {
            ReadSetting setting(workers, block);
            // Each case is read eight times here, so a failure inside check_reading has to name
            // its setting.
            SCOPED_TRACE(describe({workers, static_cast<size_t>(block), from_file}));
            check_reading(GetParam(), from_file);
        }
}

// googletest requires distinct test names within a suite, so the titles in cases must stay
// different once turned into names.
std::string case_name(const testing::TestParamInfo<BinaryCase> &info) { return case_name_of(info.param.what); }

INSTANTIATE_TEST_SUITE_P(Inputs, BinaryTable, testing::ValuesIn(cases), case_name);

// Records that straddle the reader's chunks, many growth steps, and fields
// that follow those of an earlier input.
TEST(BinaryReader, LongInputAfterAnotherInput)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = FLAG_BINARY;
    // This input's single field takes index 0, so the fields of the second input start at index 1.
    FILE *a = stream_of(binary_input(1, {5, 6}));
    ASSERT_EQ(read_binary_file(a, "a", &plot), 0);
    fclose(a);
    const int fields = 3;
    // At 24 bytes a record this is about 4.8 MB, more than nine default blocks of 512 KiB; 24 does
    // not divide 524288, so block edges fall inside records.
    const size_t records = 200001;
    std::vector<double> v;
    for (size_t r = 0; r < records; ++r)
        for (int k = 0; k < fields; ++k)
            v.push_back(static_cast<double>(r) * (k + 1) - 7);
    FILE *b = stream_of(binary_input(fields, v) + "xyz");
    ASSERT_EQ(read_binary_file(b, "b", &plot), 0);
    fclose(b);
    ASSERT_EQ(plot.dim, 4);
    EXPECT_EQ(field_values(plot, 0), (std::vector<double>{5, 6}));
    for (int k = 0; k < fields; ++k) {
        const int i = 1 + k;
        ASSERT_EQ(plot.num_points[i], records);
        EXPECT_TRUE(field_is_whole(plot, i));
        // Field k holds r * (k + 1) - 7, which grows with r: the minimum is record 0's -7 in each
        // field, and the maximum is the last record's, 199993 for k = 0. These are whole numbers
        // that a double holds exactly, so plain equality works.
        EXPECT_EQ(plot.min[i], -7);
        EXPECT_EQ(plot.max[i], static_cast<double>(records - 1) * (k + 1) - 7);
        const std::vector<double> got = field_values(plot, i);
        for (size_t r = 0; r < records; ++r)
            ASSERT_EQ(got[r], v[r * fields + static_cast<size_t>(k)]) << "record " << r;
    }
}

// Binary records of three fields across chunks of every size around a
// record, behind skipped records and before a partial record.
TEST(ParallelBinary, RecordsAcrossChunksOfEverySize)
{
    const int fields = 3;
    std::vector<double> values;
    // The single NaN sits in field 1 of record 77, inside the data, where it must survive as a
    // value without moving a bound.
    for (int r = 0; r < 500; ++r)
        for (int k = 0; k < fields; ++k)
            values.push_back(k == 1 && r == 77 ? NAN : r * (k + 1.5) - 100);
    const std::string input = binary_input(fields, values) + "12345";
    // The block sizes surround one record of 24 bytes (23, 24, 25), fall one byte short of three
    // records (71), or are far smaller or larger than a record.
    for (const bool from_file : {true, false})
        for (const int workers : {1, 3, 8})
            for (const size_t block : {1ul, 23ul, 24ul, 25ul, 71ul, 1000ul}) {
                ReadSetting setting(workers, block);
                // A fresh plot for each setting, because reading appends fields and dim would
                // otherwise grow past 3.
                TestPlot box;
                box.plot.flags = FLAG_BINARY | FLAG_VERBOSE;
                box.plot.skip_lines = 3;
                const Reading r = read_with(read_binary_file, &box.plot, input, from_file);
                const std::string what = std::to_string(workers) + " workers, chunks of " + std::to_string(block);
                ASSERT_EQ(r.status, 0) << what;
                // 500 records less 3 skipped leave 497, times 3 fields is 1491. The NaN is counted
                // among the values, and the five trailing bytes add nothing.
                EXPECT_EQ(r.err, "lumigraf Info: Skipping the first 3 lines in file: in\n"
                                 "lumigraf Info: read in (497 lines) x (3 values/line) = (1491 values) from file: in\n")
                    << what;
                ASSERT_EQ(box.plot.dim, fields);
                for (int k = 0; k < fields; ++k) {
                    ASSERT_EQ(box.plot.num_points[k], 497u) << what;
                    EXPECT_TRUE(field_is_whole(box.plot, k)) << what;
                    // Stored row 0 is record 3 of the input. The NaN of record 77 is thus expected
                    // at row 74 of field 1, from values[(74 + 3) * 3 + 1], which is values[232].
                    for (int row = 0; row < 497; ++row)
                        ASSERT_TRUE(
                            same_bits(box.plot.data[k][row].value, values[static_cast<size_t>((row + 3) * fields + k)]))
                            << what << ", field " << k << ", row " << row;
                    // The values rise with the record number, so the bounds come from the first
                    // record kept, 3, and the last, 499: -95.5 and 648.5 for field 0. A minimum of
                    // -100 would mean that skipped records had moved the bounds.
                    EXPECT_EQ(box.plot.min[k], 3 * (k + 1.5) - 100) << what;
                    EXPECT_EQ(box.plot.max[k], 499 * (k + 1.5) - 100) << what;
                }
            }
}

TEST(ParallelBinary, FileCutShortWhileItIsRead)
{
    std::vector<double> values(2 * 300000);
    // Each value is its own position, so record r holds 2r and 2r + 1 and a misplaced value can be
    // told from its number.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i);
    cut_while_reading(binary_input(2, values), FLAG_BINARY, read_binary_file);
}

}  // namespace
