// The frame's requests on a drawing target that records them, and the
// colours of the frame for a target of 24-bit pixels.
#include "paint_frame.h"

#include "contrast.h"
#include "test_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace {

// Records what is drawn: the segments and texts with their pixels.
class Recorder : public Canvas {
public:
    struct Text {
        unsigned long fg;
        int x, y;
        std::string text;
    };
    std::vector<std::pair<unsigned long, Segment16>> lines;
    std::vector<Text> texts;
    std::vector<std::pair<unsigned long, PixelRect>> fills;
    size_t marker_pixels = 0;

    void segments(unsigned long pixel, const Segment16 *s, size_t n) override
    {
        for (size_t k = 0; k < n; ++k)
            lines.push_back({pixel, s[k]});
    }
    void points(unsigned long, const Point16 *, size_t n) override { marker_pixels += n; }
    void fill_rectangle(unsigned long pixel, const PixelRect &r) override { fills.push_back({pixel, r}); }
    void image_text(unsigned long foreground, unsigned long, int x, int y, const char *text, size_t length) override
    {
        texts.push_back({foreground, x, y, std::string(text, length)});
    }
    int text_width(const char *, size_t length) const override { return 6 * static_cast<int>(length); }
    FontExtent font_extent() const override { return {11, 2}; }
    void set_clip(const PixelRect &) override {}
    void clear_clip() override {}
};

constexpr unsigned long FG = 0xffffff, BG = 0x000000, GREY = 0x1a1a1a, GRID = 0x404040;

// A function plot of x from 0 to 10 and two y fields in a 600 x 400 frame.
struct TwoPlots {
    TestPlot t{{{0, 5, 10}, {-1, 0.5, 1}, {1, 0, -1}},
               {{0, 1}, {0, 2}},
               {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true, .colours = true}};
    TwoPlots()
    {
        set_frame_font({6, 11, 2});
        const PlotArea a = plot_area(&t.plot, 600, 400);
        for (int i = 0; i < 2; ++i) {
            t.plot.scale[i][0] = a.width() / 10.0;
            t.plot.shift[i][0] = 0;
            t.plot.scale[i][1] = a.height() / -2.0;
            t.plot.shift[i][1] = -t.plot.scale[i][1];
        }
        t.plot.z_scale[0][0] = t.plot.z_scale[0][1] = 0.95;
        t.plot.z_shift[0][0] = a.left + a.width() * 0.025;
        t.plot.z_shift[0][1] = a.top + a.height() * 0.025;
    }
};

TEST(PaintFrame, GridLinesUnderTheDataAtEveryTick)
{
    TwoPlots p;
    Recorder r;
    paint_frame_under(r, &p.t.plot, {BG, FG, GREY, GRID}, 600, 400);
    const FrameLayout f = frame_layout(&p.t.plot, 600, 400);
    ASSERT_EQ(r.lines.size(), f.x_ticks.size() + f.y_ticks.size());
    for (const auto &l : r.lines)
        EXPECT_EQ(l.first, GRID);
    EXPECT_TRUE(r.texts.empty());
}

TEST(PaintFrame, LabelsNamesAndKeyOverTheData)
{
    TwoPlots p;
    Recorder r;
    paint_frame_over(r, &p.t.plot, {BG, FG, GREY, GRID}, 600, 400);
    std::vector<std::string> texts;
    for (const auto &t : r.texts)
        texts.push_back(t.text);
    for (const char *want : {"0", "2", "10", "-0.5", "field-0", "field-1", "field-2"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    // The key's labels in their plots' colours.
    for (const auto &t : r.texts) {
        if (t.text == "field-1") {
            EXPECT_EQ(t.fg, p.t.plot.line_color[0]);
        }
        if (t.text == "field-2") {
            EXPECT_EQ(t.fg, p.t.plot.line_color[1]);
        }
    }
    // Four margins and the key's box cleared, two markers of eight pixels.
    EXPECT_EQ(r.fills.size(), 5u);
    EXPECT_EQ(r.marker_pixels, 16u);
}

TEST(PaintFrame, PlotColoursReadableOnWhite)
{
    TwoPlots p;
    // Pixels as 0xRRGGBB, as a TrueColor screen or a picture has them.
    auto of = [](unsigned long px) {
        return RGBi{((px >> 16) & 255) / 255.0, ((px >> 8) & 255) / 255.0, (px & 255) / 255.0};
    };
    auto pixel = [](RGBi c) {
        auto ch = [](double v) { return static_cast<unsigned long>(std::lround(v * 255)); };
        return ch(c.red) << 16 | ch(c.green) << 8 | ch(c.blue);
    };
    p.t.plot.point_color[0] = p.t.plot.line_color[0] = 0xffff00;  // yellow
    p.t.plot.point_color[1] = p.t.plot.line_color[1] = 0x0000ff;  // blue, readable already
    const PixelIntensities pixels{of, pixel};
    const unsigned long grid = frame_plot_colours(&p.t.plot, {0xffffff, 0x000000, GREY, GREY}, pixels);
    EXPECT_GE(contrast_ratio(of(p.t.plot.point_color[0]), {1, 1, 1}), FRAME_CONTRAST);
    EXPECT_EQ(p.t.plot.line_color[0], p.t.plot.point_color[0]);
    EXPECT_EQ(p.t.plot.point_color[1], 0x0000ffu);
    EXPECT_EQ(grid, 0xbfbfbfu);
}

}  // namespace

namespace {

// The top of the key in the requests: the fill of its box, the fifth.
int key_top(const Recorder &r)
{
    return r.fills.size() == 5 ? r.fills[4].second.y : -1;
}

TEST(PaintFrame, TheLiveViewKeepsTheKeyWhereItWas)
{
    TwoPlots p;
    Recorder first;
    paint_frame_over(first, &p.t.plot, {BG, FG, GREY, GRID}, 600, 400);
    // Every corner holds one record: the first corner, the upper right.
    const FrameLayout before = frame_layout(&p.t.plot, 600, 400);
    EXPECT_EQ(before.key_corner, 0);
    // Now the upper right holds two records and the lower right none.
    p.t.plot.data[2][2].value = 1;
    EXPECT_EQ(frame_layout(&p.t.plot, 600, 400).key_corner, 2);
    Recorder kept, moved;
    paint_frame_over(kept, &p.t.plot, {BG, FG, GREY, GRID}, 600, 400, true);
    EXPECT_EQ(key_top(kept), key_top(first));
    paint_frame_over(moved, &p.t.plot, {BG, FG, GREY, GRID}, 600, 400);
    EXPECT_EQ(key_top(moved), frame_layout(&p.t.plot, 600, 400).key_box.top);
    EXPECT_NE(key_top(moved), key_top(first));
    EXPECT_EQ(frame_layout(&p.t.plot, 600, 400, 3).key_box.left, before.area.left + 6);
}

}  // namespace
