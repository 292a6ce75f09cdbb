// Helpers for in-process tests of the data readers.
// GoogleTest comes before the X headers, whose macros (None) it would meet.
#include <gtest/gtest.h>

#include "data_input.h"

#include "read_file_utils.h"
#include "read_chunks.h"
#include "test_plot.h"
#include "workers.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// The bytes behind a stream made by stream_of; released when it is closed.
struct MemoryInput {
    // The stream's own copy of the input, so the caller's string need not outlive the stream.
    std::string bytes;
    // Never passes bytes.size(), since each read advances it by at most what is left; the
    // subtraction in memory_read therefore cannot wrap.
    size_t pos = 0;
};

// Hands out at most size bytes per call and returns 0 once all are delivered, which stdio takes as
// the end of the file. Ten bytes asked for four at a time come as 4, 4, 2 and then 0.
ssize_t memory_read(void *cookie, char *buf, size_t size)
{
    auto *in = static_cast<MemoryInput *>(cookie);
    const size_t n = std::min(size, in->bytes.size() - in->pos);
    std::memcpy(buf, in->bytes.data() + in->pos, n);
    in->pos += n;
    return static_cast<ssize_t>(n);
}

int memory_close(void *cookie)
{
    delete static_cast<MemoryInput *>(cookie);
    return 0;
}

}  // namespace

FILE *stream_of(const std::string &bytes)
{
    auto *in = new MemoryInput{bytes};
    // With no seek function and no file descriptor behind it, the stream can only be read from
    // front to back, unlike the one from file_of.
    FILE *f = fopencookie(in, "r", cookie_io_functions_t{memory_read, nullptr, nullptr, memory_close});
    if (!f)
        throw std::runtime_error("fopencookie failed");
    return f;
}

FILE *file_of(const std::string &bytes)
{
    FILE *f = tmpfile();
    // The flush moves the bytes out of stdio's buffer into the file itself, where a reader that
    // goes through the descriptor can see them.
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fflush(f) != 0)
        throw std::runtime_error("tmpfile failed");
    rewind(f);
    return f;
}

ReadSetting::ReadSetting(int workers, size_t block_bytes)
{
    set_worker_count(static_cast<unsigned>(workers));
    set_read_block_bytes(block_bytes);
}

ReadSetting::~ReadSetting()
{
    // Restores the defaults, not the values found at construction, so an inner ReadSetting would
    // also end the effect of an outer one.
    set_worker_count(0);
    set_read_block_bytes(0);
}

const std::vector<ReadWay> &read_ways()
{
    static const std::vector<ReadWay> ways = {
        {1, 1, true}, {1, 5, false}, {2, 1, true}, {3, 4, false}, {4, 3, true}, {4, 7, false}, {8, 16, true},
    };
    return ways;
}

std::string describe(const ReadWay &way)
{
    return std::to_string(way.workers) + " workers, blocks of " + std::to_string(way.block) +
           (way.from_file ? ", from a file" : ", from a stream");
}

std::string case_name_of(const char *what)
{
    std::string s;
    // The cast keeps bytes above 127 from reaching isalnum as negative values, for which it is
    // undefined. "a, b" becomes "a__b".
    for (const char *p = what; *p; ++p)
        s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

Reading read_with(Reader reader, Plot *plot, const std::string &input, bool from_file, const char *name)
{
    FILE *in = from_file ? file_of(input) : stream_of(input);
    Reading r;
    // Only the reader call runs under the capture, so err holds its messages alone. The stream
    // stays open until the fclose below, so the reader must leave closing to this function.
    r.err = capture_stderr([&] { r.status = reader(in, name, plot); });
    fclose(in);
    return r;
}

// Each of the 20 rounds shifts the block size (4096 to 10423 bytes), the delay before the cut (0
// to 2850 microseconds) and the length left (half the input plus 0 to 133 bytes), so that cuts
// fall at different points of a read. The input must be longer than 266 bytes for the cut to
// shorten it in every round.
void cut_while_reading(const std::string &input, int flags, Reader reader)
{
    for (int round = 0; round < 20; ++round) {
        ReadSetting setting(6, 4096 + static_cast<size_t>(round) * 333);
        FILE *in = file_of(input);
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(150 * round));
            [[maybe_unused]] int rc = ftruncate(fileno(in), static_cast<off_t>(input.size() / 2 + 7 * round));
        });
        TestPlot box;
        box.plot.flags = flags;
        int status = -1;
        capture_stderr([&] { status = reader(in, "in", &box.plot); });
        // The cutter uses the descriptor of in, so it has to finish before the stream is closed.
        cutter.join();
        fclose(in);
        // Either verdict is accepted, since the cut may come before, during or after the read; the
        // record is examined only after a success.
        ASSERT_TRUE(status == 0 || status == 1) << round;
        if (status == 0) {
            ASSERT_EQ(box.plot.dim, 2);
            ASSERT_EQ(box.plot.num_points[0], box.plot.num_points[1]);
            EXPECT_TRUE(field_is_whole(box.plot, 0)) << round;
            EXPECT_TRUE(field_is_whole(box.plot, 1)) << round;
        }
    }
}

