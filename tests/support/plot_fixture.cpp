// Windows that live to the end of the process, and the start-up steps that
// show a plot in them.
#include "plot_fixture.h"

#include "do_event_loop.h"
#include "draw_zoom_box.h"
#include "init_colors.h"
#include "init_windows.h"
#include "malloc_scale_and_stuff.h"

namespace {
std::vector<Win *> wins_kept;
}  // namespace

Win &lasting_win()
{
    wins_kept.push_back(new Win{});
    return *wins_kept.back();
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
    draw_first_frame(win, plot);
}

void pump_events(Win *win, Plot *plot)
{
    XSync(win->display, False);
    XEvent event;
    while (XPending(win->display))
        handle_next_event(win, plot, &event);
}
