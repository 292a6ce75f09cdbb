// The rainbow of the plot colours beyond the colour table.
#include "rainbow.h"

namespace {

// Phase of each channel of the rainbow's triangle wave. The decimal
// constants are the ones the colours have always been made with, not exact
// thirds.
constexpr double rainbow_phase[3] = {0.0, 0.6666666666, 1.3333333334};

// One channel of the rainbow: a triangle wave of period 2 between 0 and 1,
// squared, with the low part cut off so that the colours stay saturated.
double rainbow_channel(double step, int i, double phase)
{
    double x = step * i + phase + 1.0;
    long k = static_cast<long>(x);
    double t = x - static_cast<double>(k);
    if (k % 2 != 0)
        t = 1.0 - t;
    return t >= 0.4 ? t * t : 0.0;
}

}  // namespace

RGBi rainbow_color(int i, int n)
{
    double step = 2.0 / n;
    return {rainbow_channel(step, i, rainbow_phase[0]), rainbow_channel(step, i, rainbow_phase[1]),
            rainbow_channel(step, i, rainbow_phase[2])};
}
