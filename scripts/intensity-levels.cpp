// Prints the table of src/core/intensity_levels.cpp: for each channel of an
// Xcms RGBi colour and each 8-bit level k from 1 to 255, the least intensity
// that Xlib's colour management, with the intensity tables it uses when the
// screen has no colour profile of its own, and a 24-bit TrueColor server
// turn into level k or more. The levels are found by halving, against the
// server of DISPLAY (an Xvfb of depth 24):
//   g++ -O2 scripts/intensity-levels.cpp -o /tmp/levels -lX11 && /tmp/levels
#include <X11/Xcms.h>
#include <X11/Xlib.h>

#include <cstdio>

static Display *dpy;
static Colormap colormap;

// The 8-bit level that channel c of the server's pixel takes for intensity v.
static int level(int c, double v)
{
    XcmsColor colour{};
    colour.format = XcmsRGBiFormat;
    double *channel[3] = {&colour.spec.RGBi.red, &colour.spec.RGBi.green, &colour.spec.RGBi.blue};
    *channel[c] = v;
    if (XcmsAllocColor(dpy, colormap, &colour, XcmsRGBiFormat) == XcmsFailure)
        return -1;
    return static_cast<int>((colour.pixel >> (16 - 8 * c)) & 255);
}

int main()
{
    dpy = XOpenDisplay(nullptr);
    if (!dpy || DefaultDepth(dpy, DefaultScreen(dpy)) != 24)
        return 1;
    colormap = DefaultColormap(dpy, DefaultScreen(dpy));
    for (int c = 0; c < 3; ++c) {
        std::printf("    {{\n");
        for (int k = 1; k < 256; ++k) {
            double lo = 0, hi = 1;
            if (level(c, hi) < k) {
                std::printf("        2.0,\n");
                continue;
            }
            for (int i = 0; i < 60; ++i) {
                double mid = (lo + hi) / 2;
                if (mid == lo || mid == hi)
                    break;
                (level(c, mid) >= k ? hi : lo) = mid;
            }
            std::printf("        %.17g,\n", hi);
        }
        std::printf("    }},\n");
    }
    XCloseDisplay(dpy);
    return 0;
}
