// The three value read-outs driven by real pointer and button events on the
// test X server: the texts read back from the value widgets, the XOR figures
// on the plot window and how each read-out erases the others' figures.
#include <gtest/gtest.h>

#include "draw_zoom_box.h"
#include "pointer_queries.h"
#include "readout.h"
#include "readouts.h"
#include "show_function_values.h"
#include "show_point_values.h"
#include "show_true_function_values.h"
#include "widget_fixture.h"
#include "xserver.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace {

// The number of the first line of the module's source that holds text.
int line_of(const std::string &module, const std::string &text)
{
    std::ifstream source(std::string(LUMIGRAF_SOURCE_DIR) + "/src/x/" + module + ".cpp");
    std::string line;
    for (int n = 1; std::getline(source, line); ++n)
        if (line.find(text) != std::string::npos)
            return n;
    return -1;
}

std::string query_failure(const std::string &format, const std::string &module, const std::string &query)
{
    char text[256];
    std::snprintf(text, sizeof text, format.c_str(), module.c_str(), line_of(module, query));
    return text;
}

struct Values {
    double x, y;
};

Values parse(const std::string &text)
{
    Values v{};
    char xl[64], yl[64];
    EXPECT_EQ(std::sscanf(text.c_str(), "%lf %lf = ( %63s X, %63s Y )", &v.x, &v.y, xl, yl), 4) << text;
    return v;
}

constexpr unsigned W = 400, H = 300;
const char *const phase_hint = "       field-1 X         field-2 Y is a phase plot. Try the right mouse.";

// Two function plots on the x field 0 = 0, 1, 2, 4 (at columns 10 + 95 x)
// and a phase plot of field 1 against field 2, or (without the phase plot)
// a third function plot of field 2 against field 0.
class ReadOut : public ::testing::Test {
protected:
    explicit ReadOut(bool with_phase_plot = true)
        : t({{0, 1, 2, 4}, {0, 10, 20, 0}, {5, 6, 7, 8}}, {{0, 1}, {0, 2}, {with_phase_plot ? 1 : 0, 2}},
            for_readouts({0, 0, with_phase_plot ? PLOT_PHASE : 0})),
          f(3), driver(f.win.window)
    {
        t.scale_for(W, H);
        f.paint_pattern();
        before = picture();
    }

    Image picture()
    {
        XSync(f.win.display, False);
        return capture(f.win.display, f.win.window, W, H);
    }

    // A press and release of button at (x, y), queued before the read-out
    // starts; `extra` buttons are pressed and released in between.
    void click(unsigned button, int x, int y, std::initializer_list<unsigned> extra = {})
    {
        driver.move(x, y);
        driver.press(button);
        for (unsigned b : extra) {
            driver.press(b);
            driver.release(b);
        }
        driver.release(button);
        f.next_press();
    }

    // The pixels that differ from the picture before the read-outs.
    std::set<std::pair<int, int>> changed(const Image &now)
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < static_cast<int>(H); ++y)
            for (int x = 0; x < static_cast<int>(W); ++x)
                if (now.at(x, y) != before.at(x, y)) {
                    EXPECT_EQ(now.at(x, y), before.at(x, y) ^ 0xffffffu) << x << "," << y;
                    out.insert({x, y});
                }
        return out;
    }

    static std::set<std::pair<int, int>> column(int x)
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < static_cast<int>(H); ++y)
            out.insert({x, y});
        return out;
    }

    static std::set<std::pair<int, int>> cross_hair(int x, int y)
    {
        std::set<std::pair<int, int>> out = column(x);
        for (int i = 0; i < static_cast<int>(W); ++i)
            if (i != x)
                out.insert({i, y});
        out.erase({x, y});  // drawn twice in XOR
        return out;
    }

    TestPlot t;
    WidgetFixture f;
    PointerDriver driver;
    Image before;
};

// Non-interpolated read-outs need function plots on one x field.
class TrueReadOut : public ReadOut {
protected:
    TrueReadOut() : ReadOut(false) {}
};

}  // namespace

