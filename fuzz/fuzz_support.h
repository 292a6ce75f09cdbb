// Helpers shared by the fuzz harnesses: a reader over the fuzzer's bytes
// that hands out option bytes, numbers and the remaining text, and an
// in-memory input stream. Plot records come from the tests' builder
// (tests/support/plot_records.h): each fuzz run starts with a fresh record
// and releases everything the operations under test allocated in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "plot_records.h"  // fresh_plot and release_plot, shared with the tests
#include "core_records.h"

// Hands out the fuzzer's bytes front to back; past the end every value is 0.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t byte();
    uint16_t u16();
    double number();          // eight raw bytes: any double, inf and NaN included
    std::string_view rest();  // everything not yet taken
    size_t remaining() const { return size_ - pos_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// A read-only stream over the bytes, which must outlive it; close it with
// fclose.
FILE *memory_stream(std::string_view bytes);

// A regular file in memory holding a copy of the bytes, open for reading at
// its start, which the readers read by position; close it with fclose.
FILE *file_stream(std::string_view bytes);

// Selects how the readers take the next inputs: with `parallel`, several
// threads in blocks of `block_bytes` bytes; else the defaults.
void read_in_parallel(bool parallel, size_t block_bytes);


// Stops the run with a report when cond is false: the fuzzer records the
// input that broke a property of the code under test.
#define FUZZ_REQUIRE(cond)                                                          \
    ((cond) ? static_cast<void>(0) : fuzz_property_failed(#cond, __FILE__, __LINE__))
[[noreturn]] void fuzz_property_failed(const char *cond, const char *file, int line);

// Checks the store invariants of the fields first .. dim - 1, which one
// input has just added: equal point counts of at least 2, the records of
// each field linked in array order, and every value within the field's
// minimum and maximum (a NaN bound never excludes anything).
void check_new_fields(const Plot *plot, int first);
