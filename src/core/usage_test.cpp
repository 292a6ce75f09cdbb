// The usage text byte for byte, and the version text with its build values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "usage.h"
#include "usage_text.h"

namespace {

// What a print to a stream wrote.
template <typename Print>
std::string printed(Print print)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    print(stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(Usage, TextByteForByte)
{
    EXPECT_EQ(printed([](FILE *s) { usage("./lg", s); }), expected_usage_text("./lg"));
}

TEST(Usage, ProgramNameWithPercentSignIsPrintedAsItIs)
{
    std::string text = printed([](FILE *s) { usage("%s%n", s); });
    EXPECT_EQ(text.rfind("Usage: %s%n [OPTIONS]", 0), 0u);
    EXPECT_NE(text.find("ex: %s%n -f \"1 0 2 1\"\r"), std::string::npos);
}

TEST(Usage, VersionText)
{
    VersionText v;
    const std::string text = printed(print_version);
    ASSERT_TRUE(parse_version_text(text, &v)) << text;
    EXPECT_EQ(v.user, LUMIGRAF_EXPECTED_BUILD_USER);
    EXPECT_EQ(v.host, LUMIGRAF_EXPECTED_BUILD_HOST);
}

// The check of the form itself must refuse what the version text must not be.
TEST(Usage, VersionFormRefusesBadDates)
{
    VersionText v;
    const std::string head = "TORVALEN's lumigraf\n  version: 0.4.2\n  compiled by: me, ";
    EXPECT_TRUE(parse_version_text(head + "Dec  2 2026 on: box\n", &v));
    EXPECT_TRUE(parse_version_text(head + "Jan 31 2027 on: box\n", &v));
    EXPECT_FALSE(parse_version_text(head + "Dec 02 2026 on: box\n", &v));
    EXPECT_FALSE(parse_version_text(head + "2026-12-02 on: box\n", &v));
    EXPECT_FALSE(parse_version_text(head + "Dez  2 2026 on: box\n", &v));
}

}  // namespace
