// Helpers of the tests of the interaction tools.
#include <gtest/gtest.h>

#include "readouts.h"

#include <cstdio>

ValueText parse_value_text(const std::string &text)
{
    ValueText v{};
    char xl[64], yl[64];
    int n = std::sscanf(text.c_str(), "%lf %lf = ( %63s X, %63s Y )", &v.x, &v.y, xl, yl);
    EXPECT_EQ(n, 4) << text;
    if (n == 4) {
        v.xlabel = xl;
        v.ylabel = yl;
    }
    return v;
}
