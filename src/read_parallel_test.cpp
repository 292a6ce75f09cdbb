// The readers on several threads: an input cut into chunks of a few bytes
// that threads read, convert and store at once gives exactly what one
// thread gives, with bad lines, skipped lines and label lines at every place
// against the chunks, over several inputs, from files, streams and a pipe
// that is still being written; fields that no plot uses are read and
// checked but not stored; a file that shrinks while it is read ends the
// read cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "add_count_field.h"
#include "add_plots_list.h"
#include "data_input.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "read_workers.h"

namespace {

// How an input reaches the reader: how many threads, in blocks of how many
// bytes, and from a regular file or a stream.
struct Setting {
    int workers;
    size_t block;
    bool from_file;
};

std::string describe(const Setting &s)
{
    return std::to_string(s.workers) + " workers, blocks of " + std::to_string(s.block) +
           (s.from_file ? ", from a file" : ", from a stream");
}

const Setting settings[] = {
    {1, 1, true}, {1, 5, false}, {2, 1, true}, {3, 4, false}, {4, 3, true}, {4, 7, false}, {8, 16, true},
};

struct Reading {
    int status = -1;
    std::string err;
};

// Reads the input with a reader, from a regular file or a stream, and
// keeps its verdict and messages.
Reading read_with(int (*reader)(FILE *, const char *, Plot *), Plot *plot, const std::string &input,
                  bool from_file, const char *name)
{
    FILE *in = from_file ? file_of(input) : stream_of(input);
    Reading r;
    r.err = capture_stderr([&] { r.status = reader(in, name, plot); });
    fclose(in);
    return r;
}

Reading read_ascii(Plot *plot, const std::string &input, bool from_file, const char *name = "in")
{
    return read_with(read_ascii_file, plot, input, from_file, name);
}

Reading read_binary(Plot *plot, const std::string &input, bool from_file, const char *name = "in")
{
    return read_with(read_binary_file, plot, input, from_file, name);
}

// Lines "i -i" of lengths that vary, so that the line feeds fall at every
// place against blocks of a few bytes.
std::vector<std::string> numbered_lines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back(std::string(static_cast<size_t>(i % 3), ' ') + std::to_string(i * 7) + "," +
                        std::string(static_cast<size_t>(i % 2), '\t') + std::to_string(-i));
    return lines;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// Reads a table of numbered lines behind `skip` skipped lines and, with
// labels, a label line, and checks the values, bounds and links.
void expect_numbered_fields(const Plot &plot, int n, const std::string &what)
{
    ASSERT_EQ(plot.dim, 2) << what;
    ASSERT_EQ(plot.num_points[0], static_cast<unsigned long>(n)) << what;
    ASSERT_EQ(plot.num_points[1], static_cast<unsigned long>(n)) << what;
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(plot.data[0][i].value, i * 7.0) << what << ", row " << i;
        ASSERT_EQ(plot.data[1][i].value, -i) << what << ", row " << i;
    }
    EXPECT_EQ(plot.min[0], 0);
    EXPECT_EQ(plot.max[0], (n - 1) * 7.0);
    EXPECT_EQ(plot.min[1], 1 - n);
    EXPECT_EQ(plot.max[1], 0);
    EXPECT_TRUE(field_links_ok(plot, 0)) << what;
    EXPECT_TRUE(field_links_ok(plot, 1)) << what;
}

std::string prefix_lines(int skip, bool label_line)
{
    std::string s;
    for (int j = 0; j < skip; ++j)
        s += "skipped line " + std::string(static_cast<size_t>(j * 5), 'x') + "\n";
    if (label_line)
        s += "   time , speed \n";
    return s;
}

TEST(ParallelAscii, OnlyTheFirstBadLineIsReportedWhereverItFalls)
{
    const int n = 40;
    for (const Setting &s : settings) {
        ReadSetting setting(s.workers, s.block);
        for (int bad = 1; bad < n; ++bad) {
            std::vector<std::string> lines = numbered_lines(n);
            lines[static_cast<size_t>(bad)] = bad % 2 ? "5 x" : "";
            // A later bad line is not reported.
            if (bad + 3 < n)
                lines[static_cast<size_t>(bad + 3)] = "y";
            const int skip = bad % 3;
            const bool labels = bad % 4 == 0;
            PlotBox box;
            box.plot.skip_lines = skip;
            box.plot.flags = labels ? FLAG_READ_LABELS : 0;
            const Reading r = read_ascii(&box.plot, prefix_lines(skip, labels) + joined(lines), s.from_file);
            EXPECT_EQ(r.status, 1) << describe(s) << ", bad line " << bad;
            EXPECT_EQ(r.err, "lumigraf ERROR: Error reading data in line number " +
                                 std::to_string(skip + (labels ? 1 : 0) + bad + 1) + " in file: in\n")
                << describe(s) << ", bad line " << bad;
        }
    }
}

