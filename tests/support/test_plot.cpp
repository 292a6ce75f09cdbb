// The Plot record of the tests.
#include "test_plot.h"

#include "malloc_scale_and_stuff.h"
#include "plot_records.h"
#include "view.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The records that live to the end of the process, reachable from here.
std::vector<Plot *> lasting_plots;

// Decides where the record lives. own is only passed through: the constructors bind plot before
// own_ is initialised, so nothing here may read or write it. Since the vector holds pointers, its
// growth does not move the lasting records that plot refers to.
Plot &record_for(bool lasting, Plot &own)
{
    if (!lasting)
        return own;
    lasting_plots.push_back(new Plot{});
    return *lasting_plots.back();
}

// The scale and zoom store of start-up with every factor of every plot and
// every level 0, so that no test reads a factor that nothing has set.
void allocate_scale_store(Plot *plot)
{
    malloc_scale_and_stuff(plot);
    const size_t plots = static_cast<size_t>(plot->num_plots), levels = static_cast<size_t>(plot->num_zoom);
    std::memset(plot->scale, 0, plots * sizeof plot->scale[0]);
    std::memset(plot->shift, 0, plots * sizeof plot->shift[0]);
    std::memset(plot->z_scale, 0, levels * sizeof plot->z_scale[0]);
    std::memset(plot->z_shift, 0, levels * sizeof plot->z_shift[0]);
}

void set_colours(Plot *plot)
{
    constexpr unsigned long colours[] = {0xff00ff, 0x00ff00, 0xffff00, 0x00ffff, 0xff8080};
    const size_t n = static_cast<size_t>(plot->num_plots);
    // With no plots one element is still asked for, so that the size is never 0. The five colours
    // go round: plot 5 gets the colour of plot 0.
    plot->point_color = LG_ALLOC(unsigned long, n ? n : 1);
    plot->line_color = LG_ALLOC(unsigned long, n ? n : 1);
    for (size_t i = 0; i < n; ++i)
        plot->point_color[i] = plot->line_color[i] = colours[i % std::size(colours)];
}

}  // namespace

TestPlot::TestPlot() : plot(own_)
{
    plot = fresh_plot();
}

TestPlot::TestPlot(const TestFields &fields, const TestPairs &plots, const PlotSetup &setup)
    : plot(record_for(setup.lasting, own_)), lasting_(setup.lasting)
{
    int flags = setup.flags;
    std::vector<int> words(plots.size());
    for (size_t i = 0; i < plots.size(); ++i)
        words[i] = i < setup.options.size() ? setup.options[i] : 0;
    if (setup.checked) {
        if (plots.size() == 1)
            flags |= FLAG_SAME_SCALE;
        for (int &w : words)
            w |= flags & FLAG_NO_LINES;
    }
    // Assigning fresh_plot() replaces the whole record, so it comes before the filling. The scale
    // store and the colours come last, because they go by num_plots.
    plot = fresh_plot();
    fill_plot(&plot, fields, plots, flags, words, setup.files);
    if (setup.scale_store)
        allocate_scale_store(&plot);
    if (setup.colours)
        set_colours(&plot);
}

TestPlot::~TestPlot()
{
    if (!lasting_)
        release_plot(&plot);
}

void TestPlot::scale_for(unsigned W, unsigned H)
{
    // Plot 0 seeds the common ranges, so there must be at least one plot.
    double common_lo[2], common_hi[2];
    for (int k = 0; k < 2; ++k) {
        common_lo[k] = plot.min[plot.list[0][k]];
        common_hi[k] = plot.max[plot.list[0][k]];
        for (int i = 1; i < plot.num_plots; ++i) {
            common_lo[k] = std::min(common_lo[k], plot.min[plot.list[i][k]]);
            common_hi[k] = std::max(common_hi[k], plot.max[plot.list[i][k]]);
        }
    }
    for (int i = 0; i < plot.num_plots; ++i) {
        double lo[2], hi[2];
        for (int k = 0; k < 2; ++k) {
            bool same = plot.flags & FLAG_SAME_SCALE;
            lo[k] = same ? common_lo[k] : plot.min[plot.list[i][k]];
            hi[k] = same ? common_hi[k] : plot.max[plot.list[i][k]];
        }
        // The factors make scale * value + shift 0 at the left edge and W at the right. y runs
        // downward in a window, so its scale is negative: with H = 300 and a range of 0 to 10 it
        // is -30 and the shift 300, which puts 10 at pixel 0 and 0 at pixel 300.
        plot.scale[i][0] = W / (hi[0] - lo[0]);
        plot.shift[i][0] = -plot.scale[i][0] * lo[0];
        plot.scale[i][1] = H / (lo[1] - hi[1]);
        plot.shift[i][1] = -plot.scale[i][1] * hi[1];
    }
    // Shrinks the picture to 95 % and centres it: for W = 400 the shift is 10, so 0 goes to 10 and
    // 400 to 390.
    plot.z_scale[0][0] = plot.z_scale[0][1] = 0.95;
    plot.z_shift[0][0] = W * (1 - 0.95) / 2;
    plot.z_shift[0][1] = H * (1 - 0.95) / 2;
}

double TestPlot::X(int i, double x) const
{
    return view_of(&plot, i).x(x);
}

double TestPlot::Y(int i, double y) const
{
    return view_of(&plot, i).y(y);
}
