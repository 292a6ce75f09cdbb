// PNG files as the tests read them back, through libpng: the size and the
// pixels of a picture that lumigraf wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngFile {
    int width = 0, height = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB, row by row from the top
};

// Reads the file; false when libpng cannot read it as a PNG.
bool read_png(const std::string &path, PngFile *out);
