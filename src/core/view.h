// The view: where the data of one plot lie in the window at one zoom level,
// and which data a window position shows. For plot i at level L a data pair
// (x, y) of the plot's fields lies at
//   X = z_scale[L][0] * (scale[i][0] * x + shift[i][0]) + z_shift[L][0]
//   Y = z_scale[L][1] * (scale[i][1] * y + shift[i][1]) + z_shift[L][1]
// with X growing to the right and Y downwards, and a window position (X, Y)
// shows
//   x = ((X - z_shift[L][0]) / z_scale[L][0] - shift[i][0]) / scale[i][0]
//   y = ((Y - z_shift[L][1]) / z_scale[L][1] - shift[i][1]) / scale[i][1]
// Both ways are computed in double precision in exactly this order of
// operations, so that the drawing, the axes, the read-outs and the tests
// agree to the last bit. Pixel positions are these values truncated toward
// zero, which is only done where they are finite and fit an int.
//
// On a logarithmic axis (--xlog, --ylog) the formulas take the decimal
// logarithm of the value in its place, and give back ten to the power of
// what they find: the factors and the zoom levels are linear in the
// logarithm. A value at or below zero has no logarithm; it maps to NaN and
// is left out as a missing value is.
#pragma once

#include "core_records.h"

#include <cmath>

// Index of a pair's x and y element.
inline constexpr int AXIS_X = 0;
inline constexpr int AXIS_Y = 1;

// The coordinate of a value on a logarithmic axis: its decimal logarithm,
// NaN at or below zero (and for NaN).
inline double log_coordinate(double value)
{
    return value > 0 ? std::log10(value) : NAN;
}

// The factors of one plot at one zoom level.
struct View {
    double scale[2], shift[2];      // the plot's own factors
    double z_scale[2], z_shift[2];  // the zoom level's factors
    bool log[2] = {false, false};   // whether each axis is logarithmic

    // The coordinate that the factors apply to: the value, or its logarithm.
    double coordinate(int a, double value) const { return log[a] ? log_coordinate(value) : value; }
    // Window coordinate of an axis coordinate along axis a.
    double coordinate_to_window(int a, double u) const { return z_scale[a] * (scale[a] * u + shift[a]) + z_shift[a]; }
    // Axis coordinate at a window coordinate along axis a.
    double window_to_coordinate(int a, double pos) const
    {
        return ((pos - z_shift[a]) / z_scale[a] - shift[a]) / scale[a];
    }
    // Window coordinate of a data value along axis a (AXIS_X or AXIS_Y).
    double to_window(int a, double value) const { return coordinate_to_window(a, coordinate(a, value)); }
    // Data value at a window coordinate along axis a.
    double to_data(int a, double pos) const
    {
        const double u = window_to_coordinate(a, pos);
        return log[a] ? std::pow(10.0, u) : u;
    }
    double x(double value) const { return to_window(AXIS_X, value); }
    double y(double value) const { return to_window(AXIS_Y, value); }
    bool any_log() const { return log[AXIS_X] || log[AXIS_Y]; }
};

// Whether axis a (AXIS_X or AXIS_Y) of the plots is logarithmic.
inline bool log_axis(const Plot *plot, int a)
{
    return (plot->flags & (a == AXIS_X ? FLAG_XLOG : FLAG_YLOG)) != 0;
}

// The view of plot i at zoom level L (by default the current one).
inline View view_of(const Plot *plot, int i, int L)
{
    return View{{plot->scale[i][0], plot->scale[i][1]},
                {plot->shift[i][0], plot->shift[i][1]},
                {plot->z_scale[L][0], plot->z_scale[L][1]},
                {plot->z_shift[L][0], plot->z_shift[L][1]},
                {log_axis(plot, AXIS_X), log_axis(plot, AXIS_Y)}};
}
inline View view_of(const Plot *plot, int i)
{
    return view_of(plot, i, plot->zoom_level);
}

// Whether v truncates to a value an int can hold (false for NaN and infinities).
inline bool fits_int(double v)
{
    return v > -2147483649.0 && v < 2147483648.0;
}
// Whether both coordinates of a position are finite.
inline bool finite_pair(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}
// Whether both coordinates of a position truncate to ints.
inline bool int_pair(double x, double y)
{
    return fits_int(x) && fits_int(y);
}
