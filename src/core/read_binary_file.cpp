// Reader of the binary data format.
//
// The records after the first data record are cut into chunks of whole
// records that several threads convert at once, each writing its rows in
// place in the store; the chunks' results are taken in input order, so
// every bound, count and message is that of reading record by record. A
// regular file is read by position, each thread reading its own chunks; any
// other stream is read in turn by this thread and converted by the others.
// Since the counts in the messages are counts of whole records, reading in
// chunks gives the same verdicts and messages as reading record by record.
// The first data record is read before any per-field storage exists, so an
// input that claims many fields but holds no whole record costs neither a
// store nor a buffer of the claimed size.
#include "read_binary_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "read_chunks.h"
#include "read_file_utils.h"
#include "workers.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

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

    RecordReader(FILE *s, size_t bytes, size_t chunk_bytes) : stream(s), record_bytes(bytes)
    {
        buffer_bytes = (chunk_bytes / bytes > 0 ? chunk_bytes / bytes : 1) * bytes;
        allocated = 0;
        grow(buffer_bytes < chunk_bytes ? buffer_bytes : chunk_bytes);
    }

    void grow(size_t bytes)
    {
        unsigned char *p = LG_REALLOC(buffer.get(), bytes);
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

    // Moves the bytes not yet handed out to the front of the buffer.
    void compact()
    {
        const size_t rest = filled - used;
        memmove(buffer.get(), buffer.get() + used, rest);
        filled = rest;
        used = 0;
    }

    void refill()
    {
        compact();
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

    // Fills the buffer with whole records, as many as it holds, unless the
    // stream ends first; false when it holds none.
    bool fill_chunk()
    {
        if (allocated < buffer_bytes)
            grow(buffer_bytes);
        compact();
        if (!ended && filled < buffer_bytes) {
            const size_t want = buffer_bytes - filled;
            const size_t got = fread(buffer.get() + filled, 1, want, stream);
            filled += got;
            if (got < want)
                ended = true;
        }
        return filled >= record_bytes;
    }
};

// One field of n records: its bounds move as move_bounds moves them and,
// when the field is kept (store), its values are written to d, in the same
// pass over the records.
template <bool store>
void field_pass(const double *v, int fields, size_t n, Data *d, double *min, double *max)
{
    double hi = *max, lo = *min;
    size_t r = 0;
    // Bounds that are not finite give way to the first finite value; after
    // it the loop needs no test for them, and a comparison with the bound
    // passes over NaN, so only infinities are kept out.
    for (; r < n && !(std::isfinite(hi) && std::isfinite(lo)); ++r, v += fields) {
        if constexpr (store)
            d[r].value = *v;
        move_bounds(*v, lo, hi);
    }
    for (; r < n; ++r, v += fields) {
        const double x = *v;
        if constexpr (store)
            d[r].value = x;
        hi = x > hi && x < INF ? x : hi;
        lo = x < lo && x > -INF ? x : lo;
    }
    *max = hi;
    *min = lo;
}

// Converts n records into the rows from `row` on: each kept field's values
// are written, and every field's bounds move as move_bounds moves them.
void convert_records(const FieldStore::Writer &writer, int fields, unsigned long row, const double *records, size_t n,
                     double *min, double *max)
{
    for (int k = 0; k < fields; ++k) {
        Data *d = writer.block_of(k);
        if (d)
            field_pass<true>(records + k, fields, n, d + row, min + k, max + k);
        else
            field_pass<false>(records + k, fields, n, nullptr, min + k, max + k);
    }
}

// What the threads of one input share.
struct RecordReading {
    int fields;
    ChunkOrder &order;
    FieldStore &store;

    // Converts the n records of chunk i into the rows from `row` on through
    // the thread's writer (see ChunkOrder::run); `last` tells that the data
    // ends in the chunk.
    void convert(long i, const double *records, size_t n, bool last, unsigned long row, bool own_bounds,
                 FieldStore::Writer &writer)
    {
        order.run(store, writer, i, row, n, own_bounds, [&](double *min, double *max) {
            convert_records(writer, fields, row, records, n, min, max);
            ChunkResult r;
            r.rows = n;
            r.end = last ? ChunkEnd::DATA_ENDS : ChunkEnd::NONE;
            return r;
        });
    }
};

// Records from a regular file by position, on up to `threads` threads:
// chunk i holds `per_chunk` records from byte start + i * per_chunk *
// record_bytes on, which are rows 1 + i * per_chunk on. A chunk that comes
// out short ends the data; a file that shrinks or grows while it is read
// gives the records of some state of it, never a crash.
void read_file_records(int fd, off_t start, size_t record_bytes, size_t per_chunk, int threads, RecordReading &reading)
{
    const size_t chunk_bytes = per_chunk * record_bytes;
    auto work = [&](bool own_bounds) {
        FieldStore::Writer writer(reading.store);
        unsigned char *buffer = LG_ALLOC(unsigned char, chunk_bytes);
        std::unique_ptr<unsigned char, FreeDeleter> owner(buffer);
        long i;
        while (reading.order.claim(&i)) {
            const size_t got =
                read_at(fd, buffer, chunk_bytes, start + static_cast<off_t>(i) * static_cast<off_t>(chunk_bytes));
            const bool last = got < chunk_bytes;
            if (last)
                reading.order.stop_after(i);
            reading.convert(i, reinterpret_cast<const double *>(buffer), got / record_bytes, last,
                            1 + static_cast<unsigned long>(i) * per_chunk, own_bounds, writer);
        }
    };
    WorkerThreads workers;
    const int started = threads > 1 ? workers.start(threads - 1, [&] { work(true); }) : 0;
    work(started > 0);
}

// A chunk of records of a stream on its way to the thread that converts it.
struct StreamChunk {
    long index;
    size_t records;
    bool last;          // the data ends in it
    unsigned long row;  // of the first record
    std::unique_ptr<unsigned char, FreeDeleter> buffer;
};

// Records from a stream: this thread reads chunks in turn and up to
// `threads` - 1 others convert them. An input of one chunk is converted by
// this thread alone.
void read_stream_records(RecordReader &reader, int threads, RecordReading &reading)
{
    unsigned long next_row = 1;
    bool more = reader.fill_chunk();
    ChunkQueue<StreamChunk> queue;
    const auto convert = [&](FieldStore::Writer &writer) {
        return [&reading, &writer](StreamChunk &c) {
            reading.convert(c.index, reinterpret_cast<const double *>(c.buffer.get()), c.records, c.last, c.row, true,
                            writer);
        };
    };
    FieldStore::Writer own(reading.store);
    WorkerThreads workers;
    const auto work = [&] {
        FieldStore::Writer writer(reading.store);
        queue.work(convert(writer));
    };
    if (threads <= 1 || reader.ended || workers.start(threads - 1, work) == 0) {
        for (long i = 0; more; ++i) {
            const size_t n = (reader.filled - reader.used) / reader.record_bytes;
            const bool last = reader.ended;
            reading.convert(i, reinterpret_cast<const double *>(reader.buffer.get()), n, last, next_row, false, own);
            next_row += n;
            if (last)
                return;
            reader.used += n * reader.record_bytes;
            more = reader.fill_chunk();
        }
        return;
    }
    for (long i = 0; more && !reading.order.past_end(i); ++i) {
        // The chunk goes with the reader's buffer; the reader goes on in a
        // spare one, with the partial record that follows the chunk.
        const size_t n = (reader.filled - reader.used) / reader.record_bytes;
        const bool last = reader.ended;
        auto spare = queue.spare(threads + 1, convert(own));
        unsigned char *next = spare ? spare.release() : LG_ALLOC(unsigned char, reader.buffer_bytes);
        const size_t rest = reader.filled - n * reader.record_bytes;
        memcpy(next, reader.buffer.get() + n * reader.record_bytes, rest);
        queue.put({i, n, last, next_row, std::move(reader.buffer)});
        next_row += n;
        reader.buffer.reset(next);
        reader.allocated = reader.buffer_bytes;
        reader.filled = rest;
        reader.used = 0;
        if (last)
            break;
        more = reader.fill_chunk();
    }
    queue.close();
    queue.work(convert(own));
}

}  // namespace

