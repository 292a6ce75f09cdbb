// The colours of a picture made without a server against the server's: every
// colour the plots, the axes and the toolkit options can ask for gets the
// pixel that the test server's default colormap (24-bit TrueColor) gives it
// through the calls init_colors and the toolkit make.
#include <gtest/gtest.h>

#include "init_colors.h"
#include "picture_colours.h"
#include "xserver.h"

namespace {

class ServerColours : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dpy = shared_xserver().open(); }
    static void TearDownTestSuite() { XCloseDisplay(dpy); }
    Colormap colormap() const { return DefaultColormap(dpy, DefaultScreen(dpy)); }
    static Display *dpy;
};
Display *ServerColours::dpy = nullptr;

TEST_F(ServerColours, TheColourTableAndTheAxesGrey)
{
    for (const RGBi &c : color_table)
        EXPECT_EQ(intensity_pixel(c), MakeRGBColor(dpy, colormap(), c.red, c.green, c.blue))
            << c.red << " " << c.green << " " << c.blue;
    EXPECT_EQ(picture_grey(), MakeRGBColor(dpy, colormap(), AXIS_GREY.red, AXIS_GREY.green, AXIS_GREY.blue));
}

TEST_F(ServerColours, TheRainbowOfManyPlots)
{
    for (int n = 13; n <= 64; ++n)
        for (int i = 0; i < n; ++i) {
            RGBi c = rainbow_color(i, n);
            ASSERT_EQ(intensity_pixel(c), MakeRGBColor(dpy, colormap(), c.red, c.green, c.blue)) << i << " of " << n;
        }
}

TEST_F(ServerColours, IntensitiesAcrossTheirRange)
{
    for (int k = 0; k <= 4000; ++k) {
        const double v = k / 4000.0;
        ASSERT_EQ(intensity_pixel({v, v, v}), MakeRGBColor(dpy, colormap(), v, v, v)) << v;
    }
}

TEST_F(ServerColours, NamesAndSpecifications)
{
    for (const char *name : {"navy", "Dark Slate Gray", "darkgrey", "LightGoldenrod", "white", "black", "red1", "#369",
                             "#336699", "#334466997", "#123456789abc", "#fedcba", "rgb:3/6/9", "rgb:123/456/789",
                             "rgb:ffff/0/8000", "rgbi:0.2/0.4/0.6", "rgbi:1/0.5/0"}) {
        XColor screen, exact;
        ASSERT_TRUE(XAllocNamedColor(dpy, colormap(), name, &screen, &exact)) << name;
        std::optional<unsigned long> p = named_pixel(name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(*p, screen.pixel) << name;
    }
    for (const char *name : {"no such colour", "#12", "#1234", "rgb:1/2", "rgb:12345/0/0", "rgbi:2/0/0", ""})
        EXPECT_FALSE(named_pixel(name)) << name;
}

}  // namespace
