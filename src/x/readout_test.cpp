// The arithmetic the read-outs share: the inverse mapping, the cursor walks
// and the points shown at the ends of the data; and the text of a value, of
// the row number as of any field.
#include <gtest/gtest.h>

#include "add_plots_list.h"
#include "data_input.h"
#include "make_labels.h"
#include "readout.h"
#include "readouts.h"
#include "row_numbers.h"
#include "show_function_values.h"
#include "show_true_function_values.h"
#include "test_plot.h"
#include "visible_records.h"

#include <cmath>
#include <vector>

TEST(InverseMapping, UndoesTheWindowMapping)
{
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, for_readouts());
    t.scale_for(400, 300);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 10), 0, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 390), 10, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 200), 5, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 1, 150), 0, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 1, 0), 1 + 7.5 * 2 / 285, 1e-12);
}

TEST(WalkCursors, EndOnTheLastRecordAtMostXFromAnyStart)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}}, for_readouts());
    struct Case {
        double X;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {0.5, 0}, {1, 1}, {3.9, 2}, {4, 3}, {9, 3}};
    for (const Case &c : cases)
        for (int from = 0; from < 4; ++from) {
            Data *dx = t.record(0, from), *dy = t.record(1, from);
            walk_cursors(&t.plot, 0, &dx, &dy, c.X);
            EXPECT_EQ(dx, t.record(0, c.index)) << c.X << " from " << from;
            EXPECT_EQ(dy, t.record(1, c.index)) << c.X << " from " << from;
        }
}

TEST(WalkCursors, RecordsWhoseXIsNotANumberArePassedOver)
{
    const double nan = std::nan("");
    TestPlot t({{nan, 0, 1, nan, nan, 2, 4, nan}, {0, 1, 2, 3, 4, 5, 6, 7}}, {{0, 1}}, for_readouts());
    struct Case {
        double X;
        int index;
    } cases[] = {{-5, 0}, {0, 1}, {0.5, 1}, {1, 2}, {1.5, 2}, {2, 5}, {3.9, 5}, {4, 6}, {9, 6}};
    for (const Case &c : cases)
        for (int from = 0; from < 8; ++from) {
            Data *dx = t.record(0, static_cast<size_t>(from)), *dy = t.record(1, static_cast<size_t>(from));
            walk_cursors(&t.plot, 0, &dx, &dy, c.X);
            EXPECT_EQ(dx, t.record(0, static_cast<size_t>(c.index))) << c.X << " from " << from;
            EXPECT_EQ(dy, t.record(1, static_cast<size_t>(c.index))) << c.X << " from " << from;
        }
}

TEST(WalkCursors, NotANumberLeavesThemWhereTheyStand)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}}, for_readouts());
    Data *dx = t.record(0, 2), *dy = t.record(1, 2);
    walk_cursors(&t.plot, 0, &dx, &dy, std::nan(""));
    EXPECT_EQ(dx, t.record(0, 2));
}

// The ends of the data in both read-out modes, on fields of one and of two
// records, from cursors at either end: the cursors stop on the first and the
// last record without stepping out of the field, and the point shown is that
// end point, the interpolation (function read-out) or the nearer point (true
// function read-out) between them.
TEST(ReadOutEnds, FirstAndLastRecordOfFieldsOfOneAndTwoRecords)
{
    struct Case {
        std::vector<double> x, y;
        double X;
        int index;      // where the cursors end
        double fx, fy;  // the function read-out's point
        double tx, ty;  // the true function read-out's point
    } cases[] = {
        {{5}, {7}, 4, 0, 5, 7, 5, 7},
        {{5}, {7}, 5, 0, 5, 7, 5, 7},
        {{5}, {7}, 6, 0, 5, 7, 5, 7},
        {{1, 3}, {10, 30}, 0, 0, 1, 10, 1, 10},
        {{1, 3}, {10, 30}, 1, 0, 1, 10, 1, 10},
        {{1, 3}, {10, 30}, 2, 0, 2, 20, 1, 10},
        {{1, 3}, {10, 30}, 2.5, 0, 2.5, 25, 3, 30},
        {{1, 3}, {10, 30}, 3, 1, 3, 30, 3, 30},
        {{1, 3}, {10, 30}, 9, 1, 3, 30, 3, 30},
    };
    for (const Case &c : cases) {
        TestPlot t({c.x, c.y}, {{0, 1}}, for_readouts());
        for (int from = 0; from < static_cast<int>(c.x.size()); ++from) {
            std::string what =
                std::to_string(c.x.size()) + " record(s), X " + std::to_string(c.X) + " from " + std::to_string(from);
            Data *dx = t.record(0, from), *dy = t.record(1, from);
            walk_cursors(&t.plot, 0, &dx, &dy, c.X);
            EXPECT_EQ(dx, t.record(0, c.index)) << what;
            EXPECT_EQ(dy, t.record(1, c.index)) << what;
            double x, y;
            interpolate_at(&t.plot, 0, dx, dy, c.X, &x, &y);
            EXPECT_DOUBLE_EQ(x, c.fx) << what;
            EXPECT_DOUBLE_EQ(y, c.fy) << what;
            nearest_point(&t.plot, 0, dx, dy, c.X, &x, &y);
            EXPECT_EQ(x, c.tx) << what;
            EXPECT_EQ(y, c.ty) << what;
        }
    }
}

