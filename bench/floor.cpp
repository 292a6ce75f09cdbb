// The floor of reading a file of numbers on this machine: the least work
// that reading it into memory takes, on every CPU the process may use, to
// hold lumigraf's reading against in the same run. It shares no code with
// lumigraf.
//
//   floor [-b] FILE          the whole work, timed from outside, start to exit
//   floor --parts [-b] FILE  its three parts one after the other, each on
//                            every CPU, timed inside; prints one line
//
// The whole work: every thread takes the next piece of the file (a quarter
// of its share at least), copies it from the page cache with pread, 1 MiB
// at a time, into a buffer of its own, parses the first two fields of each
// line as plain decimals (anything else goes to std::from_chars) and stores
// them as doubles into fresh memory, 8 bytes a value, keeping the bounds of
// x and y. Binary input (-b: a 32-bit field count, then rows of doubles)
// is copied the same way and its first two fields stored. Nothing is
// checked, labelled, sorted or drawn, and the values stay in the pieces
// they were read in.
//
// The parts, each timed on every CPU on its own:
//   copy   pread of the whole file into the threads' buffers (page cache to
//          memory that is already there);
//   parse  the same parsing of the file held in memory, the values summed
//          and not stored (binary input has none);
//   touch  the first write to fresh memory of the size of the stored
//          values (16 bytes a row): page faults and zeroing by the kernel.
// Their sum is below the whole: it leaves out the start and end of a
// process, the freeing of the memory at exit, and the parts' contention for
// memory when they run together.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "bare.h"

namespace {

constexpr size_t READ_BYTES = 1 << 20;  // bytes one pread copies, at most
constexpr off_t MAX_PIECE = 32 << 20;   // bytes of input in one piece of work, at most
constexpr off_t MIN_PIECE = 1 << 20;    // and at least
constexpr size_t TOUCH_STEP = 4 << 20;  // bytes of fresh memory one thread writes at a time

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "floor: %s\n", what);
    std::exit(1);
}

// Fresh anonymous memory: no page is there until it is written.
double *fresh(size_t values)
{
    void *p = mmap(nullptr, std::max<size_t>(1, values) * sizeof(double), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        fail("out of memory");
    return static_cast<double *>(p);
}

// One piece of the input and the values read from it.
struct Piece {
    off_t begin = 0, end = 0;
    double *x = nullptr, *y = nullptr;
    size_t count = 0;
    double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin;
    double ymin = xmin, ymax = -xmin;

    void store(double vx, double vy)
    {
        x[count] = vx;
        y[count] = vy;
        ++count;
        xmin = std::min(xmin, vx);
        xmax = std::max(xmax, vx);
        ymin = std::min(ymin, vy);
        ymax = std::max(ymax, vy);
    }
};

// What parsing without storing keeps: a sum, so that nothing is left out.
struct Sum {
    double total = 0;
    size_t count = 0;
    void store(double vx, double vy)
    {
        total += vx + vy;
        ++count;
    }
};

// Parses the lines of [p, stop) that begin before `limit` into the sink; a
// line without two numbers is passed over. Returns where it stopped: at the
// first line that begins at or after `limit`, or at `stop`.
template <class Sink>
const char *parse_lines(const char *p, const char *stop, const char *limit, Sink *sink)
{
    while (p < stop && p < limit) {
        double v[2];
        const char *q = p;
        int f = 0;
        for (; f < 2; ++f) {
            while (q < stop && (*q == ' ' || *q == '\t'))
                ++q;
            if (q == stop || *q == '\n' || !(q = bare::parse_value(q, stop, &v[f])))
                break;
        }
        if (f == 2)
            sink->store(v[0], v[1]);
        else if (!q)
            q = p;
        const char *nl = static_cast<const char *>(memchr(q, '\n', static_cast<size_t>(stop - q)));
        p = nl ? nl + 1 : stop;
    }
    return p;
}

// Pieces of [first, size), each a whole number of `unit` bytes.
std::vector<Piece> pieces_of(off_t first, off_t size, off_t unit, unsigned threads)
{
    off_t bytes = std::clamp<off_t>((size - first) / (4 * static_cast<off_t>(threads)), MIN_PIECE, MAX_PIECE);
    bytes = std::max<off_t>(unit, bytes / unit * unit);
    std::vector<Piece> out(static_cast<size_t>((size - first + bytes - 1) / bytes));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].begin = first + static_cast<off_t>(i) * bytes;
        out[i].end = std::min<off_t>(size, out[i].begin + bytes);
    }
    return out;
}

