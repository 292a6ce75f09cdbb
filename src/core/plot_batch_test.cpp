// The exact reduction in memory, with no display: the requests a PlotBatch
// hands out, painted as a server paints thin lines and points, paint exactly
// the pixels of the lines and markers it was given, each painted on its own.
// Every case is gathered in order, without dropping repeats, in pieces
// absorbed into one batch as the worker threads do, and in a batch that drew
// another plot before; and it is painted with every line rule of a table:
// whatever a server paints for a thin line, as long as the pixels lie in the
// box of its ends and a vertical line paints its whole span, the pictures agree.
#include <gtest/gtest.h>

#include "plot_batch.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One call of a Writer: a line from (x1, y1) to (x2, y2), or a marker around (x1, y1).
struct Op {
    bool line;
    int x1, y1, x2, y2;
};
using Ops = std::vector<Op>;

// Which pixels of a width x height drawable are painted.
struct Picture {
    int width, height;
    std::vector<unsigned char> px;

    Picture(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
    // Nothing outside the drawable shows.
    void paint(long x, long y)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            px[static_cast<size_t>(y * width + x)] = 1;
    }
};

// The pixels a server may paint for a thin line between two pixel positions.
using LineRule = void (*)(Picture &, long x1, long y1, long x2, long y2);

// Bresenham's line, both ends included: one pixel in every column or row
// along the longer direction, which is how X servers draw a thin line, up to
// the choice at ties.
void bresenham(Picture &p, long x1, long y1, long x2, long y2)
{
    const long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
    const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
        p.paint(x1, y1);
        if (x1 == x2 && y1 == y2)
            return;
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Bresenham's line, but a line of length zero paints nothing, which a server may choose.
void bresenham_no_dots(Picture &p, long x1, long y1, long x2, long y2)
{
    if (x1 != x2 || y1 != y2)
        bresenham(p, x1, y1, x2, y2);
}

// Every pixel of the box of the ends: the most a thin line may paint.
void whole_box(Picture &p, long x1, long y1, long x2, long y2)
{
    const long x0 = std::max(std::min(x1, x2), 0L), xe = std::min(std::max(x1, x2), p.width - 1L);
    const long y0 = std::max(std::min(y1, y2), 0L), ye = std::min(std::max(y1, y2), p.height - 1L);
    for (long x = x0; x <= xe; ++x)
        for (long y = y0; y <= ye; ++y)
            p.paint(x, y);
}

struct NamedRule {
    const char *name;
    LineRule draw;
};
const NamedRule line_rules[] = {
    {"Bresenham", bresenham},
    {"Bresenham, no dots", bresenham_no_dots},
    {"whole box", whole_box},
};

// The lines and markers as the straightforward drawing sends them: every
// line on its own, at the 16-bit coordinates that reach the server, and
// every marker as the eight pixels around its centre.
Picture unreduced(const Ops &ops, int width, int height, LineRule draw)
{
    Picture p(width, height);
    for (const Op &op : ops) {
        if (op.line) {
            draw(p, static_cast<short>(op.x1), static_cast<short>(op.y1), static_cast<short>(op.x2),
                 static_cast<short>(op.y2));
            continue;
        }
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy)
                    p.paint(op.x1 + dx, op.y1 + dy);
    }
    return p;
}

Picture painted(const PlotRequests &r, int width, int height, LineRule draw)
{
    Picture p(width, height);
    for (const Segment16 &s : r.segments)
        draw(p, s.x1, s.y1, s.x2, s.y2);
    for (const Point16 &pt : r.points)
        p.paint(pt.x, pt.y);
    return p;
}

// Where two pictures differ: their number and the first, or "" when none.
std::string differences(const Picture &want, const Picture &got)
{
    size_t n = 0, first = 0;
    for (size_t i = 0; i < want.px.size(); ++i)
        if (want.px[i] != got.px[i] && n++ == 0)
            first = i;
    if (!n)
        return "";
    const size_t w = static_cast<size_t>(want.width);
    return std::to_string(n) + " pixels differ, the first at (" + std::to_string(first % w) + ", " +
           std::to_string(first / w) + ")";
}

void feed(PlotBatch &batch, const Ops &ops, size_t a, size_t b)
{
    PlotBatch::Writer w(batch);
    for (size_t i = a; i < b; ++i) {
        const Op &op = ops[i];
        if (op.line)
            w.line(op.x1, op.y1, op.x2, op.y2);
        else
            w.marker(op.x1, op.y1);
    }
}

