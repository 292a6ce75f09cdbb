// The colours of a window's pixels are asked of the server, once each: the
// vector files and the PNG name colours, not pixels.
#include "save_picture.h"

#include "bitmap_font.h"
#include "look.h"
#include "picture_file.h"
#include "png_image.h"
#include "write_whole_file.h"
#include "x_canvas.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

// The server's colour of each pixel value, as 0xRRGGBB, asked once.
Palette server_palette(Win *win)
{
    // The returned lambda shares ownership of this table, so the table outlives the call and
    // copies of the lambda fill the same one.
    auto known = std::make_shared<std::unordered_map<unsigned long, uint32_t>>();
    Display *dpy = win->display;
    Colormap colormap = DefaultColormap(dpy, win->screen);
    return [known, dpy, colormap](unsigned long pixel) {
        auto found = known->find(pixel);
        if (found != known->end())
            return found->second;
        XColor c{};
        c.pixel = pixel;
        XQueryColor(dpy, colormap, &c);
        // X gives each channel 16 bits, of which the high byte is kept: red 0xffff, green 0x8080,
        // blue 0 become 0xFF8000.
        const uint32_t rgb = static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 |
                             static_cast<uint32_t>(c.blue >> 8);
        known->emplace(pixel, rgb);
        return rgb;
    };
}

// Fetches the whole pixmap in one request, then translates it row by row from the top; the
// palette's table spares a server round trip for each repeated pixel value. Empty when the image
// cannot be fetched.
std::optional<std::string> png_of_pixmap(Win *win, Pixmap pixmap, unsigned width, unsigned height)
{
    XImage *image = XGetImage(win->display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    Palette palette = server_palette(win);
    // The cast comes before the product, which would otherwise wrap in unsigned arithmetic, as at
    // 70000 x 70000.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                palette(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)));
    XDestroyImage(image);
    return png_bytes(width, height, pixels);
}

// The texts' font, read once; null when it cannot be had.
const BitmapFont *plot_font()
{
    static BitmapFont font;
    // A failure is remembered too, so the warning appears once and later saves do not try the font
    // again.
    static int state = 0;  // 0 not read, 1 read, -1 not to be had
    if (state == 0) {
        std::string error;
        state = load_bitmap_font(PLOT_FONT, &font, &error) ? 1 : -1;
        if (state < 0)
            std::fprintf(stderr, "lumigraf Warning: %s\n", error.c_str());
    }
    return state > 0 ? &font : nullptr;
}

}  // namespace

bool write_saved_picture(Win *win, Plot *plot, Pixmap pixmap, unsigned width, unsigned height, const std::string &name)
{
    const PictureFormat format = save_format(name);
    std::optional<std::string> bytes;
    switch (format) {
    case PictureFormat::XPM:
        return false;
    case PictureFormat::PNG:
        bytes = png_of_pixmap(win, pixmap, width, height);
        break;
    case PictureFormat::SVG:
    case PictureFormat::PDF: {
        // The font is loaded only for a picture with text, so one without text can be saved even
        // when the font cannot be had.
        const BitmapFont *font = picture_has_text(plot) ? plot_font() : nullptr;
        if (picture_has_text(plot) && !font)
            return false;
        bytes = picture_bytes(format, plot, frame_colours(win), width, height, font, server_palette(win));
        break;
    }
    }
    // Without bytes the write is skipped, and the named file is left untouched.
    return bytes && write_whole_file(name, *bytes);
}
