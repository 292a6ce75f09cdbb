// Resource bounds for runs of the program.
#include "resource_bounds.h"

#include <cstdlib>
#include <string>

void limit_memory(RunOptions &options, unsigned long long bytes)
{
    if (!built_with_asan()) {
        options.address_space_limit = bytes;
        // Each thread's own malloc arena reserves 64 MB of address space that
        // it never uses; one arena keeps the bound on what the program holds.
        options.env.emplace_back("MALLOC_ARENA_MAX", "1");
        return;
    }
    const char *inherited = std::getenv("ASAN_OPTIONS");
    const unsigned long long mb = bytes >> 20;
    // The quarantine of freed memory and the shadow come on top of what the
    // program itself holds; the resident bound leaves room for both.
    std::string asan = inherited ? inherited : "";
    asan += ":allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(mb) +
            ":hard_rss_limit_mb=" + std::to_string(2 * mb + 512);
    options.env.emplace_back("ASAN_OPTIONS", asan);
}
