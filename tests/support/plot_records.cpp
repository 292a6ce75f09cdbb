// Plot records for the tests and the fuzzers.
#include "plot_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Plot fresh_plot()
{
    // The null pointers and zero counts are what let release_plot work on a record that was never
    // filled or only partly filled.
    Plot plot{};
    plot.label_separator = ' ';
    return plot;
}

// Frees the inner arrays before the tables that point to them, taking their number from dim,
// num_plots and num_zoom, so these counts must match what is allocated. Tables that are still null
// are skipped.
void release_plot(Plot *plot)
{
    for (int i = 0; i < plot->dim; ++i) {
        if (plot->data)
            free(plot->data[i]);
        if (plot->label)
            free(plot->label[i]);
    }
    // The file names have no count; the list ends at its null entry.
    for (char **f = plot->infiles; f && *f; ++f)
        free(*f);
    if (plot->list)
        for (int p = 0; p < plot->num_plots; ++p)
            free(plot->list[p]);
    for (int L = 0; L < plot->num_zoom; ++L) {
        if (plot->start)
            free(plot->start[L]);
        if (plot->end)
            free(plot->end[L]);
    }
    for (void *block :
         {static_cast<void *>(plot->data), static_cast<void *>(plot->label), static_cast<void *>(plot->infiles),
          static_cast<void *>(plot->list), static_cast<void *>(plot->plot_opt), static_cast<void *>(plot->num_points),
          static_cast<void *>(plot->min), static_cast<void *>(plot->max), static_cast<void *>(plot->labels),
          static_cast<void *>(plot->point_color), static_cast<void *>(plot->line_color),
          static_cast<void *>(plot->scale), static_cast<void *>(plot->shift), static_cast<void *>(plot->start),
          static_cast<void *>(plot->end), static_cast<void *>(plot->z_scale), static_cast<void *>(plot->z_shift)})
        free(block);
    *plot = fresh_plot();
}

// Expects a fresh record: the pointers are overwritten, and earlier arrays would be lost.
void fill_plot(Plot *plot, const std::vector<std::vector<double>> &fields,
               const std::vector<std::pair<int, int>> &plots, int flags, const std::vector<int> &options,
               const std::vector<std::string> &files)
{
    const size_t dim = fields.size(), n = plots.size();
    plot->flags = flags;
    plot->dim = static_cast<int>(dim);
    // Empty lists still get one element here and below, so no allocation is of size zero.
    plot->num_points = LG_ALLOC(unsigned long, dim ? dim : 1);
    plot->min = LG_ALLOC(double, dim ? dim : 1);
    plot->max = LG_ALLOC(double, dim ? dim : 1);
    plot->data = LG_ALLOC(Data *, dim ? dim : 1);
    plot->label = LG_ALLOC(char *, dim ? dim : 1);
    for (size_t k = 0; k < dim; ++k) {
        const std::vector<double> &f = fields[k];
        plot->num_points[k] = f.size();
        Data *d = plot->data[k] = LG_ALLOC(Data, f.empty() ? 1 : f.size());
        // The first value, then each value below (above) the bound so far:
        // a NaN never moves a bound.
        plot->min[k] = plot->max[k] = f.empty() ? 0 : f[0];
        // The values 3, NaN, 1, 5 give the bounds 1 and 5. A NaN in first place stays as both
        // bounds, since every comparison with it is false.
        for (size_t j = 0; j < f.size(); ++j) {
            d[j] = Data{f[j]};
            if (f[j] < plot->min[k])
                plot->min[k] = f[j];
            if (plot->max[k] < f[j])
                plot->max[k] = f[j];
        }
        plot->label[k] = LG_ALLOC(char, DATA_LABEL_SIZE + 1);
        // Pads on the left to 14 characters and cuts anything longer: "field-0" gets seven spaces
        // before it.
        std::snprintf(plot->label[k], DATA_LABEL_SIZE + 1, "%14.14s", ("field-" + std::to_string(k)).c_str());
    }
    plot->num_plots = static_cast<int>(n);
    plot->list = LG_ALLOC(int *, n ? n : 1);
    plot->plot_opt = LG_ALLOC(int, n ? n : 1);
    for (size_t i = 0; i < n; ++i) {
        plot->list[i] = LG_ALLOC(int, 2);
        plot->list[i][0] = plots[i].first;
        plot->list[i][1] = plots[i].second;
        // Option words beyond the number of plots are ignored.
        plot->plot_opt[i] = i < options.size() ? options[i] : 0;
    }
    if (!files.empty()) {
        // The extra entry holds the null that ends the list, where release_plot stops.
        plot->infiles = LG_ALLOC(char *, files.size() + 1);
        for (size_t i = 0; i < files.size(); ++i)
            plot->infiles[i] = strdup(files[i].c_str());
        plot->infiles[files.size()] = nullptr;
    }
}
