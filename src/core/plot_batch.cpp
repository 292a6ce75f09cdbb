// The exact drawing reduction: the gathering of one plot's lines and
// markers and the requests that paint each of their pixels once.
#include "plot_batch.h"

#include <bit>
#include <cstring>

namespace {

Segment16 unpack(uint64_t s)
{
    return {static_cast<short>(s >> 48), static_cast<short>(s >> 32), static_cast<short>(s >> 16),
            static_cast<short>(s)};
}

// Calls f(word, mask) for the bitmap words of a column that hold rows lo to
// hi, with the mask of those rows in each.
template <class F>
bool each_row_word(long lo, long hi, F f)
{
    for (long r = lo; r <= hi;) {
        long bit = r % 64, bits = std::min<long>(64 - bit, hi - r + 1);
        uint64_t mask = bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1) << bit;
        if (!f(static_cast<size_t>(r / 64), mask))
            return false;
        r += bits;
    }
    return true;
}

}  // namespace

PlotBatch::PlotBatch(unsigned width, unsigned height)
    : width_(width), height_(height), words_((static_cast<size_t>(height) + 63) / 64),
      column_words_((static_cast<size_t>(width) + 63) / 64)
{
    size_t words = static_cast<size_t>(width) * words_;
    centres_ = LG_CALLOC(uint64_t, words ? words : 1);
    marked_ = LG_CALLOC(uint64_t, column_words_ ? column_words_ : 1);
    touched_ = LG_CALLOC(uint64_t, column_words_ ? column_words_ : 1);
}

PlotBatch::~PlotBatch()
{
    std::free(centres_);
    std::free(painted_);
    std::free(marked_);
    std::free(touched_);
}

void PlotBatch::absorb(PlotBatch &other)
{
    each_column(other.marked_, [&](long x) {
        const size_t from = static_cast<size_t>(x) * words_;
        for (size_t i = from; i < from + words_; ++i)
            centres_[i] |= other.centres_[i];
    });
    for (size_t i = 0; i < column_words_; ++i)
        marked_[i] |= other.marked_[i];
    columns_.reserve(columns_.size + other.columns_.size);
    for (const Column &c : other.columns_)
        columns_.push(c);
    segments_.reserve(segments_.size + other.segments_.size);
    for (uint64_t s : other.segments_)
        segments_.push(s);
    other.clear();
}

void PlotBatch::drop_repeats()
{
    std::sort(segments_.begin(), segments_.end());
    segments_.size = static_cast<size_t>(std::unique(segments_.begin(), segments_.end()) - segments_.begin());
}

void PlotBatch::finish(unsigned long pixel, PlotRequests *out)
{
    out->pixel = pixel;
    out->segments.size = out->points.size = 0;
    size_t words = static_cast<size_t>(width_) * words_;
    if (!painted_)
        painted_ = LG_CALLOC(uint64_t, words ? words : 1);
    mark_touched();
    paint_markers();
    paint_runs();
    for (uint64_t *s = segments_.begin(); s != segments_.end(); ++s) {
        Segment16 seg = unpack(*s);
        if (!covered(seg))
            out->segments.push(seg);
    }
    send_painted(out->segments, out->points);
    each_column(touched_,
                [&](long x) { std::memset(painted_ + static_cast<size_t>(x) * words_, 0, sizeof(uint64_t) * words_); });
    std::memset(touched_, 0, sizeof(uint64_t) * column_words_);
    clear();
}

// The columns that markers and runs may paint: those of a centre and their
// neighbours, and those of the chains of vertical lines, inside the drawable.
void PlotBatch::mark_touched()
{
    for (size_t i = 0; i < column_words_; ++i) {
        const uint64_t m = marked_[i];
        touched_[i] |= m | m << 1 | m >> 1;
        if (i > 0)
            touched_[i] |= marked_[i - 1] >> 63;
        if (i + 1 < column_words_)
            touched_[i] |= marked_[i + 1] << 63;
    }
    for (const Column &c : columns_)
        if (c.x >= 0 && c.x < static_cast<long>(width_))
            touched_[static_cast<size_t>(c.x) / 64] |= uint64_t{1} << (c.x % 64);
    if (width_ % 64 && column_words_)
        touched_[column_words_ - 1] &= (uint64_t{1} << (width_ % 64)) - 1;
}