TEST(ParallelAscii, SkippedAndLabelLinesAcrossBlocksThenTheData)
{
    const int n = 300;
    for (const Setting &s : settings)
        for (const int skip : {0, 1, 4})
            for (const bool labels : {false, true})
                for (const bool final_line_feed : {false, true}) {
                    ReadSetting setting(s.workers, s.block);
                    PlotBox box;
                    box.plot.skip_lines = skip;
                    box.plot.flags = FLAG_VERBOSE | (labels ? FLAG_READ_LABELS : 0);
                    std::string input = prefix_lines(skip, labels) + joined(numbered_lines(n));
                    if (!final_line_feed)
                        input.pop_back();
                    const Reading r = read_ascii(&box.plot, input, s.from_file);
                    const std::string what = describe(s) + ", skip " + std::to_string(skip);
                    ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
                    std::string report;
                    if (skip > 0)
                        report += "lumigraf Info: skipped the first " + std::to_string(skip) +
                                  " line(s) in reading in file: in\n";
                    if (labels)
                        report += "lumigraf Info: read in labels <   time , speed > from file: in\n";
                    report += "lumigraf Info: read in (300 lines) x (2 values/line) = (600 values) from file: in\n";
                    EXPECT_EQ(r.err, report) << what;
                    if (labels) {
                        EXPECT_STREQ(box.plot.labels, "   time , speed ") << what;
                    }
                    expect_numbered_fields(box.plot, n, what);
                }
}

// Several inputs in a row: each appends its fields behind the earlier ones,
// whichever way it is read.
TEST(ParallelAscii, SeveralInputsInOrder)
{
    for (const Setting &s : settings) {
        ReadSetting setting(s.workers, s.block);
        PlotBox box;
        Plot &plot = box.plot;
        plot.flags = FLAG_READ_LABELS;
        plot.label_separator = ':';
        ASSERT_EQ(read_ascii(&plot, "a b\n" + joined(numbered_lines(50)), s.from_file, "one").status, 0);
        ASSERT_EQ(read_ascii(&plot, "c\n1\n2\n3", !s.from_file, "two").status, 0);
        ASSERT_EQ(read_ascii(&plot, "d e f\n1 2 3\n4 5 6\n", s.from_file, "three").status, 0);
        ASSERT_EQ(plot.dim, 6) << describe(s);
        EXPECT_STREQ(plot.labels, "a b:c:d e f");
        const unsigned long points[] = {50, 50, 3, 2, 2, 2};
        for (int i = 0; i < plot.dim; ++i) {
            EXPECT_EQ(plot.num_points[i], points[i]) << describe(s) << ", field " << i;
            EXPECT_TRUE(field_links_ok(plot, i)) << describe(s) << ", field " << i;
        }
        EXPECT_EQ(field_values(plot, 2), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(field_values(plot, 5), (std::vector<double>{3, 6}));
        EXPECT_EQ(plot.max[1], 0);
        EXPECT_EQ(plot.min[1], -49);
    }
}

// A long input whose first lines are long and later lines short, so that
// the store's first room runs out and its blocks move while several threads
// write them.
TEST(ParallelAscii, StoreGrowsWhileThreadsWrite)
{
    std::string input;
    for (int i = 0; i < 200; ++i)
        input += std::string(2000, ' ') + std::to_string(i) + " " + std::to_string(-i) + "\n";
    for (int i = 200; i < 300000; ++i)
        input += std::to_string(i) + " " + std::to_string(-i) + "\n";
    for (const bool from_file : {true, false}) {
        ReadSetting setting(6, 4096);
        PlotBox box;
        ASSERT_EQ(read_ascii(&box.plot, input, from_file).status, 0);
        ASSERT_EQ(box.plot.dim, 2);
        ASSERT_EQ(box.plot.num_points[0], 300000u);
        for (int i = 0; i < 300000; i += 997)
            ASSERT_EQ(box.plot.data[1][i].value, -i) << i;
        EXPECT_EQ(box.plot.data[0][299999].value, 299999);
        EXPECT_TRUE(field_links_ok(box.plot, 0));
        EXPECT_TRUE(field_links_ok(box.plot, 1));
    }
}

// Standard input from a pipe is parsed while it is read: a bad line is
// reported while the writer still holds the pipe open, without waiting for
// its end.
TEST(ParallelAscii, PipeIsParsedWhileItIsWritten)
{
    ReadSetting setting(4, 4096);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::atomic<bool> reader_done{false};
    std::thread writer([&] {
        std::string text = joined(numbered_lines(5000)) + "1 bad\n" + joined(numbered_lines(5000));
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(fds[1], text.data() + at, text.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        // Hold the pipe open until the reader has given its verdict, or
        // for long enough that a reader waiting for the end is caught.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!reader_done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(fds[1]);
    });
    FILE *in = fdopen(fds[0], "r");
    PlotBox box;
    int status = -1;
    bool ended_before_close = false;
    const std::string err = capture_stderr([&] {
        status = read_ascii_file(in, "PIPE STDIN", &box.plot);
        ended_before_close = fcntl(fds[1], F_GETFD) != -1;
        reader_done = true;
    });
    writer.join();
    fclose(in);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "lumigraf ERROR: Error reading data in line number 5001 in file: PIPE STDIN\n");
    EXPECT_TRUE(ended_before_close);
}

// A pipe that ends normally gives all its rows.
TEST(ParallelAscii, PipeToItsEnd)
{
    ReadSetting setting(5, 512);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        const std::string text = joined(numbered_lines(20000));
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(fds[1], text.data() + at, std::min<size_t>(text.size() - at, 777));
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        close(fds[1]);
    });
    FILE *in = fdopen(fds[0], "r");
    PlotBox box;
    const int status = read_ascii_file(in, "PIPE STDIN", &box.plot);
    writer.join();
    fclose(in);
    ASSERT_EQ(status, 0);
    expect_numbered_fields(box.plot, 20000, "pipe");
}

