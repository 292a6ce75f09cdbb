// libpng's simplified reading, to 8-bit RGB.
#include "png_file.h"

#include <png.h>

bool read_png(const std::string &path, PngFile *out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must stand between the two calls: the first fills in the file's own format, the second
    // converts to this one, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    // Stride 0 packs the rows without padding, which the 3 * i indexing below relies on.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->px.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height));
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < out->px.size(); ++i)
        out->px[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return true;
}