// Redirects descriptor 2 itself rather than the stderr stream, so output from every thread is
// caught. One temporary file serves all calls, so calls must not nest or overlap.
std::string capture_stderr(const std::function<void()> &f)
{
    static FILE *tmp = tmpfile();
    if (!tmp)
        throw std::runtime_error("tmpfile failed");
    // Text already waiting in stderr belongs to the real standard error and must leave before the
    // switch.
    fflush(stderr);
    if (ftruncate(fileno(tmp), 0) != 0)
        throw std::runtime_error("ftruncate failed");
    // The duplicated descriptor shares this file offset, so f's output starts at byte 0 of the
    // emptied file.
    rewind(tmp);
    const int saved = dup(2);
    dup2(fileno(tmp), 2);
    f();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out;
    // Writing through descriptor 2 left the shared offset at the end of the text; reading has to
    // start from the front.
    rewind(tmp);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, tmp)) > 0)
        out.append(buf, n);
    return out;
}

std::vector<double> field_values(const Plot &plot, int i)
{
    std::vector<double> v;
    for (unsigned long k = 0; k < plot.num_points[i]; ++k)
        v.push_back(plot.data[i][k].value);
    return v;
}

bool field_is_whole(const Plot &plot, int i)
{
    Data *d = plot.data[i];
    if (d == nullptr)
        return false;
    // The allocator rounds a block up by less than a page.
    const size_t bytes = sizeof(Data) * plot.num_points[i], usable = malloc_usable_size(d);
    // A field needing 8000 bytes passes with 8000 to 12095 usable ones; a block left at a larger
    // reading capacity fails.
    return usable >= bytes && usable < bytes + 4096;
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to a copy of itself.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string binary_input(int fields, const std::vector<double> &values)
{
    // The count takes four bytes and each value eight, with no padding between them: 2 fields and
    // 4 values make 36 bytes.
    std::string s(reinterpret_cast<const char *>(&fields), sizeof(int32_t));
    s.append(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(double));
    return s;
}

// Appends a field holding the values, as a reader would leave it.
void add_field(Plot *plot, const std::vector<double> &values)
{
    // The count grows first, because num_points is resized to the new dim and the new field takes
    // the last index, dim - 1.
    plot->dim += 1;
    realloc_plot_data_and_max_min(plot, 1);
    plot->num_points = static_cast<unsigned long *>(
        realloc(plot->num_points, sizeof(unsigned long) * static_cast<size_t>(plot->dim)));
    const int i = plot->dim - 1;
    Data *block = static_cast<Data *>(malloc(sizeof(Data) * values.size()));
    for (size_t k = 0; k < values.size(); ++k)
        block[k].value = values[k];
    plot->data[i] = block;
    plot->num_points[i] = values.size();
    plot->min[i] = plot->max[i] = values[0];
}

// Appends plots given as (x, y, option word).
void add_plots(Plot *plot, const std::vector<std::array<int, 3>> &plots)
{
    plot->num_plots = static_cast<int>(plots.size());
    // The old list and plot_opt pointers are overwritten without being freed, so the record must
    // not have plots yet. Each pair gets a block of its own, as release_plot frees them one by
    // one.
    plot->list = static_cast<int **>(malloc(sizeof(int *) * plots.size()));
    plot->plot_opt = static_cast<int *>(malloc(sizeof(int) * plots.size()));
    for (size_t p = 0; p < plots.size(); ++p) {
        plot->list[p] = static_cast<int *>(malloc(sizeof(int) * 2));
        plot->list[p][0] = plots[p][0];
        plot->list[p][1] = plots[p][1];
        plot->plot_opt[p] = plots[p][2];
    }
}
