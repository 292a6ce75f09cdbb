// Fuzzes the axis-label arithmetic with raw doubles: any scale and shift of
// plot 0 and any zoom factors (inf and NaN included), at zoom levels 0 to 3,
// in drawables of 1 to 65536 pixels each way. No conversion may overflow
// (the sanitizers catch that); every label fits its buffer with room to
// spare (at most 26 characters), the precision lies between 2 and 17
// significant digits, and the lines are kept inside the drawable where the
// clamps say so.
#include <cstring>

#include "axis_layout.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    Plot plot = fresh_plot();
    plot.zoom_level = in.byte() % 4;
    const unsigned width = 1u + in.u16();
    const unsigned height = 1u + in.u16();
    double scale[1][2], shift[1][2], z_scale[4][2] = {}, z_shift[4][2] = {};
    for (int a = 0; a < 2; ++a) {
        scale[0][a] = in.number();
        shift[0][a] = in.number();
        z_scale[plot.zoom_level][a] = in.number();
        z_shift[plot.zoom_level][a] = in.number();
    }
    plot.scale = scale;
    plot.shift = shift;
    plot.z_scale = z_scale;
    plot.z_shift = z_shift;

    const AxisLayout layout = axis_layout(&plot, width, height);
    for (const char *label : {layout.y_top, layout.y_bottom, layout.x_left, layout.x_right})
        FUZZ_REQUIRE(std::strlen(label) <= 26);
    FUZZ_REQUIRE(layout.y_top_px >= 0);
    FUZZ_REQUIRE(layout.y_bottom_px >= 0 && static_cast<unsigned>(layout.y_bottom_px) < height);
    FUZZ_REQUIRE(layout.x_right_px >= 0 && static_cast<unsigned>(layout.x_right_px) < width);
    FUZZ_REQUIRE(layout.x_left_px >= 0);

    const double a = in.number(), b = in.number();
    const int precision = axis_precision(a, b);
    FUZZ_REQUIRE(precision >= 2 && precision <= 17);
    char label[AXIS_LABEL_SIZE];
    axis_label(label, " ", precision, " ", a);
    FUZZ_REQUIRE(std::strlen(label) <= 26);

    const int tw = in.u16() % 4096, ascent = in.byte();
    y_label_x(width, tw);
    y_top_baseline(layout.y_top_px, ascent);
    FUZZ_REQUIRE(y_bottom_baseline(layout.y_bottom_px, ascent, height) < static_cast<int>(height));
    x_label_baseline(height, ascent);
    x_right_label_x(layout.x_right_px, tw, width);
    FUZZ_REQUIRE(x_left_label_x(layout.x_left_px, tw) >= 1);
    return 0;
}