constexpr unsigned long PIXEL = 0xff00ff;

unsigned size_of(int pixels)
{
    return static_cast<unsigned>(pixels);
}

// How the lines and markers of a plot reach its requests.
using Gathering = void (*)(const Ops &ops, int width, int height, PlotRequests *out);

// One writer in order, repeats dropped: a plot whose steps may print.
void in_order(const Ops &ops, int width, int height, PlotRequests *out)
{
    PlotBatch batch(size_of(width), size_of(height));
    feed(batch, ops, 0, ops.size());
    batch.drop_repeats();
    batch.finish(PIXEL, out);
}

// The same, every line kept however often it came.
void repeats_kept(const Ops &ops, int width, int height, PlotRequests *out)
{
    PlotBatch batch(size_of(width), size_of(height));
    feed(batch, ops, 0, ops.size());
    batch.finish(PIXEL, out);
}

// Pieces gathered in batches of their own, each piece by two writers whose
// chains are not joined, each batch dropping its repeats, absorbed into the
// first, which takes the last marker afterwards: the reduction on threads.
void in_pieces(const Ops &ops, int width, int height, PlotRequests *out)
{
    constexpr size_t pieces = 5;
    std::vector<std::unique_ptr<PlotBatch>> batches;
    for (size_t k = 0; k < pieces; ++k)
        batches.push_back(std::make_unique<PlotBatch>(size_of(width), size_of(height)));
    const size_t n = ops.empty() ? 0 : ops.size() - 1;
    for (size_t k = 0; k < pieces; ++k) {
        // Cuts at odd places, inside chains of vertical lines too.
        const size_t a = n * k / pieces + (k ? 3 : 0), b = n * (k + 1) / pieces + (k + 1 < pieces ? 3 : 0);
        const size_t lo = std::min(a, n), hi = std::min(b, n), mid = lo + (hi - lo) / 3;
        feed(*batches[k], ops, lo, mid);
        feed(*batches[k], ops, mid, hi);
    }
    for (auto &b : batches)
        b->drop_repeats();
    for (size_t k = 1; k < pieces; ++k)
        batches[0]->absorb(*batches[k]);
    feed(*batches[0], ops, n, ops.size());
    batches[0]->finish(PIXEL, out);
}

// A batch that finished another plot, and forgot what it gathered after.
void after_another_plot(const Ops &ops, int width, int height, PlotRequests *out)
{
    PlotBatch batch(size_of(width), size_of(height));
    Ops other;
    for (int x = 0; x < width; ++x)
        for (int y = x % 3; y < height; y += 3) {
            other.push_back({false, x, y, 0, 0});
            other.push_back({true, x, y, width - x, height - y});
        }
    PlotRequests first;
    feed(batch, other, 0, other.size());
    batch.drop_repeats();
    batch.finish(1, &first);
    feed(batch, other, 0, other.size() / 2);
    batch.clear();
    feed(batch, ops, 0, ops.size());
    batch.drop_repeats();
    batch.finish(PIXEL, out);
}

struct NamedGathering {
    const char *name;
    Gathering gather;
    bool sends_once;  // no request is sent twice
};
const NamedGathering gatherings[] = {
    {"in order", in_order, true},
    {"repeats kept", repeats_kept, false},
    {"in pieces", in_pieces, false},
    {"after another plot", after_another_plot, true},
};

// A pixel position of a walk; a gap is a position that is not finite.
struct Pos {
    int x, y;
    bool gap = false;
};

// The lines and markers a walk over the positions sends (plot_walk.h): for
// each step the line between its two positions when both are finite, then
// the marker of its first position when that lies inside; at the end the
// marker of the last position.
Ops walk(const std::vector<Pos> &ps, int width, int height, bool lines = true)
{
    Ops ops;
    auto inside = [&](const Pos &p) { return !p.gap && p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; };
    for (size_t k = 0; k < ps.size(); ++k) {
        if (lines && k + 1 < ps.size() && !ps[k].gap && !ps[k + 1].gap)
            ops.push_back({true, ps[k].x, ps[k].y, ps[k + 1].x, ps[k + 1].y});
        if (inside(ps[k]))
            ops.push_back({false, ps[k].x, ps[k].y, 0, 0});
    }
    return ops;
}

int uniform(std::mt19937 &gen, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(gen);
}