TEST_F(ReadOut, FunctionTextsLeftOfOnBetweenAndRightOfTheData)
{
    struct Case {
        int column;
        double x, y0, y1;
    } cases[] = {
        {399, 4, 0, 8},                            // right of the last point: the last point
        {5, 0, 0, 5},                              // left of the first point: the first point
        {column_of(W, 4, 0), 0, 0, 5},                   // on the first point
        {column_of(W, 4, 3), 3, 10, 7.5},                // between two points
        {column_of(W, 4, 1), 1, 10, 6},                  // on an interior point
        {column_of(W, 4, 4), 4, 0, 8},                   // on the last point
    };
    for (const Case &c : cases) {
        click(1, c.column, 100);
        show_function_values(&f.win, &t.plot);
        Values v0 = parse(f.value_text(0)), v1 = parse(f.value_text(1));
        EXPECT_NEAR(v0.x, c.x, 1e-9) << c.column;
        EXPECT_NEAR(v0.y, c.y0, 1e-9) << c.column;
        EXPECT_NEAR(v1.x, c.x, 1e-9) << c.column;
        EXPECT_NEAR(v1.y, c.y1, 1e-9) << c.column;
        EXPECT_EQ(f.value_text(2), phase_hint);
        // Whatever the cursors went through, the text is that of fresh ones.
        Data *dx = t.record(0, 0), *dy = t.record(1, 0);
        EXPECT_EQ(f.value_text(0), function_value_text(&t.plot, 0, c.column, &dx, &dy));
        EXPECT_EQ(changed(picture()), column(c.column)) << c.column;
    }
}

TEST_F(ReadOut, FunctionTextsAfterZooming)
{
    ASSERT_EQ(zoom_plot_in_window(&t.plot, W, H, 100, 50, 200, 200), 1);
    // In the zoomed view column c shows what column 0.525 c + 95 showed
    // before, that is x = (0.525 c + 85) / 95.
    for (int c : {30, 200, 390}) {
        click(1, c, 100);
        show_function_values(&f.win, &t.plot);
        double X = (0.525 * c + 85) / 95;
        Values v = parse(f.value_text(0));
        EXPECT_NEAR(v.x, X, 1e-9) << c;
        EXPECT_NEAR(v.y, X < 2 ? 10 * X : 20 - 10 * (X - 2), 1e-9) << c;
    }
}

TEST_F(ReadOut, PointTextsAndCrossHair)
{
    click(3, 200, 150);
    show_point_values(&f.win, &t.plot);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(f.value_text(p), point_value_text(&t.plot, p, 200, 150));
    Values v = parse(f.value_text(2));
    EXPECT_NEAR(v.x, (190 / 0.95) / 20, 1e-9);  // the phase plot's x field spans 0 to 20
    EXPECT_EQ(changed(picture()), cross_hair(200, 150));

    // A second point read-out erases the first cross-hair.
    click(3, 50, 20);
    show_point_values(&f.win, &t.plot);
    EXPECT_EQ(changed(picture()), cross_hair(50, 20));
    // A function read-out erases the cross-hair, and a point read-out its line.
    click(1, 300, 20);
    show_function_values(&f.win, &t.plot);
    EXPECT_EQ(changed(picture()), column(300));
    click(3, 120, 250);
    show_point_values(&f.win, &t.plot);
    EXPECT_EQ(changed(picture()), cross_hair(120, 250));
    show_pt_vals_undraw(&f.win, &t.plot, W, H, W - 1, H - 1);
    EXPECT_EQ(changed(picture()).size(), 0u);
}

TEST_F(TrueReadOut, RepaintForgetsTheFigures)
{
    click(3, 200, 150);
    show_point_values(&f.win, &t.plot);
    f.paint_pattern();
    unset_show_pt_vals_undraw();
    click(1, 100, 100);
    show_function_values(&f.win, &t.plot);
    f.paint_pattern();
    unset_show_fn_vals_undraw();
    click(1, 60, 100);
    show_true_function_values(&f.win, &t.plot, 1);
    f.paint_pattern();
    unset_show_true_fn_vals_undraw();
    click(3, 30, 40);
    show_point_values(&f.win, &t.plot);
    EXPECT_EQ(changed(picture()), cross_hair(30, 40));
}

