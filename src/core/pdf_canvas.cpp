// cairo's PDF surface writes into a string through its stream callback; the
// X font is opened once more with FreeType for cairo to set the texts in.
#include "pdf_canvas.h"

#include "pixel_spans.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

// cairo is loaded when the first PDF is made, not with the program: the
// libraries it brings (pixman) allocate in constructors of their own that
// do not check their allocations, and a window run has no need of them.
// The calls the PDF target makes, resolved from the library.
#define CAIRO_CALLS(CALL)                                                                                              \
    CALL(cairo_pdf_surface_create_for_stream)                                                                          \
    CALL(cairo_create)                                                                                                 \
    CALL(cairo_set_line_width)                                                                                         \
    CALL(cairo_set_line_cap)                                                                                           \
    CALL(cairo_set_antialias)                                                                                          \
    CALL(cairo_ft_font_face_create_for_ft_face)                                                                        \
    CALL(cairo_font_face_set_user_data)                                                                                \
    CALL(cairo_font_face_destroy)                                                                                      \
    CALL(cairo_set_font_face)                                                                                          \
    CALL(cairo_set_font_size)                                                                                          \
    CALL(cairo_destroy)                                                                                                \
    CALL(cairo_surface_destroy)                                                                                        \
    CALL(cairo_set_source_rgb)                                                                                         \
    CALL(cairo_move_to)                                                                                                \
    CALL(cairo_line_to)                                                                                                \
    CALL(cairo_stroke)                                                                                                 \
    CALL(cairo_rectangle)                                                                                              \
    CALL(cairo_fill)                                                                                                   \
    CALL(cairo_show_text)                                                                                              \
    CALL(cairo_new_path)                                                                                               \
    CALL(cairo_reset_clip)                                                                                             \
    CALL(cairo_clip)                                                                                                   \
    CALL(cairo_show_page)                                                                                              \
    CALL(cairo_surface_finish)                                                                                         \
    CALL(cairo_surface_status)

// One pointer for each entry of CAIRO_CALLS, under the call's own name. decltype takes the type
// from cairo's headers without using the function, so the table itself needs no linking against
// cairo. A new cairo call has to be added to the list before PdfCanvas can make it through c_.
struct CairoCalls {
#define CAIRO_POINTER(name) decltype(&::name) name;
    CAIRO_CALLS(CAIRO_POINTER)
#undef CAIRO_POINTER
};

namespace {

// The calls, or null when the library or one of its calls is missing.
const CairoCalls *cairo_calls()
{
    static CairoCalls calls;
    static int state = 0;  // 0 not tried, 1 loaded, -1 not to be had
    if (state == 0) {
        // Set before the attempt, so a failed load is remembered and not tried again for the next
        // canvas.
        state = -1;
        if (void *library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL)) {
            bool all = true;
#define CAIRO_RESOLVE(name) all = (calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name))) && all;
            // Each assignment stands before "&& all", so the remaining calls are still looked up
            // after one is missing. The library stays open, which keeps the pointers valid for the
            // rest of the process.
            CAIRO_CALLS(CAIRO_RESOLVE)
#undef CAIRO_RESOLVE
            if (all)
                state = 1;
        }
    }
    return state == 1 ? &calls : nullptr;
}

// FreeType for the fonts of PDF texts, made once for the process.
FT_Library font_library()
{
    static FT_Library library = nullptr;
    // A failed start leaves null, so the next call tries again.
    if (!library && FT_Init_FreeType(&library) != 0)
        library = nullptr;
    return library;
}

