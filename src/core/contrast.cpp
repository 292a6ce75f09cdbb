// Contrast by relative luminance, and the least change of a colour that
// makes it readable, found by halving the interval of the change.
#include "contrast.h"

#include <cmath>

namespace {

double linear_channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

RGBi toward(RGBi c, RGBi end, double k)
{
    return {c.red + (end.red - c.red) * k, c.green + (end.green - c.green) * k, c.blue + (end.blue - c.blue) * k};
}

}  // namespace

double relative_luminance(RGBi c)
{
    return 0.2126 * linear_channel(c.red) + 0.7152 * linear_channel(c.green) + 0.0722 * linear_channel(c.blue);
}

double contrast_ratio(RGBi a, RGBi b)
{
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

RGBi readable_on(RGBi colour, RGBi background, double ratio)
{
    if (contrast_ratio(colour, background) >= ratio)
        return colour;
    const RGBi end = relative_luminance(background) > 0.18 ? RGBi{0, 0, 0} : RGBi{1, 1, 1};
    // The contrast grows with k from colour (too little) to end (the most
    // there is); the k found reaches ratio, or is 1 when nothing does.
    double lo = 0, hi = 1;
    for (int step = 0; step < 40; ++step) {
        const double k = (lo + hi) / 2;
        if (contrast_ratio(toward(colour, end, k), background) >= ratio)
            hi = k;
        else
            lo = k;
    }
    return toward(colour, end, hi);
}

RGBi mix(RGBi a, RGBi b, double share)
{
    return toward(b, a, share);
}