TEST_F(TrueReadOut, EachReadOutEndsOnItsOwnButtonOnly)
{
    click(1, 100, 100, {3, 2});
    show_function_values(&f.win, &t.plot);
    EXPECT_EQ(f.drain_pointer_events(), 0);
    click(3, 100, 100, {1, 2});
    show_point_values(&f.win, &t.plot);
    EXPECT_EQ(f.drain_pointer_events(), 0);
    click(3, 100, 100, {1, 2});
    show_true_function_values(&f.win, &t.plot, 3);
    EXPECT_EQ(f.drain_pointer_events(), 0);
    click(1, 100, 100, {3, 2});
    show_true_function_values(&f.win, &t.plot, 1);
    EXPECT_EQ(f.drain_pointer_events(), 0);
}

TEST_F(ReadOut, FunctionLineFollowsTheColumnAndStaysInside)
{
    start_gesture(f, driver, 1, 100, 100, {{150, 100}, {200, 120}, {200, 250}, {450, 100}, {200, -30}});
    show_function_values(&f.win, &t.plot);
    driver.join();
    EXPECT_EQ(changed(picture()), column(200));
    Data *dx = t.record(0, 0), *dy = t.record(1, 0);
    EXPECT_EQ(f.value_text(0), function_value_text(&t.plot, 0, 200, &dx, &dy));
    show_fn_vals_undraw(&f.win, &t.plot, W, H, H - 1);
    EXPECT_EQ(changed(picture()).size(), 0u);
}

TEST_F(ReadOut, PointCrossHairLeavesALineWhereItsCoordinateLeftTheWindow)
{
    start_gesture(f, driver, 3, 100, 100, {{150, 120}, {500, 200}});
    show_point_values(&f.win, &t.plot);
    driver.join();
    EXPECT_EQ(changed(picture()), cross_hair(150, 200));
    // The x value comes from the column outside the window.
    EXPECT_EQ(f.value_text(0), point_value_text(&t.plot, 0, 500, 200));
}


TEST_F(TrueReadOut, NearestPointsAndTheLineOnTheChosenColumn)
{
    click(1, column_of(W, 4, 1.6), 100);
    show_true_function_values(&f.win, &t.plot, 1);
    Values v0 = parse(f.value_text(0)), v1 = parse(f.value_text(1));
    EXPECT_EQ(v0.x, 2);
    EXPECT_EQ(v0.y, 20);
    EXPECT_EQ(v1.x, 2);
    EXPECT_EQ(v1.y, 7);
    EXPECT_EQ(changed(picture()), column(window_column(&t.plot, 2, 2)));
    EXPECT_EQ(window_column(&t.plot, 2, 2), 200);

    click(3, 5, 100);
    show_true_function_values(&f.win, &t.plot, 3);
    EXPECT_EQ(parse(f.value_text(0)).x, 0);
    EXPECT_EQ(changed(picture()), column(10));
    click(3, 399, 100);
    show_true_function_values(&f.win, &t.plot, 3);
    EXPECT_EQ(parse(f.value_text(0)).x, 4);
    EXPECT_EQ(changed(picture()), column(390));
}

TEST_F(TrueReadOut, LineJumpsFromPointToPoint)
{
    Image middle;
    start_gesture(f, driver, 1, column_of(W, 4, 1.6), 100, {{column_of(W, 4, 1.8), 100}, {column_of(W, 4, 2.4), 100}},
                  [&] {
                      middle = capture(driver.display, f.win.window, W, H);
                      const int n = pointer_queries();
                      driver.move(column_of(W, 4, 3.1), 100);
                      EXPECT_TRUE(driver.wait_queries(n + 1));
                  });
    show_true_function_values(&f.win, &t.plot, 1);
    driver.join();
    EXPECT_EQ(changed(middle), column(200));
    EXPECT_EQ(changed(picture()), column(390));
    EXPECT_EQ(parse(f.value_text(1)).y, 8);
    // Another read-out erases the line where it was last drawn.
    click(1, 100, 100);
    show_function_values(&f.win, &t.plot);
    EXPECT_EQ(changed(picture()), column(100));
}