// Many points to a column, y wandering over the whole height: long vertical
// chains, crossing bitmap words when the drawable is tall.
Ops dense(int width, int height, size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<Pos> ps;
    int y = height / 2;
    for (size_t i = 0; i < n; ++i) {
        y = std::clamp(y + uniform(gen, -9, 9), 0, height - 1);
        ps.push_back({static_cast<int>(i * static_cast<size_t>(width) / n), y});
    }
    return walk(ps, width, height);
}

// Stretches in one column, up and down, with repeated rows (lines of length
// zero) and single-pixel steps.
Ops vertical_runs(int width, int height)
{
    std::mt19937 gen(3);
    std::vector<Pos> ps;
    for (int x = 0; x < width; x += uniform(gen, 1, 4))
        for (int k = uniform(gen, 1, 12); k > 0; --k)
            ps.push_back({x, uniform(gen, 0, 4) ? uniform(gen, 0, height - 1) : ps.empty() ? 0 : ps.back().y});
    return walk(ps, width, height);
}

// Each point twice or three times over: lines of length zero at centres of
// markers, which the markers do not paint; every other point between gaps,
// so that no longer line paints its centre either.
Ops repeated_points(int width, int height)
{
    std::mt19937 gen(4);
    std::vector<Pos> ps;
    for (int i = 0; i < 200; ++i) {
        Pos p{uniform(gen, 0, width - 1), uniform(gen, 0, height - 1)};
        if (i % 2)
            ps.push_back({0, 0, true});
        for (int k = uniform(gen, 2, 3); k > 0; --k)
            ps.push_back(p);
        if (i % 2)
            ps.push_back({0, 0, true});
    }
    return walk(ps, width, height);
}

// Gaps everywhere, inside vertical chains among them.
Ops gaps(int width, int height)
{
    std::mt19937 gen(5);
    std::vector<Pos> ps;
    for (int i = 0; i < 3000; ++i)
        ps.push_back({i * width / 3000, uniform(gen, 0, height - 1), uniform(gen, 0, 5) == 0});
    for (int i = 0; i < 40; ++i)
        ps.push_back({width / 2, 3 * i % height, i % 7 == 3});
    return walk(ps, width, height);
}

// Markers only, the corners and the edges among them.
Ops points_only(int width, int height)
{
    const int W = width - 1, H = height - 1;
    std::vector<Pos> ps = {{0, 0}, {W, 0}, {0, H}, {W, H}, {W / 2, 0}, {0, H / 2}, {W, H / 2}, {W / 2, H}};
    std::mt19937 gen(6);
    for (int i = 0; i < 5000; ++i)
        ps.push_back({uniform(gen, 0, W), uniform(gen, 0, H)});
    return walk(ps, width, height, false);
}

// Lines and chains that leave the drawable on every side and lie beyond it,
// up to the ends of the 16-bit range; markers on the edges.
Ops clipped(int width, int height)
{
    const int W = width, H = height;
    Ops ops = {
        {true, -50, 20, 30, 20},
        {true, W - 10, 5, W + 40, 25},
        {true, 10, -30, 15, H + 30},
        {true, 0, -100, 0, H + 100},
        {true, W - 1, H + 5, W - 1, 3},
        {true, -1, 0, -1, H - 1},
        {true, W, 0, W, H - 1},
        {true, -32768, 7, 32767, 9},
        {true, 5, -32768, 6, 32767},
        {true, -32768, -32768, 32767, 32767},
        {true, 3, H - 2, 3, H + 2},
        {true, 3, H + 2, 3, H + 9},
        {true, 3, H + 9, 3, H - 4},
        {true, W + 100, H + 100, W + 200, H + 300},
        {true, -20, -20, -5, -1},
        {true, 2, -3, 2, 1},
        {true, 2, 1, 2, -6},
        {false, 0, 0, 0, 0},
        {false, W - 1, H - 1, 0, 0},
        {false, 0, H - 1, 0, 0},
        {false, W - 1, 0, 0, 0},
        {false, W - 1, H / 2, 0, 0},
    };
    // Chains down a column past the bottom and up past the top.
    for (int y = H - 6; y < H + 6; ++y)
        ops.push_back({true, W / 2, y, W / 2, y + 1});
    for (int y = 5; y > -5; --y)
        ops.push_back({true, W / 3, y, W / 3, y - 1});
    return ops;
}

