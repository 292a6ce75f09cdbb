// Redraw times of the zoom, in-process on the X server of DISPLAY: after
// zooming into half of the x range, after zooming into about 1/1000 of it
// (two zooms, as a user would drag them), and after going back to the full
// view (a copy of the backing pixmap), each until the server has carried out
// every request; and the full-view drawing of the plot into a pixmap, with
// the time Draw_plot takes to return (the reduction and the sending) apart
// from the server's share, against the floor: a plain pass over the records
// that finds each column's lowest and highest row.
//
//   zoom_bench [--runs N] [lumigraf options and files...]   (or --synthetic N)
//
// The steps alternate run by run; the figures are medians with the range.
// The first zoomed redraw of a run of the program also pays for the data
// summaries that are made once; it is reported apart.
#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "program_start.h"
#include "scale_plot.h"
#include "view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()> &f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A plain pass over plot 0's records at the current view, by index: each
// point's column and row, and per column the lowest and highest row.
double floor_pass(const Plot *plot, unsigned W, unsigned H)
{
    const int L = plot->zoom_level;
    const View v = view_of(plot, 0);
    const Data *x = plot->start[L][0][0], *y = plot->start[L][0][1];
    const size_t n = static_cast<size_t>(plot->end[L][0][0] - x) + 1;
    std::vector<int> lo(W + 2, static_cast<int>(H)), hi(W + 2, -1);
    for (size_t k = 0; k < n; ++k) {
        double X = v.x(x[k].value), Y = v.y(y[k].value);
        if (X > -1 && X < W && Y > -1 && Y < H) {
            int px = static_cast<int>(X) + 1, py = static_cast<int>(Y);
            lo[px] = std::min(lo[px], py);
            hi[px] = std::max(hi[px], py);
        }
    }
    double sum = 0;
    for (unsigned c = 0; c < W + 2; ++c)
        sum += hi[c] - lo[c];
    return sum;
}

struct Figures {
    std::map<std::string, std::vector<double>> times;
    std::vector<std::string> order;
    void add(const std::string &name, double t)
    {
        if (!times.count(name))
            order.push_back(name);
        times[name].push_back(t);
    }
    void print() const
    {
        for (const auto &name : order) {
            std::vector<double> t = times.at(name);
            std::sort(t.begin(), t.end());
            double median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
            std::printf("%-44s median %8.4f s  range %.4f-%.4f  (%zu runs)\n", name.c_str(), median, t.front(),
                        t.back(), t.size());
        }
    }
};

}  // namespace

int main(int argc, char **argv)
{
    int runs = 7;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    static Plot plot;
    static Win win;
    int xt_argc = 0;
    char **xt_argv = nullptr;
    load_as_main(&plot, argc, argv, &xt_argc, &xt_argv);
    start_program_windows(&win, &plot, xt_argc, xt_argv);
    Display *dpy = win.display;
    double first = seconds([&] {
        draw_plot(&win, &plot);
        XSync(dpy, False);
    });
    unsigned W, H;
    scale_plot(&win, &plot, &W, &H);
    std::printf("window %u x %u, %lu points in plot 0; first frame's drawing %.4f s\n", W, H,
                plot.num_points[plot.list[0][0]], first);

    // Boxes in the full view, whose data span the middle 95 % of each side:
    // half of the x range from the left edge of the data, all of the y range;
    // then about 1/1000 of the x range in two zooms around the middle.
    const int data_left = static_cast<int>(W * 0.025), data_top = static_cast<int>(H * 0.025);
    const int data_width = static_cast<int>(W * 0.95), data_height = static_cast<int>(H * 0.95);
    const int half_width = static_cast<int>(data_width / 2 / 1.05);
    const int deep_width1 = std::max(1, static_cast<int>(W / 30)), deep_width2 = std::max(1, static_cast<int>(W / 37));
    auto zoom_to = [&](int x, int y, int w, int h) { zoom_plot_in_window(&plot, W, H, x, y, w, h); };
    auto back = [&] { zoom_plot_in_window(&plot, W, H, -1, -1, static_cast<int>(W) + 2, static_cast<int>(H) + 2); };
    auto redraw = [&] {
        drop_all_events(&win);
        return seconds([&] {
            draw_plot(&win, &plot);
            XSync(dpy, False);
        });
    };

    Figures fig;
    Pixmap pixmap = XCreatePixmap(dpy, win.window, W, H, static_cast<unsigned>(DefaultDepth(dpy, win.screen)));
    for (int run = 0; run < runs; ++run) {
        fig.add("floor: per-column pass over the records", seconds([&] { floor_pass(&plot, W, H); }));
        drop_all_events(&win);
        double sync = 0;
        double ret = seconds([&] { Draw_plot(&win, &plot, pixmap, W, H); });
        sync = seconds([&] { XSync(dpy, False); });
        fig.add("full view into a pixmap: Draw_plot returns", ret);
        fig.add("full view into a pixmap: with the server", ret + sync);

        zoom_to(data_left, data_top, half_width, data_height);
        double half = redraw();
        if (run == 0)
            std::printf("first zoomed redraw (half of x), with the one-time summaries: %.4f s\n", half);
        else
            fig.add("redraw after zooming into 1/2 of x", half);
        back();
        fig.add("back to the full view", redraw());

        zoom_to(static_cast<int>(W / 2) - deep_width1 / 2, data_top, deep_width1, data_height);
        redraw();
        zoom_to(static_cast<int>(W / 2) - deep_width2 / 2, 0, deep_width2, static_cast<int>(H));
        fig.add("redraw after zooming into ~1/1000 of x", redraw());
        drop_all_events(&win);
        double deep_ret = seconds([&] { Draw_plot(&win, &plot, pixmap, W, H); });
        double deep_sync = seconds([&] { XSync(dpy, False); });
        fig.add("~1/1000 of x into a pixmap: Draw_plot returns", deep_ret);
        fig.add("~1/1000 of x into a pixmap: with the server", deep_ret + deep_sync);
        back();
        fig.add("back to the full view", redraw());
    }
    double span = (1.05 * deep_width1 / data_width) * (1.05 * deep_width2 / W);
    std::printf("deep zoom shows 1/%.0f of the x range\n", 1 / span);
    fig.print();
    return 0;
}
