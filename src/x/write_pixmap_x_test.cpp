// Save XPM on the test X server: the file names the field and the running
// number give, the warnings, the verbose confirmation, and the refused pixmap.
#include <gtest/gtest.h>

#include "resource_bounds.h"
#include "draw_plot.h"
#include "readouts.h"
#include "run_program.h"
#include "widget_fixture.h"
#include "write_pixmap.h"
#include "xserver.h"

#include <X11/StringDefs.h>
#include <X11/xpm.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace {

class SaveXpm : public ::testing::Test {
protected:
    SaveXpm() : t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}}, for_readouts()), f(1)
    {
        dir = make_temp_dir();
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }

    std::string field()
    {
        String text = nullptr;
        XtVaGetValues(f.win.save_filename, XtNstring, &text, nullptr);
        return text ? text : "";
    }
    void set_field(const std::string &text) { XtVaSetValues(f.win.save_filename, XtNstring, text.c_str(), nullptr); }
    std::string label()
    {
        String text = nullptr;
        XtVaGetValues(f.win.save_button, XtNlabel, &text, nullptr);
        return text ? text : "";
    }
    static bool exists(const std::string &name) { return std::filesystem::exists(name); }
    // The names in the test's folder.
    std::set<std::string> folder() const
    {
        std::set<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }

    // Saves and returns (result, standard output, standard error).
    std::tuple<int, std::string, std::string> save()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = write_pixmap(&f.win, &t.plot);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        return {result, out, err};
    }

    TestPlot t;
    WidgetFixture f;
    std::string dir;
};

}  // namespace

TEST_F(SaveXpm, UntouchedFieldWritesLg0ThenLg1)
{
    EXPECT_EQ(save(), std::make_tuple(0, std::string(), std::string()));
    EXPECT_TRUE(exists("lg0.xpm"));
    EXPECT_EQ(field(), "lg1.xpm");
    EXPECT_EQ(f.win.save_count, 1);
    EXPECT_EQ(label(), " Save XPM ");
    EXPECT_EQ(std::get<0>(save()), 0);
    EXPECT_TRUE(exists("lg1.xpm"));
    EXPECT_EQ(field(), "lg2.xpm");
    EXPECT_EQ(f.win.save_count, 2);
}

TEST_F(SaveXpm, TypedNameStaysWhileTheCountGrows)
{
    set_field("my.xpm");
    EXPECT_EQ(std::get<0>(save()), 0);
    EXPECT_EQ(std::get<0>(save()), 0);
    EXPECT_TRUE(exists("my.xpm"));
    EXPECT_FALSE(exists("lg0.xpm"));
    EXPECT_EQ(field(), "my.xpm");
    EXPECT_EQ(f.win.save_count, 2);
    // Clearing the field resumes the automatic names at the grown count.
    set_field("");
    EXPECT_EQ(std::get<0>(save()), 0);
    EXPECT_TRUE(exists("lg2.xpm"));
    EXPECT_EQ(field(), "lg3.xpm");
}

TEST_F(SaveXpm, ClearedFieldGetsTheAutomaticName)
{
    f.win.save_count = 3;
    set_field("");
    EXPECT_EQ(std::get<0>(save()), 0);
    EXPECT_TRUE(exists("lg3.xpm"));
    EXPECT_EQ(field(), "lg4.xpm");
    EXPECT_EQ(f.win.save_count, 4);
}

TEST_F(SaveXpm, AnAutomaticLookingNameOfAnotherNumberStays)
{
    f.win.save_count = 4;
    set_field("lg7.xpm");
    EXPECT_EQ(std::get<0>(save()), 0);
    EXPECT_TRUE(exists("lg7.xpm"));
    EXPECT_EQ(field(), "lg7.xpm");
    EXPECT_EQ(f.win.save_count, 5);
}

TEST_F(SaveXpm, DirectoryThatDoesNotExist)
{
    set_field("nodir/x.xpm");
    EXPECT_EQ(save(), std::make_tuple(-1, std::string(),
                                      std::string("lumigraf Warning: Can't write pixmap to file: nodir/x.xpm\n")));
    EXPECT_EQ(f.win.save_count, 0);
    EXPECT_EQ(field(), "nodir/x.xpm");
    EXPECT_EQ(label(), " Save XPM ");
    // A cleared field has received the automatic name all the same.
    f.win.save_count = 2;
    set_field("");
    ASSERT_EQ(chdir("/proc"), 0);
    auto [result, out, err] = save();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(err, "lumigraf Warning: Can't write pixmap to file: lg2.xpm\n");
    EXPECT_EQ(field(), "lg2.xpm");
    EXPECT_EQ(f.win.save_count, 2);
}