TEST_F(TrueReadOut, ColumnFollowsTheZoomLevel)
{
    ASSERT_EQ(zoom_plot_in_window(&t.plot, W, H, 100, 50, 200, 200), 1);
    // Column 30 shows x = 1.166 (see the function texts after zooming),
    // nearest to x = 1, which lies at (105 - 95) / 0.525 = 19.05.
    click(1, 30, 100);
    show_true_function_values(&f.win, &t.plot, 1);
    EXPECT_EQ(parse(f.value_text(0)).x, 1);
    EXPECT_EQ(changed(picture()), column(19));
}

TEST_F(ReadOut, TrueReadOutOfPhasePlotsOnlyDrawsNoLine)
{
    TestPlot phase({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}, {1, 0}}, for_readouts({PLOT_PHASE, PLOT_PHASE}));
    phase.scale_for(W, H);
    click(1, 100, 100);
    show_true_function_values(&f.win, &phase.plot, 1);
    EXPECT_EQ(f.value_text(0), "       field-0 X         field-1 Y is a phase plot. Try the right mouse.");
    EXPECT_EQ(changed(picture()).size(), 0u);
    click(1, 200, 100);
    show_function_values(&f.win, &phase.plot);
    EXPECT_EQ(changed(picture()), column(200));
}

TEST_F(ReadOut, FailedPointerQueriesAreReported)
{
    const std::string readout = "lumigraf ERROR: can't get pointer position: file %s line %d\n";
    const std::string query = "get_pointer_postion(win, &x, &y)";
    struct Case {
        std::function<void()> run;
        unsigned button;
        std::string message;
    } cases[] = {
        {[&] { show_point_values(&f.win, &t.plot); }, 3,
         query_failure("can't get pointer position: file %s line %d\n", "show_point_values", query)},
        {[&] { show_function_values(&f.win, &t.plot); }, 1, query_failure(readout, "show_function_values", query)},
        {[&] { show_true_function_values(&f.win, &t.plot, 1); }, 1,
         query_failure(readout, "show_true_function_values", query)},
        {[&] {
             int x = 7, y = 7, w = 7, h = 7;
             draw_rubber_bands(&f.win, &x, &y, &w, &h);
             EXPECT_EQ(zoom_plot_in_window(&t.plot, W, H, x, y, w, h), 0);
         },
         2,
         query_failure("lumigraf ERROR: can't get pointer position in file %s line %d\n", "draw_zoom_box",
                       "get_pointer_postion(win, &x0, &y0)")},
    };
    for (Case &c : cases) {
        click(c.button, 100, 100);
        fail_pointer_queries(1);
        testing::internal::CaptureStderr();
        c.run();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.message);
        f.drain_pointer_events();
        EXPECT_EQ(changed(picture()).size(), 0u);
    }
}

TEST_F(ReadOut, DragWhoseLaterPointerQueryFailsChangesNothing)
{
    driver.move(100, 50);
    driver.press(2);
    f.next_press();
    int base = pointer_queries();
    driver.run([&] {
        EXPECT_TRUE(driver.wait_queries(base + 1));
        fail_pointer_queries(1);
        driver.move(300, 250);
        EXPECT_TRUE(driver.wait_queries(base + 2));
        driver.release(2);
    });
    testing::internal::CaptureStderr();
    int x = 7, y = 7, w = 7, h = 7;
    draw_rubber_bands(&f.win, &x, &y, &w, &h);
    driver.join();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, query_failure("lumigraf ERROR: can't get pointer position: file %s line %d\n", "draw_zoom_box",
                                 "get_pointer_postion(win, &cx, &cy)"));
    EXPECT_EQ(zoom_plot_in_window(&t.plot, W, H, x, y, w, h), 0);
    EXPECT_EQ(t.plot.zoom_level, 0);
}