// Binary records of three fields across chunks of every size around a
// record, behind skipped records and before a partial record.
TEST(ParallelBinary, RecordsAcrossChunksOfEverySize)
{
    const int fields = 3;
    std::vector<double> values;
    for (int r = 0; r < 500; ++r)
        for (int k = 0; k < fields; ++k)
            values.push_back(k == 1 && r == 77 ? NAN : r * (k + 1.5) - 100);
    const std::string input = binary_input(fields, values) + "12345";
    for (const bool from_file : {true, false})
        for (const int workers : {1, 3, 8})
            for (const size_t block : {1ul, 23ul, 24ul, 25ul, 71ul, 1000ul}) {
                ReadSetting setting(workers, block);
                PlotBox box;
                box.plot.flags = FLAG_BINARY | FLAG_VERBOSE;
                box.plot.skip_lines = 3;
                const Reading r = read_binary(&box.plot, input, from_file);
                const std::string what = std::to_string(workers) + " workers, chunks of " + std::to_string(block);
                ASSERT_EQ(r.status, 0) << what;
                EXPECT_EQ(r.err, "lumigraf Info: Skipping the first 3 lines in file: in\n"
                                 "lumigraf Info: read in (497 lines) x (3 values/line) = (1491 values) from file: in\n")
                    << what;
                ASSERT_EQ(box.plot.dim, fields);
                for (int k = 0; k < fields; ++k) {
                    ASSERT_EQ(box.plot.num_points[k], 497u) << what;
                    EXPECT_TRUE(field_links_ok(box.plot, k)) << what;
                    for (int row = 0; row < 497; ++row)
                        ASSERT_TRUE(same_bits(box.plot.data[k][row].value, values[static_cast<size_t>((row + 3) * fields + k)]))
                            << what << ", field " << k << ", row " << row;
                    EXPECT_EQ(box.plot.min[k], 3 * (k + 1.5) - 100) << what;
                    EXPECT_EQ(box.plot.max[k], 499 * (k + 1.5) - 100) << what;
                }
            }
}

