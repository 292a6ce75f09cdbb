// Save XPM: the off-screen drawing of the plot and its XPM file.
//
// The file is made here from the image's lines, as the XPM library writes
// them, and written whole or not at all (write_whole_file.h): the library's
// own writer does not check its writes, so on a full disk it would leave a
// cut file, or an empty one in place of an earlier save, and report success.
#include "write_pixmap.h"

#include "draw_plot.h"
#include "picture_file.h"
#include "save_picture.h"
#include "scale_plot.h"
#include "write_whole_file.h"
#include "x_canvas.h"

#include <X11/StringDefs.h>
#include <X11/xpm.h>

#include <cstdio>
#include <string_view>

static Pixmap save_pixmap = None;  // the pixmap the plot is saved from
static unsigned saved_width = 0;   // size of the last complete drawing into it
static unsigned saved_height = 0;
static bool saving = false;        // a save is in progress

std::string automatic_pixmap_name(int count)
{
    char name[32];
    std::snprintf(name, sizeof name, "lg%d.xpm", count);
    return name;
}

std::optional<std::string> field_after_save(const std::string &written, int count_before)
{
    if (written == automatic_pixmap_name(count_before))
        return automatic_pixmap_name(count_before + 1);
    return std::nullopt;
}

std::string xpm_variable_name(const std::string &file)
{
    std::string name = file.substr(file.rfind('/') + 1);
    for (char &c : name)
        if (c == '.' || c == '-')
            c = '_';
    return name;
}

std::string xpm_file_text(const std::string &variable, const char *const *lines, size_t count)
{
    std::string text = "/* XPM */\nstatic char * " + variable + "[] = {\n";
    for (size_t i = 0; i < count; ++i) {
        text += '"';
        text += lines[i];
        text += i + 1 < count ? "\",\n" : "\"};\n";
    }
    return text;
}

namespace {

// The compressors that names ending in these suffixes are written through,
// as the XPM library's own writer does.
struct Compression {
    std::string_view suffix;
    FileFilter filter;
};
const Compression compressions[] = {
    {".Z", {"/usr/bin/compress", nullptr}},
    {".gz", {"/bin/gzip", "-q"}},
};

}  // namespace

const FileFilter *xpm_compression(const std::string &file)
{
    for (const Compression &c : compressions)
        if (file.size() > c.suffix.size() && file.ends_with(c.suffix))
            return &c.filter;
    return nullptr;
}

// The XPM file text of pixmap for the file name, or nothing when the XPM
// library fails.
static std::optional<std::string> xpm_text(Display *display, Pixmap pixmap, const std::string &name)
{
    XpmImage image;
    if (XpmCreateXpmImageFromPixmap(display, pixmap, 0, &image, nullptr) != XpmSuccess)
        return std::nullopt;
    char **lines = nullptr;
    const int status = XpmCreateDataFromXpmImage(&lines, &image, nullptr);
    std::optional<std::string> text;
    if (status == XpmSuccess)
        text = xpm_file_text(xpm_variable_name(name), lines, 1 + size_t{image.ncolors} + size_t{image.height});
    XpmFree(lines);
    XpmFreeXpmImage(&image);
    return text;
}

bool write_xpm_file(Display *display, Pixmap pixmap, const std::string &name)
{
    std::optional<std::string> text = xpm_text(display, pixmap, name);
    return text && write_whole_file(name, *text, xpm_compression(name));
}

static void set_label(Win *win, const char *label)
{
    XtVaSetValues(win->save_button, XtNlabel, label, nullptr);
}

std::string first_line(const std::string &text)
{
    return text.substr(0, text.find_first_of("\n\r"));
}

// The file name the field gives: its first line.
static std::string field_text(Win *win)
{
    String text = nullptr;
    XtVaGetValues(win->save_filename, XtNstring, &text, nullptr);
    return text ? first_line(text) : "";
}

static void set_field_text(Win *win, const std::string &text)
{
    XtVaSetValues(win->save_filename, XtNstring, text.c_str(), nullptr);
}

static int save(Win *win, Plot *plot)
{
    set_label(win, "Saving ...");
    unsigned W = 0, H = 0;
    scale_plot(win, plot, &W, &H);
    if (save_pixmap == None || W != saved_width || H != saved_height) {
        if (save_pixmap != None)
            XFreePixmap(win->display, save_pixmap);
        saved_width = saved_height = 0;
        save_pixmap = create_screen_pixmap(win, W, H);
        if (save_pixmap == None) {
            std::fprintf(stderr, "lumigraf Warning: Can't create pixmap: XCreatePixmap() failed.\n");
            set_label(win, " Save XPM ");
            return -1;
        }
    }
    XCanvas(win, save_pixmap).fill_rectangle(win->background, {0, 0, W, H});
    if (Draw_plot(win, plot, save_pixmap, W, H)) {
        saved_width = W;
        saved_height = H;
    }

    std::string name = field_text(win);
    if (name.empty()) {
        name = automatic_pixmap_name(win->save_count);
        set_field_text(win, name);
    }
    int result = 0;
    const bool written = save_format(name) == PictureFormat::XPM
                             ? write_xpm_file(win->display, save_pixmap, name)
                             : write_saved_picture(win, plot, save_pixmap, W, H, name);
    if (!written) {
        std::fprintf(stderr, "lumigraf Warning: Can't write pixmap to file: %s\n", name.c_str());
        result = -1;
    } else {
        if (plot->flags & FLAG_VERBOSE) {
            std::printf("lumigraf Info: saved pixmap file: \"%s\"\n", name.c_str());
            std::fflush(stdout);
        }
        std::optional<std::string> next = field_after_save(name, win->save_count);
        ++win->save_count;
        if (next)
            set_field_text(win, *next);
    }
    set_label(win, " Save XPM ");
    return result;
}

int write_pixmap(Win *win, Plot *plot)
{
    // The drawing polls for events, so a second press of the button can
    // arrive in the middle of a save; the save pixmap is single, so that
    // press is ignored.
    if (saving)
        return -1;
    saving = true;
    int result = save(win, plot);
    saving = false;
    return result;
}