// cairo keeps a font face as long as any of its fonts is cached, so the
// FreeType face goes with the cairo face, when cairo lets it go.
const cairo_user_data_key_t face_key{};
// Runs as the destroy callback of the cairo face's user data, not from the destructor: cached
// fonts may outlive the canvas. The FreeType library is kept for the whole process, so it is still
// there then.
void done_face(void *face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

// The closure is the canvas's bytes_, so that string must stay at its address until the surface is
// finished or destroyed. Data arrives in pieces and is added in order.
cairo_status_t append(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfCanvas::PdfCanvas(unsigned width, unsigned height, const BitmapFont *font, Palette palette)
    : FontCanvas(font), width_(width), height_(height), palette_(std::move(palette)), c_(cairo_calls())
{
    // Without cairo there is no context: the drawing calls test cr_ and do nothing, and finish
    // gives no bytes.
    if (!c_)
        return;
    surface_ = c_->cairo_pdf_surface_create_for_stream(append, &bytes_, width, height);
    cr_ = c_->cairo_create(surface_);
    c_->cairo_set_line_width(cr_, 1.0);
    // Square caps add half a unit at both ends. With the half-pixel offset in segments, a
    // horizontal line from x 2 to 5 runs from 2.5 - 0.5 to 5.5 + 0.5 and so covers the pixels 2 to
    // 5 whole.
    c_->cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    c_->cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    FT_Library library = font_library();
    FT_Face face = nullptr;
    if (font_ && library && FT_New_Face(library, font_->file.c_str(), 0, &face) == 0) {
        // A bitmap font has fixed sizes only, and one must be selected before its glyphs can be
        // loaded; the first is taken.
        if (face->num_fixed_sizes > 0)
            FT_Select_Size(face, 0);
        face_ = c_->cairo_ft_font_face_create_for_ft_face(face, 0);
        // From here on cairo owns the FreeType face and closes it through done_face. If the
        // callback can't be attached, both faces are released at once, cairo's first because it
        // refers to the other, and texts are left out.
        if (c_->cairo_font_face_set_user_data(face_, &face_key, face, done_face) != CAIRO_STATUS_SUCCESS) {
            c_->cairo_font_face_destroy(face_);
            face_ = nullptr;
            FT_Done_Face(face);
        } else {
            c_->cairo_set_font_face(cr_, face_);
            // y_ppem is in 64ths of a pixel, so 832 means 13. A font without fixed sizes is set at
            // its ascent plus descent.
            c_->cairo_set_font_size(cr_, face->num_fixed_sizes > 0 ? face->available_sizes[0].y_ppem / 64.0
                                                                   : font_->ascent + font_->descent);
        }
    }
}

// finish sets cr_ and surface_ to null, so they are not released twice. Destroying an unfinished
// surface may still write through append; bytes_ is alive then, since members go only after this
// body.
PdfCanvas::~PdfCanvas()
{
    if (!c_)
        return;
    if (cr_)
        c_->cairo_destroy(cr_);
    if (surface_)
        c_->cairo_surface_destroy(surface_);
    if (face_)
        c_->cairo_font_face_destroy(face_);
}

void PdfCanvas::set_colour(unsigned long pixel)
{
    if (!cr_)
        return;
    uint32_t c = palette_(pixel);
    // The palette's value is read as 0xRRGGBB: 0x1a1a1a gives 26 / 255 = 0.102 for each channel.
    c_->cairo_set_source_rgb(cr_, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
}

void PdfCanvas::segments(unsigned long pixel, const Segment16 *s, size_t n)
{
    if (!cr_)
        return;
    set_colour(pixel);
    if (worth_spans(width_, height_, n)) {
        std::vector<PixelSpan> spans = line_spans(width_, height_, s, n);
        // Spans are used only when they are fewer than the segments: 3000 spans for 10000 segments
        // are filled as rectangles one pixel high, but 12000 would make a longer file than the
        // strokes below.
        if (spans.size() < n) {
            for (const PixelSpan &p : spans)
                c_->cairo_rectangle(cr_, p.x, p.y, p.length, 1);
            c_->cairo_fill(cr_);
            return;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // Integer coordinates name pixels, whose centres lie half a unit further on; without the
        // offset a line would straddle two rows or columns.
        c_->cairo_move_to(cr_, s[i].x1 + 0.5, s[i].y1 + 0.5);
        c_->cairo_line_to(cr_, s[i].x2 + 0.5, s[i].y2 + 0.5);
    }
    c_->cairo_stroke(cr_);
}

void PdfCanvas::points(unsigned long pixel, const Point16 *p, size_t n)
{
    if (!cr_)
        return;
    set_colour(pixel);
    // The squares form one path with a single fill. They all run the same way round, so under
    // cairo's default winding rule repeated points do not cancel out.
    for (size_t i = 0; i < n; ++i)
        c_->cairo_rectangle(cr_, p[i].x, p[i].y, 1, 1);
    c_->cairo_fill(cr_);
}

void PdfCanvas::fill_rectangle(unsigned long pixel, const PixelRect &r)
{
    if (!cr_)
        return;
    set_colour(pixel);
    c_->cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    c_->cairo_fill(cr_);
}

void PdfCanvas::image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                           size_t length)
{
    const PixelRect box = text_box(x, y, text, length);
    // The box comes first, so that the text lies over it, and is filled even when no face could be
    // opened. It changes the source colour, which is why the foreground is set afterwards.
    if (box.width > 0)
        fill_rectangle(background, box);
    if (!cr_ || !face_)
        return;
    set_colour(foreground);
    c_->cairo_move_to(cr_, x, y);
    // cairo takes UTF-8 ended by a zero, whereas text comes with a length; the converted string
    // lives until the call returns.
    c_->cairo_show_text(cr_, latin1_utf8(text, length).c_str());
    // Showing text leaves a current point behind it; dropping it keeps the next path free of it.
    c_->cairo_new_path(cr_);
}

void PdfCanvas::set_clip(const PixelRect &r)
{
    if (!cr_)
        return;
    // cairo_clip can only narrow the clip in force, so without the reset a second rectangle beside
    // the first would leave nothing visible.
    c_->cairo_reset_clip(cr_);
    c_->cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    c_->cairo_clip(cr_);
}

void PdfCanvas::clear_clip()
{
    if (!cr_)
        return;
    c_->cairo_reset_clip(cr_);
}

// Ends the page and the document, so it works once: later calls find cr_ null and return nothing,
// and later drawing has no effect.
std::optional<std::string> PdfCanvas::finish()
{
    if (!cr_)
        return std::nullopt;
    c_->cairo_show_page(cr_);
    c_->cairo_destroy(cr_);
    cr_ = nullptr;
    // Finishing writes the rest of the document through append, so bytes_ is complete only after
    // it. The status is read next, while the surface still exists, and also shows errors it met
    // earlier.
    c_->cairo_surface_finish(surface_);
    bool ok = c_->cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    c_->cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (!ok)
        return std::nullopt;
    return bytes_;
}