// The lines that begin in [begin, end) of an ASCII file, copied through the
// thread's buffer: a piece that does not start the file starts after the
// first line feed at or after begin - 1, and its last line is read to its
// end even past `end`.
void read_ascii_piece(int fd, Piece *piece, std::vector<char> *buf)
{
    off_t at = piece->begin > 0 ? piece->begin - 1 : 0;  // file offset of buf[0]
    size_t have = 0;
    bool skip = piece->begin > 0;
    for (;;) {
        const ssize_t got = pread(fd, buf->data() + have, buf->size() - have, at + static_cast<off_t>(have));
        const bool eof = got <= 0;
        have += eof ? 0 : static_cast<size_t>(got);
        const char *p = buf->data(), *all = p + have;
        const char *last = static_cast<const char *>(memrchr(p, '\n', have));
        if (!eof && !last) {  // a line longer than the buffer
            buf->resize(buf->size() * 2);
            continue;
        }
        const char *stop = eof ? all : last + 1;
        if (skip) {
            const char *nl = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(stop - p)));
            if (!nl)
                return;
            p = nl + 1;
            skip = false;
        }
        // The piece ends in the buffer or past it.
        const off_t limit = piece->end - at;
        const bool ends_here = limit <= static_cast<off_t>(have);
        const char *lim = ends_here ? buf->data() + limit : all;
        p = parse_lines(p, stop, lim, piece);
        if (eof || (ends_here && p >= lim))
            return;
        have = static_cast<size_t>(all - p);
        memmove(buf->data(), p, have);
        at += p - buf->data();
    }
}

// The rows in [begin, end) of a binary file of `fields` doubles a row,
// copied through the thread's buffer.
void read_binary_piece(int fd, int fields, Piece *piece, std::vector<char> *buf)
{
    const size_t row = sizeof(double) * static_cast<size_t>(fields);
    const size_t span = buf->size() / row * row;
    for (off_t at = piece->begin; at < piece->end;) {
        const size_t want = std::min(span, static_cast<size_t>(piece->end - at));
        const ssize_t got = pread(fd, buf->data(), want, at);
        if (got <= 0)
            return;
        const size_t rows = static_cast<size_t>(got) / row;
        if (rows == 0)
            return;
        for (size_t r = 0; r < rows; ++r) {
            double v[2];
            memcpy(v, buf->data() + r * row, sizeof v);
            piece->store(v[0], v[1]);
        }
        at += static_cast<off_t>(rows * row);
    }
}

double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct Input {
    int fd = -1;
    off_t size = 0, first = 0;
    int fields = 2;
};

Input open_input(const char *path, bool binary)
{
    Input in;
    struct stat st;
    in.fd = open(path, O_RDONLY);
    if (in.fd < 0 || fstat(in.fd, &st) != 0)
        fail("cannot open the file");
    in.size = st.st_size;
    if (binary) {
        if (pread(in.fd, &in.fields, sizeof in.fields, 0) != sizeof in.fields || in.fields < 2 || in.fields > 1000)
            fail("no binary file of two fields or more");
        in.first = sizeof in.fields;
    }
    return in;
}

off_t unit_of(const Input &in, bool binary)
{
    return binary ? static_cast<off_t>(sizeof(double)) * in.fields : 1;
}

int whole(const char *path, bool binary)
{
    const auto start = std::chrono::steady_clock::now();
    const Input in = open_input(path, binary);
    const unsigned threads = bare::cpus();
    std::vector<Piece> pieces = pieces_of(in.first, in.size, unit_of(in, binary), threads);
    // One mapping a field, each piece its own stretch of it: as many rows as
    // a piece of its size can hold (a line of two numbers takes 4 bytes at least).
    const off_t most = pieces.empty() ? 0 : pieces[0].end - pieces[0].begin;
    const size_t bound = binary ? static_cast<size_t>(most / unit_of(in, binary)) : static_cast<size_t>(most) / 4 + 2;
    double *xs = fresh(bound * pieces.size()), *ys = fresh(bound * pieces.size());
    std::vector<std::vector<char>> bufs(threads);
    bare::on_threads(threads, pieces.size(), [&](size_t i, unsigned t) {
        if (bufs[t].empty())
            bufs[t].resize(READ_BYTES);
        // Filled on the thread's own stack: pieces side by side share cache lines.
        Piece p = pieces[i];
        p.x = xs + i * bound;
        p.y = ys + i * bound;
        if (binary)
            read_binary_piece(in.fd, in.fields, &p, &bufs[t]);
        else
            read_ascii_piece(in.fd, &p, &bufs[t]);
        pieces[i] = p;
    });
    size_t rows = 0;
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const Piece &p : pieces) {
        rows += p.count;
        xmin = std::min(xmin, p.xmin);
        xmax = std::max(xmax, p.xmax);
        ymin = std::min(ymin, p.ymin);
        ymax = std::max(ymax, p.ymax);
    }
    std::fprintf(stderr, "floor: %zu rows on %u threads in %zu pieces, x %g to %g, y %g to %g, read in %.3f s\n", rows,
                 threads, pieces.size(), xmin, xmax, ymin, ymax, seconds_since(start));
    return 0;
}

