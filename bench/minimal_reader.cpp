// The limit the benchmarks hold lumigraf's first frame against: a minimal
// reader that does only what a first frame needs. It reads the file in
// pieces on every CPU it may use, parses plain decimals (anything else goes
// to std::from_chars), keeps each value of the first two fields as one
// double (8 bytes a value, in blocks, with no copy and no index), reduces
// the points per pixel column (lowest, highest, first and last y) on the
// same threads, and draws the result with Xlib: a vertical line per column
// and a line from each column's last point to the next column's first, as a
// line plot of many points looks. It checks nothing and shows no axes.
//
//   minimal_reader [-b] [-g WIDTHxHEIGHT] FILE
//
// -b: the file is binary, a 32-bit field count and then rows of doubles.
// The window (default 600x500) holds the data in its middle 95 % on each
// side, as lumigraf's plot area does; the data are magenta on black. It
// stays open, redrawing on exposure, until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bare.h"

namespace {

constexpr size_t BLOCK_VALUES = 1 << 20;  // doubles in one block of a field
constexpr size_t READ_BYTES = 1 << 20;    // bytes read at a time by one thread
constexpr off_t MAX_PIECE = 32 << 20;     // bytes of input in one piece of work, at most
constexpr off_t MIN_PIECE = 1 << 20;      // and at least
constexpr int FIELDS = 2;                 // x and y: the first two fields

// The values of one field read from one piece, in blocks of BLOCK_VALUES:
// only the last block is partly filled, and its untouched pages cost nothing.
struct Column {
    std::vector<std::unique_ptr<double[]>> blocks;
    size_t count = 0;

    void push(double v)
    {
        if (count % BLOCK_VALUES == 0)
            blocks.emplace_back(new double[BLOCK_VALUES]);
        blocks.back()[count % BLOCK_VALUES] = v;
        ++count;
    }
    double at(size_t i) const { return blocks[i / BLOCK_VALUES][i % BLOCK_VALUES]; }
};

// One piece of the input and what was read from it.
struct Piece {
    off_t begin = 0, end = 0;
    Column field[FIELDS];
    double xmin = std::numeric_limits<double>::infinity();
    double xmax = -std::numeric_limits<double>::infinity();
    double ymin = std::numeric_limits<double>::infinity();
    double ymax = -std::numeric_limits<double>::infinity();
};

// Per pixel column: lowest and highest y and the first and last point's y,
// in window rows; empty columns have first < 0.
struct Columns {
    std::vector<int> lo, hi, first, last;
    explicit Columns(int w) : lo(w, std::numeric_limits<int>::max()), hi(w, -1), first(w, -1), last(w, -1) {}
};

// Parses one line [p, end) into the piece; lines without two numbers
// (blank lines, comments, headings) are left out.
void parse_line(const char *p, const char *end, Piece *piece)
{
    double v[FIELDS];
    for (int f = 0; f < FIELDS; ++f) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        if (p == end || !(p = bare::parse_value(p, end, &v[f])))
            return;
    }
    piece->field[0].push(v[0]);
    piece->field[1].push(v[1]);
    piece->xmin = std::min(piece->xmin, v[0]);
    piece->xmax = std::max(piece->xmax, v[0]);
    piece->ymin = std::min(piece->ymin, v[1]);
    piece->ymax = std::max(piece->ymax, v[1]);
}

// Reads the lines that begin in [begin, end): a piece that does not start
// the file starts after the first line feed at or after begin - 1, and the
// last line is read to its end even past `end`.
void read_ascii_piece(int fd, off_t size, Piece *piece)
{
    // The piece and a line past its end, up to READ_BYTES at a time.
    const off_t span = piece->end - piece->begin + (64 << 10);
    std::vector<char> buf(static_cast<size_t>(std::min<off_t>(READ_BYTES, span)));
    off_t at = piece->begin > 0 ? piece->begin - 1 : 0;  // file offset of buf[0]
    size_t have = 0, pos = 0;
    bool skip_first = piece->begin > 0;
    for (;;) {
        const char *line = buf.data() + pos;
        const char *nl = pos < have ? static_cast<const char *>(memchr(line, '\n', have - pos)) : nullptr;
        if (!nl) {
            memmove(buf.data(), line, have - pos);
            at += static_cast<off_t>(pos);
            have -= pos;
            pos = 0;
            if (have == buf.size())
                buf.resize(buf.size() * 2);
            const off_t next = at + static_cast<off_t>(have);
            ssize_t got = next < size ? pread(fd, buf.data() + have, buf.size() - have, next) : 0;
            if (got <= 0) {
                if (!skip_first && have > 0 && at < piece->end)
                    parse_line(buf.data(), buf.data() + have, piece);
                return;
            }
            have += static_cast<size_t>(got);
            continue;
        }
        if (!skip_first) {
            if (at + static_cast<off_t>(pos) >= piece->end)
                return;
            parse_line(line, nl, piece);
        }
        skip_first = false;
        pos = static_cast<size_t>(nl - buf.data()) + 1;
    }
}

