// The report of a failed check, and the end of a process whose standard
// library could not allocate: a std::bad_alloc that leaves a thread ends the
// process through the same report. The ending is set up before any other
// initialisation of the program runs, since a static object that holds a
// string allocates before main.
#include "check.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <unistd.h>

void lg_check_failed(const char *expr, const char *file, unsigned line, const char *function)
{
    static std::atomic_flag reported = ATOMIC_FLAG_INIT;
    if (!reported.test_and_set()) {
        std::fprintf(stderr, "%s: %s:%u: %s: Assertion `%s' failed.\n", program_invocation_short_name, file, line,
                     function, expr);
        std::fflush(stderr);
        std::abort();
    }
    // Another thread's report is being printed; its abort ends this thread too.
    for (;;)
        pause();
}

namespace {

// The handler of std::terminate in force before, which speaks for every
// other reason of ending.
std::terminate_handler previous_handler = nullptr;

[[noreturn]] void end_without_catch()
{
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc &) {
            lg_check_failed("NULL != ::operator new(size)", __FILE_NAME__, __LINE__, "operator new");
        } catch (...) {
        }
    }
    if (previous_handler)
        previous_handler();
    std::abort();
}

struct EndOnFailedAllocation {
    EndOnFailedAllocation() { previous_handler = std::set_terminate(end_without_catch); }
};
// Made before the static objects of every other module (priority 101 is the
// first that programs may use).
__attribute__((init_priority(101))) EndOnFailedAllocation end_on_failed_allocation;

}  // namespace
