// Colours readable on a background: the contrast ratio of two colours as
// the web's accessibility guidelines define it, from their relative
// luminance in sRGB, and the nearest colour of the same hue that reaches a
// ratio, darker on a light background and lighter on a dark one. The frame
// of --grid keeps every plot's colour readable on the window's background;
// its faint grid lines mix the foreground into the background.
#pragma once

#include "look.h"

// The contrast the frame asks of every plot's colour against the background.
inline constexpr double FRAME_CONTRAST = 3.0;
// How much of the foreground the grid lines take, the rest the background's.
inline constexpr double GRID_SHARE = 0.25;

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relative_luminance(RGBi c);
// The contrast ratio of two colours, 1 to 21.
double contrast_ratio(RGBi a, RGBi b);
// colour itself when its contrast against background is at least ratio,
// else the colour scaled toward black (on a background lighter than mid
// grey) or toward white (on a darker one) by the least that reaches it.
RGBi readable_on(RGBi colour, RGBi background, double ratio);
// share of a and 1 - share of b, channel by channel.
RGBi mix(RGBi a, RGBi b, double share);
