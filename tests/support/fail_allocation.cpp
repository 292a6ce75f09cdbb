// Failure injection for tests that run the whole program, loaded into it with
// LD_PRELOAD. It counts every call of malloc, calloc, realloc and the aligned
// allocations of the process, on every thread, from its start (operator new
// and the C library allocate through them too), and makes the call numbered
// LUMIGRAF_FAIL_ALLOCATION (from 1) fail as it would with no memory left: it
// returns null with errno ENOMEM and allocates nothing. All other calls go
// to the C library's allocator. When LUMIGRAF_COUNT_ALLOCATIONS names a file,
// the number of calls made is written there when the process exits.
//
// Nothing here may allocate: the counting runs inside the allocator.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<unsigned long> calls{0};

// The number of the call that fails; 0 for none. Read at the first call,
// which comes before the process has a second thread.
unsigned long failing_call()
{
    static long number = -1;
    if (number < 0) {
        const char *text = getenv("LUMIGRAF_FAIL_ALLOCATION");
        number = text ? atol(text) : 0;
    }
    return static_cast<unsigned long>(number);
}

// Counts a call; true when it is the one that fails.
bool fails()
{
    const unsigned long n = ++calls;
    if (n != failing_call())
        return false;
    errno = ENOMEM;
    return true;
}

__attribute__((destructor)) void write_count()
{
    const char *path = getenv("LUMIGRAF_COUNT_ALLOCATIONS");
    if (!path)
        return;
    char digits[24];
    char *p = digits + sizeof digits;
    *--p = '\n';
    unsigned long n = calls.load();
    do
        *--p = static_cast<char>('0' + n % 10);
    while ((n /= 10) > 0);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(fd, p, static_cast<size_t>(digits + sizeof digits - p));
    close(fd);
}

}  // namespace

extern "C" {

void *malloc(size_t size)
{
    return fails() ? nullptr : __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    return fails() ? nullptr : __libc_calloc(count, size);
}

void *realloc(void *block, size_t size)
{
    return fails() ? nullptr : __libc_realloc(block, size);
}

void *memalign(size_t alignment, size_t size)
{
    return fails() ? nullptr : __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return fails() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void **block, size_t alignment, size_t size)
{
    if (fails())
        return ENOMEM;
    void *p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *block = p;
    return 0;
}

}  // extern "C"
