// What the benchmarks' own readers share, and none of lumigraf's code: the
// conversion of a plain decimal, the number of CPUs the process may use,
// and work spread over threads. bench/minimal_reader.cpp and
// bench/floor.cpp use them, so that the limit and the floor parse alike.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace bare {

inline constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal ([+-]digits[.digits]) whose digits fit in 53 bits and
// whose fraction has at most 22 digits is exact as an integer divided by a
// power of ten, correctly rounded. Everything else goes to from_chars.
// Returns the end of the number, or nullptr where there is none.
inline const char *parse_value(const char *p, const char *end, double *out)
{
    const char *start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) {
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        ++count;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && static_cast<unsigned>(*p - '0') < 10) {
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
            ++count;
            ++fraction;
        }
    }
    bool plain = count > 0 && count <= 15 && (p == end || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r');
    if (plain) {
        double v = static_cast<double>(digits) / POW10[fraction];
        *out = negative ? -v : v;
        return p;
    }
    const char *q = start < end && *start == '+' ? start + 1 : start;
    auto r = std::from_chars(q, end, *out);
    if (r.ec != std::errc())
        return nullptr;
    return r.ptr;
}

// The CPUs this process may use (its affinity), at least 1.
inline unsigned cpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// Runs work(i, thread) for i in [0, n) on `threads` threads, each taking
// the next i; thread is the taker's number, from 0.
template <class F>
void on_threads(unsigned threads, size_t n, F work)
{
    std::atomic<size_t> next{0};
    auto take = [&](unsigned thread) {
        for (size_t i; (i = next.fetch_add(1)) < n;)
            work(i, thread);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(take, t);
    take(0);
    for (auto &t : pool)
        t.join();
}

}  // namespace bare