int parts(const char *path, bool binary)
{
    const Input in = open_input(path, binary);
    const unsigned threads = bare::cpus();
    std::vector<Piece> pieces = pieces_of(in.first, in.size, unit_of(in, binary), threads);
    std::vector<std::vector<char>> bufs(threads, std::vector<char>(READ_BYTES, 1));

    // copy: the page cache into buffers that are there already.
    auto t = std::chrono::steady_clock::now();
    std::vector<size_t> copied(threads);
    bare::on_threads(threads, pieces.size(), [&](size_t i, unsigned k) {
        for (off_t at = pieces[i].begin; at < pieces[i].end;) {
            const size_t want = std::min(READ_BYTES, static_cast<size_t>(pieces[i].end - at));
            const ssize_t got = pread(in.fd, bufs[k].data(), want, at);
            if (got <= 0)
                break;
            copied[k] += static_cast<size_t>(got);
            at += got;
        }
    });
    const double copy = seconds_since(t);
    size_t total_copied = 0;
    for (size_t c : copied)
        total_copied += c;
    if (total_copied != static_cast<size_t>(in.size - in.first))
        fail("the file became shorter");

    // parse: the same parsing of the file in memory, without the stores.
    size_t rows = in.size > in.first ? static_cast<size_t>((in.size - in.first) / unit_of(in, binary)) : 0;
    double parse = 0;
    if (!binary) {
        std::vector<char> text(static_cast<size_t>(in.size));
        for (off_t at = 0; at < in.size;) {
            const ssize_t got = pread(in.fd, text.data() + at, static_cast<size_t>(in.size - at), at);
            if (got <= 0)
                fail("the file became shorter");
            at += got;
        }
        std::vector<Sum> sums(pieces.size());
        const char *base = text.data(), *all = base + text.size();
        t = std::chrono::steady_clock::now();
        bare::on_threads(threads, pieces.size(), [&](size_t i, unsigned) {
            const char *p = base + pieces[i].begin;
            if (pieces[i].begin > 0) {
                const char *nl = static_cast<const char *>(memchr(p - 1, '\n', static_cast<size_t>(all - p + 1)));
                p = nl ? nl + 1 : all;
            }
            Sum sum;
            parse_lines(p, all, base + pieces[i].end, &sum);
            sums[i] = sum;
        });
        parse = seconds_since(t);
        rows = 0;
        double total = 0;
        for (const Sum &s : sums) {
            rows += s.count;
            total += s.total;
        }
        if (!std::isfinite(total))
            std::fprintf(stderr, "floor: the values do not sum to a number\n");
    }

    // touch: fresh memory of the stored values' size, written once.
    const size_t bytes = rows * 2 * sizeof(double);
    char *memory = reinterpret_cast<char *>(fresh(bytes / sizeof(double)));
    t = std::chrono::steady_clock::now();
    bare::on_threads(threads, (bytes + TOUCH_STEP - 1) / TOUCH_STEP, [&](size_t i, unsigned) {
        const size_t at = i * TOUCH_STEP;
        memset(memory + at, 1, std::min(TOUCH_STEP, bytes - at));
    });
    const double touch = seconds_since(t);
    munmap(memory, std::max<size_t>(1, bytes));

    std::printf("copy %.6f parse %.6f touch %.6f sum %.6f rows %zu threads %u\n", copy, parse, touch,
                copy + parse + touch, rows, threads);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    bool binary = false, split = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "-b") == 0)
            binary = true;
        else if (std::strcmp(argv[i], "--parts") == 0)
            split = true;
        else
            break;
    }
    if (i + 1 != argc)
        return std::fprintf(stderr, "usage: floor [--parts] [-b] FILE\n"), 2;
    return split ? parts(argv[i], binary) : whole(argv[i], binary);
}
