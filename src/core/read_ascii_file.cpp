// Reader of the ASCII data format.
//
// The skipped lines, the label line and the first data line are read one by
// one; they fix the number of fields. The data lines after them are cut
// into chunks of whole lines (read_ascii_chunks) that several threads parse
// at once, each writing its rows in place in the store (read_file_utils), and the
// chunks' results are taken in input order (read_chunks): the first bad line
// of the input is the one reported, bounds merge as one pass over the values
// would find them, and line numbers count from the input's start. A regular file
// is read by position, every thread reading its own chunks: chunk i holds
// the lines that begin in the i-th block of bytes of the data, and its first
// row is the count of the lines before it. Any other stream (a pipe, a
// terminal) is read in turn by this thread, which counts each chunk's lines
// and hands the chunk on, so that it is parsed while the stream is read; a
// chunk is what has arrived once the stream has nothing more for the moment
// (a block at most), so a bad line is reported as soon as it has arrived,
// even while its writer holds the stream open. Typed input is taken and
// parsed a line at a time.
//
// How a line is read is the line grammar's (line_grammar.h): the strict
// rules or those of --tolerant, chosen once for the input; the head is read
// in the steps of ascii_head, and every chunk is parsed by the grammar's
// chunk loop, so that nothing here depends on which rules read the lines.
//
// The file is read with pread rather than mapped, so that a file cut short
// while it is read ends the data instead of the program.
#include "read_ascii_file.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "ascii_head.h"
#include "line_grammar.h"
#include "read_ascii_chunks.h"
#include "read_chunks.h"
#include "read_file_utils.h"
#include "row_numbers.h"
#include "workers.h"

namespace {

// A value buffer of `fields` doubles in cache lines of its own: a thread
// writes its buffer at every line, and a line shared with what other
// threads read would move between the cores as often.
std::unique_ptr<double, FreeDeleter> value_buffer(int fields)
{
    const size_t bytes = (sizeof(double) * static_cast<size_t>(fields) + 63) / 64 * 64;
    double *values;
    LG_CHECK(NULL != (values = static_cast<double *>(aligned_alloc(64, bytes))));
    return std::unique_ptr<double, FreeDeleter>(values);
}

// What a thread that parses keeps for itself: the values of its line and
// its copy of the store's blocks.
struct ParserState {
    std::unique_ptr<double, FreeDeleter> values;
    FieldStore::Writer writer;

    ParserState(int fields, const FieldStore &store) : values(value_buffer(fields)), writer(store) {}
};

// Lines of a chunk, the last line of the input among them.
unsigned long lines_of(const ChunkText &c)
{
    return count_line_feeds(c.text, c.length) + (c.final ? 1 : 0);
}

// What the threads of one input share.
struct RowReading {
    int fields;
    ChunkOrder &order;
    FieldStore &store;
    const LineGrammar &grammar;

    // Room for the rows of a chunk parsed alone from `row` on. When the store
    // holds a row for every byte of the chunk already, that is room enough
    // and the rows need no count (a pass over the chunk for the tolerant
    // rules). Otherwise a chunk much longer than a block holds long lines,
    // which are counted rather than given room as if they were the
    // shortest lines.
    unsigned long room(const ChunkText &c, unsigned long row) const
    {
        if (store.holds(row + c.length + 1))
            return c.length + 1;
        const unsigned long most = grammar.most_rows(c, fields);
        return c.length > 2 * read_block_bytes() ? std::min(most, lines_of(c)) : most;
    }

    // Rows that a chunk gives when all its lines are good.
    unsigned long rows_of(const ChunkText &c) const { return grammar.rows_of(c); }

    // The same for chunk j of a file, counted by another thread from the
    // chunk's block alone.
    unsigned long count(const FileChunks &chunks, long j, TextBuffer &buf) const
    {
        return grammar.count_rows(chunks, j, buf);
    }

    ChunkResult parse(const ChunkText &c, unsigned long row, unsigned long limit, ParserState &thread, double *min,
                      double *max) const
    {
        return grammar.parse_chunk(c, row, limit, fields, thread.values.get(), thread.writer, min, max);
    }

    // Parses chunk i into its rows from *next_row on, on a thread alone,
    // and moves *next_row past them.
    void parse_alone(long i, const ChunkText &c, ParserState &thread, unsigned long *next_row)
    {
        const unsigned long row = *next_row;
        *next_row += order.run(store, thread.writer, i, row, room(c, row), false,
                               [&](double *min, double *max) { return parse(c, row, ULONG_MAX, thread, min, max); });
    }

