// The frame of --grid sent to a drawing target: one batch of segments for
// the grid lines, one for the frame and its marks, image text for the
// labels, and the key.
#include "paint_frame.h"

#include "contrast.h"

#include <vector>

namespace {

// The corner of the key in the last frame painted at each zoom level (-1
// where none was): the window and the backing pixmap may show different
// levels.
std::vector<int> key_corners;

Segment16 segment(const FrameLine &l)
{
    return {Canvas::short16(l.x1), Canvas::short16(l.y1), Canvas::short16(l.x2), Canvas::short16(l.y2)};
}

void send_lines(Canvas &canvas, unsigned long pixel, const FrameLine *lines, size_t n)
{
    std::vector<Segment16> s;
    s.reserve(n);
    for (size_t k = 0; k < n; ++k)
        s.push_back(segment(lines[k]));
    if (!s.empty())
        canvas.segments(pixel, s.data(), s.size());
}

void send_text(Canvas &canvas, const FrameText &t, FrameFont font, unsigned long fg, unsigned long bg)
{
    canvas.text(fg, bg, text_left(t, font), t.y, t.text.c_str());
}

// The four strips around the area, in the background.
void clear_margins(Canvas &canvas, const PlotArea &a, unsigned long background, unsigned width, unsigned height)
{
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    auto fill = [&](int x, int y, int x2, int y2) {
        if (x2 > x && y2 > y)
            canvas.fill_rectangle(background, {x, y, static_cast<unsigned>(x2 - x), static_cast<unsigned>(y2 - y)});
    };
    fill(0, 0, w, a.top);
    fill(0, a.bottom, w, h);
    fill(0, a.top, a.left, a.bottom);
    fill(a.right, a.top, w, a.bottom);
}

void paint_key(Canvas &canvas, const FrameLayout &f, const Plot *plot, const FrameColours &colours, FrameFont font)
{
    if (!f.has_key)
        return;
    const PlotArea &b = f.key_box;
    canvas.fill_rectangle(colours.background,
                          {b.left, b.top, static_cast<unsigned>(b.width()), static_cast<unsigned>(b.height())});
    const FrameLine box[4] = {{b.left, b.top, b.right - 1, b.top},
                              {b.left, b.bottom - 1, b.right - 1, b.bottom - 1},
                              {b.left, b.top, b.left, b.bottom - 1},
                              {b.right - 1, b.top, b.right - 1, b.bottom - 1}};
    send_lines(canvas, colours.foreground, box, 4);
    for (const KeyEntry &e : f.key) {
        if (e.line)
            canvas.line(plot->line_color[e.plot], e.x1, e.y, e.x2, e.y);
        Point16 ring[8];
        marker_ring(e.marker_x, e.y, ring);
        canvas.points(plot->point_color[e.plot], ring, 8);
        send_text(canvas, e.label, font, plot->line_color[e.plot], colours.background);
    }
}

}  // namespace

unsigned long frame_plot_colours(Plot *plot, const FrameColours &colours, const PixelIntensities &pixels)
{
    const RGBi background = pixels.of(colours.background);
    for (int i = 0; i < plot->num_plots; ++i) {
        const RGBi c = pixels.of(plot->point_color[i]);
        if (contrast_ratio(c, background) >= FRAME_CONTRAST)
            continue;
        // The pixel got is rounded to what the target holds (8 bits a
        // channel on most screens): aim a little higher until it reaches it.
        for (double aim = FRAME_CONTRAST; aim < FRAME_CONTRAST + 1; aim += 0.02) {
            const unsigned long p = pixels.pixel(readable_on(c, background, aim));
            if (!p)
                break;
            if (contrast_ratio(pixels.of(p), background) >= FRAME_CONTRAST) {
                plot->point_color[i] = plot->line_color[i] = p;
                break;
            }
        }
    }
    const unsigned long faint = pixels.pixel(mix(pixels.of(colours.foreground), background, GRID_SHARE));
    return faint ? faint : colours.grey;
}

int painted_key_corner(int zoom_level)
{
    const size_t L = static_cast<size_t>(zoom_level);
    return zoom_level >= 0 && L < key_corners.size() ? key_corners[L] : -1;
}

FrameFont canvas_font(const Canvas &canvas)
{
    const FontExtent e = canvas.font_extent();
    return {canvas.text_width("0"), e.ascent, e.descent};
}

void paint_frame_under(Canvas &canvas, const Plot *plot, const FrameColours &colours, unsigned width, unsigned height)
{
    const FrameLayout f = frame_layout(plot, width, height);
    send_lines(canvas, colours.grid, f.grid.data(), f.grid.size());
    canvas.flush();
}

void paint_frame_over(Canvas &canvas, const Plot *plot, const FrameColours &colours, unsigned width, unsigned height,
                      bool same_key_place)
{
    const FrameLayout f = frame_layout(plot, width, height, same_key_place ? painted_key_corner(plot->zoom_level) : -1);
    const size_t L = static_cast<size_t>(plot->zoom_level);
    if (key_corners.size() <= L)
        key_corners.resize(L + 1, -1);
    key_corners[L] = f.key_corner;
    const FrameFont font = frame_font();
    clear_margins(canvas, f.area, colours.background, width, height);
    std::vector<FrameLine> lines(f.frame, f.frame + 4);
    lines.insert(lines.end(), f.marks.begin(), f.marks.end());
    send_lines(canvas, colours.foreground, lines.data(), lines.size());
    for (const FrameText &t : f.texts)
        send_text(canvas, t, font, colours.foreground, colours.background);
    paint_key(canvas, f, plot, colours, font);
    canvas.flush();
}
