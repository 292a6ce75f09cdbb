// libpng writes through a callback that appends to a string; its errors come
// back through setjmp, the library's own way.
#include "png_image.h"

#include <png.h>

#include <csetjmp>

namespace {

void append(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), length);
}

void no_flush(png_structp) {}

// The rows of the picture as 8-bit RGB, all of them before libpng runs, so
// that nothing that needs a destructor lives across its longjmp.
std::string rgb_rows(const std::vector<uint32_t> &pixels)
{
    std::string rows;
    rows.resize(pixels.size() * 3);
    size_t i = 0;
    for (uint32_t p : pixels) {
        rows[i++] = static_cast<char>((p >> 16) & 255);
        rows[i++] = static_cast<char>((p >> 8) & 255);
        rows[i++] = static_cast<char>(p & 255);
    }
    return rows;
}

bool encode(unsigned width, unsigned height, const std::string &rows, std::string *out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append, no_flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A plot's rows are long runs of one colour, which deflate takes as
    // they are; choosing a filter for each row costs more than it gains.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 3;
    for (unsigned y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(rows.data() + y * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::optional<std::string> png_bytes(unsigned width, unsigned height, const std::vector<uint32_t> &pixels)
{
    if (width == 0 || height == 0 || pixels.size() != static_cast<size_t>(width) * height)
        return std::nullopt;
    std::string rows = rgb_rows(pixels);
    std::string out;
    if (!encode(width, height, rows, &out))
        return std::nullopt;
    return out;
}
