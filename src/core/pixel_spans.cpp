// The lines are painted onto a raster of their own and read back row by row.
#include "pixel_spans.h"

#include "raster_canvas.h"

std::vector<PixelSpan> line_spans(unsigned width, unsigned height, const Segment16 *s, size_t n)
{
    RasterCanvas raster(width, height, nullptr);
    raster.segments(1, s, n);
    std::vector<PixelSpan> spans;
    const std::vector<uint32_t> &px = raster.pixels();
    for (unsigned y = 0; y < height; ++y) {
        const uint32_t *row = px.data() + static_cast<size_t>(y) * width;
        for (unsigned x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            unsigned start = x;
            while (x < width && row[x])
                ++x;
            spans.push_back({static_cast<int>(start), static_cast<int>(y), static_cast<int>(x - start)});
        }
    }
    return spans;
}
