// --output against the window: the PNG that a run without any display
// writes holds, pixel for pixel, the colours of the XPM file that Save XPM
// writes from a window of the same data and options on a real X server,
// texts included, for a table of views. The headless runs have DISPLAY
// unset; the window runs use the test server, whose 1280 x 1024 screen gives
// the plot area its first size of 600 x 500, the size --output draws at.
#include <gtest/gtest.h>

#include "png_file.h"
#include "process_idle.h"
#include "program_windows.h"
#include "run_program.h"
#include "xserver.h"

#include <X11/keysym.h>
#include <X11/xpm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

// Columns of numbers, one row a line.
std::string rows(size_t n, const std::function<std::string(size_t)> &row)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += row(i);
    return s;
}

std::string sines(size_t n)
{
    return rows(n, [n](size_t i) {
        char line[96];
        double x = 20.0 * static_cast<double>(i) / static_cast<double>(n);
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", x, std::sin(x), 2 * std::cos(1.3 * x));
        return std::string(line);
    });
}

// Thirty plots of one x, each a line of its own slope with a wiggle.
std::string thirty(size_t n)
{
    return rows(n, [](size_t i) {
        std::string line = std::to_string(i);
        for (int k = 1; k <= 30; ++k) {
            char v[32];
            std::snprintf(v, sizeof v, " %.6g", k * 0.1 * static_cast<double>(i) + std::sin(0.1 * i * k));
            line += v;
        }
        return line + "\n";
    });
}

// A walk of many rows, in binary: field count 2, then x and y doubles.
std::string binary_walk(size_t n)
{
    std::string s(4 + n * 16, '\0');
    int32_t fields = 2;
    std::memcpy(s.data(), &fields, 4);
    double y = 0;
    uint64_t state = 12345;
    for (size_t i = 0; i < n; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        y += static_cast<double>(static_cast<int64_t>(state >> 33) % 2001 - 1000) / 1000.0;
        double x = static_cast<double>(i);
        std::memcpy(s.data() + 4 + i * 16, &x, 8);
        std::memcpy(s.data() + 12 + i * 16, &y, 8);
    }
    return s;
}

struct View {
    const char *name;
    std::function<std::string()> data;
    std::vector<std::string> options;
    const char *file = "data.dat";
};

// Each view's data are made once for the whole table.
const std::vector<View> &views()
{
    static const std::vector<View> table = {
        {"Default", [] { return sines(2000); }, {}},
        {"NoAxes", [] { return sines(2000); }, {"-s", "-a"}},
        {"SameScaleWithAxes", [] { return sines(2000); }, {"-s"}},
        {"PointsOnly", [] { return sines(3000); }, {"-s", "-n"}},
        {"BlackAndWhite", [] { return sines(2000); }, {"-s", "-B"}},
        {"XRange", [] { return sines(5000); }, {"-s", "--xrange=5:10"}},
        {"BothRanges", [] { return sines(5000); }, {"-s", "--xrange=-2:7.5", "--yrange=-0.5:0.25"}},
        {"ThirtyPlots", [] { return thirty(400); }, {"-s"}},
        {"DeepZoom", [] { return sines(200000); }, {"-s", "--xrange=10.0001:10.00012", "--yrange=-0.6:-0.4"}},
        {"Background", [] { return sines(2000); }, {"-s", "-bg", "navy"}},
        {"NoReverseVideo", [] { return sines(2000); }, {"-s", "+rv"}},
        {"ResourceBackground", [] { return sines(2000); }, {"-s", "-xrm", "*plot.background: #336699"}},
        {"Geometry", [] { return sines(2000); }, {"-s", "-geometry", "333x222"}},
        {"Grid", [] { return sines(2000); }, {"--grid"}},
        {"GridLogWhite", [] { return sines(2000); }, {"--grid", "--xlog", "+rv"}},
        {"GridZoomed", [] { return sines(5000); }, {"--grid", "--xrange=5:10"}},
        {"ManyRows", [] { return binary_walk(10000000); }, {"-s", "-b"}, "walk.bin"},
    };
    return table;
}

class PictureAgainstWindow : public ::testing::TestWithParam<size_t> {
protected:
    // One connection for all the views: a server whose last client leaves
    // resets, and refuses connections while it does.
    static void SetUpTestSuite()
    {
        dpy = shared_xserver().open();
        XSetErrorHandler(ignore_errors);
    }
    static void TearDownTestSuite() { XCloseDisplay(dpy); }

