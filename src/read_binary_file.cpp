// Reader of the binary data format.
//
// The input is read in large chunks of whole records rather than one record
// at a time, so that loading runs at memory speed; a record split between two
// chunks is completed from the next one. Since the counts in the messages are
// counts of whole records, reading in chunks gives the same verdicts and
// messages as reading record by record. The first data record is read before
// any per-field storage exists, so an input that claims many fields but holds
// no whole record costs neither a store nor a buffer of the claimed size.
#include "read_binary_file.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "read_file_utils.h"

namespace {

constexpr size_t CHUNK_BYTES = 1 << 20;  // bytes read from the stream at a time

struct FreeDeleter {
    void operator()(void *p) const { free(p); }
};

// Whole records taken from the stream through a buffer of several records.
// A record longer than a chunk is gathered in a buffer that grows with the
// bytes that arrive, so a field count that the input does not bear out costs
// no memory.
struct RecordReader {
    FILE *stream;
    size_t record_bytes;
    size_t buffer_bytes;  // the buffer's full size: whole records
    size_t allocated;     // bytes allocated so far, up to buffer_bytes
    std::unique_ptr<unsigned char, FreeDeleter> buffer;
    size_t filled = 0;   // bytes in the buffer
    size_t used = 0;     // bytes of the buffer already handed out
    bool ended = false;  // the stream delivered less than asked

    RecordReader(FILE *s, size_t bytes) : stream(s), record_bytes(bytes)
    {
        buffer_bytes = (CHUNK_BYTES / bytes > 0 ? CHUNK_BYTES / bytes : 1) * bytes;
        allocated = 0;
        grow(buffer_bytes < CHUNK_BYTES ? buffer_bytes : CHUNK_BYTES);
    }

    void grow(size_t bytes)
    {
        unsigned char *p;
        LG_CHECK(NULL != (p = (unsigned char *) realloc(buffer.get(), bytes)));
        buffer.release();
        buffer.reset(p);
        allocated = bytes;
    }

    // The next whole record without taking it, or null at the end.
    const double *peek()
    {
        if (filled - used < record_bytes)
            refill();
        if (filled - used < record_bytes)
            return nullptr;
        return reinterpret_cast<const double *>(buffer.get() + used);
    }

    // Takes up to `want` whole records; their number, 0 at the end.
    size_t next(size_t want, const double **records)
    {
        if (!peek())
            return 0;
        const size_t have = (filled - used) / record_bytes;
        const size_t n = have < want ? have : want;
        *records = reinterpret_cast<const double *>(buffer.get() + used);
        used += n * record_bytes;
        return n;
    }

    void refill()
    {
        const size_t rest = filled - used;
        memmove(buffer.get(), buffer.get() + used, rest);
        filled = rest;
        used = 0;
        while (!ended && filled < record_bytes) {
            if (filled == allocated)
                grow(2 * allocated < buffer_bytes ? 2 * allocated : buffer_bytes);
            const size_t want = allocated - filled;
            const size_t got = fread(buffer.get() + filled, 1, want, stream);
            filled += got;
            if (got < want)
                ended = true;
        }
    }
};

// Stores records [0, n) of a chunk into the newest fields from their cursors
// on, keeping min and max with plain comparisons (a NaN never replaces one).
void store_records(Plot *plot, Data **cursors, int fields, const double *records, size_t n,
                   bool fills_blocks)
{
    const int first = plot->dim - fields;
    for (int k = 0; k < fields; ++k) {
        Data *c = cursors[k];
        double mx = plot->max[first + k], mn = plot->min[first + k];
        const double *v = records + k;
        for (size_t r = 0; r < n; ++r, v += fields) {
            c[r].value = *v;
            mx = *v > mx ? *v : mx;
            mn = *v < mn ? *v : mn;
        }
        plot->max[first + k] = mx;
        plot->min[first + k] = mn;
        // The records are linked in array order, so this is the cursor moved n
        // times along next; it is null once the block is full.
        cursors[k] = fills_blocks ? nullptr : c + n;
    }
}

}  // namespace

int read_binary_file(FILE *stream, const char *name, Plot *plot)
{
    int32_t fields;
    if (fread(&fields, sizeof fields, 1, stream) != 1 || fields < 1)
        return 1;
    RecordReader reader(stream, sizeof(double) * static_cast<size_t>(fields));

    if ((plot->flags & FLAG_VERBOSE) && plot->skip_lines != 0)
        fprintf(stderr, "lumigraf Info: Skipping the first %d lines in file: %s\n",
                plot->skip_lines, name);
    const double *records;
    for (long skipped = 0; skipped < plot->skip_lines;) {
        const size_t n = reader.next(static_cast<size_t>(plot->skip_lines - skipped), &records);
        if (n == 0) {
            fprintf(stderr, "lumigraf ERROR: read only %ld lines of data in file %s\n", skipped, name);
            fprintf(stderr, "There must be at least %ld lines of data in addition to the %d line(s) skipped\n",
                    2L, plot->skip_lines);
            return 1;
        }
        skipped += static_cast<long>(n);
    }

    // The first data record decides whether there is any data at all.
    const double *first_record = reader.peek();
    if (!first_record) {
        fprintf(stderr, "lumigraf ERROR: can't read any data from line number %d from file: %s\n",
                plot->skip_lines + 1, name);
        return 1;
    }

    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    const int first = plot->dim - fields;
    for (int k = 0; k < fields; ++k)
        plot->max[first + k] = plot->min[first + k] = first_record[k];

    Data **cursors;
    LG_CHECK(NULL != (cursors = (Data **) malloc(sizeof(Data *) * static_cast<size_t>(fields))));
    std::unique_ptr<Data *, FreeDeleter> cursors_owner(cursors);
    unsigned long capacity = 0, stored = 0;
    add_data_size(plot, cursors, fields, &capacity);
    for (;;) {
        if (cursors[0] == nullptr)
            add_data_size(plot, cursors, fields, &capacity);
        const size_t n = reader.next(capacity - stored, &records);
        if (n == 0)
            break;
        stored += n;
        store_records(plot, cursors, fields, records, n, stored == capacity);
    }

    if (check_data_size(plot, fields, stored))
        return 1;
    LG_CHECK(NULL != (plot->num_points = (unsigned long *) realloc(
                          plot->num_points, sizeof(unsigned long) * static_cast<size_t>(plot->dim))));
    for (int k = first; k < plot->dim; ++k)
        plot->num_points[k] = stored;
    verbose_read_report(plot, stored, fields, name);
    return 0;
}