void report_binary_skip(int skip_lines, const char *name)
{
    fprintf(stderr, "lumigraf Info: Skipping the first %d lines in file: %s\n", skip_lines, name);
}

void report_short_binary_skip(long skipped, int skip_lines, const char *name)
{
    fprintf(stderr, "lumigraf ERROR: read only %ld lines of data in file %s\n", skipped, name);
    fprintf(stderr, "There must be at least %ld lines of data in addition to the %d line(s) skipped\n", 2L, skip_lines);
}

void report_no_binary_record(int skip_lines, const char *name)
{
    fprintf(stderr, "lumigraf ERROR: can't read any data from line number %ld from file: %s\n", skip_lines + 1L, name);
}

int read_binary_file(FILE *stream, const char *name, Plot *plot)
{
    off_t start;
    const long long file_size = regular_file_size(stream, &start);
    int32_t fields;
    if (fread(&fields, sizeof fields, 1, stream) != 1 || fields < 1)
        return 1;
    const size_t record_bytes = sizeof(double) * static_cast<size_t>(fields);
    RecordReader reader(stream, record_bytes, read_block_bytes());

    if ((plot->flags & FLAG_VERBOSE) && plot->skip_lines != 0)
        report_binary_skip(plot->skip_lines, name);
    const double *records;
    for (long skipped = 0; skipped < plot->skip_lines;) {
        const size_t n = reader.next(static_cast<size_t>(plot->skip_lines - skipped), &records);
        if (n == 0) {
            report_short_binary_skip(skipped, plot->skip_lines, name);
            return 1;
        }
        skipped += static_cast<long>(n);
    }

    // The first data record decides whether there is any data at all.
    const double *first_record = reader.peek();
    if (!first_record) {
        report_no_binary_record(plot->skip_lines, name);
        return 1;
    }

    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    double *max = plot->max + (plot->dim - fields);
    double *min = plot->min + (plot->dim - fields);
    for (int k = 0; k < fields; ++k)
        max[k] = min[k] = first_record[k];

    // The records after the first: by position from a regular file, else
    // from the stream, each as a row of its own.
    const off_t data_start = start + static_cast<off_t>(sizeof fields) +
                             (static_cast<off_t>(plot->skip_lines) + 1) * static_cast<off_t>(record_bytes);
    const long long remaining = file_size >= 0 ? file_size - data_start : -1;
    const size_t per_chunk = reader.buffer_bytes / record_bytes;
    const unsigned long rows =
        remaining >= 0 ? 1 + static_cast<unsigned long>(remaining) / record_bytes : 1 + per_chunk;
    FieldStore store(plot, fields, rows);
    ChunkOrder order(fields, min, max, 1);
    RecordReading reading{fields, order, store};
    FieldStore::Writer writer(store);
    store.acquire(1);
    writer.refresh();
    convert_records(writer, fields, 0, first_record, 1, min, max);
    store.release();
    reader.used += record_bytes;
    if (file_size >= 0) {
        const long long chunks = std::max(0ll, remaining) / static_cast<long long>(per_chunk * record_bytes) + 1;
        read_file_records(fileno(stream), data_start, record_bytes, per_chunk,
                          static_cast<int>(std::min<long long>(read_workers_for(fields), chunks)), reading);
    } else {
        read_stream_records(reader, read_workers_for(fields), reading);
    }
    return finish_input(plot, fields, order.stored(), name);
}
