// The spans of a batch of lines hold exactly the pixels the lines paint, and
// a vector target takes them in place of the lines only when they are fewer.
#include <gtest/gtest.h>

#include "pixel_spans.h"
#include "raster_canvas.h"
#include "svg_canvas.h"

#include <random>

namespace {

constexpr unsigned W = 120, H = 90;

std::vector<Segment16> random_lines(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(-10, W + 10), y(-10, H + 10);
    std::vector<Segment16> lines(n);
    for (Segment16 &s : lines)
        s = {short(x(random)), short(y(random)), short(x(random)), short(y(random))};
    return lines;
}

TEST(LineSpans, HoldThePixelsOfTheLines)
{
    for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{300}, size_t{5000}}) {
        std::vector<Segment16> lines = random_lines(n, static_cast<unsigned>(n));
        RasterCanvas painted(W, H, nullptr), from_spans(W, H, nullptr);
        painted.segments(0xffffff, lines.data(), lines.size());
        std::vector<PixelSpan> spans = line_spans(W, H, lines.data(), lines.size());
        for (const PixelSpan &s : spans) {
            EXPECT_GT(s.length, 0);
            from_spans.fill_rectangle(0xffffff, {s.x, s.y, static_cast<unsigned>(s.length), 1});
        }
        EXPECT_EQ(painted.pixels(), from_spans.pixels()) << n << " lines";
        // Spans of one row never touch: each is as long as it can be.
        for (size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].y == spans[i - 1].y) {
                EXPECT_GT(spans[i].x, spans[i - 1].x + spans[i - 1].length);
            }
        }
    }
}

TEST(LineSpans, SvgTakesTheFewer)
{
    const Palette same = [](unsigned long p) { return static_cast<uint32_t>(p); };
    // A few lines stay lines.
    std::vector<Segment16> few = random_lines(10, 1);
    SvgCanvas a(W, H, nullptr, same);
    a.segments(0xff0000, few.data(), few.size());
    EXPECT_NE(a.document().find("stroke=\"#ff0000\""), std::string::npos);
    // Thousands of lines across the whole picture become its rows of spans.
    std::vector<Segment16> many = random_lines(20000, 2);
    SvgCanvas b(W, H, nullptr, same);
    b.segments(0xff0000, many.data(), many.size());
    EXPECT_EQ(b.document().find("stroke="), std::string::npos);
    EXPECT_NE(b.document().find("fill=\"#ff0000\""), std::string::npos);
    EXPECT_LT(b.document().size(), size_t{W} * H * 4);
}

TEST(SvgText, EscapedAsXml)
{
    EXPECT_EQ(xml_escaped("a<b>&\"c'", 8), "a&lt;b&gt;&amp;&quot;c&apos;");
    EXPECT_EQ(xml_escaped("\xe9\x01", 2), "\xc3\xa9 ");
}

}  // namespace
