// Fuzzes the segment clipping with raw doubles: any segment end points (inf
// and NaN included) in a window of 1 to 8192 pixels each way, at zoom levels
// 0 to 255 (the unzoomed view passes segments through, but must not convert
// a value that does not fit an int either). No conversion may overflow (the
// sanitizers catch that), and the crossing points of the window edges must
// lie on the window's border. A segment wholly inside the window is drawn
// as it is.
#include "fuzz_support.h"
#include "plot.h"

namespace {

constexpr int untouched = -12345;

void check_crossings(double x1, double y1, double x2, double y2, double W, double H)
{
    int xa = untouched, ya = untouched, xb = untouched, yb = untouched;
    const int found = get_xsection(x1, y1, x2, y2, &xa, &ya, &xb, &yb, W - 1, H - 1, W, H);
    FUZZ_REQUIRE(found >= 0 && found <= 2);
    if (found == 0) {
        FUZZ_REQUIRE(xa == untouched && ya == untouched && xb == untouched && yb == untouched);
        return;
    }
    for (int x : {xa, xb})
        FUZZ_REQUIRE(x >= 0 && x <= W - 1);
    for (int y : {ya, yb})
        FUZZ_REQUIRE(y >= 0 && y <= H - 1);
    if (found == 1)
        FUZZ_REQUIRE(xa == xb && ya == yb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    maxint = 256.0 * 256.0 * 256.0 * 256.0 / 3.0;
    Plot plot = fresh_plot();
    plot.zoom_level = in.byte();
    const double W = 1 + in.u16() % 8192;
    const double H = 1 + in.u16() % 8192;
    const double x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();

    int xa, ya, xb, yb;
    const int drawn = check_range(&plot, x1, y1, x2, y2, W, H, W - 1, H - 1, &xa, &ya, &xb, &yb);
    FUZZ_REQUIRE(drawn == 0 || drawn == 1);
    const auto inside = [](double v, double n) { return -1 < v && v < n; };
    if (inside(x1, W) && inside(x2, W) && inside(y1, H) && inside(y2, H)) {
        FUZZ_REQUIRE(drawn == 1);
        FUZZ_REQUIRE(xa == static_cast<int>(x1) && ya == static_cast<int>(y1));
        FUZZ_REQUIRE(xb == static_cast<int>(x2) && yb == static_cast<int>(y2));
    }
    check_crossings(x1, y1, x2, y2, W, H);
    return 0;
}