// The pixels inside the drawable of the markers around the centres, column
// by column. A pixel belongs to a marker when a centre lies next to it: in
// the column on either side one row up, level or down, or in its own column
// one row up or down. So a column's marker pixels are its neighbours'
// centres spread by a row each way, and its own centres moved by one row.
// Only the columns touched are gone through: no other lies next to a centre.
void PlotBatch::paint_markers()
{
    const size_t n = words_;
    if (!n || !width_)
        return;
    // Bits of rows at or beyond the height are not pixels of the drawable.
    const uint64_t last_word = height_ % 64 ? (uint64_t{1} << (height_ % 64)) - 1 : ~uint64_t{0};
    // Word i of a column moved one row down (row r to r + 1) or up (r to r - 1).
    auto down = [](const uint64_t *c, size_t i) { return c[i] << 1 | (i ? c[i - 1] >> 63 : 0); };
    auto up = [n](const uint64_t *c, size_t i) { return c[i] >> 1 | (i + 1 < n ? c[i + 1] << 63 : 0); };
    auto spread = [&](const uint64_t *c, size_t i) { return c[i] | down(c, i) | up(c, i); };
    const long W = static_cast<long>(width_);
    each_column(touched_, [&](long x) {
        const uint64_t *own = centres_ + x * n;
        const uint64_t *left = x > 0 ? own - n : nullptr, *right = x + 1 < W ? own + n : nullptr;
        uint64_t *p = painted_ + x * n;
        for (size_t i = 0; i < n; ++i) {
            uint64_t bits = down(own, i) | up(own, i);
            if (left)
                bits |= spread(left, i);
            if (right)
                bits |= spread(right, i);
            p[i] = i + 1 == n ? bits & last_word : bits;
        }
    });
}

// Adds the pixels inside the drawable of the chains of vertical lines.
void PlotBatch::paint_runs()
{
    for (const Column &c : columns_) {
        if (c.x < 0 || c.x >= static_cast<long>(width_))
            continue;
        long lo = std::max<long>(c.lo, 0), hi = std::min<long>(c.hi, static_cast<long>(height_) - 1);
        uint64_t *p = painted_ + static_cast<size_t>(c.x) * words_;
        each_row_word(lo, hi, [p](size_t word, uint64_t mask) {
            p[word] |= mask;
            return true;
        });
    }
}

// Whether the line paints no pixel of the drawable that is not painted
// already. Whatever the server's way of drawing a thin line, its pixels lie
// between its ends in both directions, and nothing outside the drawable
// shows: so a line whose box of ends is painted wherever it lies inside the
// drawable changes nothing. That holds for a line of length zero too, of
// which the server may paint its one pixel or none. Lines across more than
// a few columns are not looked at.
bool PlotBatch::covered(const Segment16 &seg) const
{
    long x0 = std::max<long>(std::min(seg.x1, seg.x2), 0);
    long x1 = std::min<long>(std::max(seg.x1, seg.x2), static_cast<long>(width_) - 1);
    long y0 = std::max<long>(std::min(seg.y1, seg.y2), 0);
    long y1 = std::min<long>(std::max(seg.y1, seg.y2), static_cast<long>(height_) - 1);
    if (x0 > x1 || y0 > y1)
        return true;
    if (x1 - x0 >= 4)
        return false;
    for (long x = x0; x <= x1; ++x) {
        const uint64_t *p = painted_ + static_cast<size_t>(x) * words_;
        if (!each_row_word(y0, y1, [p](size_t word, uint64_t mask) { return (p[word] & mask) == mask; }))
            return false;
    }
    return true;
}

// The painted pixels as the vertical runs of each column: a line from the
// first row of a run to its last, or a point for a run of one pixel; of
// the columns touched, outside which nothing is painted.
void PlotBatch::send_painted(Buffer<Segment16> &segments, Buffer<Point16> &points)
{
    const size_t n = words_;
    each_column(touched_, [&](long column) {
        const size_t x = static_cast<size_t>(column);
        const uint64_t *p = painted_ + x * n;
        long open = -1;  // the first row of the run going on, or -1
        auto end_run = [&](long last) {
            auto sx = static_cast<short>(x);
            if (last == open)
                points.push(Point16{sx, static_cast<short>(open)});
            else
                segments.push(Segment16{sx, static_cast<short>(open), sx, static_cast<short>(last)});
            open = -1;
        };
        for (size_t i = 0; i < n; ++i) {
            uint64_t bits = p[i];
            long base = static_cast<long>(i * 64);
            int at = 0;  // bits below this one of the word are done
            while (at < 64) {
                if (open < 0) {
                    uint64_t rest = bits >> at;
                    if (!rest)
                        break;
                    at += std::countr_zero(rest);
                    open = base + at;
                }
                uint64_t gaps = ~bits >> at;
                if (!gaps)
                    break;  // the run goes on into the next word
                at += std::countr_zero(gaps);
                end_run(base + at - 1);
            }
        }
        if (open >= 0)
            end_run(static_cast<long>(n * 64) - 1);
    });
}

void PlotBatch::clear()
{
    each_column(marked_,
                [&](long x) { std::memset(centres_ + static_cast<size_t>(x) * words_, 0, sizeof(uint64_t) * words_); });
    std::memset(marked_, 0, sizeof(uint64_t) * column_words_);
    segments_.size = columns_.size = 0;
}
