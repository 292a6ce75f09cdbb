// SVG text made by hand: a path's data is the short form of moves and lines
// in whole numbers and halves, so that a batch of a hundred thousand lines
// stays a few megabytes.
#include "svg_canvas.h"

#include "pixel_spans.h"

#include <cstdio>

namespace {

// A pixel's centre coordinate: v + 0.5.
void centre(std::string &out, int v)
{
    char buf[16];
    int n = v >= 0 ? std::snprintf(buf, sizeof buf, "%d.5", v) : std::snprintf(buf, sizeof buf, "-%d.5", -v - 1);
    out.append(buf, static_cast<size_t>(n));
}

void number(std::string &out, long v)
{
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "%ld", v);
    out.append(buf, static_cast<size_t>(n));
}

}  // namespace

std::string xml_escaped(const char *text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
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
            if (c < 0x20) {
                out += ' ';
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Latin-1, the font's encoding, as UTF-8.
                out += static_cast<char>(0xc0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3f));
            }
        }
    }
    return out;
}

SvgCanvas::SvgCanvas(unsigned width, unsigned height, const BitmapFont *font, Palette palette)
    : width_(width), height_(height), font_(font), palette_(std::move(palette))
{
}

std::string SvgCanvas::colour(unsigned long pixel) const
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(palette_(pixel) & 0xffffff));
    return buf;
}

void SvgCanvas::segments(unsigned long pixel, const Segment16 *s, size_t n)
{
    if (worth_spans(width_, height_, n)) {
        std::vector<PixelSpan> spans = line_spans(width_, height_, s, n);
        if (spans.size() < n) {
            body_ += "<path fill=\"" + colour(pixel) + "\" d=\"";
            for (const PixelSpan &p : spans) {
                body_ += 'M';
                number(body_, p.x);
                body_ += ' ';
                number(body_, p.y);
                body_ += 'h';
                number(body_, p.length);
                body_ += "v1h-";
                number(body_, p.length);
                body_ += 'z';
            }
            body_ += "\"/>\n";
            return;
        }
    }
    body_ += "<path fill=\"none\" stroke=\"" + colour(pixel) + "\" stroke-width=\"1\" stroke-linecap=\"square\" d=\"";
    for (size_t i = 0; i < n; ++i) {
        body_ += 'M';
        centre(body_, s[i].x1);
        body_ += ' ';
        centre(body_, s[i].y1);
        body_ += 'L';
        centre(body_, s[i].x2);
        body_ += ' ';
        centre(body_, s[i].y2);
    }
    body_ += "\"/>\n";
}

void SvgCanvas::points(unsigned long pixel, const Point16 *p, size_t n)
{
    body_ += "<path fill=\"" + colour(pixel) + "\" d=\"";
    for (size_t i = 0; i < n; ++i) {
        body_ += 'M';
        number(body_, p[i].x);
        body_ += ' ';
        number(body_, p[i].y);
        body_ += "h1v1h-1z";
    }
    body_ += "\"/>\n";
}

void SvgCanvas::fill_rectangle(unsigned long pixel, const PixelRect &r)
{
    body_ += "<rect x=\"";
    number(body_, r.x);
    body_ += "\" y=\"";
    number(body_, r.y);
    body_ += "\" width=\"";
    number(body_, r.width);
    body_ += "\" height=\"";
    number(body_, r.height);
    body_ += "\" fill=\"" + colour(pixel) + "\"/>\n";
}

void SvgCanvas::image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                           size_t length)
{
    FontExtent e = font_extent();
    int w = text_width(text, length);
    if (w > 0)
        fill_rectangle(background,
                       {x, y - e.ascent, static_cast<unsigned>(w), static_cast<unsigned>(e.ascent + e.descent)});
    body_ += "<text x=\"";
    number(body_, x);
    body_ += "\" y=\"";
    number(body_, y);
    body_ += "\" font-family=\"monospace\" font-size=\"";
    number(body_, e.ascent + e.descent);
    body_ += "px\" xml:space=\"preserve\"";
    if (w > 0) {
        body_ += " textLength=\"";
        number(body_, w);
        body_ += "\" lengthAdjust=\"spacingAndGlyphs\"";
    }
    body_ += " fill=\"" + colour(foreground) + "\">" + xml_escaped(text, length) + "</text>\n";
}

int SvgCanvas::text_width(const char *text, size_t length) const
{
    return font_ ? font_->text_width(text, length) : 0;
}

FontExtent SvgCanvas::font_extent() const
{
    return font_ ? FontExtent{font_->ascent, font_->descent} : FontExtent{0, 0};
}

void SvgCanvas::set_clip(const PixelRect &r)
{
    clear_clip();
    ++clips_;
    std::string id = "clip" + std::to_string(clips_);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"";
    number(body_, r.x);
    body_ += "\" y=\"";
    number(body_, r.y);
    body_ += "\" width=\"";
    number(body_, r.width);
    body_ += "\" height=\"";
    number(body_, r.height);
    body_ += "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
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
    return head + body_ + (clipped_ ? "</g>\n" : "") + "</svg>\n";
}
