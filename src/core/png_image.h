// PNG files of a raster picture, made in memory with libpng so that the file
// can then be written whole or not at all (write_whole_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes of a PNG file of a picture of width x height pixels given as
// 0xRRGGBB, row by row from the top: 8-bit RGB, no interlacing. Nothing
// when libpng fails or the picture is empty.
std::optional<std::string> png_bytes(unsigned width, unsigned height, const std::vector<uint32_t> &pixels);
