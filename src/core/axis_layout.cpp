// The axes' arithmetic. Each line sits at a rounded data value near a tenth
// of the way in from its edge; the label shows that value with just enough
// significant digits for the span of the axis, and the line is placed at
// the value read back from the label, so line and label always agree.
#include "axis_layout.h"

#include "look.h"
#include "view.h"

#include <cmath>
#include <cstdio>

namespace {

// Pixels far beyond any window are held at this distance, so that later
// additions cannot overflow.
constexpr double pixel_limit = 1e9;

// Truncates toward zero; values that are not finite or beyond the pixel
// limit saturate (NaN gives 0), so no conversion is ever out of range.
int trunc_to_int(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= pixel_limit)
        return static_cast<int>(pixel_limit);
    if (v <= -pixel_limit)
        return -static_cast<int>(pixel_limit);
    return static_cast<int>(v);
}

// Data value at a window pixel along axis a, through plot 0's factors.
double pixel_to_data(const Plot *plot, int a, double pixel)
{
    return view_of(plot, 0).to_data(a, pixel);
}

// Window coordinate of a data value along axis a, before truncation.
double data_to_pixel(const Plot *plot, int a, double value)
{
    return view_of(plot, 0).to_window(a, value);
}

// A pixel that must not lie before the first row or column.
int clamp_low(double pixel)
{
    return pixel < 0 ? 0 : trunc_to_int(pixel);
}

// A pixel that must not lie at or beyond size; as in an unsigned comparison,
// a negative one is taken as beyond it.
int clamp_high(double pixel, unsigned size)
{
    int p = trunc_to_int(pixel);
    return p < 0 || static_cast<unsigned>(p) >= size ? static_cast<int>(size) - 1 : p;
}

}  // namespace

int axis_precision(double a, double b)
{
    int k = 15;
    if (b < a) {
        double r = std::trunc(std::log10(((std::fabs(a) + std::fabs(b)) * 0.5) / (a - b)));
        if (!(r >= 0))
            k = 0;
        else if (r > 15)
            k = 14;
        else
            k = static_cast<int>(r);
    }
    return k + 2;
}

double axis_label(char *buf, const char *before, int precision, const char *after, double value)
{
    char format[AXIS_LABEL_SIZE];
    std::snprintf(format, sizeof format, "%s%%.%dg%s", before, precision, after);
    std::snprintf(buf, AXIS_LABEL_SIZE, format, value);
    double shown = value;
    std::sscanf(buf, "%lf", &shown);
    return shown;
}

AxisLayout axis_layout(const Plot *plot, unsigned width, unsigned height)
{
    AxisLayout layout{};
    layout.margin_x = static_cast<int>(width * AXIS_MARGIN);
    layout.margin_y = static_cast<int>(height * AXIS_MARGIN);
    double x_left = pixel_to_data(plot, 0, layout.margin_x);
    double x_right = pixel_to_data(plot, 0, static_cast<double>(width) - layout.margin_x);
    double y_top = pixel_to_data(plot, 1, layout.margin_y);
    double y_bottom = pixel_to_data(plot, 1, static_cast<double>(height) - layout.margin_y);

    int py = axis_precision(y_top, y_bottom);
    y_top = axis_label(layout.y_top, " ", py, " ", y_top);
    y_bottom = axis_label(layout.y_bottom, " ", py, " ", y_bottom);
    int px = axis_precision(x_right, x_left);
    x_right = axis_label(layout.x_right, "", px, "", x_right);
    x_left = axis_label(layout.x_left, "", px, "", x_left);

    layout.y_top_px = clamp_low(data_to_pixel(plot, 1, y_top));
    layout.y_bottom_px = clamp_high(data_to_pixel(plot, 1, y_bottom), height);
    layout.x_right_px = clamp_high(data_to_pixel(plot, 0, x_right), width);
    layout.x_left_px = clamp_low(data_to_pixel(plot, 0, x_left));
    return layout;
}

int y_label_x(unsigned width, int tw)
{
    return static_cast<int>(width / 2) - tw / 2;
}

int y_top_baseline(int y_top_px, int ascent)
{
    int h = ascent / 2;
    return y_top_px > h ? y_top_px + h : ascent + 1;
}

int y_bottom_baseline(int y_bottom_px, int ascent, unsigned height)
{
    int y = y_bottom_px + ascent / 2;
    return y < static_cast<int>(height) ? y : static_cast<int>(height) - 1;
}

int x_label_baseline(unsigned height, int ascent)
{
    return static_cast<int>(height / 2) + ascent / 2;
}

int x_right_label_x(int x_right_px, int tw, unsigned width)
{
    int x = x_right_px - tw / 2;
    return x + tw < static_cast<int>(width) ? x : static_cast<int>(width) - tw - 1;
}

int x_left_label_x(int x_left_px, int tw)
{
    int x = x_left_px - tw / 2;
    return x < 1 ? 1 : x;
}