    // Parses chunk i of `lines` lines into its rows from `row` on, while
    // other threads parse other chunks. A chunk that gives fewer good rows
    // than its count without a bad line, or whose text holds another number
    // of lines (the input changed under the reader between two reads of the
    // chunk), ends the data, so that no row stays unwritten and no later
    // chunk's rows stand in for lines the count left out.
    void parse_among_others(long i, const ChunkText &c, unsigned long lines, unsigned long row, ParserState &thread,
                            bool changed = false)
    {
        order.run(store, thread.writer, i, row, std::min(lines, grammar.most_rows(c, fields)), true, [&](double *min, double *max) {
            ChunkResult r = parse(c, row, lines, thread, min, max);
            if (r.end == ChunkEnd::NONE && (r.rows < lines || changed))
                r.end = ChunkEnd::DATA_ENDS;
            return r;
        });
    }
};

// Rows from the data of a regular file, on up to `threads` threads.
void read_file_rows(const FileChunks &chunks, int threads, RowReading &reading)
{
    auto work = [&](bool alone) {
        ParserState thread(reading.fields, reading.store);
        TextBuffer buf, scratch;
        unsigned long next_row = 1;
        long i;
        while (reading.order.claim(&i)) {
            ChunkText c;
            bool last;
            std::unique_lock<std::mutex> long_line(chunks.long_line, std::defer_lock);
            chunks.read(i, buf, &c, &last, &long_line);
            if (last)
                reading.order.stop_after(i);
            // A buffer that a long line made large goes back with the line.
            const auto done = [&] {
                if (buf.capacity > chunks.long_line_bytes())
                    buf = TextBuffer{};
            };
            if (alone) {
                reading.parse_alone(i, c, thread, &next_row);
                done();
                continue;
            }
            const unsigned long own = reading.rows_of(c);
            unsigned long lines = own, row;
            const auto count_of = [&](long j) { return reading.count(chunks, j, scratch); };
            if (!reading.order.first_row(i, &lines, &row, count_of))
                break;
            // Another thread may have counted the chunk from another state
            // of the file; the rows after it follow that count.
            reading.parse_among_others(i, c, lines, row, thread, lines != own);
            done();
        }
    };
    WorkerThreads workers;
    const int started = threads > 1 ? workers.start(threads - 1, [&] { work(false); }) : 0;
    work(started == 0);
}

// A descriptor that becomes readable once signalled and stays so; -1 when
// the system has none to give, and then the reading waits for its stream.
class WakeDescriptor {
public:
    WakeDescriptor() : fd_(eventfd(0, EFD_CLOEXEC)) {}
    WakeDescriptor(const WakeDescriptor &) = delete;
    WakeDescriptor &operator=(const WakeDescriptor &) = delete;
    ~WakeDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    int fd() const { return fd_; }
    void signal() const
    {
        const uint64_t one = 1;
        if (fd_ >= 0)
            [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);
    }

private:
    int fd_;
};

// A chunk of a stream on its way to the thread that parses it.
struct StreamChunk {
    long index;
    ChunkText text;
    unsigned long lines, row;  // its lines, and the row of the first
    TextBuffer buffer;
};

// Rows from a stream (a pipe, a terminal, anything that is not a regular
// file), parsed while it is read: this thread reads the chunks in turn,
// counts their lines to give each its first row, and up to `threads` - 1
// others parse them. Typed input and an input of one chunk are parsed by
// this thread alone, a line or a chunk at a time.
void read_stream_rows(LineSource &source, int threads, RowReading &reading)
{
    unsigned long next_row = 1;
    ChunkText c;
    TextBuffer first;
    const bool parallel = threads > 1 && !source.typed;
    source.next_chunk(parallel ? &first : nullptr, &c);
    ChunkQueue<StreamChunk> queue;
    WakeDescriptor wake;
    const auto parse = [&](ParserState &thread) {
        return [&reading, &thread, &wake](StreamChunk &chunk) {
            if (reading.order.past_end(chunk.index))
                return;
            reading.parse_among_others(chunk.index, chunk.text, chunk.lines, chunk.row, thread);
            if (reading.order.past_end(chunk.index + 1))
                wake.signal();
        };
    };
    ParserState own(reading.fields, reading.store);
    WorkerThreads workers;
    const auto work = [&] {
        ParserState thread(reading.fields, reading.store);
        queue.work(parse(thread));
    };
    if (c.final || !parallel || workers.start(threads - 1, work) == 0) {
        for (long i = 0;; ++i) {
            reading.parse_alone(i, c, own, &next_row);
            if (c.final || reading.order.past_end(i + 1))
                return;
            source.next_chunk(nullptr, &c);
        }
    }
    // A chunk that holds a line much longer than a block is parsed by this
    // thread before it reads on, and its buffer given up, so that long lines
    // in a row cost the memory of one and not of every buffer in flight.
    const size_t long_line = std::max<size_t>(4 * source.block, 1u << 20);
    const auto hand_on = [&](long i, TextBuffer &&buffer) {
        const unsigned long lines = reading.rows_of(c);
        StreamChunk chunk{i, c, lines, next_row, std::move(buffer)};
        next_row += lines;
        if (chunk.buffer.capacity <= long_line) {
            queue.put(std::move(chunk));
            return;
        }
        parse(own)(chunk);
        queue.give_back(TextBuffer{});
    };
    hand_on(0, std::move(first));
    // While other threads parse what was handed on, this one waits for more
    // input and for the end of the data that they may find at once.
    source.wake_fd = wake.fd();
    for (long i = 1; !c.final && !reading.order.past_end(i); ++i) {
        TextBuffer spare = queue.spare(threads + 1, parse(own));
        source.next_chunk(&spare, &c);
        if (source.stopped) {
            queue.give_back(std::move(spare));
            break;
        }
        hand_on(i, std::move(spare));
    }
    source.wake_fd = -1;
    queue.close();
    queue.work(parse(own));
}

// Rows of the data to reserve at first: for a file, the lines that its size
// holds at the average length of the lines read so far, with a margin; for
// a stream, room for twice those lines. A very wide input gets no margin.
unsigned long first_room(const LineSource &source, int fields, long long remaining, size_t first_line)
{
    const char *b = source.buffer.data.get();
    const void *last_lf = memrchr(b + source.begin, '\n', source.filled - source.begin);
    const size_t sampled = last_lf ? static_cast<size_t>(static_cast<const char *>(last_lf) - b) + 1 - source.begin : 0;
    const size_t lines = count_line_feeds(b + source.begin, sampled);
    const unsigned long margin = 65536ul / static_cast<unsigned long>(fields);
    if (remaining < 0)
        return 1 + 2 * lines + margin;
    const double length = lines ? static_cast<double>(sampled) / static_cast<double>(lines)
                                : static_cast<double>(first_line + 1);
    const double guess = 1.25 * static_cast<double>(remaining) / length;
    // No more rows than the bytes can hold, at two bytes a value.
    const unsigned long most =
        1 + (static_cast<unsigned long>(remaining) + 1) / (2 * static_cast<unsigned long>(fields));
    return std::min(most, 1 + static_cast<unsigned long>(guess) + margin);
}

}  // namespace

