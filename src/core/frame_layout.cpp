// The frame of --grid: margins from the font, ticks from the visible range
// of plot 0's view, the texts and the key placed where it hides the fewest
// of a sample of the data.
#include "frame_layout.h"

#include "field_kinds.h"
#include "view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

FrameFont font_in_use{6, 11, 2};

// Records looked at per plot to place the key: enough to see where the
// data lie, few enough to cost nothing beside the drawing.
constexpr size_t KEY_SAMPLES = 2048;
// Space between the key and the frame, and inside the key's box.
constexpr int KEY_INSET = 6;
constexpr int KEY_PAD = 4;
// The stretch of line that stands for a plot in the key.
constexpr int KEY_LINE = 20;
// Space between a label and the frame.
constexpr int LABEL_GAP = 4;

int line_height(FrameFont f)
{
    return f.ascent + f.descent;
}

// The margins around the plot area: room for ten characters of y labels on
// the left, for half a long x label on the right, for the y axis's name
// above and for the x labels and the x axis's name below. In a small
// drawable they shrink so that the area keeps half of it.
struct Margins {
    int left, top, right, bottom;
};

Margins margins(unsigned width, unsigned height)
{
    const FrameFont f = font_in_use;
    Margins m{10 * f.char_width + 2 * LABEL_GAP, line_height(f) + 2 * LABEL_GAP, 6 * f.char_width,
              2 * line_height(f) + 3 * LABEL_GAP};
    auto shrink = [](int *a, int *b, unsigned size) {
        const int most = static_cast<int>(size / 2);
        if (*a + *b > most && *a + *b > 0) {
            const double k = static_cast<double>(most) / (*a + *b);
            *a = static_cast<int>(*a * k);
            *b = static_cast<int>(*b * k);
        }
    };
    shrink(&m.left, &m.right, width);
    shrink(&m.top, &m.bottom, height);
    return m;
}

// The pixel of a window coordinate, when it lies within [from, to).
bool pixel_within(double pos, int from, int to, int *pixel)
{
    if (!fits_int(pos))
        return false;
    const int p = static_cast<int>(pos);
    *pixel = p;
    return p >= from && p < to;
}

// The data range that the area shows along axis a, low to high.
void visible_range(const View &v, const PlotArea &area, int a, double *lo, double *hi)
{
    const double p = v.to_data(a, a == AXIS_X ? area.left : area.top);
    const double q = v.to_data(a, a == AXIS_X ? area.right : area.bottom);
    *lo = std::min(p, q);
    *hi = std::max(p, q);
}

// The label of a tick kept within the drawable's columns.
FrameText keep_within(FrameText t, unsigned width)
{
    const FrameFont f = font_in_use;
    const int w = static_cast<int>(t.text.size()) * f.char_width;
    const int left = text_left(t, f);
    if (left + w > static_cast<int>(width))
        t.x -= left + w - static_cast<int>(width);
    if (text_left(t, f) < 0)
        t.x -= text_left(t, f);
    return t;
}

void lay_out_x(FrameLayout *out, const View &v, const Plot *plot, unsigned width)
{
    const PlotArea &a = out->area;
    const FrameFont f = font_in_use;
    double lo, hi;
    visible_range(v, a, AXIS_X, &lo, &hi);
    const std::vector<Tick> ticks =
        axis_ticks(x_axis_kind(plot), lo, hi, a.width(), LabelRoom{2.0 * f.char_width, 1.0 * f.char_width});
    const int baseline = a.bottom + LABEL_GAP + f.ascent;
    for (const Tick &t : ticks) {
        int px;
        if (!pixel_within(v.x(t.value), a.left, a.right, &px))
            continue;
        out->x_ticks.push_back(t);
        out->grid.push_back({px, a.top, px, a.bottom - 1});
        out->marks.push_back({px, a.bottom - 1, px, a.bottom - TICK_LENGTH});
        out->marks.push_back({px, a.top, px, a.top + TICK_LENGTH - 1});
        out->texts.push_back(keep_within({px, baseline, TextAnchor::MIDDLE, t.label, -1}, width));
    }
    const std::string name = trimmed_label(plot, plot->list[0][0]);
    if (!name.empty())
        out->texts.push_back(keep_within(
            {(a.left + a.right) / 2, baseline + line_height(f) + LABEL_GAP, TextAnchor::MIDDLE, name, -1}, width));
}

