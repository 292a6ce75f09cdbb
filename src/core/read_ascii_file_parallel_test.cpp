// The ASCII reader on several threads: an input cut into blocks of a few
// bytes that threads read, parse and store at once gives exactly what one
// thread gives, with bad lines, skipped lines and label lines at every place
// against the blocks, over several inputs, from files, streams and a pipe
// that is still being written, and while the store grows, on several
// threads or one; a file cut short while it is read ends the read cleanly.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "data_input.h"
#include "read_ascii_file.h"
#include "read_chunks.h"
#include "test_plot.h"

namespace {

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
    EXPECT_TRUE(field_is_whole(plot, 0)) << what;
    EXPECT_TRUE(field_is_whole(plot, 1)) << what;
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
    for (const ReadWay &s : read_ways()) {
        ReadSetting setting(s.workers, s.block);
        for (int bad = 1; bad < n; ++bad) {
            std::vector<std::string> lines = numbered_lines(n);
            lines[static_cast<size_t>(bad)] = bad % 2 ? "5 x" : "";
            // A later bad line is not reported.
            if (bad + 3 < n)
                lines[static_cast<size_t>(bad + 3)] = "y";
            const int skip = bad % 3;
            const bool labels = bad % 4 == 0;
            TestPlot box;
            box.plot.skip_lines = skip;
            box.plot.flags = labels ? FLAG_READ_LABELS : 0;
            const Reading r =
                read_with(read_ascii_file, &box.plot, prefix_lines(skip, labels) + joined(lines), s.from_file);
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
    for (const ReadWay &s : read_ways())
        for (const int skip : {0, 1, 4})
            for (const bool labels : {false, true})
                for (const bool final_line_feed : {false, true}) {
                    ReadSetting setting(s.workers, s.block);
                    TestPlot box;
                    box.plot.skip_lines = skip;
                    box.plot.flags = FLAG_VERBOSE | (labels ? FLAG_READ_LABELS : 0);
                    std::string input = prefix_lines(skip, labels) + joined(numbered_lines(n));
                    if (!final_line_feed)
                        input.pop_back();
                    const Reading r = read_with(read_ascii_file, &box.plot, input, s.from_file);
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
    for (const ReadWay &s : read_ways()) {
        ReadSetting setting(s.workers, s.block);
        TestPlot box;
        Plot &plot = box.plot;
        plot.flags = FLAG_READ_LABELS;
        plot.label_separator = ':';
        ASSERT_EQ(read_with(read_ascii_file, &plot, "a b\n" + joined(numbered_lines(50)), s.from_file, "one").status, 0);
        ASSERT_EQ(read_with(read_ascii_file, &plot, "c\n1\n2\n3", !s.from_file, "two").status, 0);
        ASSERT_EQ(read_with(read_ascii_file, &plot, "d e f\n1 2 3\n4 5 6\n", s.from_file, "three").status, 0);
        ASSERT_EQ(plot.dim, 6) << describe(s);
        EXPECT_STREQ(plot.labels, "a b:c:d e f");
        const unsigned long points[] = {50, 50, 3, 2, 2, 2};
        for (int i = 0; i < plot.dim; ++i) {
            EXPECT_EQ(plot.num_points[i], points[i]) << describe(s) << ", field " << i;
            EXPECT_TRUE(field_is_whole(plot, i)) << describe(s) << ", field " << i;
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
        TestPlot box;
        ASSERT_EQ(read_with(read_ascii_file, &box.plot, input, from_file).status, 0);
        ASSERT_EQ(box.plot.dim, 2);
        ASSERT_EQ(box.plot.num_points[0], 300000u);
        for (int i = 0; i < 300000; i += 997)
            ASSERT_EQ(box.plot.data[1][i].value, -i) << i;
        EXPECT_EQ(box.plot.data[0][299999].value, 299999);
        EXPECT_TRUE(field_is_whole(box.plot, 0));
        EXPECT_TRUE(field_is_whole(box.plot, 1));
    }
}

// The same shape of input read by one thread alone, strictly and with
// --tolerant (a comment every 1,000 lines, a blank line, a row of NaN, every
// 10,000): while the store holds a row for every byte of a chunk its rows are
// not counted, and once it does not they are, and the store grows.
TEST(ParallelAscii, StoreGrowsWhileOneThreadReadsAlone)
{
    for (const bool tolerant : {false, true}) {
        std::string input;
        for (int i = 0; i < 200; ++i)
            input += std::string(2000, ' ') + std::to_string(i) + " " + std::to_string(-i) + "\n";
        unsigned long blanks = 0;
        for (int i = 200; i < 300000; ++i) {
            if (tolerant && i % 1000 == 0)
                input += "# note\n";
            if (tolerant && i % 10000 == 5000) {
                input += "\n";
                ++blanks;
            }
            input += std::to_string(i) + " " + std::to_string(-i) + "\n";
        }
        for (const bool from_file : {true, false}) {
            SCOPED_TRACE(std::string(tolerant ? "tolerant" : "strict") + (from_file ? ", a file" : ", a stream"));
            ReadSetting setting(1, 4096);
            TestPlot box;
            box.plot.flags |= tolerant ? FLAG_TOLERANT : 0;
            ASSERT_EQ(read_with(read_ascii_file, &box.plot, input, from_file).status, 0);
            ASSERT_EQ(box.plot.dim, 2);
            ASSERT_EQ(box.plot.num_points[0], 300000u + blanks);
            unsigned long nan_rows = 0;
            for (unsigned long r = 0; r < box.plot.num_points[0]; ++r)
                nan_rows += box.plot.data[0][r].value != box.plot.data[0][r].value;
            EXPECT_EQ(nan_rows, blanks);
            EXPECT_EQ(box.plot.data[0][box.plot.num_points[0] - 1].value, 299999);
            EXPECT_EQ(box.plot.data[1][box.plot.num_points[0] - 1].value, -299999);
            EXPECT_TRUE(field_is_whole(box.plot, 0));
            EXPECT_TRUE(field_is_whole(box.plot, 1));
        }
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
    TestPlot box;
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

// A pipe whose writer holds it open after a few lines, on any number of
// threads and in blocks of the default size: what has arrived is parsed,
// and a bad line among it is reported without waiting for more.
TEST(ParallelAscii, BadLineOnAPipeHeldOpenIsReportedAtOnce)
{
    const struct {
        std::string text;
        int status;
        std::string err;
    } cases[] = {
        {"1 2\nx y\n", 1, "lumigraf ERROR: Error reading data in line number 2 in file: PIPE STDIN\n"},
        {"x y\n", 1, "lumigraf ERROR: can't read any data from line number 1 from file: PIPE STDIN\nIs it binary data?\n"},
        {joined(numbered_lines(30000)) + "1 2 3\n4\n", 1,
         "lumigraf ERROR: Error reading data in line number 30002 in file: PIPE STDIN\n"},
    };
    for (const int workers : {1, 2, 7})
        for (const auto &c : cases) {
            ReadSetting setting(workers, 0);
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            std::atomic<bool> reader_done{false};
            std::thread writer([&] {
                for (size_t at = 0; at < c.text.size();) {
                    const ssize_t n = write(fds[1], c.text.data() + at, c.text.size() - at);
                    if (n <= 0)
                        break;
                    at += static_cast<size_t>(n);
                }
                // Held open until the verdict, or long enough to catch a
                // reader that waits for more.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!reader_done && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                close(fds[1]);
            });
            FILE *in = fdopen(fds[0], "r");
            TestPlot box;
            int status = -1;
            bool ended_before_close = false;
            const std::string err = capture_stderr([&] {
                status = read_ascii_file(in, "PIPE STDIN", &box.plot);
                ended_before_close = fcntl(fds[1], F_GETFD) != -1;
                reader_done = true;
            });
            writer.join();
            fclose(in);
            const std::string what = std::to_string(workers) + " workers, " + std::to_string(c.text.size()) + " bytes";
            EXPECT_EQ(status, c.status) << what;
            EXPECT_EQ(err, c.err) << what;
            EXPECT_TRUE(ended_before_close) << what;
        }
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
    TestPlot box;
    const int status = read_ascii_file(in, "PIPE STDIN", &box.plot);
    writer.join();
    fclose(in);
    ASSERT_EQ(status, 0);
    expect_numbered_fields(box.plot, 20000, "pipe");
}

TEST(ParallelAscii, FileCutShortWhileItIsRead)
{
    cut_while_reading(joined(numbered_lines(200000)), 0, read_ascii_file);
}

// A chunk that finishes before an earlier chunk whose thread then finds the
// file ending before that earlier chunk (it was cut and grown back between
// the two reads) is never merged: the data ends after the earlier chunk, and
// the later chunk's rows do not follow the rows before it.
TEST(ParallelAscii, ChunkFinishedBeforeAnEarlierLastChunkIsNotMerged)
{
    TestPlot box;
    box.plot.dim += 1;
    realloc_plot_data_and_max_min(&box.plot, 1);
    double min = 0, max = 0;
    FieldStore store(&box.plot, 1, 16);
    FieldStore::Writer writer(store);
    ChunkOrder order(1, &min, &max, 1);
    const auto rows = [](unsigned long n) {
        return [n](double *, double *) {
            ChunkResult r;
            r.rows = n;
            return r;
        };
    };
    order.run(store, writer, 1, 1, 0, true, rows(3));
    order.stop_after(0);
    order.run(store, writer, 0, 1, 0, true, rows(0));
    EXPECT_EQ(order.stored(), 1u);
    EXPECT_EQ(order.end(), ChunkEnd::NONE);
}

// Whether the rows read are lines 0, 1, ... of lines "i i", the last of
// them perhaps cut short in its second number; an empty text when they are.
std::string not_a_line_prefix(const Plot &plot)
{
    if (plot.dim != 2 || plot.num_points[0] != plot.num_points[1] || plot.num_points[0] < 2)
        return "not two fields of the same count";
    const std::vector<double> x = field_values(plot, 0), y = field_values(plot, 1);
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double want = static_cast<double>(i);
        const bool cut_short = i + 1 == n && std::to_string(i).starts_with(std::to_string(static_cast<long>(y[i])));
        if (x[i] != want || (y[i] != want && !cut_short))
            return "row " + std::to_string(i) + " of " + std::to_string(n) + " holds " + std::to_string(x[i]) + " " +
                   std::to_string(y[i]);
    }
    return "";
}

// A file that another thread cuts short and lets grow back, over and over,
// while it is read: each state it is in is a prefix of the same lines "i i".
// The rows read are the lines of one of those states, never lines from after
// a cut in place of lines before it; or a line that a cut left short ends the
// read with the reader's message. Chunks are counted twice, by their own
// thread and by one that does not wait for it, so that the two counts come
// from different states. The cuts fall on 2 MiB boundaries: a cut inside a
// page of the page cache lets a read that races it see that page's tail as
// zeros, bytes of no state of the file, which no reader can tell apart.
TEST(ParallelAscii, FileCutAndGrownWhileItIsReadGivesThePrefixOfOneState)
{
    std::string text;
    for (int i = 0; i < 500000; ++i)
        text += std::to_string(i) + " " + std::to_string(i) + "\n";
    const off_t size = static_cast<off_t>(text.size());
    constexpr off_t CUT_STEP = 2 << 20;
    for (const int workers : {1, 2, 7})
        for (int round = 0; round < 30; ++round) {
            ReadSetting setting(workers, 1024 + 97 * static_cast<size_t>(round));
            set_read_help_after(std::chrono::microseconds(0));
            FILE *in = file_of(text);
            const int fd = fileno(in);
            std::atomic<bool> done{false};
            std::thread changer([&] {
                std::mt19937 random(static_cast<unsigned>(round));
                while (!done) {
                    const off_t cut = CUT_STEP * (1 + static_cast<off_t>(random() % (size / CUT_STEP)));
                    [[maybe_unused]] int rc = ftruncate(fd, cut);
                    for (off_t at = cut; at < size && !done; at += 8192) {
                        const size_t n = static_cast<size_t>(std::min<off_t>(8192, size - at));
                        [[maybe_unused]] ssize_t w = pwrite(fd, text.data() + at, n, at);
                    }
                }
            });
            TestPlot box;
            Reading r;
            r.err = capture_stderr([&] { r.status = read_ascii_file(in, "in", &box.plot); });
            set_read_help_after(std::chrono::microseconds(-1));
            done = true;
            changer.join();
            fclose(in);
            const std::string what = std::to_string(workers) + " workers, round " + std::to_string(round);
            if (r.status == 1) {
                EXPECT_TRUE(r.err.starts_with("lumigraf ERROR: Error reading data in line number ")) << what << r.err;
                continue;
            }
            ASSERT_EQ(r.status, 0) << what;
            EXPECT_EQ(not_a_line_prefix(box.plot), "") << what;
        }
}

}  // namespace
