// Reads the number of lines to skip at the start of every input (-S): one
// decimal integer at the start of the text, leading white space and a sign
// allowed, anything after it ignored ("4x" is 4).
#include "get_num_lines_to_skip.h"

#include <algorithm>
#include <climits>

int get_num_lines_to_skip(Plot *plot, const char *text)
{
    // Scanned as a long so that a number too big for an int skips every
    // line instead of wrapping round to some small count.
    long n = 0;
    if (std::sscanf(text, "%ld", &n) != 1 || n < 0) {
        plot->skip_lines = 0;
        return 1;
    }
    plot->skip_lines = static_cast<int>(std::min<long>(n, INT_MAX));
    return 0;
}
