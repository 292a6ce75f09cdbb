// Hostile inputs: whatever arrives, the program ends with a plot or with a
// clear message and status 1; never with a signal, a hang, or memory out of
// proportion to the data. Each case runs the built program on a generated
// input under a memory bound and a time limit and compares its standard
// error exactly. These inputs all end before any window is needed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <cstdint>
#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "resource_bounds.h"
#include "run_program.h"

namespace {

constexpr unsigned long long MiB = 1ull << 20;

std::string binary_field_count(int32_t fields)
{
    std::string bytes(sizeof fields, '\0');
    std::memcpy(bytes.data(), &fields, sizeof fields);
    return bytes;
}

std::string doubles(std::initializer_list<double> values)
{
    std::string bytes;
    for (double v : values)
        bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    return bytes;
}

// count numbers 1 2 3 ... on one line.
std::string numbers_line(int count)
{
    std::string line;
    line.reserve(static_cast<size_t>(count) * 8);
    for (int i = 1; i <= count; ++i) {
        line += std::to_string(i);
        line += i == count ? '\n' : ' ';
    }
    return line;
}

std::string repeated(const std::string &piece, size_t total_bytes)
{
    std::string s;
    s.reserve(total_bytes);
    while (s.size() + piece.size() <= total_bytes)
        s += piece;
    return s;
}

// Standard error without the warnings AddressSanitizer gives of each
// allocation it refuses, before the program sees the null pointer.
std::string without_refusal_warnings(const std::string &err)
{
    return std::regex_replace(err, std::regex("==[0-9]+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n"),
                              "");
}

struct HostileCase {
    const char *name;
    std::function<std::string()> input;  // the bytes of the input file
    std::vector<std::string> options;    // options before the file name
    const char *expected_err;            // standard error; every %s is the file name
    unsigned long long memory;           // the memory bound of the run
    double seconds;                      // the time limit of the run (normal build)
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

std::string with_name(std::string text, const std::string &name)
{
    for (size_t at; (at = text.find("%s")) != std::string::npos;)
        text.replace(at, 2, name);
    return text;
}

const HostileCase hostile_cases[] = {
    {"BinaryClaimingMaximalFieldCount",
     [] { return binary_field_count(2147483647) + doubles({1.0, 2.0}); },
     {"-b"},
     "lumigraf ERROR: can't read any data from line number 1 from file: %s\n"
     "lumigraf ERROR: Having trouble interpeting file %s\n",
     256 * MiB, 10},
    {"BinaryClaimingMaximalFieldCountAfterSkippedRecords",
     [] { return binary_field_count(2147483647) + doubles({1.0, 2.0}); },
     {"-b", "-S", "3"},
     "lumigraf ERROR: read only 0 lines of data in file %s\n"
     "There must be at least 2 lines of data in addition to the 3 line(s) skipped\n"
     "lumigraf ERROR: Having trouble interpeting file %s\n",
     256 * MiB, 10},
    {"AsciiLineOfAMillionNumbers",
     [] { return numbers_line(1000000); },
     {},
     "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n"
     "lumigraf ERROR: Having trouble interpeting file %s\n",
     512 * MiB, 20},
    {"AsciiLineOfAMillionNumbersThenABadLine",
     [] { return numbers_line(1000000) + "x\n"; },
     {},
     "lumigraf ERROR: Error reading data in line number 2 in file: %s\n"
     "lumigraf ERROR: Having trouble interpeting file %s\n",
     512 * MiB, 20},
    {"HundredMegabyteLineOfNumbersWithoutLineFeed",
     [] { return repeated("123456789 ", 100000000); },
     {},
     "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n"
     "lumigraf ERROR: Having trouble interpeting file %s\n",
     1536 * MiB, 60},
    {"HundredMegabyteWordWithoutLineFeed",
     [] { return std::string(100000000, 'x'); },
     {},
     "lumigraf ERROR: can't read any data from line number 1 from file: %s\nIs it binary data?\n"
     "lumigraf ERROR: Having trouble interpeting file %s\n",
     768 * MiB, 60},
};

class HostileInput : public testing::TestWithParam<HostileCase> {
protected:
    void TearDown() override
    {
        if (!dir_.empty())
            [[maybe_unused]] int rc = std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string dir_ = make_temp_dir();
};

TEST_P(HostileInput, EndsWithAClearMessageAndStatus1)
{
    const HostileCase &c = GetParam();
    const std::string path = dir_ + "/input";
    write_file(path, c.input());
    RunOptions o;
    o.args = {"-N"};
    o.args.insert(o.args.end(), c.options.begin(), c.options.end());
    o.args.push_back(path);
    o.timeout = c.seconds * build_slowness();
    limit_memory(o, c.memory);
    const RunResult r = run_lumigraf(o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, with_name(c.expected_err, path));
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInput, testing::ValuesIn(hostile_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Input that is not text, and long lines. Nothing after a NUL byte on a
// line can change what the line reads as, so a line of gigabytes of NULs
// costs the memory of its text before them, and a line without a NUL a few
// times its length: each run stays within a memory bound far below the
// input's size and gives the line's verdict. An input is made of pieces of
// text, each followed by a run of one byte; it is read from a regular file
// (by position; a run of NULs is a hole of a sparse file) and from a FIFO
// (as a stream), on every thread the machine gives.
struct Piece {
    std::string text;
    char fill = '\0';
    unsigned long long fill_bytes = 0;
};

struct LongLineCase {
    const char *name;
    std::vector<Piece> pieces;
    std::vector<std::string> options;  // options before the file name
    const char *expected_err;          // standard error; every %s is the file name
    unsigned long long memory;         // the memory bound of the run
};

void PrintTo(const LongLineCase &c, std::ostream *os) { *os << c.name; }

constexpr unsigned long long GiB = 1ull << 30;

const char *const TROUBLE = "lumigraf ERROR: Having trouble interpeting file %s\n";

// The first line of the inputs with long lines: the store's first room is
// guessed from its length, so that a short one would have the store reserve
// room for many short lines (far more than the long lines need).
const std::string FIRST_LINE = "1.0000000000 2.0000000000\n";

std::vector<Piece> long_numbers_in_a_row(int lines, unsigned long long digits)
{
    std::vector<Piece> pieces{{FIRST_LINE, '7', digits}};
    for (int i = 1; i < lines; ++i)
        pieces.push_back({" 1\n", '7', digits});
    pieces.push_back({" 1\nx\n"});
    return pieces;
}

const LongLineCase long_line_cases[] = {
    {"NulsAsTheFirstLine", {{"", '\0', GiB}}, {},
     "lumigraf ERROR: can't read any data from line number 1 (shown below) from file: %s\nIs it binary data?\n\n",
     256 * MiB},
    {"NulsInALaterLine", {{"1 2\n3 4", '\0', GiB}, {"\nx\n"}}, {},
     "lumigraf ERROR: Error reading data in line number 3 in file: %s\n", 256 * MiB},
    {"NulsInTheLabelLine", {{"a b", '\0', GiB}, {"\n1 2\nx\n"}}, {"-R"},
     "lumigraf ERROR: Error reading data in line number 3 in file: %s\n", 256 * MiB},
    {"NulsInASkippedLine", {{"", '\0', GiB}, {"\nx y\n"}}, {"-S", "1"},
     "lumigraf ERROR: can't read any data from line number 2 from file: %s\nIs it binary data?\n", 256 * MiB},
    {"HundredMegabyteWordInALaterLine", {{FIRST_LINE, 'x', 100000000}}, {},
     "lumigraf ERROR: Error reading data in line number 2 in file: %s\n", 512 * MiB},
    {"FiftyMegabyteNumbersInARow", long_numbers_in_a_row(6, 50000000), {},
     "lumigraf ERROR: Error reading data in line number 8 in file: %s\n", 512 * MiB},
};

// Writes the pieces to a regular file.
void write_pieces(const std::string &path, const std::vector<Piece> &pieces)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string run(1 << 20, 'x');
    off_t at = 0;
    for (const Piece &p : pieces) {
        ASSERT_EQ(pwrite(fd, p.text.data(), p.text.size(), at), static_cast<ssize_t>(p.text.size()));
        at += static_cast<off_t>(p.text.size());
        const std::string fill(run.size(), p.fill);
        for (unsigned long long left = p.fill_bytes; left > 0 && p.fill != '\0';) {
            const size_t n = static_cast<size_t>(std::min<unsigned long long>(left, fill.size()));
            ASSERT_EQ(pwrite(fd, fill.data(), n, at), static_cast<ssize_t>(n));
            at += static_cast<off_t>(n);
            left -= n;
        }
        if (p.fill == '\0')
            at += static_cast<off_t>(p.fill_bytes);
    }
    ASSERT_EQ(ftruncate(fd, at), 0);
    close(fd);
}

// Writes the pieces into a FIFO once a reader has opened it, until the
// reader goes away or they are written.
void feed_fifo(const std::string &path, const std::vector<Piece> &pieces)
{
    // A reader that goes away makes the writes fail rather than raise SIGPIPE.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    int fd = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (fd < 0)
        return;
    fcntl(fd, F_SETFL, 0);
    const auto put = [&](const char *p, size_t n) {
        for (size_t done = 0; done < n;) {
            const ssize_t w = write(fd, p + done, n - done);
            if (w <= 0)
                return false;
            done += static_cast<size_t>(w);
        }
        return true;
    };
    const std::string run(1 << 20, '\0');
    for (const Piece &p : pieces) {
        if (!put(p.text.data(), p.text.size()))
            break;
        const std::string fill(run.size(), p.fill);
        bool ok = true;
        for (unsigned long long left = p.fill_bytes; left > 0 && ok;) {
            const size_t n = static_cast<size_t>(std::min<unsigned long long>(left, fill.size()));
            ok = put(fill.data(), n);
            left -= n;
        }
        if (!ok)
            break;
    }
    close(fd);
}

class LongLines : public testing::TestWithParam<LongLineCase> {
protected:
    void TearDown() override
    {
        if (!dir_.empty())
            [[maybe_unused]] int rc = std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    RunResult run(const std::string &path) const
    {
        const LongLineCase &c = GetParam();
        RunOptions o;
        o.args = {"-N"};
        o.args.insert(o.args.end(), c.options.begin(), c.options.end());
        o.args.push_back(path);
        o.timeout = 60 * build_slowness();
        limit_memory(o, c.memory);
        return run_lumigraf(o);
    }

    void expect_verdict(const RunResult &r, const std::string &path) const
    {
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 1);
        // The store's first guess of room may be refused; it then grows as
        // the rows come.
        EXPECT_EQ(without_refusal_warnings(r.err), with_name(std::string(GetParam().expected_err) + TROUBLE, path));
    }

    std::string dir_ = make_temp_dir();
};

TEST_P(LongLines, FromAFileWithinTheMemoryBound)
{
    const std::string path = dir_ + "/input";
    write_pieces(path, GetParam().pieces);
    expect_verdict(run(path), path);
}

TEST_P(LongLines, FromAFifoWithinTheMemoryBound)
{
    const std::string path = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::thread writer([&] { feed_fifo(path, GetParam().pieces); });
    const RunResult r = run(path);
    writer.join();
    expect_verdict(r, path);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LongLines, testing::ValuesIn(long_line_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A directory opens for reading but holds no data stream: it is refused as
// a file that cannot be opened, in either input format.
TEST(HostileInputDirectory, IsRefusedAsAFileThatCannotBeOpened)
{
    const std::string dir = make_temp_dir();
    for (const auto &format : std::vector<std::vector<std::string>>{{}, {"-b"}}) {
        RunOptions o;
        o.args = {"-N"};
        o.args.insert(o.args.end(), format.begin(), format.end());
        o.args.push_back(dir);
        const RunResult r = run_lumigraf(o);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lumigraf ERROR: can't open file: " + dir + "\n");
    }
    rmdir(dir.c_str());
}

// Out of memory: the allocation that fails ends the process with the
// standard assertion report naming the failed expression; never a crash
// without a word. A column of twelve million values needs about 100 MB for
// its records (eight bytes a value); the run gets 64 MB.
TEST(AllocationFailure, EndsWithTheReportNamingTheFailedExpression)
{
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/column";
    std::string column;
    for (int i = 0; i < 12000000; ++i)
        column += "1\n";
    write_file(path, column);
    RunOptions o;
    o.args = {"-N", path};
    o.timeout = 30 * build_slowness();
    limit_memory(o, 64 * MiB);
    const RunResult r = run_lumigraf(o);
    std::remove(path.c_str());
    rmdir(dir.c_str());
    const std::string err = without_refusal_warnings(r.err);
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_TRUE(std::regex_match(err, std::regex("lumigraf: [a-z_]+\\.cpp:[0-9]+: [^:]+: "
                                                   "Assertion `NULL != .+' failed\\.\n")))
        << err;
}

}  // namespace
