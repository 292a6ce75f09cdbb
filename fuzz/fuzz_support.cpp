// Shared helpers of the fuzz harnesses.
#include "fuzz_support.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "read_chunks.h"
#include "workers.h"

uint8_t FuzzBytes::byte() { return pos_ < size_ ? data_[pos_++] : 0; }

uint16_t FuzzBytes::u16()
{
    uint16_t lo = byte();
    return static_cast<uint16_t>(lo | byte() << 8);
}

double FuzzBytes::number()
{
    unsigned char raw[sizeof(double)] = {};
    for (auto &b : raw)
        b = byte();
    double v;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

std::string_view FuzzBytes::rest()
{
    std::string_view r(reinterpret_cast<const char *>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return r;
}

FILE *memory_stream(std::string_view bytes)
{
    static char empty[1];
    char *buffer = bytes.empty() ? empty : const_cast<char *>(bytes.data());
    FILE *f = fmemopen(buffer, bytes.size(), "r");
    if (!f)
        std::abort();
    return f;
}

FILE *file_stream(std::string_view bytes)
{
    const int fd = memfd_create("fuzz input", 0);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    FILE *f = fdopen(fd, "r");
    if (!f || fseek(f, 0, SEEK_SET) != 0)
        std::abort();
    return f;
}

void read_in_parallel(bool parallel, size_t block_bytes)
{
    set_worker_count(parallel ? 3 : 0);
    set_read_block_bytes(parallel ? block_bytes : 0);
}

namespace {

FILE *report_stream = stderr;

}  // namespace

// The messages of the code under test (millions of them in a run) go to
// /dev/null unless FUZZ_SHOW_MESSAGES is set; the standard error file
// descriptor stays open for the sanitizer and fuzzer reports.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::getenv("FUZZ_SHOW_MESSAGES")) {
        FILE *sink = std::fopen("/dev/null", "w");
        if (!sink)
            std::abort();
        stderr = sink;
    }
    return 0;
}

void fuzz_property_failed(const char *cond, const char *file, int line)
{
    std::fprintf(report_stream, "fuzz property failed: %s at %s:%d\n", cond, file, line);
    std::fflush(report_stream);
    std::abort();
}

void check_new_fields(const Plot *plot, int first)
{
    FUZZ_REQUIRE(first < plot->dim);
    const unsigned long n = plot->num_points[first];
    FUZZ_REQUIRE(n >= 2);
    for (int k = first; k < plot->dim; ++k) {
        FUZZ_REQUIRE(plot->num_points[k] == n);
        const Data *d = plot->data[k];
        FUZZ_REQUIRE(d != nullptr);
        // One block that holds the field's records; the address sanitizer
        // the harnesses run under gives a block's requested size here.
        FUZZ_REQUIRE(malloc_usable_size(const_cast<Data *>(d)) >= sizeof(Data) * n);
        // An infinite value is no bound: it is drawn as a missing value.
        for (unsigned long i = 0; i < n; ++i) {
            if (std::isinf(d[i].value))
                continue;
            FUZZ_REQUIRE(!(d[i].value < plot->min[k]));
            FUZZ_REQUIRE(!(d[i].value > plot->max[k]));
        }
    }
}