    PictureAgainstWindow() : dir(make_temp_dir()) {}

    // The program's window on the data, with the arguments after -N and
    // -geometry +0+0, once it has drawn; its plot window is 0 when it did
    // not come.
    struct Shown {
        std::unique_ptr<Program> program;
        ProgramWindows w;
        unsigned width = 0, height = 0;
    };
    Shown open_window(const std::vector<std::string> &args, const std::string &data)
    {
        RunOptions options;
        options.args = {"-N", "-geometry", "+0+0"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.args.push_back(data);
        options.cwd = dir;
        options.timeout = 120;
        Shown shown;
        shown.program = std::make_unique<Program>(options);
        Window top = wait_for_window(dpy, "LumiGraf file = " + data, 60);
        EXPECT_NE(top, 0u) << shown.program->err();
        if (!top)
            return shown;
        EXPECT_TRUE(wait_idle(dpy, shown.program->pid()));
        shown.w = program_windows(dpy, top);
        window_size(dpy, shown.w.plot, &shown.width, &shown.height);
        return shown;
    }
    // Quits the program through its Quit button.
    void quit(Shown &shown)
    {
        click_window(dpy, shown.w.quit);
        shown.program->wait();
    }

    static Display *dpy;
    std::string dir;
};
Display *PictureAgainstWindow::dpy = nullptr;

// The window's plot area takes -geometry as the size of the whole window;
// for the comparison its plot area is made the size --output draws at.
std::vector<std::string> window_options(const std::vector<std::string> &options)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "-geometry" && i + 1 < options.size()) {
            out.push_back("-xrm");
            out.push_back("lumigraf*plot.width: " + options[i + 1].substr(0, options[i + 1].find('x')));
            out.push_back("-xrm");
            out.push_back("lumigraf*plot.height: " + options[i + 1].substr(options[i + 1].find('x') + 1));
            ++i;
        } else {
            out.push_back(options[i]);
        }
    }
    return out;
}

