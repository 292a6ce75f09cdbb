// Plain decimal tokens of up to 15 digits take a short conversion; it must
// give sscanf's value bit for bit, and tokens beyond its reach (more digits,
// exponents, signs other than '-', trailing text) must still read as sscanf
// reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "read_ascii_file.h"

namespace {

// The first value of the line "<token> 7", read by the reader, against
// sscanf on the token; both must agree on the verdict and on the bits.
void expect_as_sscanf(const std::string &token)
{
    std::string line = token + " 7";
    double values[2] = {0, 0};
    FILE *at_end = tmpfile();
    ASSERT_NE(at_end, nullptr);
    std::fgetc(at_end);  // an empty stream at its end, as after the last line
    const int got = readin_data_line(at_end, line.data(), values, 2);
    fclose(at_end);
    double expected = 0;
    if (sscanf(token.c_str(), "%lf", &expected) != 1) {
        EXPECT_EQ(got, -2) << token;
        return;
    }
    ASSERT_EQ(got, 2) << token;
    EXPECT_EQ(std::memcmp(&values[0], &expected, sizeof expected), 0)
        << token << ": " << values[0] << " instead of " << expected;
    EXPECT_EQ(values[1], 7) << token;
}

TEST(AsciiShortDecimal, ReadsAsSscanfAtTheEdgesOfTheShortConversion)
{
    const char *tokens[] = {
        "0", "-0", "0.0", "-0.000000", "5.", "-5.", ".5", "-.5", ".", "-", "-.",
        "4999.999000", "-0.338212", "0.1", "0.3", "2.675", "1.0000000000000002",
        "123456789012345", "1234567890123456", "12345678.9012345", "12345678.90123456",
        "0.000000000000001", "0.00000000000001", "999999999999999", "9999999999999999",
        "9007199254740993", "0.123456789012345", "1.5e3", "1.5E-3", "1e", "1.5x", "12.5kg",
        "9007199254740993.5", "59189887000.08176969", "351643286290484.093", "5098700090899.843454",
        "+1.5", "0x1p3", "inf", "-nan", "00000000000001.5", "3.14159265358979",
    };
    for (const char *t : tokens)
        expect_as_sscanf(t);
}

}  // namespace
