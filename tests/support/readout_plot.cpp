#include "readout_plot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ReadoutPlot::ReadoutPlot(const std::vector<std::vector<double>> &fields, const std::vector<std::array<int, 2>> &plots,
                   const std::vector<int> &opts, bool zoom_store)
    : own_zoom_store_(zoom_store)
{
    static char *no_files[] = {nullptr};
    plot.infiles = no_files;
    plot.label_separator = ' ';
    plot.dim = static_cast<int>(fields.size());
    plot.num_points = static_cast<unsigned long *>(calloc(fields.size(), sizeof(unsigned long)));
    plot.min = static_cast<double *>(calloc(fields.size(), sizeof(double)));
    plot.max = static_cast<double *>(calloc(fields.size(), sizeof(double)));
    plot.data = static_cast<Data **>(calloc(fields.size(), sizeof(Data *)));
    plot.label = static_cast<char **>(calloc(fields.size(), sizeof(char *)));
    for (size_t k = 0; k < fields.size(); ++k) {
        const auto &f = fields[k];
        plot.num_points[k] = f.size();
        plot.min[k] = *std::min_element(f.begin(), f.end());
        plot.max[k] = *std::max_element(f.begin(), f.end());
        Data *d = static_cast<Data *>(calloc(f.size(), sizeof(Data)));
        for (size_t i = 0; i < f.size(); ++i) {
            d[i].value = f[i];
            d[i].prev = i ? &d[i - 1] : nullptr;
            d[i].next = i + 1 < f.size() ? &d[i + 1] : nullptr;
        }
        plot.data[k] = d;
        std::string name = "field-" + std::to_string(k);
        name.insert(0, DATA_LABEL_SIZE - std::min<size_t>(DATA_LABEL_SIZE, name.size()), ' ');
        plot.label[k] = static_cast<char *>(calloc(DATA_LABEL_SIZE + 1, 1));
        std::memcpy(plot.label[k], name.data(), DATA_LABEL_SIZE);
    }
    plot.num_plots = static_cast<int>(plots.size());
    plot.list = static_cast<int **>(calloc(plots.size(), sizeof(int *)));
    plot.plot_opt = static_cast<int *>(calloc(plots.size(), sizeof(int)));
    for (size_t i = 0; i < plots.size(); ++i) {
        plot.list[i] = static_cast<int *>(calloc(2, sizeof(int)));
        plot.list[i][0] = plots[i][0];
        plot.list[i][1] = plots[i][1];
        plot.plot_opt[i] = i < opts.size() ? opts[i] : 0;
    }
    if (plots.size() == 1)
        plot.flags |= FLAG_SAME_SCALE;
    if (!zoom_store)
        return;
    // Pixels of a true-colour screen, one colour per plot.
    constexpr unsigned long colours[] = {0xff00ff, 0x00ff00, 0xffff00, 0x00ffff, 0xff8080};
    plot.point_color = static_cast<unsigned long *>(calloc(plots.size(), sizeof(unsigned long)));
    plot.line_color = static_cast<unsigned long *>(calloc(plots.size(), sizeof(unsigned long)));
    for (size_t i = 0; i < plots.size(); ++i)
        plot.point_color[i] = plot.line_color[i] = colours[i % std::size(colours)];
    plot.scale = static_cast<double (*)[2]>(calloc(plots.size(), sizeof(double[2])));
    plot.shift = static_cast<double (*)[2]>(calloc(plots.size(), sizeof(double[2])));
    plot.num_zoom = 10;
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
                plot.start[L][i][k] = plot.data[field];
                plot.end[L][i][k] = plot.data[field] + fields[field].size() - 1;
            }
    }
}

ReadoutPlot::~ReadoutPlot()
{
    if (own_zoom_store_)
        free_zoom_store();
    for (int i = 0; i < plot.num_plots; ++i)
        free(plot.list[i]);
    free(plot.list);
    free(plot.plot_opt);
    for (int k = 0; k < plot.dim; ++k) {
        free(plot.data[k]);
        free(plot.label[k]);
    }
    free(plot.data);
    free(plot.label);
    free(plot.num_points);
    free(plot.min);
    free(plot.max);
}

void ReadoutPlot::free_zoom_store()
{
    for (int L = 0; L < plot.num_zoom; ++L) {
        free(plot.start[L]);
        free(plot.end[L]);
    }
    free(plot.start);
    free(plot.end);
    free(plot.z_scale);
    free(plot.z_shift);
    free(plot.scale);
    free(plot.shift);
    free(plot.point_color);
    free(plot.line_color);
}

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
        plot.scale[i][1] = H / (lo[1] - hi[1]);
        plot.shift[i][1] = -plot.scale[i][1] * hi[1];
    }
    plot.z_scale[0][0] = plot.z_scale[0][1] = 0.95;
    plot.z_shift[0][0] = W * (1 - 0.95) / 2;
    plot.z_shift[0][1] = H * (1 - 0.95) / 2;
}

double ReadoutPlot::to_window(int p, int k, double v) const
{
    int L = plot.zoom_level;
    return plot.z_scale[L][k] * (plot.scale[p][k] * v + plot.shift[p][k]) + plot.z_shift[L][k];
}
