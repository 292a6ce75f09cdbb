// Colours without a server. A TrueColor visual of 8 bits a channel holds the
// levels 0 to 255, and the server gives a requested 16-bit value the level
// of its high byte; intensities go through Xlib's intensity tables first
// (intensity_levels.h). Names are
// looked up in the colour database that the X server's own is built from.
#include "picture_colours.h"

#include "intensity_levels.h"
#include "rainbow.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

unsigned long pixel_of_levels(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned long>(r) << 16 | g << 8 | b;
}

// The level a TrueColor server gives a 16-bit value: its high byte.
unsigned level16(unsigned v)
{
    return v >> 8;
}

// A name as the colour database compares it: lower case, without spaces.
std::string folded(const std::string &name)
{
    std::string f;
    for (char c : name)
        if (c != ' ')
            f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return f;
}

// The colour database's entry for a name.
std::optional<unsigned long> database_pixel(const std::string &name)
{
    static const char *const databases[] = {"/usr/share/X11/rgb.txt", "/etc/X11/rgb.txt"};
    const std::string wanted = folded(name);
    for (const char *path : databases) {
        FILE *f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[256];
        std::optional<unsigned long> found;
        while (!found && std::fgets(line, sizeof line, f)) {
            unsigned r, g, b;
            int used = 0;
            if (line[0] == '!' || std::sscanf(line, " %u %u %u %n", &r, &g, &b, &used) != 3 || r > 255 || g > 255 ||
                b > 255)
                continue;
            std::string entry = line + used;
            while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back())))
                entry.pop_back();
            if (folded(entry) == wanted)
                found = pixel_of_levels(r, g, b);
        }
        std::fclose(f);
        return found;
    }
    return std::nullopt;
}

// "#RGB", "#RRGGBB", "#RRRGGGBBB" or "#RRRRGGGGBBBB": each channel's digits
// are its high bits, as Xlib reads them.
std::optional<unsigned long> hash_pixel(const std::string &name)
{
    size_t n = name.size() - 1;
    if (n == 0 || n % 3 != 0 || n > 12 || name.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    size_t digits = n / 3;
    unsigned v[3];
    for (int c = 0; c < 3; ++c) {
        unsigned long x = std::strtoul(name.substr(1 + c * digits, digits).c_str(), nullptr, 16);
        v[c] = static_cast<unsigned>(x << (16 - 4 * digits));
    }
    return rgb16_pixel(v[0], v[1], v[2]);
}

// "rgb:R/G/B" with 1 to 4 hex digits a channel, each scaled to its full
// range, or "rgbi:R/G/B" with intensities from 0 to 1.
std::optional<unsigned long> device_pixel(const std::string &name)
{
    std::string lower = folded(name);
    if (lower.rfind("rgbi:", 0) == 0) {
        double r, g, b;
        char end;
        if (std::sscanf(lower.c_str() + 5, "%lf/%lf/%lf%c", &r, &g, &b, &end) != 3 || r < 0 || r > 1 || g < 0 ||
            g > 1 || b < 0 || b > 1)
            return std::nullopt;
        return intensity_pixel({r, g, b});
    }
    if (lower.rfind("rgb:", 0) != 0)
        return std::nullopt;
    unsigned v[3];
    const char *p = lower.c_str() + 4;
    for (int c = 0; c < 3; ++c) {
        char *end = nullptr;
        unsigned long x = std::strtoul(p, &end, 16);
        size_t digits = static_cast<size_t>(end - p);
        if (digits < 1 || digits > 4 || (c < 2 ? *end != '/' : *end != '\0'))
            return std::nullopt;
        unsigned long full = (1ul << (4 * digits)) - 1;
        v[c] = static_cast<unsigned>(x * 65535 / full);
        p = end + 1;
    }
    return rgb16_pixel(v[0], v[1], v[2]);
}

}  // namespace

unsigned long intensity_pixel(const RGBi &c)
{
    return pixel_of_levels(static_cast<unsigned>(intensity_level(0, c.red)),
                           static_cast<unsigned>(intensity_level(1, c.green)),
                           static_cast<unsigned>(intensity_level(2, c.blue)));
}

unsigned long rgb16_pixel(unsigned red, unsigned green, unsigned blue)
{
    return pixel_of_levels(level16(red), level16(green), level16(blue));
}

std::optional<unsigned long> named_pixel(const std::string &name)
{
    if (name.empty())
        return std::nullopt;
    if (name[0] == '#')
        return hash_pixel(name);
    if (std::optional<unsigned long> p = device_pixel(name))
        return p;
    return database_pixel(name);
}

void picture_plot_colours(Plot *plot, unsigned long foreground)
{
    plot->point_color = LG_ALLOC(unsigned long, static_cast<size_t>(plot->num_plots));
    plot->line_color = LG_ALLOC(unsigned long, static_cast<size_t>(plot->num_plots));
    const int n = plot->num_plots;
    for (int i = 0; i < n; ++i) {
        unsigned long p;
        if (plot->flags & FLAG_BLACK_AND_WHITE)
            p = foreground;
        else if (n <= static_cast<int>(color_table.size()))
            p = intensity_pixel(color_table[static_cast<size_t>(i)]);
        else
            p = intensity_pixel(rainbow_color(i, n));
        plot->point_color[i] = plot->line_color[i] = p;
    }
}

unsigned long picture_grey()
{
    return intensity_pixel(AXIS_GREY);
}
