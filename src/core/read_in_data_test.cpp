// The loading driver: the order of inputs, when standard input is read, and
// its failure messages. Each case runs in a child process whose standard
// input is set up for it, and compares standard error and the exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "data_input.h"
#include "read_in_data.h"
#include "run_program.h"
#include "test_plot.h"

namespace {

// The cases compare this with the whole of standard error, so even one extra line from the loader
// makes them fail.
const std::string NO_DATA = "lumigraf ERROR: I've got no data to plot. Where is the data?\n";

// The parent makes the directory before a case and removes it after. A child ends inside the
// tested statement through exit or _exit, so it never reaches TearDown and cannot remove files
// that the parent still needs.
class DriverDeathTest : public testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The full path is returned because the loader's messages name it, and the expected texts are
    // built from it.
    std::string file(const std::string &name, const std::string &bytes)
    {
        const std::string path = dir + "/" + name;
        write_file(path, bytes);
        return path;
    }

    // Sets the flags and a copy of the file names.
    static void plot_of(Plot *plot, int flags, const std::vector<std::string> &names)
    {
        plot->flags = flags;
        // The extra entry stays null from calloc and ends the list; without names the list is that
        // null alone, not a null pointer. The names are duplicated because the vector passed in is
        // usually a temporary that is gone after the call.
        plot->infiles = static_cast<char **>(calloc(names.size() + 1, sizeof(char *)));
        for (size_t i = 0; i < names.size(); ++i)
            plot->infiles[i] = strdup(names[i].c_str());
    }

    // Makes standard input read the bytes (in the child process only).
    void stdin_from(const std::string &bytes)
    {
        const std::string path = file("stdin", bytes);
        // The status 99 is neither 0 nor 1, the two that the cases expect, so a failed setup
        // cannot pass for a result of the loader.
        if (!freopen(path.c_str(), "r", stdin))
            _exit(99);
    }

    // Prints what was loaded, for the parent to compare, and ends the child.
    [[noreturn]] static void report_and_exit(const Plot &plot)
    {
        // One entry per field, as points@first value: a first field with the rows 1 and 3 prints
        // as 2@1. Every field must have records and at least one row, since row 0 is read
        // unchecked.
        fprintf(stderr, "dim %d:", plot.dim);
        for (int i = 0; i < plot.dim; ++i)
            fprintf(stderr, " %lu@%g", plot.num_points[i], plot.data[i][0].value);
        fprintf(stderr, "\n");
        // EXPECT_EXIT needs the child to end by itself; a statement that merely returned would
        // count as a failure.
        exit(0);
    }

    std::string dir;
};

TEST_F(DriverDeathTest, NoFilesAndNoPipeMeansNoData)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot_of(&plot, FLAG_NO_PIPE, {});
    EXPECT_EXIT(read_in_data(&plot, 2, "lumigraf"), testing::ExitedWithCode(1), testing::Eq(NO_DATA));
}

TEST_F(DriverDeathTest, NoPipeWinsOverPipe)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // Both flags are set and standard input holds two good rows, so the no-data message can only
    // come if those rows are left unread.
    plot_of(&plot, FLAG_NO_PIPE | FLAG_PIPE, {});
    EXPECT_EXIT((stdin_from("1 2\n3 4\n"), read_in_data(&plot, 3, "lumigraf")), testing::ExitedWithCode(1),
                testing::Eq(NO_DATA));
}

TEST_F(DriverDeathTest, FilesInOrderThenStandardInput)
{
    const std::string a = file("a", "1 2\n3 4\n"), b = file("b", "5\n6\n7\n");
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // The inputs have 2, 1 and 3 fields and 2, 3 and 2 rows, so each can be told apart in the
    // report. The fields add up to dim 6, and 3@5 in third place is the single field of b.
    plot_of(&plot, FLAG_PIPE | FLAG_VERBOSE, {a, b});
    // The steps are joined by commas into one expression for the child; the outer parentheses keep
    // the macro from taking them as separate arguments.
    EXPECT_EXIT((stdin_from("8 9 10\n11 12 13\n"), read_in_data(&plot, 4, "lumigraf"), report_and_exit(plot)),
                testing::ExitedWithCode(0),
                testing::Eq("lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: " + a + "\n" +
                            "lumigraf Info: read in (3 lines) x (1 values/line) = (3 values) from file: " + b + "\n" +
                            "lumigraf Info: read in (2 lines) x (3 values/line) = (6 values) from file: PIPE STDIN\n"
                            "dim 6: 2@1 2@2 3@5 2@8 2@9 2@10\n"));
}

