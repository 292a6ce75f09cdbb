// The drawing targets against the X server: the raster target (raster_canvas.h)
// paints, for the same requests, exactly the pixels that the X target
// (x_canvas.h) has the server paint into a pixmap: thin lines in every
// octant and of every length, lines that leave the drawable, zero-length
// lines, points, rectangles, image text in the "fixed" font, and a clip.
#include <gtest/gtest.h>

#include "bitmap_font.h"
#include "look.h"
#include "raster_canvas.h"
#include "x_canvas.h"
#include "xserver.h"

#include <functional>
#include <random>

namespace {

// The two sizes differ, so a target that mixed up width and height would not match.
constexpr unsigned W = 97, H = 83;

class Targets : public ::testing::Test {
protected:
    // One connection for all the cases: a server whose last client leaves
    // resets, and refuses connections while it does.
    static void SetUpTestSuite() { dpy = shared_xserver().open(); }
    static void TearDownTestSuite() { XCloseDisplay(dpy); }

    Targets()
    {
        // At depth 24 the pixel values of the tests can be written as 0xRRGGBB; a GC made for this
        // pixmap serves drawables of the same root and depth.
        pixmap = XCreatePixmap(dpy, DefaultRootWindow(dpy), W, H, 24);
        gc = XCreateGC(dpy, pixmap, 0, nullptr);
        font = XLoadQueryFont(dpy, PLOT_FONT);
        // XCanvas measures with the font structure but never sets the GC's font; without this line
        // the server would draw text in the GC's default font.
        XSetFont(dpy, gc, font->fid);
        std::string error;
        EXPECT_TRUE(load_bitmap_font(PLOT_FONT, &bitmap, &error)) << error;
    }
    ~Targets() override
    {
        XFreeFont(dpy, font);
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, pixmap);
    }

    // Draws onto both targets and counts the pixels that differ.
    size_t differ(const std::function<void(Canvas &)> &draw)
    {
        // Both canvases are made anew, but the pixmap and the GC last for the whole test, so a
        // clip that draw left set would also limit the next call's clearing.
        XCanvas x(dpy, pixmap, gc, font);
        RasterCanvas r(W, H, &bitmap);
        // A new pixmap has undefined contents and a used one keeps the last drawing. Only this
        // side is cleared, so the comparison relies on a new RasterCanvas starting at pixel 0.
        x.fill_rectangle(0, {0, 0, W, H});
        // draw runs twice and must issue the same requests both times, so the tests take their
        // random numbers before the call.
        draw(x);
        draw(r);
        XSync(dpy, False);
        Image shown = capture(dpy, pixmap, W, H);
        size_t n = 0;
        for (int y = 0; y < static_cast<int>(H); ++y)
            for (int xx = 0; xx < static_cast<int>(W); ++xx)
                n += shown.at(xx, y) != r.at(xx, y);
        return n;
    }

    static Display *dpy;
    Pixmap pixmap;
    GC gc;
    XFontStruct *font;
    BitmapFont bitmap;
};
Display *Targets::dpy = nullptr;

TEST_F(Targets, ThinLinesOfEveryOctantOneByOne)
{
    std::mt19937 random(7);
    // The ends reach five pixels past each edge: x runs from -5 to 101, where the last column is
    // 96.
    std::uniform_int_distribution<int> x(-5, W + 4), y(-5, H + 4);
    for (int i = 0; i < 3000; ++i) {
        Segment16 s{short(x(random)), short(y(random)), short(x(random)), short(y(random))};
        ASSERT_EQ(differ([&](Canvas &c) { c.segments(0xff00ff, &s, 1); }), 0u)
            << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
    }
}

TEST_F(Targets, ShortLinesAroundOnePixel)
{
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy) {
            // All ends stay within 36 to 44, well inside the drawable, so clipping plays no part;
            // dx = dy = 0 gives the zero-length line.
            Segment16 s{40, 40, short(40 + dx), short(40 + dy)};
            ASSERT_EQ(differ([&](Canvas &c) { c.segments(0xffffff, &s, 1); }), 0u) << dx << "," << dy;
        }
}

TEST_F(Targets, LinesFarOutside)
{
    // The first line spans 65535 in both directions, more than 16 bits signed can hold. The fourth
    // keeps x + y = 200, while the drawable's far corner has 96 + 82 = 178, so it must paint
    // nothing.
    const Segment16 s[] = {{-32768, -32768, 32767, 32767},
                           {-30000, 20, 30000, 60},
                           {10, -32768, 50, 32767},
                           {-100, 300, 300, -100},
                           {96, -5, 0, 82}};
    for (const Segment16 &one : s)
        EXPECT_EQ(differ([&](Canvas &c) { c.segments(0x00ff00, &one, 1); }), 0u) << one.x1 << "," << one.y1;
}

TEST_F(Targets, PointsRectanglesAndBatches)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(-3, W + 2), y(-3, H + 2);
    std::vector<Segment16> lines(500);
    std::vector<Point16> points(500);
    for (auto &s : lines)
        s = {short(x(random)), short(y(random)), short(x(random)), short(y(random))};
    for (auto &p : points)
        p = {short(x(random)), short(y(random))};
    EXPECT_EQ(differ([&](Canvas &c) {
                  // The rectangle is cut to columns 0 to 36 and rows 5 to 82. Later requests paint
                  // over earlier ones, so the order counts too.
                  c.fill_rectangle(0x123456, {-3, 5, 40, 300});
                  c.segments(0xff0000, lines.data(), lines.size());
                  c.points(0x00ffff, points.data(), points.size());
              }),
              0u);
}

TEST_F(Targets, ImageTextInTheServersFont)
{
    EXPECT_EQ(differ([&](Canvas &c) {
                  c.text(0xffffff, 0x000080, 3, 14, "-1.25e+07 xyz");
                  // This text starts left of the drawable; the next has its baseline on the last
                  // row, so whatever descends below it is cut off.
                  c.text(0xffff00, 0x000000, -4, 40, "Qg|_^@");
                  c.text(0x00ff00, 0x400000, 50, 82, "\xe9\xe0\xfc~");
              }),
              0u);
    XCanvas x(dpy, pixmap, gc, font);
    RasterCanvas r(W, H, &bitmap);
    EXPECT_EQ(x.text_width("0.123"), r.text_width("0.123"));
    EXPECT_EQ(x.font_extent().ascent, r.font_extent().ascent);
    EXPECT_EQ(x.font_extent().descent, r.font_extent().descent);
}

TEST_F(Targets, ClippedDrawing)
{
    std::vector<Segment16> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back({short(i * 2), 0, short(W - i), short(H)});
    EXPECT_EQ(differ([&](Canvas &c) {
                  // The clip leaves columns 10 to 59 and rows 12 to 51, so the text starting at x
                  // = 5 loses its left part.
                  c.set_clip({10, 12, 50, 40});
                  c.segments(0xff8800, lines.data(), lines.size());
                  c.text(0xffffff, 0x0000ff, 5, 20, "clipped");
                  c.clear_clip();
                  // Repeating five lines in another colour shows that they reach beyond the former
                  // clip again.
                  c.segments(0x0088ff, lines.data(), 5);
              }),
              0u);
}

}  // namespace
