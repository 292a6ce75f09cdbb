// A Plot record built from columns of numbers for tests (plot_records.h),
// with the scale and zoom store, all released again when the test ends.
#pragma once

#include "malloc_scale_and_stuff.h"
#include "plot_records.h"
#include "core_records.h"
#include "view.h"

#include <utility>
#include <vector>

class TestPlot {
public:
    // fields: the values of each field; plots: the (x field, y field) pairs.
    TestPlot(const std::vector<std::vector<double>> &fields, const std::vector<std::pair<int, int>> &plots,
             int flags = 0)
    {
        fill_plot(&p, fields, plots, flags);
        malloc_scale_and_stuff(&p);
    }
    ~TestPlot() { release_plot(&p); }
    TestPlot(const TestPlot &) = delete;
    TestPlot &operator=(const TestPlot &) = delete;

    // The record j of field f.
    Data *record(int f, size_t j) { return &p.data[f][j]; }

    // Window coordinates of a data pair of plot i at the current zoom level.
    double X(int i, double x) const { return view_of(&p, i).x(x); }
    double Y(int i, double y) const { return view_of(&p, i).y(y); }

    Plot p = fresh_plot();
};
