// The walk of one plot in order: the lines and markers of the steps listed,
// and the event checks after every 401 steps of the whole range, walked or
// left out, counted on from the plots before, exactly where a walk over
// every step with the counter of a literal loop puts them.
#include <gtest/gtest.h>

#include "plot_walk.h"

#include <random>
#include <string>
#include <vector>

namespace {

// What a walk did, in order: "L" a line, "M" a marker, "C" a check.
struct Recorder {
    std::string *events;
    void line(int, int, int, int) { *events += 'L'; }
    void marker(int, int) { *events += 'M'; }
};

// A function plot of n points inside a 100 x 100 drawable, unzoomed.
struct Records {
    std::vector<Data> x, y;
    explicit Records(size_t n) : x(n), y(n)
    {
        for (size_t i = 0; i < n; ++i) {
            x[i].value = static_cast<double>(i % 90) + 5;
            y[i].value = static_cast<double>(i * 7 % 90) + 5;
        }
    }
    void plan(WalkPlan *p) const
    {
        WalkRecords &w = p->records;
        w.x = x.data();
        w.y = y.data();
        w.steps = x.size() - 1;
        w.x_field = x.data();
        w.y_field = y.data();
        w.x_count = w.y_count = x.size();
        w.function_plot = true;
        w.lines = true;
        w.view = View{{1, 1}, {0, 0}, {1, 1}, {0, 0}};
        w.W = w.H = 100;
        p->zoomed = false;
        p->quiet = true;
        p->last_column = p->last_row = 99;
    }
};

}  // namespace

TEST(WalkInOrder, ChecksFallWhereAWalkOverEveryStepPutsThem)
{
    std::mt19937 gen(7);
    for (int round = 0; round < 200; ++round) {
        size_t n = std::uniform_int_distribution<size_t>(1, 3000)(gen);
        Records r(n);
        WalkPlan plan;
        r.plan(&plan);
        // Random spans with random gaps between them.
        std::vector<bool> listed(n - 1 + 1, false);
        plan.spans.size = 0;
        for (size_t k = 0; k + 1 < n;) {
            size_t gap = std::uniform_int_distribution<size_t>(0, 900)(gen);
            size_t len = std::uniform_int_distribution<size_t>(0, 900)(gen);
            size_t a = std::min(k + gap, n - 1), b = std::min(a + len, n - 1);
            if (b > a) {
                plan.spans.push(StepSpan{a, b});
                for (size_t j = a; j < b; ++j)
                    listed[j] = true;
            }
            k = b + 1;
        }
        int counter = std::uniform_int_distribution<int>(0, 401)(gen);

        // The literal loop: every step, walked when listed.
        std::string want;
        Recorder literal{&want};
        int c = counter;
        for (size_t k = 0; k + 1 < n; ++k) {
            if (listed[k])
                walk_steps(plan, k, k + 1, literal);
            if (c > 400) {
                want += 'C';
                c = 0;
            }
            ++c;
        }
        walk_last_marker(plan, literal);

        std::string got;
        Recorder out{&got};
        ChecksOwed owed(counter);
        bool done = walk_in_order(plan, owed, out, [&](size_t due) {
            got.append(due, 'C');
            return due;
        });
        ASSERT_TRUE(done);
        ASSERT_EQ(got, want) << "round " << round << ", " << n << " points, counter " << counter;
        EXPECT_EQ(owed.counter(plan.records.steps), c);
    }
}

// A check that says stop ends the walk there, also among checks due
// together where steps are left out: the walk has then drawn what a walk
// over every step draws until that check, and tells after how many steps
// it came.
namespace {

struct StopCase {
    const char *name;
    size_t points;
    StepSpan span;         // the steps walked
    size_t due, go_on;     // the checks due at the first look, and how many of them let it go on
    size_t lines_markers;  // the steps drawn
    size_t reached;
};

const StopCase stop_cases[] = {
    // The first check comes after the 402nd step.
    {"AtTheFirstCheck", 2000, {0, 1999}, 1, 0, 402, 402},
    // Four checks are due before step 2000, after steps 402, 803, 1204 and 1605.
    {"AtTheThirdOfChecksDueTogether", 3000, {2000, 2999}, 4, 2, 0, 1204},
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

}  // namespace

class WalkStopped : public ::testing::TestWithParam<StopCase> {};

TEST_P(WalkStopped, ACheckThatSaysStopEndsTheWalkThere)
{
    const StopCase &c = GetParam();
    Records r(c.points);
    WalkPlan plan;
    r.plan(&plan);
    plan.spans.size = 0;
    plan.spans.push(c.span);
    std::string got;
    Recorder out{&got};
    ChecksOwed owed(0);
    EXPECT_FALSE(walk_in_order(plan, owed, out, [&](size_t due) {
        EXPECT_EQ(due, c.due);
        return c.go_on;
    }));
    std::string want;
    for (size_t i = 0; i < c.lines_markers; ++i)
        want += "LM";
    EXPECT_EQ(got, want);
    EXPECT_EQ(owed.reached, c.reached);
}

INSTANTIATE_TEST_SUITE_P(WalkInOrder, WalkStopped, ::testing::ValuesIn(stop_cases),
                         [](const auto &info) { return std::string(info.param.name); });