// Reads the rows that begin in [begin, end) of a binary file of `fields`
// doubles a row after a 4-byte count; begin and end are row boundaries.
void read_binary_piece(int fd, int fields, Piece *piece)
{
    const size_t row = sizeof(double) * static_cast<size_t>(fields);
    const size_t bytes = std::min(READ_BYTES, static_cast<size_t>(piece->end - piece->begin));
    std::vector<double> buf(std::max<size_t>(1, bytes / row) * static_cast<size_t>(fields));
    for (off_t at = piece->begin; at < piece->end;) {
        size_t want = std::min(buf.size() * sizeof(double), static_cast<size_t>(piece->end - at));
        ssize_t got = pread(fd, buf.data(), want, at);
        if (got <= 0)
            return;
        size_t rows = static_cast<size_t>(got) / row;
        if (rows == 0)  // a part of a row at the end of the file
            return;
        for (size_t r = 0; r < rows; ++r) {
            double x = buf[r * static_cast<size_t>(fields)], y = buf[r * static_cast<size_t>(fields) + 1];
            piece->field[0].push(x);
            piece->field[1].push(y);
            piece->xmin = std::min(piece->xmin, x);
            piece->xmax = std::max(piece->xmax, x);
            piece->ymin = std::min(piece->ymin, y);
            piece->ymax = std::max(piece->ymax, y);
        }
        at += static_cast<off_t>(rows * row);
    }
}

// The view: the data's ranges onto the middle 95 % of a w x h window.
struct View {
    double x0, xs, y0, ys;
    View(double xmin, double xmax, double ymin, double ymax, int w, int h)
    {
        double xr = xmax > xmin ? xmax - xmin : 1, yr = ymax > ymin ? ymax - ymin : 1;
        xs = 0.95 * (w - 1) / xr;
        x0 = 0.025 * (w - 1) - xmin * xs;
        ys = -0.95 * (h - 1) / yr;
        y0 = 0.975 * (h - 1) - ymin * ys;
    }
    int column(double x) const { return static_cast<int>(x0 + x * xs); }
    int row(double y) const { return static_cast<int>(y0 + y * ys); }
};

void reduce_piece(const Piece &piece, const View &view, Columns *out)
{
    const Column &xs = piece.field[0], &ys = piece.field[1];
    for (size_t i = 0; i < xs.count; ++i) {
        int c = view.column(xs.at(i)), r = view.row(ys.at(i));
        if (out->first[c] < 0)
            out->first[c] = r;
        out->last[c] = r;
        out->lo[c] = std::min(out->lo[c], r);
        out->hi[c] = std::max(out->hi[c], r);
    }
}

// The pieces' columns in file order: first from the earliest, last from the latest.
Columns merge(const std::vector<Columns> &parts, int w)
{
    Columns all(w);
    for (const Columns &p : parts)
        for (int c = 0; c < w; ++c) {
            if (p.first[c] < 0)
                continue;
            if (all.first[c] < 0)
                all.first[c] = p.first[c];
            all.last[c] = p.last[c];
            all.lo[c] = std::min(all.lo[c], p.lo[c]);
            all.hi[c] = std::max(all.hi[c], p.hi[c]);
        }
    return all;
}

