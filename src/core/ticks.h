// The ticks of a framed axis, free of any display: round values along the
// range an axis shows and the texts of their labels. A plain axis ticks at
// steps of 1, 2 or 5 times a power of ten; a logarithmic one at powers of
// ten, or at 1, 2 and 5 times them when it spans less than three decades; a
// date axis at round steps of the calendar (seconds to years), in UTC; a
// time of day axis at round steps of seconds, minutes and hours, labelled
// with times of day and no date. Each
// axis gets 4 to 10 labels, as many as its length lets stand apart. A label
// carries the digits that tell it from its neighbours and no more.
#pragma once

#include <string>
#include <vector>

// How the values along an axis are laid out.
enum class AxisKind {
    LINEAR,  // plain numbers
    LOG,     // positive numbers on a logarithmic axis
    DATE,    // seconds since 1970-01-01 00:00:00 UTC
    CLOCK,   // seconds since midnight
};

// One tick: its data value and the text of its label.
struct Tick {
    double value;
    std::string label;
};

// The room a label takes along the axis, in pixels: fixed + per_char times
// its length. An x axis counts the labels' widths and a gap; a y axis, whose
// labels stand one above the other, a line's height.
struct LabelRoom {
    double fixed, per_char;
};

// The fewest and the most labels an axis gets.
inline constexpr int TICKS_MIN = 4;
inline constexpr int TICKS_MAX = 10;

// The ticks of an axis that shows the data values lo to hi (lo < hi; for
// LOG both positive) along `pixels` pixels, in increasing order: of the
// round steps that give TICKS_MIN to TICKS_MAX ticks, the finest whose
// labels fit, else the coarsest. A range too narrow for its magnitude to
// hold four distinct round values gets one tick, in its middle, and a range
// that is not finite none.
std::vector<Tick> axis_ticks(AxisKind kind, double lo, double hi, double pixels, LabelRoom room);

// The label of a number on an axis whose step is 1, 2 or 5 times ten to the
// power step_exponent: fixed-point below a million with at most four
// decimals, else scientific, with as many digits as the step needs and the
// zeros that end its fraction dropped ("1880", "0.25", "1.5e-07", "0").
std::string number_label(double value, int step_exponent);
