// Save XPM on the test X server: the file names the field and the running
// number give, the warnings, the verbose confirmation, and the refused pixmap.
#include <gtest/gtest.h>

#include "draw_plot.h"
#include "readouts.h"
#include "run_program.h"
#include "widget_fixture.h"
#include "write_pixmap.h"
#include "xserver.h"

#include <X11/StringDefs.h>
#include <X11/xpm.h>
#include <unistd.h>

#include <filesystem>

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