std::vector<XSegment> segments(const Columns &cols, int w)
{
    std::vector<XSegment> out;
    int previous = -1;
    auto s = [](int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); };
    for (int c = 0; c < w; ++c) {
        if (cols.first[c] < 0)
            continue;
        if (previous >= 0)
            out.push_back({s(previous), s(cols.last[previous]), s(c), s(cols.first[c])});
        out.push_back({s(c), s(cols.lo[c]), s(c), s(cols.hi[c])});
        previous = c;
    }
    return out;
}

int show(const std::vector<XSegment> &segs, int w, int h)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "minimal_reader: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                     0, BlackPixel(d, screen), BlackPixel(d, screen));
    XStoreName(d, win, "minimal reader");
    XClassHint hint{const_cast<char *>("minimal_reader"), const_cast<char *>("MinimalReader")};
    XSetClassHint(d, win, &hint);
    XSelectInput(d, win, ExposureMask);
    XColor magenta;
    XColor exact;
    XAllocNamedColor(d, DefaultColormap(d, screen), "magenta", &magenta, &exact);
    GC gc = XCreateGC(d, win, 0, nullptr);
    XSetForeground(d, gc, magenta.pixel);
    XMapWindow(d, win);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XDrawSegments(d, win, gc, const_cast<XSegment *>(segs.data()), static_cast<int>(segs.size()));
            XFlush(d);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    bool binary = false;
    int w = 600, h = 500, opt;
    while ((opt = getopt(argc, argv, "bg:")) != -1) {
        if (opt == 'b')
            binary = true;
        else if (opt != 'g' || std::sscanf(optarg, "%dx%d", &w, &h) != 2 || w < 2 || h < 2 || w > 30000 || h > 30000)
            return std::fprintf(stderr, "usage: minimal_reader [-b] [-g WIDTHxHEIGHT] FILE\n"), 2;
    }
    if (optind + 1 != argc)
        return std::fprintf(stderr, "usage: minimal_reader [-b] [-g WIDTHxHEIGHT] FILE\n"), 2;
    int fd = open(argv[optind], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return std::perror(argv[optind]), 1;

    off_t first = 0;
    int fields = 2;
    const auto start = std::chrono::steady_clock::now();
    auto since_start = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const unsigned threads = bare::cpus();
    // Four pieces a thread at least, so that no thread waits long for the last.
    off_t piece_bytes = std::clamp<off_t>(st.st_size / (4 * static_cast<off_t>(threads)), MIN_PIECE, MAX_PIECE);
    if (binary) {
        if (pread(fd, &fields, sizeof fields, 0) != sizeof fields || fields < 2)
            return std::fprintf(stderr, "minimal_reader: no binary file of two fields or more\n"), 1;
        first = sizeof fields;
        off_t row = static_cast<off_t>(sizeof(double)) * fields;
        piece_bytes = piece_bytes / row * row;
    }
    std::vector<Piece> pieces(static_cast<size_t>((st.st_size - first + piece_bytes - 1) / piece_bytes));
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].begin = first + static_cast<off_t>(i) * piece_bytes;
        pieces[i].end = std::min<off_t>(st.st_size, pieces[i].begin + piece_bytes);
    }
    bare::on_threads(threads, pieces.size(), [&](size_t i, unsigned) {
        if (binary)
            read_binary_piece(fd, fields, &pieces[i]);
        else
            read_ascii_piece(fd, st.st_size, &pieces[i]);
    });
    close(fd);
    const double read_seconds = since_start();

    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    size_t points = 0;
    for (const Piece &p : pieces) {
        xmin = std::min(xmin, p.xmin);
        xmax = std::max(xmax, p.xmax);
        ymin = std::min(ymin, p.ymin);
        ymax = std::max(ymax, p.ymax);
        points += p.field[0].count;
    }
    if (points == 0)
        return std::fprintf(stderr, "minimal_reader: no points\n"), 1;
    const View view(xmin, xmax, ymin, ymax, w, h);
    std::vector<Columns> parts(pieces.size(), Columns(w));
    bare::on_threads(threads, pieces.size(), [&](size_t i, unsigned) { reduce_piece(pieces[i], view, &parts[i]); });
    std::vector<XSegment> segs = segments(merge(parts, w), w);
    std::fprintf(stderr, "minimal_reader: %zu points on %u threads, %zu pieces: read %.3f s, reduced %.3f s\n", points,
                 threads, pieces.size(), read_seconds, since_start());
    return show(segs, w, h);
}