void append_labels(Plot *plot, const char *line)
{
    const size_t add = strlen(line);
    if (plot->labels == nullptr) {
        plot->labels = LG_ALLOC(char, add + 1);
        memcpy(plot->labels, line, add + 1);
        return;
    }
    const size_t have = strlen(plot->labels);
    plot->labels = LG_REALLOC(plot->labels, have + 1 + add + 1);
    plot->labels[have] = plot->label_separator;
    memcpy(plot->labels + have + 1, line, add + 1);
}

int read_ascii_file(FILE *stream, const char *name, Plot *plot)
{
    // A regular file is read by position once its first data line is known.
    off_t start;
    const long long file_size = regular_file_size(stream, &start);
    LineSource source(stream);
    const std::unique_ptr<LineGrammar> grammar = grammar_for(plot);
    AsciiHead head({name, plot->skip_lines, (plot->flags & FLAG_READ_LABELS) != 0,
                    (plot->flags & FLAG_LABELS_GIVEN) != 0, (plot->flags & FLAG_VERBOSE) != 0},
                   *grammar);
    AsciiHead::Step step;
    do {
        size_t length;
        bool at_end;
        char *line = source.next(&length, &at_end);
        step = head.take(line, length, source.line_feed, at_end);
    } while (step == AsciiHead::Step::MORE);
    if (head.labels())
        append_labels(plot, head.labels());
    if (step == AsciiHead::Step::FAILED)
        return 1;
    const int fields = head.fields();

    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    double *max = plot->max + (plot->dim - fields);
    double *min = plot->min + (plot->dim - fields);
    for (int k = 0; k < fields; ++k)
        max[k] = min[k] = head.first_row()[k];

    // The data after the first line: by position from a regular file (when
    // the first line ended in a line feed), else from the stream.
    const bool by_position = file_size >= 0 && source.line_feed && !source.typed;
    const off_t data_start = start + static_cast<off_t>(source.consumed());
    const long long remaining = by_position ? file_size - data_start : -1;
    FieldStore store(plot, fields, first_room(source, fields, remaining, head.first_line_length()));
    if (row_number_named(plot, plot->dim - fields, fields))
        store.mark_blank_rows();
    FieldStore::Writer writer(store);
    store.acquire(1);
    writer.refresh();
    writer.write_row(0, head.first_row());
    store.release();
    ChunkOrder order(fields, min, max, 1);
    RowReading reading{fields, order, store, *grammar};
    const size_t block = read_block_bytes();
    if (by_position) {
        const long long blocks = std::max(0ll, remaining) / static_cast<long long>(block) + 1;
        const int threads = static_cast<int>(std::min<long long>(read_workers_for(fields), blocks));
        read_file_rows({fileno(stream), data_start, block, {}}, threads, reading);
    } else {
        read_stream_rows(source, read_workers_for(fields), reading);
    }

    const unsigned long stored = order.stored();
    const LineTally &tally = order.tally();
    if (order.end() == ChunkEnd::BAD_LINE) {
        report_bad_line(head.lines_before() + static_cast<long>(stored + tally.comments + tally.headings) + 1, name);
        return 1;
    }
    // The rows of NaN after the last data row break no line.
    const unsigned long points = std::min(stored, std::max(1ul, tally.data_end));
    if (finish_input(plot, fields, points, name))
        return 1;
    keep_blank_marks(plot->dim - fields, store.take_blank_marks(), points);
    if (plot->flags & FLAG_VERBOSE)
        grammar->report(head.tally(), tally, stored, points, name);
    return 0;
}
