// A file written whole or not at all: on a disk without room for it (a file
// size limit stands in for a full disk), through a compressor, over an
// earlier file, through links and into things that are not plain files.
#include <gtest/gtest.h>

#include "resource_bounds.h"
#include "run_program.h"
#include "write_whole_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

namespace {

class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

private:
    mode_t old_;
};

std::set<std::string> names_in(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

mode_t mode_of(const std::string &path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Bytes that do not repeat in short stretches, so that a compressor keeps
// most of their size.
std::string some_bytes(size_t n)
{
    std::string s(n, '\0');
    unsigned x = 12345;
    for (char &c : s) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

// What a file compressed with gzip holds.
std::string gunzipped(const std::string &path)
{
    std::string text;
    FILE *p = popen(("gzip -dc '" + path + "'").c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        text.append(buffer, n);
    pclose(p);
    return text;
}

const FileFilter gzip{"/bin/gzip", "-q"};

class WholeFile : public ::testing::Test {
protected:
    std::string dir = make_temp_dir();
    std::string path(const std::string &name) const { return dir + "/" + name; }
    const std::string bytes = some_bytes(100000);
};

}  // namespace

TEST_F(WholeFile, ANewFileGetsTheModeOfAPlainCreate)
{
    Umask mask(027);
    ASSERT_TRUE(write_whole_file(path("a.xpm"), bytes));
    EXPECT_EQ(read_file(path("a.xpm")), bytes);
    EXPECT_EQ(mode_of(path("a.xpm")), 0640u);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"a.xpm"});
}

TEST_F(WholeFile, AnEarlierFileIsReplacedAndKeepsItsMode)
{
    write_file(path("a.xpm"), "earlier");
    chmod(path("a.xpm").c_str(), 0604);
    ASSERT_TRUE(write_whole_file(path("a.xpm"), bytes));
    EXPECT_EQ(read_file(path("a.xpm")), bytes);
    EXPECT_EQ(mode_of(path("a.xpm")), 0604u);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"a.xpm"});
}

// Whether the bytes go in plainly or through a compressor, a file that does
// not fit leaves nothing behind, and an earlier file stays whole.
TEST_F(WholeFile, AFileThatDoesNotFitLeavesNoFileAndAnEarlierOneWhole)
{
    write_file(path("old.xpm"), "earlier");
    for (const FileFilter *filter : {static_cast<const FileFilter *>(nullptr), &gzip}) {
        for (const char *name : {"old.xpm", "new.xpm"}) {
            {
                FileSizeLimit limit(bytes.size() / 2);
                EXPECT_FALSE(write_whole_file(path(name), bytes, filter)) << name;
            }
            EXPECT_EQ(read_file(path("old.xpm")), "earlier") << name;
            EXPECT_EQ(names_in(dir), std::set<std::string>{"old.xpm"}) << name;
        }
    }
}

TEST_F(WholeFile, ACompressorWritesTheFile)
{
    ASSERT_TRUE(write_whole_file(path("a.xpm.gz"), bytes, &gzip));
    EXPECT_EQ(gunzipped(path("a.xpm.gz")), bytes);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"a.xpm.gz"});
}

TEST_F(WholeFile, ACompressorThatFailsOrIsMissingLeavesNoFile)
{
    write_file(path("old.xpm"), "earlier");
    const FileFilter failing{"/bin/false", nullptr};
    const FileFilter missing{"/nonexistent/compress", nullptr};
    for (const FileFilter *filter : {&failing, &missing}) {
        EXPECT_FALSE(write_whole_file(path("old.xpm"), bytes, filter)) << filter->path;
        EXPECT_FALSE(write_whole_file(path("new.xpm"), bytes, filter)) << filter->path;
        EXPECT_EQ(read_file(path("old.xpm")), "earlier");
        EXPECT_EQ(names_in(dir), std::set<std::string>{"old.xpm"});
    }
}

TEST_F(WholeFile, NoFolderOrNoRightToWriteIsAFailure)
{
    EXPECT_FALSE(write_whole_file(path("nodir/a.xpm"), bytes));
    if (geteuid() != 0) {
        write_file(path("read-only.xpm"), "earlier");
        chmod(path("read-only.xpm").c_str(), 0444);
        EXPECT_FALSE(write_whole_file(path("read-only.xpm"), bytes));
        EXPECT_EQ(read_file(path("read-only.xpm")), "earlier");
    }
    EXPECT_FALSE(write_whole_file(dir, bytes));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

// A link stays a link: the file it leads to is replaced, in its own folder.
TEST_F(WholeFile, ALinkIsFollowed)
{
    const std::string other = make_temp_dir();
    write_file(other + "/target.xpm", "earlier");
    std::filesystem::create_symlink(other + "/target.xpm", path("link.xpm"));
    ASSERT_TRUE(write_whole_file(path("link.xpm"), bytes));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.xpm")));
    EXPECT_EQ(read_file(other + "/target.xpm"), bytes);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"link.xpm"});
    EXPECT_EQ(names_in(other), std::set<std::string>{"target.xpm"});
    // A dangling link makes the file it names, as a plain open does.
    std::filesystem::create_symlink(other + "/made.xpm", path("dangling.xpm"));
    ASSERT_TRUE(write_whole_file(path("dangling.xpm"), bytes));
    EXPECT_TRUE(std::filesystem::is_symlink(path("dangling.xpm")));
    EXPECT_EQ(read_file(other + "/made.xpm"), bytes);
}

namespace {

// What a FIFO already open for reading on fd receives until its writer
// closes it. Before a writer comes, a read would find no writer and end at
// once; poll waits for the first bytes or the writer's close.
std::string read_fifo(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, -1) < 0 && errno == EINTR)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EAGAIN)
            return text;
    }
}

}  // namespace

// What is not a plain file is written into, never replaced by one.
TEST_F(WholeFile, AFifoIsWrittenIntoAndStaysAFifo)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const int fd = open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string received;
    std::thread reader([&] { received = read_fifo(fd); });
    EXPECT_TRUE(write_whole_file(path("fifo"), bytes));
    reader.join();
    close(fd);
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(std::filesystem::is_fifo(path("fifo")));
    EXPECT_EQ(names_in(dir), std::set<std::string>{"fifo"});
}

// A FIFO that no process reads holds no writer: the write is a failure at
// once (in a process of its own, so that a write that waited for a reader
// would end as a failure of this test, not hold it), and the FIFO stays.
TEST_F(WholeFile, AFifoWithoutAReaderIsAFailureAtOnce)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        const bool written = write_whole_file(path("fifo"), bytes);
        _exit(written ? 0 : errno == ENXIO ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << (WIFSIGNALED(status) ? "the write waited for a reader" : "exit status " + std::to_string(status));
    EXPECT_TRUE(std::filesystem::is_fifo(path("fifo")));
}
