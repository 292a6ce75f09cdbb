// The X core fonts that the X server draws its texts with, read from the
// server's own font files (PCF, in the font folders of xfonts-base) through
// FreeType: so that a picture drawn without a server shows the very glyphs
// a window shows. A font is found by name as the server finds it, in the
// folders of its font path in order: an alias of fonts.alias, or a name of
// fonts.dir (both may hold the wildcards * and ?, and case does not matter).
#pragma once

#include "canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BitmapGlyph {
    bool exists = false;
    int left = 0, top = 0;     // the bitmap's offset from the origin: right, and up to its first row
    int width = 0, rows = 0;   // the bitmap's size
    int advance = 0;           // the origin's step to the next glyph
    std::vector<uint8_t> ink;  // rows x width, 1 where the glyph is drawn
};

struct BitmapFont {
    std::string file;  // the font file read
    int ascent = 0, descent = 0;
    // The glyphs of the characters 0 to 255; a character the font lacks is
    // drawn as the font's default character.
    std::array<BitmapGlyph, 256> glyphs;

    const BitmapGlyph &glyph(unsigned char c) const { return glyphs[c]; }
    int text_width(const char *text, size_t length) const;
};

// The folders the X server looks for fonts in, in its order.
std::vector<std::string> font_folders();
// The file of the font of that name in the folders, or "" when none has it.
std::string find_font_file(const std::string &name, const std::vector<std::string> &folders);
// Reads the font of that name; false with a message in *error when it
// cannot be found or read.
bool load_bitmap_font(const std::string &name, BitmapFont *font, std::string *error);

// The characters of the fonts' encoding, Latin-1, as UTF-8; control
// characters become spaces.
std::string latin1_utf8(const char *text, size_t length);

// A drawing target whose texts are set in a bitmap font, or in none (then
// every text is 0 wide and the font's extent 0): the raster and vector
// targets, whose texts take the X font's metrics.
class FontCanvas : public Canvas {
public:
    explicit FontCanvas(const BitmapFont *font) : font_(font) {}
    int text_width(const char *text, size_t length) const override
    {
        return font_ ? font_->text_width(text, length) : 0;
    }
    FontExtent font_extent() const override
    {
        return font_ ? FontExtent{font_->ascent, font_->descent} : FontExtent{0, 0};
    }
    using Canvas::text_width;

protected:
    // The box that image text with its baseline's left end at (x, y) fills
    // behind its glyphs; empty for a text of no width.
    PixelRect text_box(int x, int y, const char *text, size_t length) const
    {
        const FontExtent e = font_extent();
        const int w = text_width(text, length);
        return {x, y - e.ascent, static_cast<unsigned>(w > 0 ? w : 0), static_cast<unsigned>(e.ascent + e.descent)};
    }

    const BitmapFont *font_;
};
