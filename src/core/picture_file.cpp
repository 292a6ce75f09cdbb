// A picture is drawn with the same walks and reduction as the window, all at
// once: nothing stops it, so no event checks are made.
#include "picture_file.h"

#include "frame_layout.h"
#include "paint_axis.h"
#include "paint_frame.h"
#include "pdf_canvas.h"
#include "plot.h"
#include "plot_walk.h"
#include "png_image.h"
#include "raster_canvas.h"

#include <string_view>

namespace {

struct Suffix {
    std::string_view suffix;
    PictureFormat format;
    bool saved;  // Save XPM writes this format for the suffix
};
// No entry is the ending of another, so their order does not matter: "a.xpm.gz" does not end in
// ".xpm" and matches only its own row.
constexpr Suffix suffixes[] = {
    {".png", PictureFormat::PNG, true},  {".svg", PictureFormat::SVG, true},     {".pdf", PictureFormat::PDF, true},
    {".xpm", PictureFormat::XPM, false}, {".xpm.gz", PictureFormat::XPM, false}, {".xpm.Z", PictureFormat::XPM, false},
};

// Something other than a slash must stand before the suffix, so "a.png" matches but ".png" and
// "dir/.png" give null. The size test comes first because it keeps the index of that character
// from wrapping below zero. Case counts: "a.PNG" is not matched.
const Suffix *suffix_of(const std::string &name)
{
    for (const Suffix &s : suffixes)
        if (name.size() > s.suffix.size() && name.ends_with(s.suffix) && name[name.size() - s.suffix.size() - 1] != '/')
            return &s;
    return nullptr;
}

}  // namespace

std::optional<PictureFormat> output_format(const std::string &name)
{
    const Suffix *s = suffix_of(name);
    return s ? std::optional<PictureFormat>(s->format) : std::nullopt;
}

// Never fails: "a.txt" has no row and "a.xpm.gz" has one with saved false, and both give XPM.
PictureFormat save_format(const std::string &name)
{
    const Suffix *s = suffix_of(name);
    return s && s->saved ? s->format : PictureFormat::XPM;
}

// These are the two conditions under which paint_picture draws the axes and the frame. Keep them
// in step, since a picture without text may come with a null font.
bool picture_has_text(const Plot *plot)
{
    return axes_box_shown(plot) || frame_shown(plot);
}

void paint_picture(Canvas &canvas, Plot *plot, const FrameColours &colours, unsigned width, unsigned height)
{
    // The clipping's limit, which the window's drawing sets as it starts.
    if (maxint == 0)
        maxint = MAXINT_VALUE;
    // The background goes first because whatever is drawn later covers it.
    canvas.fill_rectangle(colours.background, {0, 0, width, height});
    if (axes_box_shown(plot))
        paint_axis(canvas, plot, colours, width, height);
    if (frame_shown(plot))
        paint_frame_under(canvas, plot, colours, width, height);
    // These objects serve all plots in turn, so each plot's requests must reach the canvas before
    // the next pass reuses them.
    PlotReducer reducer;
    WalkPlan plan;
    PlotRequests requests;
    const int L = plot->zoom_level;
    for (int i = 0; i < plot->num_plots; ++i) {
        if (!plot->start[L][i][0] || !plot->start[L][i][1])
            continue;
        if (!plan_walk(plot, i, width, height, &plan, [] { return true; }))
            continue;
        ChecksOwed owed(0);
        reducer.reduce(plan, plot->line_color[i], &requests, owed, [](size_t n) { return n; });
        canvas.requests(requests);
    }
    // The frame's second part waits until the plots are drawn, so that it lies on top of them.
    if (frame_shown(plot))
        paint_frame_over(canvas, plot, colours, width, height);
}

std::optional<std::string> picture_bytes(PictureFormat format, Plot *plot, const FrameColours &colours, unsigned width,
                                         unsigned height, const BitmapFont *font, const Palette &palette)
{
    switch (format) {
    case PictureFormat::PNG: {
        RasterCanvas raster(width, height, font);
        paint_picture(raster, plot, colours, width, height);
        std::vector<uint32_t> rgb(raster.pixels().size());
        // The raster holds pixel values, which the palette turns into colours only here; the mask
        // drops the top byte, so 0xff123456 becomes 0x123456.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = palette(raster.pixels()[i]) & 0xffffff;
        return png_bytes(width, height, rgb);
    }
    case PictureFormat::SVG: {
        SvgCanvas svg(width, height, font, palette);
        paint_picture(svg, plot, colours, width, height);
        return svg.document();
    }
    case PictureFormat::PDF: {
        PdfCanvas pdf(width, height, font, palette);
        paint_picture(pdf, plot, colours, width, height);
        return pdf.finish();
    }
    case PictureFormat::XPM:
        break;
    }
    return std::nullopt;
}
