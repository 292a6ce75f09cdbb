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
// Within a chunk every line is a C string (a NUL byte inside it ends it, as
// a line read character by character into a string would). A token is
// converted the way sscanf "%lf" converts the remaining text of the line:
// leading white space is skipped and the longest leading part that forms a
// number is taken. The common token, a plain decimal number that runs up to
// a separator or white space, is converted with std::from_chars, which
// rounds exactly as strtod (and so sscanf) does, and one of at most 15
// digits without exponent by a single exact division, which rounds the same
// way. Every other token (a leading '+', hexadecimal, inf or nan, a number
// with trailing text, a value out of range) is converted with sscanf itself,
// so each value and verdict is that of sscanf.
//
// A data line whose tokens are all of the common kind and that ends in a
// line feed is converted straight from the buffer; every other line is
// split off as a C string first.
//
// After each conversion the reader moves past the separators, the token and
// the separators that follow it; sscanf, on the other hand, skips every kind
// of white space. The two differ on a token made only of carriage returns,
// vertical tabs or form feeds: sscanf reads through it into the next token,
// while the reader moves past that token alone, and both effects are kept.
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

#include "ascii_number.h"
#include "read_ascii_chunks.h"
#include "read_chunks.h"
#include "read_file_utils.h"
#include "tolerant_lines.h"
#include "workers.h"

namespace {

using namespace ascii_number;

// The line feed that ends a line starting at p whose first `fields` tokens
// are plain numbers that from_chars takes whole, each followed by a
// separator or the line feed, or null for any other line. The line ends
// before region_end. For such a line every step of convert_data_line gives
// the same values.
const char *plain_line(const char *p, const char *region_end, double *values, int fields)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    for (int k = 0; k < fields; ++k) {
        const char lead = *p == '-' ? p[1] : *p;
        if (!is_digit(lead) && lead != '.')
            return nullptr;
        const char *q;
        if (!read_short_decimal(p, &values[k], &q)) {
            const auto [end, ec] = std::from_chars(p, region_end, values[k]);
            if (ec != std::errc())
                return nullptr;
            q = end;
        }
        if (!((class_of(*q) & SEPARATOR) || *q == '\n'))
            return nullptr;
        p = q;
        while (class_of(*p) & SEPARATOR)
            ++p;
        if (*p == '\n' && k + 1 < fields)
            return nullptr;
    }
    return *p == '\n' ? p : static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(region_end - p)));
}

