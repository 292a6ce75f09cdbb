// The exact drawing reduction: the gathering of one plot's lines and
// markers and the requests that paint each of their pixels once.
#include "plot_batch.h"

namespace {

Segment16 unpack(uint64_t s)
{
    return {static_cast<short>(s >> 48), static_cast<short>(s >> 32), static_cast<short>(s >> 16),
            static_cast<short>(s)};
}

}  // namespace

PlotBatch::PlotBatch(unsigned width, unsigned height) : width_(width), height_(height)
{
    size_t cells = static_cast<size_t>(width) * height;
    centre_ = LG_CALLOC(unsigned char, cells ? cells : 1);
    painted_ = LG_CALLOC(unsigned char, cells ? cells : 1);
}

PlotBatch::~PlotBatch()
{
    std::free(centre_);
    std::free(painted_);
}

void PlotBatch::finish(unsigned long pixel, PlotRequests *out)
{
    end_run();
    out->pixel = pixel;
    out->segments.size = out->points.size = 0;
    merge_columns(out->segments);
    std::sort(segments_.begin(), segments_.end());
    uint64_t *last = std::unique(segments_.begin(), segments_.end());
    for (uint64_t *s = segments_.begin(); s != last; ++s) {
        Segment16 seg = unpack(*s);
        if (seg.x1 != seg.x2 || seg.y1 != seg.y2 || !in_column(seg.x1, seg.y1))
            out->segments.push(seg);
    }
    marker_pixels();
    out->points.swap(points_);
    reset(out->points);
}

// Sorts the vertical runs, merges those that overlap or touch, and adds the
// merged runs to out.
void PlotBatch::merge_columns(Buffer<Segment16> &out)
{
    std::sort(columns_.begin(), columns_.end(),
              [](const Column &a, const Column &b) { return a.x != b.x ? a.x < b.x : a.lo < b.lo; });
    size_t merged = 0;
    for (size_t i = 0; i < columns_.size; ++i) {
        Column c = columns_.items[i];
        if (merged && columns_.items[merged - 1].x == c.x && columns_.items[merged - 1].hi + 1 >= c.lo) {
            Column &m = columns_.items[merged - 1];
            m.hi = std::max(m.hi, c.hi);
        } else {
            columns_.items[merged++] = c;
        }
    }
    columns_.size = merged;
    for (const Column &c : columns_)
        out.push(Segment16{c.x, c.lo, c.x, c.hi});
}

// Whether pixel (x, y) lies on one of the merged vertical runs.
bool PlotBatch::in_column(short x, short y) const
{
    const Column *first = columns_.begin(), *last = columns_.end();
    const Column *c = std::upper_bound(first, last, Column{x, y, y}, [](const Column &a, const Column &b) {
        return a.x != b.x ? a.x < b.x : a.lo < b.lo;
    });
    return c != first && (c - 1)->x == x && (c - 1)->hi >= y;
}

// The distinct pixels inside the drawable of the markers around the centres listed.
void PlotBatch::marker_pixels()
{
    static constexpr int ring[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
    for (unsigned c : centres_) {
        int px = static_cast<int>(c / height_), py = static_cast<int>(c % height_);
        for (const auto &d : ring) {
            int x = px + d[0], y = py + d[1];
            if (x < 0 || y < 0 || static_cast<unsigned>(x) >= width_ || static_cast<unsigned>(y) >= height_)
                continue;
            size_t p = static_cast<size_t>(x) * height_ + static_cast<size_t>(y);
            if (!painted_[p]) {
                painted_[p] = 1;
                points_.push(Point16{static_cast<short>(x), static_cast<short>(y)});
            }
        }
    }
}

// Clears the marks of the centres and of the marker pixels sent.
void PlotBatch::reset(const Buffer<Point16> &sent)
{
    for (unsigned c : centres_)
        centre_[c] = 0;
    for (const Point16 &p : sent)
        painted_[static_cast<size_t>(p.x) * height_ + static_cast<size_t>(p.y)] = 0;
    centres_.size = points_.size = segments_.size = columns_.size = 0;
    last_px_ = last_py_ = -1;
}