void lay_out_y(FrameLayout *out, const View &v, const Plot *plot, unsigned width)
{
    const PlotArea &a = out->area;
    const FrameFont f = font_in_use;
    double lo, hi;
    visible_range(v, a, AXIS_Y, &lo, &hi);
    const std::vector<Tick> ticks =
        axis_ticks(y_axis_kind(plot), lo, hi, a.height(), LabelRoom{1.5 * line_height(f), 0});
    for (const Tick &t : ticks) {
        int py;
        if (!pixel_within(v.y(t.value), a.top, a.bottom, &py))
            continue;
        out->y_ticks.push_back(t);
        out->grid.push_back({a.left, py, a.right - 1, py});
        out->marks.push_back({a.left, py, a.left + TICK_LENGTH - 1, py});
        out->marks.push_back({a.right - 1, py, a.right - TICK_LENGTH, py});
        const int baseline = py + (f.ascent - f.descent) / 2;
        out->texts.push_back(keep_within({a.left - LABEL_GAP, baseline, TextAnchor::RIGHT, t.label, -1}, width));
    }
    // The y axis is named when every plot shows the same y field.
    const int field = plot->list[0][1];
    for (int i = 1; i < plot->num_plots; ++i)
        if (plot->list[i][1] != field)
            return;
    const std::string name = trimmed_label(plot, field);
    if (!name.empty())
        out->texts.push_back(keep_within({a.left, a.top - LABEL_GAP - f.descent, TextAnchor::LEFT, name, -1}, width));
}

// How many of a sample of each plot's records at the current zoom level lie
// in each of the boxes.
std::vector<size_t> data_in(const Plot *plot, const std::vector<PlotArea> &boxes)
{
    std::vector<size_t> counts(boxes.size(), 0);
    const int L = plot->zoom_level;
    for (int i = 0; i < plot->num_plots; ++i) {
        const Data *x = plot->start[L][i][0], *y = plot->start[L][i][1];
        if (!x || !y)
            continue;
        const size_t n = static_cast<size_t>(plot->end[L][i][0] - x) + 1;
        const size_t stride = std::max<size_t>(1, n / KEY_SAMPLES);
        const View v = view_of(plot, i);
        for (size_t k = 0; k < n; k += stride) {
            const double X = v.x(x[k].value), Y = v.y(y[k].value);
            for (size_t b = 0; b < boxes.size(); ++b)
                if (X >= boxes[b].left && X < boxes[b].right && Y >= boxes[b].top && Y < boxes[b].bottom)
                    ++counts[b];
        }
    }
    return counts;
}

void lay_out_key(FrameLayout *out, const Plot *plot, int corner)
{
    if (plot->num_plots < 2)
        return;
    const PlotArea &a = out->area;
    const FrameFont f = font_in_use;
    const int row = line_height(f) + 2;
    // As many plots as the area has rows for, the first ones.
    const int entries = std::clamp((a.height() - 2 * KEY_INSET - 2 * KEY_PAD) / row, 1, plot->num_plots);
    size_t longest = 0;
    for (int i = 0; i < entries; ++i)
        longest = std::max(longest, trimmed_label(plot, plot->list[i][1]).size());
    const int w = 2 * KEY_PAD + KEY_LINE + f.char_width + static_cast<int>(longest) * f.char_width;
    const int h = 2 * KEY_PAD + entries * row;
    // The four corners of the area, the upper right first; the first of
    // those that hide the fewest records is taken.
    const int l = a.left + KEY_INSET, r = a.right - KEY_INSET - w;
    const int t = a.top + KEY_INSET, b = a.bottom - KEY_INSET - h;
    const std::vector<PlotArea> corners = {
        {r, t, r + w, t + h}, {l, t, l + w, t + h}, {r, b, r + w, b + h}, {l, b, l + w, b + h}};
    size_t best = static_cast<size_t>(corner);
    if (corner < 0 || corner >= KEY_CORNERS) {
        const std::vector<size_t> hidden = data_in(plot, corners);
        best = static_cast<size_t>(std::min_element(hidden.begin(), hidden.end()) - hidden.begin());
    }
    out->has_key = true;
    out->key_corner = static_cast<int>(best);
    out->key_box = corners[best];
    for (int i = 0; i < entries; ++i) {
        const int y = out->key_box.top + KEY_PAD + i * row + row / 2;
        const int x1 = out->key_box.left + KEY_PAD, x2 = x1 + KEY_LINE - 1;
        KeyEntry e{i,
                   x1,
                   x2,
                   y,
                   (x1 + x2) / 2,
                   !(plot->plot_opt[i] & FLAG_NO_LINES),
                   FrameText{x2 + 1 + f.char_width, y + (f.ascent - f.descent) / 2, TextAnchor::LEFT,
                             trimmed_label(plot, plot->list[i][1]), i}};
        out->key.push_back(e);
    }
}

}  // namespace

