// SVG text made by hand: a path's data is the short form of moves and lines
// in whole numbers and halves, so that a batch of a hundred thousand lines
// stays a few megabytes.
#include "svg_canvas.h"

#include "pixel_spans.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// A pixel's centre, v + 0.5, as text.
std::string centre(int v)
{
    // Adding 0.5 to a negative whole number brings its size down, so the digits before the point
    // are -v - 1: -3 gives "-2.5" and -1 gives "-0.5", whose sign "%d" would lose by printing a
    // plain 0.
    char buf[16];
    int n = v >= 0 ? std::snprintf(buf, sizeof buf, "%d.5", v) : std::snprintf(buf, sizeof buf, "-%d.5", -v - 1);
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

std::string xml_escaped(const char *text, size_t length)
{
    std::string out;
    // The escapes are matched after the conversion to UTF-8: the bytes of a multi-byte character
    // are all above 0x7f, so none can be taken for one of these five ASCII characters.
    for (char c : latin1_utf8(text, length)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

SvgCanvas::SvgCanvas(unsigned width, unsigned height, const BitmapFont *font, Palette palette)
    : FontCanvas(font), width_(width), height_(height), palette_(std::move(palette))
{
}

// One call adds at most 159 characters; longer output is cut there, and a formatting error adds
// nothing. Callers therefore write a path in small pieces and append text of open length to body_
// directly.
void SvgCanvas::put(const char *format, ...)
{
    char buf[160];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n > 0)
        body_.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

std::string SvgCanvas::colour(unsigned long pixel) const
{
    char buf[8];
    // The mask keeps the number to six digits, so that "#", the digits and the NUL just fill the
    // eight bytes.
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(palette_(pixel) & 0xffffff));
    return buf;
}

void SvgCanvas::segments(unsigned long pixel, const Segment16 *s, size_t n)
{
    if (worth_spans(width_, height_, n)) {
        std::vector<PixelSpan> spans = line_spans(width_, height_, s, n);
        // Spans are used only when they are fewer than the lines. Each is drawn as a closed box
        // one pixel high: x 3, y 7 and length 5 give "M3 7h5v1h-5z".
        if (spans.size() < n) {
            put("<path fill=\"%s\" d=\"", colour(pixel).c_str());
            for (const PixelSpan &p : spans)
                put("M%d %dh%dv1h-%dz", p.x, p.y, p.length, p.length);
            body_ += "\"/>\n";
            return;
        }
    }
    // The square ends add half a pixel at both ends: a line from x 2 to x 6 runs from 2.5 to 6.5
    // and covers 2 to 7, five whole pixels.
    put("<path fill=\"none\" stroke=\"%s\" stroke-width=\"1\" stroke-linecap=\"square\" d=\"", colour(pixel).c_str());
    for (size_t i = 0; i < n; ++i)
        put("M%s %sL%s %s", centre(s[i].x1).c_str(), centre(s[i].y1).c_str(), centre(s[i].x2).c_str(),
            centre(s[i].y2).c_str());
    body_ += "\"/>\n";
}

void SvgCanvas::points(unsigned long pixel, const Point16 *p, size_t n)
{
    put("<path fill=\"%s\" d=\"", colour(pixel).c_str());
    for (size_t i = 0; i < n; ++i)
        put("M%d %dh1v1h-1z", p[i].x, p[i].y);
    body_ += "\"/>\n";
}

void SvgCanvas::fill_rectangle(unsigned long pixel, const PixelRect &r)
{
    put("<rect x=\"%d\" y=\"%d\" width=\"%u\" height=\"%u\" fill=\"%s\"/>\n", r.x, r.y, r.width, r.height,
        colour(pixel).c_str());
}

void SvgCanvas::image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                           size_t length)
{
    const PixelRect box = text_box(x, y, text, length);
    if (box.width > 0)
        fill_rectangle(background, box);
    // Without xml:space="preserve" runs of blanks would collapse, and textLength would then
    // stretch the remaining characters over the full width.
    put("<text x=\"%d\" y=\"%d\" font-family=\"monospace\" font-size=\"%upx\" xml:space=\"preserve\"", x, y,
        box.height);
    if (box.width > 0)
        put(" textLength=\"%u\" lengthAdjust=\"spacingAndGlyphs\"", box.width);
    body_ += " fill=\"" + colour(foreground) + "\">" + xml_escaped(text, length) + "</text>\n";
}

void SvgCanvas::set_clip(const PixelRect &r)
{
    // The open group is closed first, so clips replace one another and never nest. The counter
    // gives each clip path its own id, as url(#...) needs.
    clear_clip();
    ++clips_;
    put("<clipPath id=\"clip%d\"><rect x=\"%d\" y=\"%d\" width=\"%u\" height=\"%u\"/></clipPath>\n", clips_, r.x, r.y,
        r.width, r.height);
    put("<g clip-path=\"url(#clip%d)\">\n", clips_);
    clipped_ = true;
}

void SvgCanvas::clear_clip()
{
    if (clipped_)
        body_ += "</g>\n";
    clipped_ = false;
}

std::string SvgCanvas::document() const
{
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "version=\"1.1\" width=\"" +
                       std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
                       std::to_string(width_) + " " + std::to_string(height_) + "\" shape-rendering=\"crispEdges\">\n";
    // An open clip group is closed in the returned text alone; body_ and clipped_ stay as they
    // are, so drawing can go on afterwards under the same clip.
    return head + body_ + (clipped_ ? "</g>\n" : "") + "</svg>\n";
}