// With plot lists, a field that no plot uses is read and checked like any
// other (its bad lines, count and bounds) but gets no records; every other
// field is whole. So does an unused counting field.
TEST(UnplottedFields, AreReadAndCheckedButNotStored)
{
    std::string text;
    std::vector<double> binary;
    for (int i = 0; i < 1000; ++i) {
        text += std::to_string(i) + " " + std::to_string(2 * i) + " " + std::to_string(-i) + " " + std::to_string(i % 7) + "\n";
        for (double v : {i * 1.0, 2.0 * i, -1.0 * i, i % 7 * 1.0})
            binary.push_back(v);
    }
    for (const Setting &s : {Setting{1, 1 << 20, true}, Setting{4, 100, true}, Setting{4, 100, false}}) {
        for (const bool is_binary : {false, true}) {
            ReadSetting setting(s.workers, s.block);
            PlotBox box;
            Plot &plot = box.plot;
            add_plots_list(&plot, "3 1", 0);
            if (is_binary)
                plot.flags |= FLAG_BINARY;
            const Reading r = is_binary ? read_binary(&plot, binary_input(4, binary), s.from_file)
                                        : read_ascii(&plot, text, s.from_file);
            ASSERT_EQ(r.status, 0) << describe(s);
            ASSERT_EQ(plot.dim, 4);
            EXPECT_EQ(plot.data[0], nullptr);
            EXPECT_EQ(plot.data[2], nullptr);
            const double min[] = {0, 0, -999, 0}, max[] = {999, 1998, 0, 6};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(plot.num_points[k], 1000u);
                EXPECT_EQ(plot.min[k], min[k]) << k;
                EXPECT_EQ(plot.max[k], max[k]) << k;
            }
            EXPECT_TRUE(field_links_ok(plot, 1));
            EXPECT_TRUE(field_links_ok(plot, 3));
            EXPECT_EQ(plot.data[1][999].value, 1998);
            EXPECT_EQ(plot.data[3][10].value, 3);
            // A bad line in a field that is not stored is still an error.
            PlotBox bad_box;
            add_plots_list(&bad_box.plot, "1 0", 0);
            const Reading bad = read_ascii(&bad_box.plot, "1 2 3\n4 5 6\n7 8 x\n", s.from_file);
            EXPECT_EQ(bad.status, 1);
            EXPECT_EQ(bad.err, "lumigraf ERROR: Error reading data in line number 3 in file: in\n");
        }
    }
    // The counting field of one-field data, when no plot uses it.
    PlotBox one;
    add_plots_list(&one.plot, "0 0", PLOT_PHASE);
    ASSERT_EQ(read_ascii(&one.plot, "5\n6\n7\n", true).status, 0);
    add_count_field(&one.plot, static_cast<int>(one.plot.num_points[0]));
    ASSERT_EQ(one.plot.dim, 2);
    EXPECT_EQ(one.plot.data[1], nullptr);
    EXPECT_EQ(one.plot.num_points[1], 3u);
    EXPECT_EQ(one.plot.max[1], 2);
    EXPECT_EQ(field_values(one.plot, 0), (std::vector<double>{5, 6, 7}));
}

// Files cut short while several threads read them end the read with the
// lines or records of some state of the file: a clean verdict and whole,
// linked fields, never a crash.
template <typename Read>
void cut_while_reading(const std::string &bytes, int flags, Read read)
{
    for (int round = 0; round < 20; ++round) {
        ReadSetting setting(6, 4096 + static_cast<size_t>(round) * 333);
        FILE *in = file_of(bytes);
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(150 * round));
            [[maybe_unused]] int rc = ftruncate(fileno(in), static_cast<off_t>(bytes.size() / 2 + 7 * round));
        });
        PlotBox box;
        box.plot.flags = flags;
        int status = -1;
        capture_stderr([&] { status = read(in, "in", &box.plot); });
        cutter.join();
        fclose(in);
        ASSERT_TRUE(status == 0 || status == 1) << round;
        if (status == 0) {
            ASSERT_EQ(box.plot.dim, 2);
            ASSERT_EQ(box.plot.num_points[0], box.plot.num_points[1]);
            EXPECT_TRUE(field_links_ok(box.plot, 0)) << round;
            EXPECT_TRUE(field_links_ok(box.plot, 1)) << round;
        }
    }
}

TEST(ParallelAscii, FileCutShortWhileItIsRead)
{
    cut_while_reading(joined(numbered_lines(200000)), 0, read_ascii_file);
}

TEST(ParallelBinary, FileCutShortWhileItIsRead)
{
    std::vector<double> values(2 * 300000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i);
    cut_while_reading(binary_input(2, values), FLAG_BINARY, read_binary_file);
}

// One reading thread when the process may run on one CPU, as under
// `taskset -c 0`.
TEST(ReadWorkers, FollowTheCpusTheProcessMayRunOn)
{
    cpu_set_t saved, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(read_workers(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(read_workers(), CPU_COUNT(&saved));
    set_read_workers(3);
    EXPECT_EQ(read_workers(), 3);
    set_read_workers(0);
    EXPECT_EQ(read_workers(), CPU_COUNT(&saved));
}

}  // namespace