// Fields long enough for the cursors to search rather than walk: from
// cursors at either end and inside, to every kind of X, the cursors end
// where a walk record by record ends; a NaN among the x values stops the
// walk on it however far beyond it the pointer lies, and so it stops the
// search.
TEST(WalkCursors, LongFieldsEndWhereARecordByRecordWalkEnds)
{
    constexpr unsigned long n = 200000;
    const double nan = std::nan("");
    auto field = [](auto value) {
        std::vector<double> v(n);
        for (unsigned long j = 0; j < n; ++j)
            v[j] = value(j);
        return v;
    };
    struct Case {
        const char *name;
        std::vector<double> x;
    } cases[] = {
        {"increasing", field([](unsigned long j) { return 0.5 * static_cast<double>(j); })},
        {"runs of equal values", field([](unsigned long j) { return static_cast<double>(j / 3); })},
        {"a NaN inside", field([nan](unsigned long j) { return j == 150000 ? nan : static_cast<double>(j); })},
        {"lower values after a NaN",
         field([nan](unsigned long j) { return j == 100000 ? nan : static_cast<double>(j % 100000); })},
    };
    // The walk of one record at a time: on while X lies above the value (or
    // the value is not a number, for a number X) and the record is not the
    // last, then back while X lies below it (or it is not a number) and the
    // record is not the first.
    auto walked = [](const std::vector<double> &x, unsigned long i, double X) {
        auto past = [X](double v) { return v != v && X == X; };
        while ((X > x[i] || past(x[i])) && i != x.size() - 1)
            ++i;
        while ((X < x[i] || past(x[i])) && i != 0)
            --i;
        return i;
    };
    const double Xs[] = {-1, 0, 0.25, 1000, 1000.1, 49999.9, 99999, 99999.5, 150000, 1e9, INFINITY, -INFINITY, nan};
    const unsigned long starts[] = {0, 1, 100, n / 2, n - 2, n - 1};
    for (const Case &c : cases) {
        TestPlot t({c.x, std::vector<double>(n, 1.0)}, {{0, 1}}, for_readouts());
        for (unsigned long from : starts) {
            // Also the values of the records where the walk one record at a
            // time hands over to the search, and between them.
            std::vector<double> at(std::begin(Xs), std::end(Xs));
            for (long d = -66; d <= 66; ++d)
                if (static_cast<long>(from) + d >= 0 && static_cast<long>(from) + d < static_cast<long>(n)) {
                    at.push_back(c.x[static_cast<unsigned long>(static_cast<long>(from) + d)]);
                    at.push_back(at.back() + 0.25);
                }
            for (double X : at) {
                Data *dx = t.record(0, from), *dy = t.record(1, from);
                walk_cursors(&t.plot, 0, &dx, &dy, X);
                const unsigned long expected = walked(c.x, from, X);
                EXPECT_EQ(dx, t.record(0, expected)) << c.name << ": X " << X << " from " << from;
                EXPECT_EQ(dy, t.record(1, expected)) << c.name << ": X " << X << " from " << from;
            }
        }
        forget_record_summaries();
    }
}

// The row number's read-out is a whole number with its label, as any field's.
TEST(ReadOutText, RowNumberAsAnyField)
{
    forget_row_numbers();
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT;
    ASSERT_EQ(add_plots_list(&plot, "1 n", 0), 0);
    add_field(&plot, {5, 6, 7, 8});
    add_field(&plot, {40, 30, 20, 10});
    note_input_fields(0, 2, "in");
    add_row_number_fields(&plot);
    make_labels(&plot);
    ASSERT_EQ(plot.list[0][0], 2);
    EXPECT_EQ(value_text(&plot, 0, plot.data[2][3].value, plot.data[1][3].value),
              "              3              10 = (           row X,        field-1 Y )");
    forget_row_numbers();
}