// Long lines across the drawable, each several times, some reversed, as a
// phase plot going round.
Ops long_lines(int width, int height)
{
    std::mt19937 gen(8);
    Ops ops;
    for (int i = 0; i < 150; ++i) {
        Op op{true, uniform(gen, -20, width + 20), uniform(gen, -20, height + 20), uniform(gen, -20, width + 20),
              uniform(gen, -20, height + 20)};
        for (int k = uniform(gen, 1, 4); k > 0; --k) {
            ops.push_back(op);
            if (k == 2)
                ops.push_back({true, op.x2, op.y2, op.x1, op.y1});
        }
    }
    return ops;
}

// Short lines of one to six columns among dense markers, where a line is
// dropped only when the markers and chains paint its whole box.
Ops short_lines(int width, int height)
{
    std::mt19937 gen(9);
    std::vector<Pos> ps;
    Pos p{width / 2, height / 2};
    for (int i = 0; i < 20000; ++i) {
        p.x = std::clamp(p.x + uniform(gen, -5, 5), 0, width - 1);
        p.y = std::clamp(p.y + uniform(gen, -3, 3), 0, height - 1);
        ps.push_back(p);
    }
    return walk(ps, width, height);
}

// A drawable of one pixel, which no marker reaches.
Ops one_pixel(int width, int height)
{
    return walk({{0, 0}, {0, 0}, {1, 0}, {0, 1}}, width, height);
}

struct Case {
    const char *name;
    int width, height;
    std::function<Ops(int, int)> ops;
};

const Case cases[] = {
    {"DensePoints", 200, 150, [](int w, int h) { return dense(w, h, 30000, 1); }},
    {"DenseInATallDrawable", 40, 300, [](int w, int h) { return dense(w, h, 20000, 2); }},
    {"DenseInWholeWords", 64, 128, [](int w, int h) { return dense(w, h, 10000, 3); }},
    {"VerticalRuns", 120, 200, vertical_runs},
    {"RepeatedPoints", 90, 70, repeated_points},
    {"NanGaps", 150, 100, gaps},
    {"PointsOnly", 80, 65, points_only},
    {"ClippedAtTheEdges", 100, 80, clipped},
    {"ClippedInATinyDrawable", 2, 3, clipped},
    {"LongLinesRepeated", 180, 120, long_lines},
    {"ShortLinesAmongMarkers", 60, 40, short_lines},
    {"OnePixel", 1, 1, one_pixel},
    {"Nothing", 50, 50, [](int, int) { return Ops{}; }},
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Reduction : public ::testing::TestWithParam<Case> {};

TEST_P(Reduction, PaintsThePixelsOfEveryLineAndMarker)
{
    const Case &c = GetParam();
    const Ops ops = c.ops(c.width, c.height);
    for (const NamedGathering &g : gatherings) {
        PlotRequests out;
        g.gather(ops, c.width, c.height, &out);
        EXPECT_EQ(out.pixel, PIXEL) << g.name;
        for (const NamedRule &rule : line_rules) {
            const Picture want = unreduced(ops, c.width, c.height, rule.draw);
            EXPECT_EQ(differences(want, painted(out, c.width, c.height, rule.draw)), "")
                << g.name << ", lines by " << rule.name << ", " << out.segments.size << " lines and " << out.points.size
                << " points sent for " << ops.size() << " lines and markers";
        }
        // What is sent paints pixels of the drawable, each request another.
        for (const Point16 &p : out.points)
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < c.width && p.y < c.height)
                << g.name << ": the point " << p.x << ", " << p.y << " outside";
        if (!g.sends_once)
            continue;
        std::set<std::tuple<short, short, short, short>> sent;
        for (const Segment16 &s : out.segments)
            EXPECT_TRUE(sent.insert({s.x1, s.y1, s.x2, s.y2}).second)
                << g.name << ": the line " << s.x1 << ", " << s.y1 << " to " << s.x2 << ", " << s.y2 << " twice";
        std::set<std::pair<short, short>> dots;
        for (const Point16 &p : out.points)
            EXPECT_TRUE(dots.insert({p.x, p.y}).second) << g.name << ": the point " << p.x << ", " << p.y << " twice";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Reduction, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Many markers and lines in one column make few requests: the column's runs.
TEST(Reduction, ADenseColumnBecomesItsRuns)
{
    Ops ops;
    for (int y = 10; y < 90; ++y) {
        ops.push_back({true, 20, y, 20, y + 1});
        ops.push_back({false, 20, y, 0, 0});
    }
    PlotRequests out;
    in_order(ops, 50, 100, &out);
    // Columns 19 and 21 hold the markers' sides, column 20 the chain.
    EXPECT_EQ(out.segments.size, 3u);
    EXPECT_EQ(out.points.size, 0u);
}

}  // namespace
