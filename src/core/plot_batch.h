// The exact drawing reduction, free of X. Within one plot lines and markers
// share one colour, so a line or marker that repeats one already drawn
// changes no pixel; a PlotBatch therefore gathers one plot's lines and
// markers and hands out requests that paint each pixel's worth of them once,
// which keeps plots of millions of points fast without changing the picture:
// - a chain of vertical lines in one column covers exactly the pixels from
//   its lowest to its highest row, and the pixels of a marker are known, so
//   the pixels of both are gathered in a bitmap and sent as the vertical
//   runs of one column that the bitmap holds (a run of one pixel as a point);
// - every other line is sent once, however often it recurs in a batch
//   (drop_repeats), and only when it may paint a pixel that is not painted
//   otherwise; which pixels a thin line paints is the server's to decide, but
//   they lie between its ends.
// Coordinates are taken as the 16-bit values that reach the X server, and
// pixels outside the drawable, which nothing can paint, are left out.
//
// The interface is what the drawing needs and nothing more: a Writer takes
// the lines and markers of a stretch of the walk over the records in its
// order, and finish hands over the requests of one colour. Since the order
// of a plot's lines and markers does not change its pixels, parts of a plot
// may be gathered in batches of their own, on worker threads, and absorbed
// into one batch before it finishes: the requests paint the same pixels.
#pragma once

#include "buffer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// A line and a pixel as the X protocol carries them (the layout of XSegment
// and XPoint).
struct Segment16 {
    short x1, y1, x2, y2;
};
struct Point16 {
    short x, y;
};

// The requests that draw one plot: its colour, its lines and its marker pixels.
struct PlotRequests {
    unsigned long pixel = 0;
    Buffer<Segment16> segments;
    Buffer<Point16> points;
};

class PlotBatch {
public:
    // For a drawable of width x height pixels.
    PlotBatch(unsigned width, unsigned height);
    PlotBatch(const PlotBatch &) = delete;
    PlotBatch &operator=(const PlotBatch &) = delete;
    ~PlotBatch();

    // Gathers the lines and markers of one stretch of a walk, in its order.
    class Writer;

    // Sorts the lines other than vertical chains and drops their repeats; a
    // batch of its own does it for its part of a plot on its own thread.
    void drop_repeats();
    // Takes over everything that other has gathered, for a drawable of the
    // same size, and leaves other empty. A line in both stays twice, which
    // paints no other pixel.
    void absorb(PlotBatch &other);

    // Hands over everything gathered, as requests of one colour, and starts afresh.
    void finish(unsigned long pixel, PlotRequests *out);
    // Forgets everything gathered.
    void clear();

private:
    // A chain of vertical lines in one column, from row lo to row hi inclusive.
    struct Column {
        short x, lo, hi;
    };

    static uint64_t pack(short xa, short ya, short xb, short yb)
    {
        return static_cast<uint64_t>(static_cast<uint16_t>(xa)) << 48 |
               static_cast<uint64_t>(static_cast<uint16_t>(ya)) << 32 |
               static_cast<uint64_t>(static_cast<uint16_t>(xb)) << 16 | static_cast<uint16_t>(yb);
    }
    [[gnu::always_inline]] void push_segment(short xa, short ya, short xb, short yb)
    {
        uint64_t s = pack(xa, ya, xb, yb);
        if (segments_.size && segments_.items[segments_.size - 1] == s)
            return;
        segments_.push(s);
    }
    // A chain of vertical lines from row lo to row hi of column x. A run of
    // one pixel is kept as the zero-length line it came from, so that the
    // server decides what such a line paints.
    void add_run(short x, short lo, short hi)
    {
        if (lo < hi)
            columns_.push(Column{x, lo, hi});
        else
            push_segment(x, lo, x, lo);
    }
    // Calls f(x) for the columns whose bits are set in a bitmap of one bit a
    // column, in order.
    template <typename F>
    void each_column(const uint64_t *bits, F f) const
    {
        for (size_t i = 0; i < column_words_; ++i)
            for (uint64_t b = bits[i]; b; b &= b - 1)
                f(static_cast<long>(i * 64) + std::countr_zero(b));
    }
    void mark_touched();
    void paint_markers();
    void paint_runs();
    bool covered(const Segment16 &seg) const;
    void send_painted(Buffer<Segment16> &segments, Buffer<Point16> &points);

    unsigned width_, height_;
    size_t words_;                 // bitmap words per column
    uint64_t *centres_ = nullptr;  // marker centres, one bit a pixel, words_ a column
    uint64_t *painted_ = nullptr;  // while finishing: the pixels of markers and runs; else all 0
    // One bit a column: the columns that hold centres, and while finishing
    // the columns that markers and runs may paint. The bitmaps of the pixels
    // are gone through in those columns alone, so that a plot of a few points
    // costs no pass over the whole drawable.
    size_t column_words_;
    uint64_t *marked_ = nullptr;
    uint64_t *touched_ = nullptr;
    Buffer<uint64_t> segments_;  // lines other than vertical runs, packed
    Buffer<Column> columns_;     // finished chains of vertical lines
};

// The writer keeps the open chain of vertical lines to itself, where the
// compiler can hold it in registers, and hands it to the batch when the
// chain ends, and at the latest when the writer goes. The chains of two
// stretches are not joined; their runs in one column merge when the batch
// finishes.
class PlotBatch::Writer {
public:
    explicit Writer(PlotBatch &batch)
        : batch_(batch), centres_(batch.centres_), marked_(batch.marked_), words_(batch.words_)
    {
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    ~Writer() { end_run(); }

    // A line between two pixel positions.
    [[gnu::always_inline]] void line(int xa, int ya, int xb, int yb)
    {
        auto sxa = static_cast<short>(xa), sya = static_cast<short>(ya);
        auto sxb = static_cast<short>(xb), syb = static_cast<short>(yb);
        if (sxa == sxb) {
            if (run_ && run_x_ == sxa && run_last_ == sya) {
                run_lo_ = std::min(run_lo_, syb);
                run_hi_ = std::max(run_hi_, syb);
                run_last_ = syb;
                return;
            }
            end_run();
            run_ = true;
            run_x_ = sxa;
            run_lo_ = std::min(sya, syb);
            run_hi_ = std::max(sya, syb);
            run_last_ = syb;
            return;
        }
        end_run();
        batch_.push_segment(sxa, sya, sxb, syb);
    }

    // A marker around pixel (px, py), which lies inside the drawable: its
    // centre is set in a bitmap of one bit a pixel, column by column.
    [[gnu::always_inline]] void marker(int px, int py)
    {
        marked_[static_cast<unsigned>(px) >> 6] |= uint64_t{1} << (px & 63);
        centres_[static_cast<size_t>(px) * words_ + (static_cast<unsigned>(py) >> 6)] |= uint64_t{1} << (py & 63);
    }

private:
    void end_run()
    {
        if (run_)
            batch_.add_run(run_x_, run_lo_, run_hi_);
        run_ = false;
    }

    PlotBatch &batch_;
    uint64_t *const centres_;
    uint64_t *const marked_;
    const size_t words_;
    bool run_ = false;  // a chain of vertical lines is open
    short run_x_ = 0, run_lo_ = 0, run_hi_ = 0, run_last_ = 0;
};