// Converts the lines of a chunk into the rows from `row` on, as the lines
// would be converted one by one, writes them to the store and moves the
// bounds; stops at the first line that does not give `fields` values, or
// after `limit` rows. The common line is taken straight from the buffer,
// every other one as a C string of its own.
ChunkResult parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields,
                        double *values, const FieldStore::Writer &writer, double *min, double *max)
{
    ChunkResult r;
    r.first_row = row;
    char *p = c.text;
    char *const end = c.text + c.length;
    char *lines_end = end;  // behind the last line feed
    if (c.final) {
        char *nl = static_cast<char *>(memrchr(c.text, '\n', c.length));
        lines_end = nl ? nl + 1 : c.text;
    }
    while (r.rows < limit) {
        int result;
        char *next = nullptr;
        if (p < lines_end) {
            if (const char *nl = plain_line(p, lines_end, values, fields)) {
                result = fields;
                next = const_cast<char *>(nl) + 1;
            } else {
                char *lf = static_cast<char *>(memchr(p, '\n', static_cast<size_t>(lines_end - p)));
                *lf = '\0';
                result = convert_data_line(p, lf, false, values, fields);
                next = lf + 1;
            }
        } else if (c.final) {
            *end = '\0';
            result = convert_data_line(p, end, c.at_end, values, fields);
        } else {
            break;
        }
        if (result != fields) {
            r.end = result == -1 ? ChunkEnd::DATA_ENDS : ChunkEnd::BAD_LINE;
            break;
        }
        writer.write_row(row + r.rows, values);
        for (int k = 0; k < fields; ++k)
            move_bounds(values[k], min[k], max[k]);
        ++r.rows;
        if (!next) {
            r.end = ChunkEnd::DATA_ENDS;
            break;
        }
        p = next;
    }
    return r;
}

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
    TolerantInput *tolerant;  // the rules of --tolerant, or null

    // Rows that the good lines of a chunk can make at most, however many
    // lines it holds: a line that gives the values has at least one
    // character and a separator or line feed for each.
    unsigned long most_rows(const ChunkText &c) const
    {
        if (tolerant)
            return tolerant->rows_of(c);
        return (c.length + 1) / (2 * static_cast<unsigned long>(fields));
    }

    // Room for the rows of a chunk parsed alone: a chunk much longer than a
    // block holds long lines, which are counted rather than given room as if
    // they were the shortest lines.
    unsigned long room(const ChunkText &c) const
    {
        return c.length > 2 * read_block_bytes() ? std::min(most_rows(c), lines_of(c)) : most_rows(c);
    }

    // Rows that a chunk gives when all its lines are good.
    unsigned long rows_of(const ChunkText &c) const { return tolerant ? tolerant->rows_of(c) : lines_of(c); }

    // The same for chunk j of a file, counted by another thread from the
    // chunk's block alone.
    unsigned long count(const FileChunks &chunks, long j, TextBuffer &buf) const
    {
        return tolerant ? tolerant->count_rows(chunks, j, buf) : chunks.count(j, buf);
    }

    ChunkResult parse(const ChunkText &c, unsigned long row, unsigned long limit, ParserState &thread, double *min,
                      double *max) const
    {
        if (tolerant)
            return tolerant->parse_chunk(c, row, limit, fields, thread.values.get(), thread.writer, min, max);
        return parse_chunk(c, row, limit, fields, thread.values.get(), thread.writer, min, max);
    }

    // Parses chunk i into its rows from *next_row on, on a thread alone,
    // and moves *next_row past them.
    void parse_alone(long i, const ChunkText &c, ParserState &thread, unsigned long *next_row)
    {
        const unsigned long row = *next_row;
        *next_row += order.run(store, thread.writer, i, row, room(c), false,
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
        order.run(store, thread.writer, i, row, std::min(lines, most_rows(c)), true, [&](double *min, double *max) {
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

namespace {

// A label line read from an input: its text is appended to the labels,
// unless -l gave them.
void use_label_line(Plot *plot, const char *line, const char *name)
{
    if (plot->flags & FLAG_LABELS_GIVEN)
        return;
    append_labels(plot, line);
    if (plot->flags & FLAG_VERBOSE)
        fprintf(stderr, "lumigraf Info: read in labels <%s> from file: %s\n", line, name);
}

}  // namespace

int count_tokens(const char *line)
{
    int tokens = 0;
    for (const char *p = line;;) {
        while (class_of(*p) & SEPARATOR)
            ++p;
        if (*p == '\0')
            return tokens;
        ++tokens;
        while (!(class_of(*p) & (SEPARATOR | LINE_END)))
            ++p;
    }
}

int convert_data_line(char *line, const char *end, bool at_end, double *values, int fields)
{
    char *b = line;
    char *token = b;
    while (class_of(*token) & SEPARATOR)
        ++token;
    if (*token == '\0')
        return at_end ? -1 : -2;
    for (int k = 0; k < fields; ++k) {
        char *s = b;
        while (class_of(*s) & SPACE)
            ++s;
        if (*s == '\0')
            return -2;
        bool whole;
        char *after;
        if (!read_number(s, end, &values[k], &whole, &after))
            return -2;
        // Move past the token that starts at `token` and its separators.
        if (whole && s == token && (class_of(*after) & (SEPARATOR | LINE_END))) {
            b = after;
        } else {
            b = token;
            while (!(class_of(*b) & (SEPARATOR | LINE_END)))
                ++b;
        }
        while (class_of(*b) & SEPARATOR)
            ++b;
        token = b;
    }
    return fields;
}

int readin_data_line(FILE *stream, char *line, double *values, int fields)
{
    return convert_data_line(line, line + strlen(line), feof(stream) != 0, values, fields);
}

int read_ascii_file(FILE *stream, const char *name, Plot *plot)
{
    // A regular file is read by position once its first data line is known.
    off_t start;
    const long long file_size = regular_file_size(stream, &start);
    LineSource source(stream);
    size_t length;
    bool at_end;

    // Skipping stops at the end of the input, which gives only empty lines.
    at_end = false;
    for (int i = 0; i < plot->skip_lines && !at_end; ++i)
        source.next(&length, &at_end);
    if ((plot->flags & FLAG_VERBOSE) && plot->skip_lines > 0)
        fprintf(stderr, "lumigraf Info: skipped the first %d line(s) in reading in file: %s\n",
                plot->skip_lines, name);
    long lines_before = plot->skip_lines;
    std::optional<TolerantInput> tolerant;
    if (plot->flags & FLAG_TOLERANT)
        tolerant.emplace(plot);
    if (plot->flags & FLAG_READ_LABELS) {
        char *line = source.next(&length, &at_end);
        if (tolerant && lines_before == 0)
            line = drop_byte_order_mark(line, &length);
        ++lines_before;
        if (tolerant)
            drop_carriage_return(line, &length);
        use_label_line(plot, line, name);
    }

    char *line =
        tolerant ? tolerant->first_data_line(source, &lines_before, &length, &at_end) : source.next(&length, &at_end);
    const int fields = tolerant ? tolerant->count_fields(line) : count_tokens(line);
    if (tolerant && fields > 0)
        if (const char *labels = tolerant->heading_labels(fields))
            use_label_line(plot, labels, name);
    if (fields == 0) {
        fprintf(stderr, "lumigraf ERROR: can't read any data from line number %ld (shown below) "
                        "from file: %s\nIs it binary data?\n%s\n",
                lines_before + 1, name, line);
        return 1;
    }
    auto values = value_buffer(fields);
    // The first line is converted before any storage for its fields exists.
    if ((tolerant ? tolerant->convert_first(line, values.get(), fields)
                  : convert_data_line(line, line + length, at_end, values.get(), fields)) != fields) {
        fprintf(stderr, "lumigraf ERROR: can't read any data from line number %ld from file: %s\n"
                        "Is it binary data?\n",
                lines_before + 1, name);
        return 1;
    }

    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    double *max = plot->max + (plot->dim - fields);
    double *min = plot->min + (plot->dim - fields);
    for (int k = 0; k < fields; ++k)
        max[k] = min[k] = values.get()[k];

    // The data after the first line: by position from a regular file (when
    // the first line ended in a line feed), else from the stream.
    const bool by_position = file_size >= 0 && source.line_feed && !source.typed;
    const off_t data_start = start + static_cast<off_t>(source.consumed());
    const long long remaining = by_position ? file_size - data_start : -1;
    FieldStore store(plot, fields, first_room(source, fields, remaining, length));
    FieldStore::Writer writer(store);
    store.acquire(1);
    writer.refresh();
    writer.write_row(0, values.get());
    store.release();
    ChunkOrder order(fields, min, max, 1);
    RowReading reading{fields, order, store, tolerant ? &*tolerant : nullptr};
    const size_t block = read_block_bytes();
    if (by_position) {
        const long long blocks = std::max(0ll, remaining) / static_cast<long long>(block) + 1;
        const int threads = static_cast<int>(std::min<long long>(read_workers_for(fields), blocks));
        read_file_rows({fileno(stream), data_start, block, {}}, threads, reading);
    } else {
        read_stream_rows(source, read_workers_for(fields), reading);
    }

    const unsigned long stored = order.stored();
    if (order.end() == ChunkEnd::BAD_LINE) {
        fprintf(stderr, "lumigraf ERROR: Error reading data in line number %ld in file: %s\n",
                lines_before + static_cast<long>(stored) + 1 + (tolerant ? tolerant->comments_before(stored) : 0),
                name);
        return 1;
    }
    return tolerant ? tolerant->finish(fields, stored, name) : finish_input(plot, fields, stored, name);
}
