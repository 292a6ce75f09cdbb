// --output with no display at all (DISPLAY unset): each format's file is
// what its readers take (libpng, an XML parser, pdfinfo and pdftotext, the
// XPM header, gzip), at the size asked for and with the texts as text, and
// stays small however many rows are drawn; a name that cannot be written
// gives a clear message, status 1 and no file, before any input is read.
#include <gtest/gtest.h>

#include "png_file.h"
#include "run_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct Dir {
    std::string path = make_temp_dir();
    std::string data = path + "/data.dat";
    Dir()
    {
        std::string text;
        for (int i = 0; i <= 2000; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%g %g\n", i / 100.0, std::sin(i / 100.0));
            text += line;
        }
        write_file(data, text);
    }
};

RunResult run(const std::vector<std::string> &args, const std::string &cwd = "")
{
    RunOptions o;
    o.args = {"-N"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.env = {{"DISPLAY", ""}};
    o.cwd = cwd;
    return run_lumigraf(o);
}

// What a command prints on its standard output (its status in *status).
std::string output_of(const std::string &command, int *status = nullptr)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int st = pclose(p);
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A PNG file's size, read by libpng.
bool png_size(const std::string &path, unsigned *width, unsigned *height)
{
    PngFile png;
    if (!read_png(path, &png))
        return false;
    *width = static_cast<unsigned>(png.width);
    *height = static_cast<unsigned>(png.height);
    return true;
}

TEST(PictureOutput, PngOfTheFirstSizeOrOfTheGeometry)
{
    Dir d;
    RunResult r = run({"-s", "--output=" + d.path + "/a.png", d.data});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    unsigned w = 0, h = 0;
    ASSERT_TRUE(png_size(d.path + "/a.png", &w, &h));
    EXPECT_EQ(w, 600u);
    EXPECT_EQ(h, 500u);
    r = run({"-geometry", "320x200+10+10", "--output=" + d.path + "/b.png", d.data});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(png_size(d.path + "/b.png", &w, &h));
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 200u);
}

TEST(PictureOutput, VerboseTellsTheFile)
{
    Dir d;
    RunResult r = run({"-v", "--output=out.png", d.data}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("lumigraf Info: saved picture file: \"out.png\"\n"), std::string::npos) << r.out;
}

// The SVG parses as XML, and holds paths for the lines and text elements
// for the labels.
TEST(PictureOutput, SvgParsesWithLinesAndTexts)
{
    Dir d;
    const std::string svg = d.path + "/a.svg";
    RunResult r = run({"-s", "--output=" + svg, d.data});
    ASSERT_EQ(r.status, 0) << r.err;
    int status = -1;
    std::string counts =
        output_of("python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
                  "n = '{http://www.w3.org/2000/svg}'; "
                  "print(r.get('width'), r.get('height'), len(list(r.iter(n + 'path'))), "
                  "' '.join(' '.join(t.text.split()) for t in r.iter(n + 'text')))\" " +
                      svg,
                  &status);
    ASSERT_EQ(status, 0) << counts;
    int width = 0, height = 0, paths = 0;
    char texts[256] = "";
    ASSERT_GE(std::sscanf(counts.c_str(), "%d %d %d %255[^\n]", &width, &height, &paths, texts), 3) << counts;
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 500);
    EXPECT_GE(paths, 2);
    // The axes' four labels, as the window shows them.
    EXPECT_EQ(std::string(texts), "0.84 -0.84 18 1.6") << counts;
}

