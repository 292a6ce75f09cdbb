// Finding a core font's file and reading its glyphs. FreeType reads PCF
// files, compressed too, and hands out each glyph as a bitmap of one bit a
// pixel with its offsets and advance; the font's ascent and descent, which
// image text fills its box with, are the font's properties.
#include "bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <fnmatch.h>

#include <fstream>
#include <sstream>

namespace {

// A line of fonts.alias or fonts.dir: two fields, the first possibly in
// double quotes (aliases with spaces).
bool split_entry(const std::string &line, std::string *first, std::string *second)
{
    std::istringstream in(line);
    in >> std::ws;
    // Blank lines and lines that start with ! hold no entry. The count that opens a fonts.dir
    // fails later instead: it fills the first field and leaves the second empty.
    if (in.peek() == '!' || in.peek() == EOF)
        return false;
    if (in.peek() == '"') {
        in.get();
        std::getline(in, *first, '"');
    } else {
        in >> *first;
    }
    in >> std::ws;
    // The second field is the whole rest of the line, so a font name with spaces in it stays in
    // one piece.
    std::getline(in, *second);
    while (!second->empty() && (second->back() == ' ' || second->back() == '\t' || second->back() == '\r'))
        second->pop_back();
    if (!second->empty() && second->front() == '"' && second->back() == '"' && second->size() >= 2)
        *second = second->substr(1, second->size() - 2);
    return !first->empty() && !second->empty();
}

// Whether an entry's key is a name that the name asked for, which may hold
// wildcards, stands for.
bool name_matches(const std::string &key, const std::string &wanted)
{
    // The wanted name is the pattern and the key the plain text, so a wildcard counts only in the
    // name asked for. Case is ignored.
    return fnmatch(wanted.c_str(), key.c_str(), FNM_CASEFOLD) == 0;
}

// The other field of the first entry of a folder's file whose key matches name.
std::string lookup(const std::string &path, const std::string &name, bool key_first)
{
    std::ifstream in(path);
    std::string line;
    // A file that can't be opened gives no lines, so it ends like one without a match, in an empty
    // result.
    while (std::getline(in, line)) {
        std::string a, b;
        if (!split_entry(line, &a, &b))
            continue;
        const std::string &key = key_first ? a : b;
        const std::string &value = key_first ? b : a;
        if (name_matches(key, name))
            return value;
    }
    return "";
}

// Takes the folders in order, and in each fonts.dir before fonts.alias. An alias starts the search
// again from the first folder, since its target may lie in another one, and that search's result
// is final. The depth limit ends aliases that lead back to each other.
std::string in_folders(const std::string &name, const std::vector<std::string> &folders, int depth)
{
    for (const std::string &folder : folders) {
        std::string file = lookup(folder + "/fonts.dir", name, false);
        if (!file.empty())
            return folder + "/" + file;
        std::string alias = lookup(folder + "/fonts.alias", name, true);
        if (!alias.empty() && depth < 8)
            return in_folders(alias, folders, depth + 1);
    }
    return "";
}

// A property that is missing, or is neither an integer nor a cardinal, gives the value of
// otherwise.
int property(FT_Face face, const char *name, int otherwise)
{
    BDF_PropertyRec p;
    if (FT_Get_BDF_Property(face, name, &p) != 0)
        return otherwise;
    if (p.type == BDF_PROPERTY_TYPE_INTEGER)
        return p.u.integer;
    if (p.type == BDF_PROPERTY_TYPE_CARDINAL)
        return static_cast<int>(p.u.cardinal);
    return otherwise;
}

// The glyph of one character, read from the face's slot.
bool read_glyph(FT_Face face, FT_UInt index, BitmapGlyph *g)
{
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &b = slot->bitmap;
    g->exists = true;
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->width = static_cast<int>(b.width);
    g->rows = static_cast<int>(b.rows);
    // FreeType counts the advance in 64ths of a pixel: 384 >> 6 gives 6 pixels.
    g->advance = static_cast<int>(slot->advance.x >> 6);
    g->ink.assign(static_cast<size_t>(g->width) * static_cast<size_t>(g->rows), 0);
    for (int y = 0; y < g->rows; ++y) {
        // Rows are pitch bytes apart, which can be more than the width needs.
        const unsigned char *row = b.buffer + static_cast<long>(y) * b.pitch;
        for (int x = 0; x < g->width; ++x) {
            // In a one-bit bitmap the leftmost pixel is the highest bit: x = 10 is in byte 1,
            // shifted right by 5.
            bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            g->ink[static_cast<size_t>(y) * static_cast<size_t>(g->width) + static_cast<size_t>(x)] = on;
        }
    }
    return true;
}

bool read_font(const std::string &file, BitmapFont *font)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face;
    bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0;
    if (ok) {
        // The size must be selected before the metrics and glyphs below are read, as both depend
        // on it.
        if (face->num_fixed_sizes > 0)
            FT_Select_Size(face, 0);
        font->file = file;
        font->ascent = property(face, "FONT_ASCENT", static_cast<int>(face->size->metrics.ascender >> 6));
        // FreeType's descender is negative below the baseline, so it is negated to give a positive
        // descent.
        font->descent = property(face, "FONT_DESCENT", static_cast<int>(-face->size->metrics.descender >> 6));
        BitmapGlyph fallback;
        int default_char = property(face, "DEFAULT_CHAR", -1);
        if (default_char >= 0)
            if (FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(default_char)))
                read_glyph(face, index, &fallback);
        // Index 0 means that the font has no such character; it then gets the default character's
        // glyph, as does one that fails to load.
        for (unsigned c = 0; c < 256; ++c) {
            FT_UInt index = FT_Get_Char_Index(face, c);
            if (!index || !read_glyph(face, index, &font->glyphs[c]))
                font->glyphs[c] = fallback;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace

// Adds up advances, not ink widths. The cast keeps bytes above 0x7f from becoming negative
// indices.
int BitmapFont::text_width(const char *text, size_t length) const
{
    int w = 0;
    for (size_t i = 0; i < length; ++i)
        w += glyph(static_cast<unsigned char>(text[i])).advance;
    return w;
}

// Control characters below 0x20 and 0x7f become spaces; bytes from 0x80 up become two, so 0xe9
// gives 0xc3 0xa9.
std::string latin1_utf8(const char *text, size_t length)
{
    std::string utf8;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c < 0x20 || c == 0x7f ? ' ' : c);
        } else {
            utf8 += static_cast<char>(0xc0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return utf8;
}

std::vector<std::string> font_folders()
{
    const std::string root = "/usr/share/fonts/X11/";
    return {root + "misc", root + "cyrillic", root + "100dpi", root + "75dpi"};
}

std::string find_font_file(const std::string &name, const std::vector<std::string> &folders)
{
    return in_folders(name, folders, 0);
}

// On failure *error is set and *font is left as it was, because read_font fills it only once the
// file is open.
bool load_bitmap_font(const std::string &name, BitmapFont *font, std::string *error)
{
    std::string file = find_font_file(name, font_folders());
    if (file.empty()) {
        *error = "can't find the X font \"" + name + "\" in /usr/share/fonts/X11 (xfonts-base)";
        return false;
    }
    if (!read_font(file, font)) {
        *error = "can't read the X font file " + file;
        return false;
    }
    return true;
}