// A FIFO that no process reads is not waited for (which would hold the
// whole program): the save gives its warning at once and changes nothing.
TEST_F(SaveXpm, AFifoThatNoProcessReadsGivesTheWarningAtOnce)
{
    ASSERT_EQ(mkfifo("fifo.xpm", 0600), 0);
    set_field("fifo.xpm");
    EXPECT_EQ(save(), std::make_tuple(-1, std::string(),
                                      std::string("lumigraf Warning: Can't write pixmap to file: fifo.xpm\n")));
    EXPECT_EQ(f.win.save_count, 0);
    EXPECT_EQ(label(), " Save XPM ");
    EXPECT_TRUE(std::filesystem::is_fifo("fifo.xpm"));
}

// A save that cannot write the whole file gives the warning, leaves no file
// behind and keeps a file of that name as it was.
TEST_F(SaveXpm, AFileThatDoesNotFitLeavesNoFileAndAnEarlierOneWhole)
{
    set_field("my.xpm");
    ASSERT_EQ(std::get<0>(save()), 0);
    const std::string earlier = read_file("my.xpm");
    ASSERT_GT(earlier.size(), 4096u);
    for (const char *name : {"my.xpm", "new.xpm", "lg1.xpm"}) {
        set_field(name);
        std::tuple<int, std::string, std::string> result;
        {
            FileSizeLimit limit(earlier.size() / 2);
            result = save();
        }
        EXPECT_EQ(result, std::make_tuple(-1, std::string(),
                                          "lumigraf Warning: Can't write pixmap to file: " + std::string(name) + "\n"))
            << name;
        EXPECT_EQ(read_file("my.xpm"), earlier) << name;
        EXPECT_EQ(folder(), std::set<std::string>{"my.xpm"}) << name;
        EXPECT_EQ(f.win.save_count, 1) << name;
        EXPECT_EQ(field(), name);
    }
    // With room again the save writes the whole file.
    set_field("new.xpm");
    EXPECT_EQ(std::get<0>(save()), 0);
    std::string same_picture = earlier;
    same_picture.replace(same_picture.find("my_xpm"), 6, "new_xpm");
    EXPECT_EQ(read_file("new.xpm"), same_picture);
    EXPECT_EQ(folder(), (std::set<std::string>{"my.xpm", "new.xpm"}));
}

