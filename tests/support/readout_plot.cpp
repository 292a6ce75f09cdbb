/*
 * Builds a Plot record from plain vectors of numbers, so that it can be used without opening a
 * window, and reads value texts back into numbers and labels. The constructor fills the record
 * and, on request, adds colours, factors and ten zoom levels. The factors start at zero, so
 * scale_for has to run for a window size before they map anything.
 */
#include <gtest/gtest.h>

#include "readout_plot.h"

#include "plot_records.h"
#include "view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

ReadoutPlot::ReadoutPlot(const std::vector<std::vector<double>> &fields, const std::vector<std::array<int, 2>> &plots,
                         const std::vector<int> &opts, bool zoom_store)
    : own_zoom_store_(zoom_store)
{
    std::vector<std::pair<int, int>> pairs;
    for (const auto &xy : plots)
        pairs.emplace_back(xy[0], xy[1]);
    // A single plot gets FLAG_SAME_SCALE; its common range is its own range, so scale_for computes
    // the same factors as without the flag.
    fill_plot(&plot, fields, pairs, plots.size() == 1 ? FLAG_SAME_SCALE : 0, opts);
    if (!zoom_store)
        return;
    // Pixels of a true-colour screen, one colour per plot.
    constexpr unsigned long colours[] = {0xff00ff, 0x00ff00, 0xffff00, 0x00ffff, 0xff8080};
    plot.point_color = static_cast<unsigned long *>(calloc(plots.size(), sizeof(unsigned long)));
    plot.line_color = static_cast<unsigned long *>(calloc(plots.size(), sizeof(unsigned long)));
    // Colours repeat after five plots: plot 5, counted from 0, takes colours[0] again.
    for (size_t i = 0; i < plots.size(); ++i)
        plot.point_color[i] = plot.line_color[i] = colours[i % std::size(colours)];
    plot.scale = static_cast<double (*)[2]>(calloc(plots.size(), sizeof(double[2])));
    plot.shift = static_cast<double (*)[2]>(calloc(plots.size(), sizeof(double[2])));
    plot.num_zoom = 10;
    // calloc leaves the factors of all levels at zero; scale_for fills level 0 only.
    plot.z_scale = static_cast<double (*)[2]>(calloc(10, sizeof(double[2])));
    plot.z_shift = static_cast<double (*)[2]>(calloc(10, sizeof(double[2])));
    plot.start = static_cast<DataPair **>(calloc(10, sizeof(DataPair *)));
    plot.end = static_cast<DataPair **>(calloc(10, sizeof(DataPair *)));
    for (int L = 0; L < 10; ++L) {
        plot.start[L] = static_cast<DataPair *>(calloc(plots.size(), sizeof(DataPair)));
        plot.end[L] = static_cast<DataPair *>(calloc(plots.size(), sizeof(DataPair)));
        for (size_t i = 0; i < plots.size(); ++i)
            for (int k = 0; k < 2; ++k) {
                int field = plots[i][k];
                // Both ends are inclusive: a field of 100 values runs from data to data + 99, so a
                // field needs at least one value.
                plot.start[L][i][k] = plot.data[field];
                plot.end[L][i][k] = plot.data[field] + fields[field].size() - 1;
            }
    }
}

ReadoutPlot::~ReadoutPlot()
{
    // The program's own scale and zoom store and colours stay allocated.
    if (!own_zoom_store_) {
        // Has to come before release_plot, which would otherwise be handed these pointers.
        plot.num_zoom = 0;
        plot.scale = plot.shift = plot.z_scale = plot.z_shift = nullptr;
        plot.start = plot.end = nullptr;
        plot.point_color = plot.line_color = nullptr;
    }
    release_plot(&plot);
}

// Needs the zoom store, since it writes through scale, shift, z_scale and z_shift, and ranges
// whose max lies above their min, since it divides by the difference.
void ReadoutPlot::scale_for(unsigned W, unsigned H)
{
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
        plot.scale[i][0] = W / (hi[0] - lo[0]);
        plot.shift[i][0] = -plot.scale[i][0] * lo[0];
        // Window rows count downwards, so the y factor is negative: with H = 100 and values 0 to
        // 5, scale is -20 and shift 100, which puts 5 at row 0 and 0 at row 100.
        plot.scale[i][1] = H / (lo[1] - hi[1]);
        plot.shift[i][1] = -plot.scale[i][1] * hi[1];
    }
    // With W = 200 the x shift is 5, so columns 0 and 200 become 5 and 195.
    plot.z_scale[0][0] = plot.z_scale[0][1] = 0.95;
    plot.z_shift[0][0] = W * (1 - 0.95) / 2;
    plot.z_shift[0][1] = H * (1 - 0.95) / 2;
}

double ReadoutPlot::to_window(int p, int k, double v) const
{
    return view_of(&plot, p).to_window(k, v);
}

ValueText parse_value_text(const std::string &text)
{
    ValueText v{};
    char xl[64], yl[64];
    // A label is read up to the next blank and at most 63 characters, which leaves room for the
    // terminating null.
    int n = std::sscanf(text.c_str(), "%lf %lf = ( %63s X, %63s Y )", &v.x, &v.y, xl, yl);
    // EXPECT_EQ records a failure but does not return, so the labels are copied only once all four
    // items were read; before that xl and yl may be unset.
    EXPECT_EQ(n, 4) << text;
    if (n == 4) {
        v.xlabel = xl;
        v.ylabel = yl;
    }
    return v;
}
