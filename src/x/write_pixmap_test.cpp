// The file names of Save XPM, without a display.
#include <gtest/gtest.h>

#include "write_pixmap.h"

#include <climits>
#include <cmath>

// The helper compares the written name with the automatic name for the count before the save, so
// only an exact match moves the field on to count + 1.
TEST(SaveNames, TheFieldWalksOnOnlyWhileItHoldsTheAutomaticName)
{
    EXPECT_EQ(automatic_pixmap_name(0), "lg0.xpm");
    // The longest possible name, 17 characters and a terminator, fits the helper's 32-byte buffer.
    EXPECT_EQ(automatic_pixmap_name(INT_MIN), "lg-2147483648.xpm");
    EXPECT_EQ(field_after_save("lg0.xpm", 0), "lg1.xpm");
    EXPECT_EQ(field_after_save("lg3.xpm", 3), "lg4.xpm");
    EXPECT_EQ(field_after_save("my.xpm", 3), std::nullopt);
    // At count 4 the automatic name is "lg4.xpm", so this one counts as typed and stays.
    EXPECT_EQ(field_after_save("lg7.xpm", 4), std::nullopt);
    EXPECT_EQ(field_after_save("lg4.xpm ", 4), std::nullopt);
}

TEST(SaveNames, TheArrayInTheFileIsNamedAfterTheFile)
{
    // Everything up to the last slash is dropped before '.' and '-' are replaced; other
    // characters, such as the space, are kept.
    const std::pair<const char *, const char *> cases[] = {
        {"lg0.xpm", "lg0_xpm"}, {"a-b.c.xpm", "a_b_c_xpm"}, {"dir/sub/x.xpm", "x_xpm"},           {"noext", "noext"},
        {".hidden", "_hidden"}, {"/abs.x-y", "abs_x_y"},    {"with space.xpm", "with space_xpm"},
    };
    for (const auto &[file, variable] : cases)
        EXPECT_EQ(xpm_variable_name(file), variable) << file;
}

TEST(SaveNames, CompressedNamesGoThroughTheirCompressor)
{
    // The suffix match is case-sensitive, and the name must be longer than the suffix: ".gz" has 3
    // characters, not more than 3, so it gets no compressor.
    const std::pair<const char *, const char *> cases[] = {
        {"a.xpm", nullptr}, {"a.xpm.gz", "/bin/gzip"}, {"a.Z", "/usr/bin/compress"},
        {".gz", nullptr},   {".Z", nullptr},           {"x.gz", "/bin/gzip"},
        {"a.z", nullptr},   {"a.GZ", nullptr},         {"a.gz.xpm", nullptr},
    };
    for (const auto &[file, path] : cases) {
        const FileFilter *filter = xpm_compression(file);
        // EXPECT_STREQ takes two null pointers as equal, which lets a null path stand for no
        // compressor.
        EXPECT_STREQ(filter ? filter->path : nullptr, path) << file;
    }
    EXPECT_STREQ(xpm_compression("a.gz")->argument, "-q");
}

TEST(SaveNames, TheFileTextQuotesEachLine)
{
    const char *lines[] = {"2 1 2 1", ". c #000000", "# c #FFFFFF", ".#"};
    // The fourth line, being the last of the count, closes the array instead of ending in a comma.
    EXPECT_EQ(xpm_file_text("a_xpm", lines, 4), "/* XPM */\nstatic char * a_xpm[] = {\n\"2 1 2 1\",\n"
                                                "\". c #000000\",\n\"# c #FFFFFF\",\n\".#\"};\n");
}

TEST(SaveNames, TheNameIsTheFieldsFirstLine)
{
    // The cut falls at whichever break comes first; a leading break gives an empty name, for which
    // save() substitutes the automatic one.
    const std::pair<const char *, const char *> cases[] = {
        {"my.xpm", "my.xpm"},
        {"my.xpm\n", "my.xpm"},
        {"a\nb", "a"},
        {"a\r\nb", "a"},
        {"a\rb", "a"},
        {"\nb", ""},
        {"", ""},
    };
    for (const auto &[text, name] : cases)
        EXPECT_EQ(first_line(text), name) << text;
}