namespace {

// What a file compressed with gzip holds.
std::string gunzipped(const std::string &path)
{
    std::string text;
    FILE *p = popen(("gzip -dc '" + path + "'").c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        text.append(buffer, n);
    pclose(p);
    return text;
}

// The XPM library compresses through a gzip that it does not wait for, so
// its file is whole only once that gzip has ended: waits until the file
// tests whole, for at most ten seconds.
void wait_until_whole(const std::string &path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::system(("gzip -tq '" + path + "' 2>/dev/null").c_str()) != 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

// The file holds what the XPM library's own writer puts into a file of that
// name, compressed where the name asks for it.
TEST_F(SaveXpm, TheFileIsTheOneTheXpmLibraryWrites)
{
    Display *d = f.win.display;
    Pixmap picture = XCreatePixmap(d, RootWindow(d, f.win.screen), 37, 11, DefaultDepth(d, f.win.screen));
    const unsigned long colours[] = {0x000000, 0xff0000, 0x00ff80, 0x123456, 0xffffff};
    for (int i = 0; i < 5; ++i) {
        XSetForeground(d, f.win.gc, colours[i]);
        XFillRectangle(d, picture, f.win.gc, 7 * i, 0, 7, 11);
        XDrawLine(d, picture, f.win.gc, 0, i, 36, 10 - i);
    }
    std::filesystem::create_directories("sub");
    std::filesystem::create_directories("library/sub");
    for (std::string name : {"lg0.xpm", "a-b.c.xpm", "sub/x.xpm", "noext", ".hidden.xpm", "p.xpm.gz"}) {
        ASSERT_TRUE(write_xpm_file(d, picture, name)) << name;
        const std::string reference = "library/" + name;
        ASSERT_EQ(XpmWriteFileFromPixmap(d, reference.data(), picture, 0, nullptr), XpmSuccess) << name;
        if (name.ends_with(".gz")) {
            EXPECT_EQ(read_file(name).substr(0, 2), "\x1f\x8b");
            EXPECT_NE(gunzipped(name), "");
            wait_until_whole(reference);
            EXPECT_EQ(gunzipped(name), gunzipped(reference));
        } else {
            EXPECT_EQ(read_file(name), read_file(reference)) << name;
        }
    }
    XFreePixmap(d, picture);
}

// A name ending in .Z goes through compress; where there is none, the save
// fails with the warning and leaves no file.
TEST_F(SaveXpm, ACompressorThatCannotBeRunGivesTheWarning)
{
    set_field("p.xpm.Z");
    const bool compress = access("/usr/bin/compress", X_OK) == 0;
    auto [result, out, err] = save();
    EXPECT_EQ(result, compress ? 0 : -1);
    EXPECT_EQ(err, compress ? "" : "lumigraf Warning: Can't write pixmap to file: p.xpm.Z\n");
    EXPECT_EQ(exists("p.xpm.Z"), compress);
}

TEST_F(SaveXpm, VerboseConfirmationGoesToStandardOutput)
{
    t.plot.flags |= FLAG_VERBOSE;
    EXPECT_EQ(save(), std::make_tuple(0, std::string("lumigraf Info: saved pixmap file: \"lg0.xpm\"\n"),
                                      std::string()));
}

TEST_F(SaveXpm, TheFileHoldsAnImageOfTheWindowsSize)
{
    ASSERT_EQ(std::get<0>(save()), 0);
    XImage *image = nullptr;
    ASSERT_EQ(XpmReadFileToImage(f.win.display, "lg0.xpm", &image, nullptr, nullptr), XpmSuccess);
    EXPECT_EQ(image->width, 400);
    EXPECT_EQ(image->height, 300);
    XDestroyImage(image);
}

namespace {
int other_errors = 0;
int count_error(Display *, XErrorEvent *) { return ++other_errors, 0; }
}  // namespace

TEST_F(SaveXpm, RefusedPixmapIsNoticedAndTheHandlerRestored)
{
    XSetErrorHandler(count_error);
    EXPECT_EQ(create_screen_pixmap(&f.win, 0, 10), static_cast<Pixmap>(None));
    EXPECT_EQ(other_errors, 0);
    Pixmap p = create_screen_pixmap(&f.win, 10, 10);
    EXPECT_NE(p, static_cast<Pixmap>(None));
    XFreePixmap(f.win.display, p);
    // Errors of other requests still reach the handler in force before.
    XFreePixmap(f.win.display, p);
    XSync(f.win.display, False);
    EXPECT_EQ(other_errors, 1);
    EXPECT_EQ(XSetErrorHandler(nullptr), count_error);
}

namespace {

struct SaveRecord {
    Win *win = nullptr;
    Plot *plot = nullptr;
    bool outer_running = false;
    std::vector<std::pair<bool, int>> presses;  // (during the outer save, result)
};
SaveRecord *record = nullptr;

void record_save(Widget, XtPointer, XtPointer)
{
    record->presses.push_back({record->outer_running, write_pixmap(record->win, record->plot)});
}

}  // namespace

TEST(SaveXpmDuringASave, PressArrivingThroughTheDrawingsPollingStartsNoSecondSave)
{
    // Enough points that the drawing looks for events many times.
    std::vector<double> xs, ys;
    for (int i = 0; i < 40000; ++i) {
        xs.push_back(i);
        ys.push_back(i % 100);
    }
    TestPlot t({xs, ys}, {{0, 1}}, for_readouts());
    WidgetFixture f(1);
    std::string dir = make_temp_dir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    SaveRecord r;
    r.win = &f.win;
    r.plot = &t.plot;
    record = &r;
    XtAddCallback(f.win.save_button, XtNcallback, record_save, nullptr);
    Display *test = shared_xserver().open();
    click_window(test, XtWindow(f.win.save_button));
    XCloseDisplay(test);
    XSync(f.win.display, False);
    r.outer_running = true;
    EXPECT_EQ(write_pixmap(&f.win, &t.plot), 0);
    r.outer_running = false;
    ASSERT_EQ(r.presses.size(), 1u);
    EXPECT_EQ(r.presses[0], std::make_pair(true, -1));
    EXPECT_EQ(f.win.save_count, 1);
    EXPECT_TRUE(std::filesystem::exists("lg0.xpm"));
    EXPECT_FALSE(std::filesystem::exists("lg1.xpm"));
    // Afterwards the button saves again.
    EXPECT_EQ(write_pixmap(&f.win, &t.plot), 0);
    EXPECT_EQ(f.win.save_count, 2);
}
