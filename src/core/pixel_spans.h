// The pixels a batch of thin lines paints, as rows of spans: what a vector
// picture holds in place of a batch whose lines are more than its pixels, so
// that its size is bounded by the picture's resolution and not by the rows
// of the data. The pixels are those the raster target paints
// (raster_canvas.h), which are the X server's.
#pragma once

#include "plot_batch.h"

#include <vector>

// The pixels x .. x + length - 1 of row y.
struct PixelSpan {
    int x, y, length;
};

// The spans of the pixels that n lines paint in a width x height drawing, row
// by row from the top, each row from the left.
std::vector<PixelSpan> line_spans(unsigned width, unsigned height, const Segment16 *s, size_t n);

// Whether the spans of a batch of n lines are worth counting in a width x
// height vector picture: once the batch holds more lines than four times the
// rows and columns of the picture. A vector target then draws the batch as
// its spans when they are fewer than its lines.
inline bool worth_spans(unsigned width, unsigned height, size_t n)
{
    return n > 4 * (size_t{width} + height);
}
