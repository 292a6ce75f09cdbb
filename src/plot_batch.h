// The exact drawing reduction, free of X. Within one plot lines and markers
// share one colour, so a line or marker that repeats one already drawn
// changes no pixel; a PlotBatch therefore gathers one plot's lines and
// markers and hands out requests that paint each pixel's worth of them once,
// which keeps plots of millions of points fast without changing the picture:
// - a chain of vertical lines in one column covers exactly the pixels from
//   its lowest to its highest row, and such runs in one column merge into
//   disjoint runs;
// - every other line is sent once, however often it recurs;
// - markers are sent as their distinct pixels inside the drawable.
// Coordinates are taken as the 16-bit values that reach the X server.
//
// The interface is what the drawing needs and nothing more: line and
// marker in the order of the walk over the records, then finish, which
// hands over the requests of one colour. Another reduction (a faster one, or
// one that gathers parts of a plot in parallel and merges them) can stand in
// for it as long as the requests paint the same pixels.
#pragma once

#include "check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

// A growable array whose allocations are checked like every other.
template <typename T>
struct Buffer {
    T *items = nullptr;
    size_t size = 0, capacity = 0;

    Buffer() = default;
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer() { std::free(items); }

    void push(const T &item)
    {
        if (size == capacity)
            grow();
        items[size++] = item;
    }
    void grow()
    {
        size_t wanted = capacity ? 2 * capacity : 1024;
        items = LG_REALLOC(items, wanted);
        capacity = wanted;
    }
    T *begin() { return items; }
    T *end() { return items + size; }
    const T *begin() const { return items; }
    const T *end() const { return items + size; }
    void swap(Buffer &other)
    {
        std::swap(items, other.items);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
    }
};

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
        push_segment(sxa, sya, sxb, syb);
    }

    // A marker around pixel (px, py), which lies inside the drawable.
    [[gnu::always_inline]] void marker(int px, int py)
    {
        if (px == last_px_ && py == last_py_)
            return;
        last_px_ = px;
        last_py_ = py;
        // Column by column, as function plots are walked; a centre is listed
        // only the first time, without a branch that could be mispredicted.
        size_t c = static_cast<size_t>(px) * height_ + static_cast<size_t>(py);
        if (centres_.size == centres_.capacity)
            centres_.grow();
        centres_.items[centres_.size] = static_cast<unsigned>(c);
        centres_.size += centre_[c] ^ 1;
        centre_[c] = 1;
    }

    // Hands over everything gathered, as requests of one colour, and starts afresh.
    void finish(unsigned long pixel, PlotRequests *out);

private:
    // A run of vertical pixels in one column, from lo to hi inclusive.
    struct Column {
        short x, lo, hi;
    };

    static uint64_t pack(short xa, short ya, short xb, short yb)
    {
        return static_cast<uint64_t>(static_cast<uint16_t>(xa)) << 48 |
               static_cast<uint64_t>(static_cast<uint16_t>(ya)) << 32 |
               static_cast<uint64_t>(static_cast<uint16_t>(xb)) << 16 | static_cast<uint16_t>(yb);
    }
    void push_segment(short xa, short ya, short xb, short yb)
    {
        uint64_t s = pack(xa, ya, xb, yb);
        if (segments_.size && segments_.items[segments_.size - 1] == s)
            return;
        segments_.push(s);
    }
    // A run of one pixel is kept as the zero-length line it came from, so
    // that the server decides what such a line paints.
    void end_run()
    {
        if (!run_)
            return;
        run_ = false;
        if (run_lo_ < run_hi_)
            columns_.push(Column{run_x_, run_lo_, run_hi_});
        else
            push_segment(run_x_, run_lo_, run_x_, run_lo_);
    }
    void merge_columns(Buffer<Segment16> &out);
    bool in_column(short x, short y) const;
    void marker_pixels();
    void reset(const Buffer<Point16> &sent);

    unsigned width_, height_;
    unsigned char *centre_ = nullptr;   // marker centres seen, one byte a pixel
    unsigned char *painted_ = nullptr;  // marker pixels gathered, one byte a pixel
    Buffer<unsigned> centres_;          // the centres set, for clearing
    Buffer<Point16> points_;            // the marker pixels to send
    Buffer<uint64_t> segments_;         // lines other than vertical runs, packed
    Buffer<Column> columns_;            // finished vertical runs
    bool run_ = false;                  // a vertical run is open
    int last_px_ = -1, last_py_ = -1;   // the last marker centre
    short run_x_ = 0, run_lo_ = 0, run_hi_ = 0, run_last_ = 0;
};