TEST_F(DriverDeathTest, MissingSecondFileEndsAfterTheFirst)
{
    // The junk in c would bring a reader's message if the loader went on past the missing file,
    // and the exact comparison would then fail.
    const std::string a = file("a", "1 2\n3 4\n"), c = file("c", "junk\n");
    const std::string missing = dir + "/missing";
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot_of(&plot, FLAG_NO_PIPE | FLAG_VERBOSE, {a, missing, c});
    EXPECT_EXIT(read_in_data(&plot, 4, "lumigraf"), testing::ExitedWithCode(1),
                testing::Eq("lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: " + a +
                            "\nlumigraf ERROR: can't open file: " + missing + "\n"));
}

TEST_F(DriverDeathTest, ReaderFailureOnAFile)
{
    const std::string a = file("a", "1 2\nx\n");
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // Two messages are expected, in this order: the reader names the bad line, then the driver
    // names the file it gave up on.
    plot_of(&plot, FLAG_NO_PIPE, {a});
    EXPECT_EXIT(read_in_data(&plot, 2, "lumigraf"), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: Error reading data in line number 2 in file: " + a +
                            "\nlumigraf ERROR: Having trouble interpeting file " + a + "\n"));
}

TEST_F(DriverDeathTest, BinaryFieldCountMissingHasOnlyTheDriversLine)
{
    // Two bytes are too few for the field count that begins a binary input.
    const std::string a = file("a", "ab");
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot_of(&plot, FLAG_NO_PIPE | FLAG_BINARY, {a});
    EXPECT_EXIT(read_in_data(&plot, 3, "lumigraf"), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: Having trouble interpeting file " + a + "\n"));
}

TEST_F(DriverDeathTest, BinaryFileAndBinaryStandardInput)
{
    const std::string a = file("a", binary_input(2, {1, 2, 3, 4}));
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // FLAG_BINARY holds for the file and for standard input alike. The file gives two fields with
    // the rows (1, 2) and (3, 4), standard input one field with three rows, hence dim 3.
    plot_of(&plot, FLAG_PIPE | FLAG_BINARY, {a});
    EXPECT_EXIT((stdin_from(binary_input(1, {7, 8, 9})), read_in_data(&plot, 4, "lumigraf"), report_and_exit(plot)),
                testing::ExitedWithCode(0), testing::Eq("dim 3: 2@1 2@2 3@7\n"));
}

TEST_F(DriverDeathTest, StandardInputAtItsEndIsRefused)
{
    const std::string a = file("a", "1 2\n3 4\n");
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // The file loads well, yet the empty standard input that FLAG_PIPE asks for still ends the run
    // with status 1.
    plot_of(&plot, FLAG_PIPE, {a});
    EXPECT_EXIT((stdin_from(""), read_in_data(&plot, 3, "lumigraf")), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: can't read any data from line number 1 (shown below) from file: "
                            "PIPE STDIN\nIs it binary data?\n\n"
                            "lumigraf ERROR: Having trouble interpeting file PIPE STDIN\n"));
}

// Nothing waiting on standard input (an open pipe without data), with a
// file named: standard input is left alone.
TEST_F(DriverDeathTest, QuietStandardInputWithAFileNamedIsNotRead)
{
    const std::string a = file("a", "1 2\n3 4\n");
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // With neither FLAG_PIPE nor FLAG_NO_PIPE set, the choice to read standard input is left to
    // the loader.
    plot_of(&plot, 0, {a});
    // The child keeps the write end fds[1] open, so a read from descriptor 0 would wait forever
    // instead of meeting the end of input.
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0 || dup2(fds[0], 0) < 0)
                _exit(99);
            read_in_data(&plot, 2, "lumigraf");
            report_and_exit(plot);
        },
        testing::ExitedWithCode(0), testing::Eq("dim 2: 2@1 2@2\n"));
}

}  // namespace
