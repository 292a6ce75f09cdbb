// The colours of a picture drawn without an X server: pixel values as a
// 24-bit TrueColor server gives them (0xRRGGBB), which is what lumigraf's
// windows get on the screens it meets most, so that a picture written
// without a display has the colours a window's Save XPM writes. The plot
// colours, the axes' grey and the colours the toolkit options name are
// made here by the same rules as on the X side (init_colors.h, init_windows.h).
#pragma once

#include "core_records.h"
#include "look.h"

#include <optional>
#include <string>

inline constexpr unsigned long PICTURE_BLACK = 0x000000;
inline constexpr unsigned long PICTURE_WHITE = 0xffffff;

// The pixel of a colour given by intensities (as XcmsAllocColor gives it).
unsigned long intensity_pixel(const RGBi &c);
// The pixel of a colour of 16-bit channels (as XAllocColor gives it).
unsigned long rgb16_pixel(unsigned red, unsigned green, unsigned blue);
// The pixel of a colour name as Xlib reads one: "#RGB" with 1 to 4
// hex digits a channel, "rgb:R/G/B", "rgbi:R/G/B", or a name of the colour
// database (rgb.txt, its case and spaces ignored). Nothing for an unknown one.
std::optional<unsigned long> named_pixel(const std::string &name);

// The plot colours of init_colors, for a picture: point_color and
// line_color of every plot, from the colour table up to twelve plots and
// along the rainbow beyond, all in foreground with -B.
void picture_plot_colours(Plot *plot, unsigned long foreground);
// The axes' grey.
unsigned long picture_grey();

// The 8-bit channels of a picture's pixel.
inline unsigned pixel_red(unsigned long p)
{
    return (p >> 16) & 255;
}
inline unsigned pixel_green(unsigned long p)
{
    return (p >> 8) & 255;
}
inline unsigned pixel_blue(unsigned long p)
{
    return p & 255;
}