bool axes_box_shown(const Plot *plot)
{
    return (plot->flags & FLAG_SAME_SCALE) && !(plot->flags & (FLAG_NO_AXES | FLAG_GRID));
}

bool frame_shown(const Plot *plot)
{
    return (plot->flags & FLAG_GRID) && !(plot->flags & FLAG_NO_AXES);
}

void set_frame_font(FrameFont font)
{
    font_in_use = font;
}

FrameFont frame_font()
{
    return font_in_use;
}

int text_left(const FrameText &t, FrameFont font)
{
    const int w = static_cast<int>(t.text.size()) * font.char_width;
    switch (t.anchor) {
    case TextAnchor::MIDDLE:
        return t.x - w / 2;
    case TextAnchor::RIGHT:
        return t.x - w;
    default:
        return t.x;
    }
}

PlotArea plot_area(const Plot *plot, unsigned width, unsigned height)
{
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!(plot->flags & FLAG_GRID))
        return {0, 0, w, h};
    const Margins m = margins(width, height);
    return {m.left, m.top, std::max(m.left + 1, w - m.right), std::max(m.top + 1, h - m.bottom)};
}

namespace {

// Whether field `which` (0 x, 1 y) of every plot is of `kind`.
bool every_plot_has(const Plot *plot, int which, FieldKind kind)
{
    bool all = plot->num_plots > 0;
    for (int i = 0; i < plot->num_plots; ++i)
        all = all && field_kind(plot->list[i][which]) == kind;
    return all;
}

}  // namespace

AxisKind x_axis_kind(const Plot *plot)
{
    if (plot->flags & FLAG_XLOG)
        return AxisKind::LOG;
    if (every_plot_has(plot, 0, FieldKind::DATE))
        return AxisKind::DATE;
    return every_plot_has(plot, 0, FieldKind::CLOCK) ? AxisKind::CLOCK : AxisKind::LINEAR;
}

AxisKind y_axis_kind(const Plot *plot)
{
    if (plot->flags & FLAG_YLOG)
        return AxisKind::LOG;
    return every_plot_has(plot, 1, FieldKind::CLOCK) ? AxisKind::CLOCK : AxisKind::LINEAR;
}

std::string trimmed_label(const Plot *plot, int field)
{
    if (!plot->label || field < 0 || field >= plot->dim || !plot->label[field])
        return "";
    const char *s = plot->label[field];
    while (*s == ' ')
        ++s;
    std::string t(s);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

FrameLayout frame_layout(const Plot *plot, unsigned width, unsigned height, int key_corner)
{
    FrameLayout out;
    const PlotArea a = plot_area(plot, width, height);
    out.area = a;
    out.frame[0] = {a.left - 1, a.top - 1, a.right, a.top - 1};
    out.frame[1] = {a.left - 1, a.bottom, a.right, a.bottom};
    out.frame[2] = {a.left - 1, a.top - 1, a.left - 1, a.bottom};
    out.frame[3] = {a.right, a.top - 1, a.right, a.bottom};
    if (plot->num_plots < 1)
        return out;
    const View v = view_of(plot, 0);
    lay_out_x(&out, v, plot, width);
    lay_out_y(&out, v, plot, width);
    lay_out_key(&out, plot, key_corner);
    return out;
}