TEST_P(PictureAgainstWindow, PngEqualsSaveXpm)
{
    const View &view = views()[GetParam()];
    const std::string data = dir + "/" + view.file;
    write_file(data, view.data());

    for (const char *name : {"headless.png", "headless.xpm"}) {
        RunOptions headless;
        headless.args = {"-N", "--output=" + dir + "/" + name};
        headless.args.insert(headless.args.end(), view.options.begin(), view.options.end());
        headless.args.push_back(data);
        headless.env = {{"DISPLAY", ""}};
        headless.timeout = 120;
        RunResult made = run_lumigraf(headless);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    PngFile png;
    ASSERT_TRUE(read_png(dir + "/headless.png", &png));

    std::vector<std::string> options = window_options(view.options);
    options.insert(options.begin(), "-v");
    Shown shown = open_window(options, data);
    ASSERT_NE(shown.w.plot, 0u);
    ASSERT_EQ(static_cast<int>(shown.width), png.width);
    ASSERT_EQ(static_cast<int>(shown.height), png.height);
    click_window(dpy, shown.w.save);
    ASSERT_TRUE(wait_until([&] { return shown.program->out().find("lg0.xpm") != std::string::npos; }, 60))
        << shown.program->err();
    const Image xpm = read_xpm(dpy, dir + "/lg0.xpm");
    ASSERT_GT(xpm.width, 0);
    quit(shown);

    ASSERT_EQ(xpm.width, png.width);
    ASSERT_EQ(xpm.height, png.height);
    size_t differ = 0;
    std::string where;  // the first pixels that differ
    for (size_t i = 0; i < xpm.px.size(); ++i)
        if (xpm.px[i] != png.px[i] && ++differ <= 10) {
            char text[96];
            std::snprintf(text, sizeof text, " (%zu, %zu): window %06x, picture %06x",
                          i % xpm.px.size() % png.px.size() % static_cast<size_t>(png.width),
                          i / static_cast<size_t>(png.width), xpm.px[i], png.px[i]);
            where += text;
        }
    EXPECT_EQ(differ, 0u) << where;
    // The XPM file written without a display holds the same colours.
    const Image headless_xpm = read_xpm(dpy, dir + "/headless.xpm");
    EXPECT_TRUE(headless_xpm == xpm);
    // A picture of a plot is not all one colour.
    EXPECT_TRUE(std::any_of(png.px.begin(), png.px.end(), [&](uint32_t p) { return p != png.px[0]; }));
}

// Save XPM writes a name ending in .png, .svg or .pdf in that format: the
// PNG holds the pixels of the XPM file saved before it, the SVG parses and
// the PDF reads back; the button keeps its label.
TEST_F(PictureAgainstWindow, SaveBySuffix)
{
    const std::string data = dir + "/data.dat";
    write_file(data, sines(3000));
    Shown shown = open_window({"-v", "-s"}, data);
    ASSERT_NE(shown.w.plot, 0u);
    const ProgramWindows &w = shown.w;
    Program &program = *shown.program;
    click_window(dpy, w.save);
    ASSERT_TRUE(wait_until([&] { return program.out().find("\"lg0.xpm\"") != std::string::npos; })) << program.err();
    for (const char *name : {"fig.png", "fig.svg", "fig.pdf"}) {
        // The field's line replaced by the name.
        move_pointer(dpy, w.save_filename, 5, 5);
        type_key(dpy, XK_a, true);
        type_key(dpy, XK_k, true);
        type_text(dpy, name);
        ASSERT_TRUE(wait_idle(dpy, program.pid()));
        click_window(dpy, w.save);
        ASSERT_TRUE(wait_until([&] {
            return program.out().find("saved pixmap file: \"" + std::string(name) + "\"") != std::string::npos;
        })) << program.out()
            << program.err();
    }
    quit(shown);

    const Image xpm = read_xpm(dpy, dir + "/lg0.xpm");
    PngFile png;
    ASSERT_TRUE(read_png(dir + "/fig.png", &png));
    EXPECT_EQ(png.width, xpm.width);
    EXPECT_EQ(png.height, xpm.height);
    EXPECT_TRUE(png.px == xpm.px);
    int status = std::system(("xmllint --noout " + dir + "/fig.svg").c_str());
    EXPECT_EQ(status, 0);
    EXPECT_NE(read_file(dir + "/fig.svg").find("<text "), std::string::npos);
    status = std::system(("pdfinfo " + dir + "/fig.pdf > /dev/null").c_str());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir + "/fig.pdf").rfind("%PDF-", 0), 0u);
}

// --xrange in the window: it opens zoomed there (as the picture shows), and
// a drag out across a corner goes back to all the data, which is then what
// a window without the range shows.
TEST_F(PictureAgainstWindow, RangeInTheWindowIsOneZoomLevel)
{
    const std::string data = dir + "/data.dat";
    write_file(data, sines(3000));
    auto picture = [&](std::vector<std::string> extra, bool zoom_out) {
        extra.insert(extra.begin(), "-s");
        Shown shown = open_window(extra, data);
        const ProgramWindows &w = shown.w;
        Program &program = *shown.program;
        const unsigned pw = shown.width, ph = shown.height;
        if (zoom_out) {
            // The middle button from the middle out across the lower right
            // corner, each step once the program has taken the one before.
            move_pointer(dpy, w.plot, static_cast<int>(pw) / 2, static_cast<int>(ph) / 2);
            press_button(dpy, 2);
            EXPECT_TRUE(wait_idle(dpy, program.pid()));
            move_pointer(dpy, w.plot, static_cast<int>(pw) + 5, static_cast<int>(ph) / 2 + 5);
            EXPECT_TRUE(wait_idle(dpy, program.pid()));
            move_pointer(dpy, w.plot, static_cast<int>(pw) + 20, static_cast<int>(ph) + 20);
            EXPECT_TRUE(wait_idle(dpy, program.pid()));
            release_button(dpy, 2);
            EXPECT_TRUE(wait_idle(dpy, program.pid()));
        }
        Image image = capture(dpy, w.plot, static_cast<int>(pw), static_cast<int>(ph));
        quit(shown);
        return image;
    };
    const Image all = picture({}, false);
    const Image ranged = picture({"--xrange=5:10"}, false);
    EXPECT_FALSE(ranged == all);
    EXPECT_TRUE(picture({"--xrange=5:10"}, true) == all);
}

INSTANTIATE_TEST_SUITE_P(Views, PictureAgainstWindow, ::testing::Range(size_t{0}, views().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) { return views()[info.param].name; });

}  // namespace