TEST(PictureOutput, PdfReadsBackWithItsTexts)
{
    Dir d;
    const std::string pdf = d.path + "/a.pdf";
    RunResult r = run({"-s", "--output=" + pdf, d.data});
    ASSERT_EQ(r.status, 0) << r.err;
    int status = -1;
    std::string info = output_of("pdfinfo " + pdf, &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       600 x 500 pts"), std::string::npos) << info;
    std::string text = output_of("pdftotext " + pdf + " -", &status);
    ASSERT_EQ(status, 0);
    for (const char *label : {"0.84", "-0.84", "18", "1.6"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;
}

TEST(PictureOutput, XpmAsSaveXpmWritesIt)
{
    Dir d;
    for (const char *name : {"a.xpm", "a.xpm.gz", "a.xpm.Z"}) {
        // compress, which .Z needs, is not always installed.
        if (std::strcmp(name, "a.xpm.Z") == 0 && access("/usr/bin/compress", X_OK) != 0)
            continue;
        const std::string file = d.path + "/" + name;
        RunResult r = run({"--output=" + file, d.data});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        std::string text = std::strcmp(name, "a.xpm") == 0 ? read_file(file) : output_of("gzip -dc < " + file);
        EXPECT_EQ(text.rfind("/* XPM */\nstatic char * a_xpm", 0), 0u) << name << ": " << text.substr(0, 60);
        EXPECT_NE(text.find("\"600 500 "), std::string::npos) << name;
    }
}

// The file's size follows what is visible, not the rows: a million rows of
// a dense walk, and a phase plot of a million random points joined by lines
// (a million long lines that cross each other everywhere), give vector
// files of a few megabytes at most.
TEST(PictureOutput, VectorFilesStaySmall)
{
    Dir d;
    std::string walk, scatter;
    double y = 0;
    uint64_t state = 99;
    auto uniform = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < 1000000; ++i) {
        y += std::sin(i * 0.7) * 3;
        char line[64];
        std::snprintf(line, sizeof line, "%d %.6g\n", i, y);
        walk += line;
        std::snprintf(line, sizeof line, "%.6f %.6f\n", uniform(), uniform());
        scatter += line;
    }
    write_file(d.path + "/walk.dat", walk);
    write_file(d.path + "/scatter.dat", scatter);
    for (const char *input : {"walk.dat", "scatter.dat"})
        for (const char *name : {"w.svg", "w.pdf"}) {
            std::vector<std::string> args = {"--output=" + d.path + "/" + name, d.path + "/" + input};
            if (std::strcmp(input, "scatter.dat") == 0)
                args.insert(args.begin(), {"-p", "1 0"});
            RunResult r = run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            struct stat st;
            ASSERT_EQ(stat((d.path + "/" + name).c_str(), &st), 0);
            EXPECT_LT(st.st_size, 10 * 1024 * 1024) << input << " " << name;
            EXPECT_GT(st.st_size, 1000) << input << " " << name;
        }
}

struct Refused {
    const char *name;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    const char *message;            // a part of the message
    const char *no_file;            // the file that must not be there afterwards, under DIR
};

const Refused refused[] = {
    {"UnknownSuffix", {"--output=DIR/a.jpg"}, "unknown picture format", "a.jpg"},
    {"NoSuffix", {"--output=DIR/a"}, "unknown picture format", "a"},
    {"SuffixAlone", {"--output=DIR/.png"}, "unknown picture format", ".png"},
    {"MissingFolder", {"--output=DIR/none/a.png"}, "no such folder: DIR/none", "none"},
    {"FolderIsAFile", {"--output=DIR/data.dat/a.png"}, "no such folder", "data.dat/a.png"},
    {"FullDevice", {"--output=DIR/full.png"}, "can't write picture file: DIR/full.png", "full.png.tmp"},
    {"BadXRange", {"--output=DIR/a.png", "--xrange=5"}, "invalid OPTION --xrange \"5\"", "a.png"},
    {"EmptyXRange", {"--output=DIR/a.png", "--xrange=5:5"}, "invalid OPTION --xrange \"5:5\"", "a.png"},
    {"ReversedYRange", {"--output=DIR/a.png", "--yrange=2:1"}, "invalid OPTION --yrange \"2:1\"", "a.png"},
    {"InfiniteYRange", {"--output=DIR/a.png", "--yrange=1:inf"}, "invalid OPTION --yrange", "a.png"},
    {"TooLarge", {"-geometry", "40000x300", "--output=DIR/a.png"}, "a picture of 40000 x 300 is larger", "a.png"},
};

class RefusedOutput : public ::testing::TestWithParam<Refused> {};

std::string with_dir(std::string s, const std::string &dir)
{
    for (size_t at; (at = s.find("DIR")) != std::string::npos;)
        s.replace(at, 3, dir);
    return s;
}

TEST_P(RefusedOutput, ClearMessageStatusOneAndNoFile)
{
    const Refused &c = GetParam();
    Dir d;
    ASSERT_EQ(symlink("/dev/full", (d.path + "/full.png").c_str()), 0);
    std::vector<std::string> args;
    for (const std::string &a : c.args)
        args.push_back(with_dir(a, d.path));
    args.push_back(d.data);
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(with_dir(c.message, d.path)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("lumigraf ERROR: ", 0), 0u) << r.err;
    EXPECT_FALSE(exists(d.path + "/" + c.no_file));
    // Nothing but the data and the link is left in the folder.
    EXPECT_EQ(output_of("ls -A " + d.path + " | tr '\\n' ' '"), "data.dat full.png ");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOutput, ::testing::ValuesIn(refused),
                         [](const ::testing::TestParamInfo<Refused> &info) { return info.param.name; });

// A name refused for its format or folder costs no reading: the message
// comes before the inputs are opened.
TEST(PictureOutput, RefusedNameBeforeTheInputs)
{
    Dir d;
    RunResult r = run({"--output=" + d.path + "/a.gif", d.path + "/missing.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unknown picture format"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("missing.dat"), std::string::npos) << r.err;
}

// A range shows its part of the data: a view of the first half of the x
// values leaves the right half of the full picture's plot out.
TEST(PictureOutput, RangeStartsTheViewThere)
{
    Dir d;
    ASSERT_EQ(run({"-a", "--output=" + d.path + "/all.svg", d.data}).status, 0);
    ASSERT_EQ(run({"-a", "--xrange=5:10", "--output=" + d.path + "/part.svg", d.data}).status, 0);
    ASSERT_EQ(run({"-a", "--xrange=5:10", "--yrange=-2:2", "--output=" + d.path + "/both.svg", d.data}).status, 0);
    const std::string all = read_file(d.path + "/all.svg"), part = read_file(d.path + "/part.svg");
    EXPECT_NE(all, part);
    EXPECT_NE(part, read_file(d.path + "/both.svg"));
}

// A system monitor's output, vmstat's columns and headings, with `rows`
// rows; with a column of row numbers in front when `numbered`.
std::string monitor_output(int rows, bool numbered)
{
    const std::string heading = std::string(numbered ? "row " : "") +
                                " r  b   swpd   free   buff  cache   si   so    bi    bo   in   cs us sy id wa st\n";
    std::string text = "procs -----------memory---------- ---swap-- -----io---- -system-- ------cpu-----\n" + heading;
    for (int i = 0; i < rows; ++i) {
        if (i > 0 && i % 8 == 0)
            text += heading;  // as vmstat repeats it
        const int us = 20 + (i * 37) % 60, sy = 5 + (i * 11) % 20;
        char line[160];
        std::snprintf(line, sizeof line,
                      "%s%2d  0      0 3956772 111504 15588376    0    0   190  %4d 1533 3144 %2d %2d %2d  0  0\n",
                      numbered ? (std::to_string(i) + " ").c_str() : "", i % 23, 1000 + i * 13, us, sy, 100 - us - sy);
        text += line;
    }
    return text;
}

// Fields plotted against the row number draw what a column of row numbers
// drawn against them draws, pixel for pixel, with its name on a frame too;
// the function plots pass the check that x increases.
TEST(PictureOutput, RowNumberDrawsAsAColumnOfRowNumbers)
{
    Dir d;
    write_file(d.path + "/vmstat.txt", monitor_output(30, false));
    write_file(d.path + "/numbered.txt", monitor_output(30, true));
    const std::vector<std::vector<std::string>> ways = {{}, {"--grid", "-s"}};
    for (const std::vector<std::string> &way : ways) {
        std::vector<std::string> row = {"--tolerant", "-f", "n 12 n 13", "--output=" + d.path + "/row.png"};
        std::vector<std::string> column = {"--tolerant", "-f", "13 0 14 0", "--output=" + d.path + "/column.png"};
        row.insert(row.end(), way.begin(), way.end());
        column.insert(column.end(), way.begin(), way.end());
        row.push_back(d.path + "/vmstat.txt");
        column.push_back(d.path + "/numbered.txt");
        const RunResult r = run(row), c = run(column);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(c.status, 0) << c.err;
        PngFile a, b;
        ASSERT_TRUE(read_png(d.path + "/row.png", &a));
        ASSERT_TRUE(read_png(d.path + "/column.png", &b));
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_TRUE(a.px == b.px) << (way.empty() ? "plain" : "with a frame");
    }
}

}  // namespace
