// Writing a file whole or not at all: a new file beside the old one,
// replaced by a rename once it is complete.
#include "write_whole_file.h"

#include "check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>

extern char **environ;

namespace {

// Writes all of the n bytes at p to fd; false at the first failed write.
bool write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const ssize_t written = write(fd, p, n);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

// While it lives SIGPIPE is ignored, so that a filter that ends before it has
// read everything makes the write fail instead of ending the process.
class PipeSignalIgnored {
public:
    PipeSignalIgnored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &old_);
    }
    ~PipeSignalIgnored() { sigaction(SIGPIPE, &old_, nullptr); }
    PipeSignalIgnored(const PipeSignalIgnored &) = delete;
    PipeSignalIgnored &operator=(const PipeSignalIgnored &) = delete;

private:
    struct sigaction old_ {};
};

// Starts filter reading from the descriptor in and writing into out, its
// standard error on /dev/null; returns its process id, or -1 with errno set.
pid_t start_filter(const FileFilter &filter, int in, int out)
{
    posix_spawn_file_actions_t actions;
    LG_CHECK(0 == posix_spawn_file_actions_init(&actions));
    LG_CHECK(0 == posix_spawn_file_actions_adddup2(&actions, in, 0));
    LG_CHECK(0 == posix_spawn_file_actions_adddup2(&actions, out, 1));
    LG_CHECK(0 == posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0));
    char *argv[] = {const_cast<char *>(filter.path), const_cast<char *>(filter.argument), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, filter.path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

// Passes bytes through filter into fd; true when all of it went in and the
// filter ended with status 0.
bool write_filtered(int fd, const std::string &bytes, const FileFilter &filter)
{
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = start_filter(filter, pipe_ends[0], fd);
    const int start_error = errno;
    close(pipe_ends[0]);
    if (pid < 0) {
        close(pipe_ends[1]);
        errno = start_error;
        return false;
    }
    bool written;
    {
        PipeSignalIgnored quiet;
        written = write_all(pipe_ends[1], bytes.data(), bytes.size());
    }
    int error = errno;
    if (close(pipe_ends[1]) != 0 && written) {
        written = false;
        error = errno;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    if (!written) {
        errno = error;
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errno = EIO;
        return false;
    }
    return true;
}

bool write_bytes(int fd, const std::string &bytes, const FileFilter *filter)
{
    return filter ? write_filtered(fd, bytes, *filter) : write_all(fd, bytes.data(), bytes.size());
}

// The folder a file of that path lies in.
std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of a plain create: 0644 without the bits of the umask.
mode_t creation_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

// Writes into what stands at name (or what a dangling link names) as a
// plain open does; only the writes and the close can be checked. The open
// does not wait: a FIFO that no process reads would hold it, and the whole
// program with it, until a reader came, so such a FIFO is a failure
// (ENXIO). Once open, the writes wait as a plain open's writes do.
bool write_in_place(const std::string &name, const std::string &bytes, const FileFilter *filter)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return false;
    const int status = fcntl(fd, F_GETFL);
    bool ok = status != -1 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 && write_bytes(fd, bytes, filter);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

// Puts a complete new file in place of target, whose status is old (null
// when there is none).
bool replace(const std::string &target, const struct stat *old, const std::string &bytes, const FileFilter *filter)
{
    std::string temporary = folder_of(target) + "/.lumigraf-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The owner first: a change of owner may clear bits of the mode.
    if (old && (old->st_uid != geteuid() || old->st_gid != getegid())) {
        [[maybe_unused]] const int kept_where_allowed = fchown(fd, old->st_uid, old->st_gid);
    }
    bool ok = fchmod(fd, old ? old->st_mode & 07777 : creation_mode()) == 0 && write_bytes(fd, bytes, filter) &&
              fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        unlink(temporary.c_str());
    errno = error;
    return ok;
}

}  // namespace

bool write_whole_file(const std::string &name, const std::string &bytes, const FileFilter *filter)
{
    struct stat st;
    if (lstat(name.c_str(), &st) != 0)
        return errno == ENOENT && replace(name, nullptr, bytes, filter);
    std::string target = name;
    if (S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(name.c_str(), real))
            return errno == ENOENT && write_in_place(name, bytes, filter);
        target = real;
        if (stat(real, &st) != 0)
            return false;
    }
    if (!S_ISREG(st.st_mode))
        return write_in_place(target, bytes, filter);
    // A file that may not be written is not replaced either.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    return replace(target, &st, bytes, filter);
}
