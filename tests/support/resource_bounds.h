// Resource bounds for runs of the program on hostile input, the same in the
// normal and the sanitizer build. The normal build limits the address space
// (RLIMIT_AS). AddressSanitizer needs terabytes of address space for its
// shadow memory, so under it the bound is its own: single allocations above
// the limit fail as they would under RLIMIT_AS, and a resident size above
// the limit (plus the sanitizer's own overhead) ends the run with a report.
// The normal build keeps malloc to one arena, whose address space is the
// memory it holds.
#pragma once

#include "run_program.h"

#include <sys/resource.h>

#include <csignal>

// True when the tests (and so the program) are built with AddressSanitizer.
constexpr bool built_with_asan()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// How much slower the program runs in this build: time limits are
// multiplied by it.
constexpr double build_slowness()
{
    return built_with_asan() ? 4.0 : 1.0;
}

// Bounds the memory of a run to about `bytes`.
void limit_memory(RunOptions &options, unsigned long long bytes);

// Files may grow to at most limit bytes while it lives, as on a disk that is
// nearly full: a write beyond it fails (with the signal of the limit
// ignored), in this process and in the programs it starts.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old_;
        l.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};
