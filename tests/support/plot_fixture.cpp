// Plot records made by hand, and the start-up steps that show them.
#include "plot_fixture.h"

#include "do_event_loop.h"
#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "init_colors.h"
#include "init_windows.h"
#include "malloc_scale_and_stuff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
std::vector<Plot *> plots_kept;
std::vector<Win *> wins_kept;
}  // namespace

Plot &lasting_plot()
{
    plots_kept.push_back(new Plot{});
    return *plots_kept.back();
}

Win &lasting_win()
{
    wins_kept.push_back(new Win{});
    return *wins_kept.back();
}

TestPlot::TestPlot(const std::vector<std::vector<double>> &fields, const std::vector<std::pair<int, int>> &plots,
                   int flags, const std::vector<int> &options, const std::vector<std::string> &files)
{
    Plot &p = plot;
    p.label_separator = ' ';
    p.dim = static_cast<int>(fields.size());
    p.num_points = new unsigned long[fields.size()];
    p.min = new double[fields.size()];
    p.max = new double[fields.size()];
    p.data = new Data *[fields.size()];
    p.label = new char *[fields.size()];
    for (size_t k = 0; k < fields.size(); ++k) {
        const auto &f = fields[k];
        p.num_points[k] = f.size();
        p.data[k] = new Data[f.size()];
        p.min[k] = p.max[k] = f.empty() ? 0 : f[0];
        for (size_t j = 0; j < f.size(); ++j) {
            p.data[k][j] = {j ? &p.data[k][j - 1] : nullptr, f[j], j + 1 < f.size() ? &p.data[k][j + 1] : nullptr};
            p.min[k] = std::min(p.min[k], f[j]);
            p.max[k] = std::max(p.max[k], f[j]);
        }
        p.label[k] = new char[DATA_LABEL_SIZE + 1];
        std::snprintf(p.label[k], DATA_LABEL_SIZE + 1, "%14s", ("field-" + std::to_string(k)).c_str());
    }
    p.num_plots = static_cast<int>(plots.size());
    p.list = new int *[plots.size()];
    p.plot_opt = new int[plots.size()];
    for (size_t i = 0; i < plots.size(); ++i) {
        p.list[i] = new int[2]{plots[i].first, plots[i].second};
        p.plot_opt[i] = (options.empty() ? 0 : options[i]) | (flags & FLAG_NO_LINES);
    }
    p.flags = flags | (plots.size() == 1 ? FLAG_SAME_SCALE : 0);
    if (!files.empty()) {
        p.infiles = new char *[files.size() + 1];
        for (size_t i = 0; i < files.size(); ++i)
            p.infiles[i] = strdup(files[i].c_str());
        p.infiles[files.size()] = nullptr;
    }
}

void start_windows(Win *win, Plot *plot, const std::vector<std::string> &args)
{
    // The toolkit may keep pointers into the argument vector: it lives on.
    static std::vector<std::string> kept;
    static std::vector<char *> argv;
    kept = args;
    kept.insert(kept.begin(), "lumigraf");
    argv.clear();
    for (auto &a : kept)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    init_windows(static_cast<int>(kept.size()), argv.data(), win, plot);
    malloc_scale_and_stuff(plot);
    init_colors(win, plot);
    setup_rubber_bands(win);
    draw_plot(win, plot);
}

void pump_events(Win *win, Plot *plot)
{
    XSync(win->display, False);
    XEvent event;
    while (XPending(win->display))
        handle_next_event(win, plot, &event);
}
