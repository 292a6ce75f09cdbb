// The run without a window: the same start-up as the window's up to the
// plot checks, then the scaling, the colours and the drawing onto a target
// in memory, and the file written whole (write_whole_file.h).
#include "picture_output.h"

#include "look.h"
#include "malloc_scale_and_stuff.h"
#include "output_options.h"
#include "paint_frame.h"
#include "picture_colours.h"
#include "picture_file.h"
#include "raster_canvas.h"
#include "scale_plot.h"
#include "write_pixmap.h"
#include "write_whole_file.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/xpm.h>

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The toolkit's standard options, as the toolkit puts them into its
// resource database.
XrmOptionDescRec toolkit_options[] = {
    {const_cast<char *>("+rv"), const_cast<char *>("*reverseVideo"), XrmoptionNoArg, const_cast<char *>("off")},
    {const_cast<char *>("+synchronous"), const_cast<char *>("*synchronous"), XrmoptionNoArg, const_cast<char *>("off")},
    {const_cast<char *>("-background"), const_cast<char *>("*background"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-bd"), const_cast<char *>("*borderColor"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-bg"), const_cast<char *>("*background"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-bordercolor"), const_cast<char *>("*borderColor"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-borderwidth"), const_cast<char *>(".borderWidth"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-bw"), const_cast<char *>(".borderWidth"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-display"), const_cast<char *>(".display"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-fg"), const_cast<char *>("*foreground"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-fn"), const_cast<char *>("*font"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-font"), const_cast<char *>("*font"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-foreground"), const_cast<char *>("*foreground"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-geometry"), const_cast<char *>(".geometry"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-iconic"), const_cast<char *>(".iconic"), XrmoptionNoArg, const_cast<char *>("on")},
    {const_cast<char *>("-name"), const_cast<char *>(".name"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-reverse"), const_cast<char *>("*reverseVideo"), XrmoptionNoArg, const_cast<char *>("on")},
    {const_cast<char *>("-rv"), const_cast<char *>("*reverseVideo"), XrmoptionNoArg, const_cast<char *>("on")},
    {const_cast<char *>("-selectionTimeout"), const_cast<char *>(".selectionTimeout"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-synchronous"), const_cast<char *>("*synchronous"), XrmoptionNoArg, const_cast<char *>("on")},
    {const_cast<char *>("-title"), const_cast<char *>(".title"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-xnllanguage"), const_cast<char *>(".xnlLanguage"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-xrm"), nullptr, XrmoptionResArg, nullptr},
    {const_cast<char *>("-xtsessionID"), const_cast<char *>(".sessionID"), XrmoptionSepArg, nullptr},
};

// The size of the screen a picture is taken to be on: one larger than
// PLOT_WIDE_SCREEN x PLOT_TALL_SCREEN, where the window's plot area starts
// at PLOT_WIDTH_ON_WIDE x PLOT_HEIGHT_ON_TALL.
constexpr unsigned PICTURE_WIDTH = PLOT_WIDTH_ON_WIDE, PICTURE_HEIGHT = PLOT_HEIGHT_ON_TALL;
// The largest side of a picture, as of an X window.
constexpr unsigned PICTURE_MAX_SIZE = 32767;

// A resource's value from the database, by the names and classes of the
// widgets on its way, or "" when it has none.
std::string resource(XrmDatabase db, std::initializer_list<const char *> names,
                     std::initializer_list<const char *> classes)
{
    // Seven names at most, since the eighth place is for the closing NULLQUARK; the callers pass
    // two or four. Names and classes run in step, one pair for each level of the widget path, so
    // both lists must have the same length.
    XrmQuark n[8], c[8];
    int i = 0;
    for (const char *s : names)
        n[i++] = XrmStringToQuark(s);
    n[i] = NULLQUARK;
    i = 0;
    for (const char *s : classes)
        c[i++] = XrmStringToQuark(s);
    c[i] = NULLQUARK;
    XrmRepresentation type;
    XrmValue value;
    // A missing resource and an empty one both come back as "", so callers test only for
    // emptiness.
    if (!XrmQGetResource(db, n, c, &type, &value) || !value.addr)
        return "";
    // The stored size of a text value counts its closing NUL. It is dropped here, because a
    // std::string that kept it would be one character too long.
    return std::string(value.addr, value.size && value.addr[value.size - 1] == '\0' ? value.size - 1 : value.size);
}

// The toolkit's reading of a Boolean resource.
bool is_true(const std::string &v)
{
    // Case does not matter, so "True" and "ON" count as true. Whatever is not in the list, the ""
    // of a missing resource included, is false.
    for (const char *t : {"true", "yes", "on", "1"})
        if (strcasecmp(v.c_str(), t) == 0)
            return true;
    return false;
}

// A picture's pixels as intensities and back: 0xRRGGBB, as a 24-bit
// TrueColor server has them (picture_colours.h).
PixelIntensities picture_intensities()
{
    return {[](unsigned long p) {
                return RGBi{pixel_red(p) / 255.0, pixel_green(p) / 255.0, pixel_blue(p) / 255.0};
            },
            [](RGBi c) {
                // Clamping comes before the scaling, so an intensity outside 0..1 cannot leave the
                // 16-bit range. A channel that came from a pixel returns exactly: 51 / 255 = 0.2,
                // and 0.2 * 65535 = 13107 = 0x3333, which has 51 (0x33) in both bytes.
                auto channel = [](double v) {
                    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
                };
                return rgb16_pixel(channel(c.red), channel(c.green), channel(c.blue));
            }};
}

}  // namespace

// Works out background, foreground and size from a resource database alone, with no display
// connection. The defaults go in first and the command line is merged over them. The lookups then
// follow the widget names and classes that init_windows uses, so an option such as -bg reaches the
// plot area by the same path.
PictureLook picture_look(int xt_argc, char **xt_argv)
{
    XrmInitialize();
    // The resources lumigraf gives the toolkit as its fallbacks, then the
    // command line's over them.
    XrmDatabase db = XrmGetStringDatabase(
        (std::string("lumigraf*reverseVideo: ") + (REVERSE_VIDEO ? "true" : "false") + "\n").c_str());
    // Must start as null: XrmParseCommand then creates the database itself when it stores the
    // first option.
    XrmDatabase command_line = nullptr;
    // XrmParseCommand lowers the count it is given by the options it recognises, so it works on a
    // copy. It also takes those options out of the xt_argv array in place, which therefore has to
    // be writable.
    int argc = xt_argc;
    XrmParseCommand(&command_line, toolkit_options, static_cast<int>(std::size(toolkit_options)), "lumigraf", &argc,
                    xt_argv);
    // On a conflict the first database wins, which puts the command line above the defaults. The
    // merge also uses up command_line, so only db is destroyed at the end.
    XrmMergeDatabases(command_line, &db);

    // An option specifier that begins with a dot is stored under the program name handed to
    // XrmParseCommand, so the value of -name is found as lumigraf.name.
    std::string name = resource(db, {"lumigraf", "name"}, {"Lumigraf", "Name"});
    if (name.empty())
        name = "lumigraf";
    const bool reverse = is_true(resource(db, {name.c_str(), "reverseVideo"}, {"Lumigraf", "ReverseVideo"}));
    const unsigned long default_background = reverse ? PICTURE_BLACK : PICTURE_WHITE;
    const unsigned long default_foreground = reverse ? PICTURE_WHITE : PICTURE_BLACK;

    // The foreground given here is a placeholder until the background is settled below. The grid
    // starts as the axes' grey, and write_output_picture replaces it when the plot has FLAG_GRID.
    PictureLook look{default_background, PICTURE_BLACK, PICTURE_WIDTH, PICTURE_HEIGHT, picture_grey()};
    std::string bg =
        resource(db, {name.c_str(), "manager", "plot", "background"}, {"LumiGraf", "Form", "Simple", "Background"});
    // The toolkit's two symbolic colour names are not real colours and must be caught before
    // named_pixel. XtDefaultBackground needs no branch of its own, since look.background already
    // holds that default. An unknown name gives a warning and also keeps the default.
    if (strcasecmp(bg.c_str(), "XtDefaultForeground") == 0) {
        look.background = default_foreground;
    } else if (!bg.empty() && strcasecmp(bg.c_str(), "XtDefaultBackground") != 0) {
        if (std::optional<unsigned long> p = named_pixel(bg))
            look.background = *p;
        else
            std::fprintf(stderr, "Warning: Color name \"%s\" is not defined\n", bg.c_str());
    }
    // The same rule as in init_windows: white on a black background, black on any other. The
    // foreground resource is not consulted, so a navy background also gets black.
    look.foreground = look.background == PICTURE_BLACK ? PICTURE_WHITE : PICTURE_BLACK;

    std::string geometry = resource(db, {name.c_str(), "geometry"}, {"Lumigraf", "Geometry"});
    int gx, gy;
    unsigned gw, gh;
    if (!geometry.empty()) {
        // XParseGeometry sets only the variables whose bits are in the mask, so gw and gh may be
        // read only after their bit is tested. "800x600+10+10" gives 800 by 600 with the offsets
        // ignored; "+10+10" leaves the starting size, and so does a width or height of 0.
        int mask = XParseGeometry(geometry.c_str(), &gx, &gy, &gw, &gh);
        if ((mask & WidthValue) && gw > 0)
            look.width = gw;
        if ((mask & HeightValue) && gh > 0)
            look.height = gh;
    }
    XrmDestroyDatabase(db);
    return look;
}

// Returns only when the name has a known ending and its folder exists; otherwise it prints the
// reason and ends the process with status 1. Whether the folder can be written to is not tested
// here.
void check_output_name(const std::string &name)
{
    if (!output_format(name)) {
        std::fprintf(stderr,
                     "lumigraf ERROR: --output \"%s\": unknown picture format; the name must end in .png, .svg, "
                     ".pdf, .xpm, .xpm.gz or .xpm.Z\n",
                     name.c_str());
        std::exit(1);
    }
    size_t slash = name.rfind('/');
    // "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out". The root needs its own
    // case because the text before its slash is empty.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "lumigraf ERROR: --output \"%s\": no such folder: %s\n", name.c_str(), folder.c_str());
        std::exit(1);
    }
}

namespace {

// The XPM file text of a picture, with the colours as the XPM library
// writes those of a pixmap it reads from a server.
std::optional<std::string> xpm_picture_text(const RasterCanvas &picture, const std::string &name)
{
    // First collects the distinct pixels, a repeated one changing nothing; the numbers are filled
    // in below. The map is sorted by pixel value, so the same picture always gets the same colour
    // order.
    std::map<uint32_t, unsigned> index;
    for (uint32_t p : picture.pixels())
        index.emplace(p, 0);
    std::vector<std::string> names;
    std::vector<XpmColor> colours(index.size());
    unsigned k = 0;
    names.reserve(index.size());
    for (auto &[p, i] : index) {
        i = k++;
        char hex[16];
        // Multiplying by 257 repeats the byte in both halves of a 16-bit value: pixel 0x336699
        // becomes #333366669999. That is 13 characters and a NUL, which fits hex.
        std::snprintf(hex, sizeof hex, "#%04X%04X%04X", pixel_red(p) * 257, pixel_green(p) * 257, pixel_blue(p) * 257);
        names.emplace_back(hex);
    }
    // Characters per pixel: enough for the colours, from the XPM library's
    // own alphabet of printable characters.
    static const char alphabet[] =
        " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/()_`'][{}|";
    // Leaves out the closing NUL of the array, which gives 92 usable characters.
    const unsigned base = sizeof alphabet - 1;
    unsigned cpp = 1;
    // Up to 92 colours need one character. With 93, room grows to 92 * 92 = 8464 and cpp becomes
    // 2.
    for (unsigned long room = base; room < index.size(); room *= base)
        ++cpp;
    std::vector<std::string> strings(index.size());
    for (auto &[p, i] : index) {
        // Writes the colour's number in base 92, lowest digit first. With two characters, number
        // 95 gives 95 % 92 = 3, an "o", then 95 / 92 = 1, a ".", so "o.". Different numbers below
        // room cannot give the same string.
        unsigned v = i;
        for (unsigned c = 0; c < cpp; ++c) {
            strings[i] += alphabet[v % base];
            v /= base;
        }
    }
    // The table borrows pointers into strings and names, so it is filled only after both are
    // complete; growing or changing either vector later could leave the pointers dangling. The
    // other fields of each entry stay null.
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = XpmColor{};
        colours[i].string = strings[i].data();
        colours[i].c_color = names[i].data();
    }
    // The image wants positions in the colour table here, not pixel values.
    std::vector<unsigned> data(picture.pixels().size());
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = index[picture.pixels()[i]];
    XpmImage image{picture.width(), picture.height(), cpp, static_cast<unsigned>(colours.size()),
                   colours.data(),  data.data()};
    char **lines = nullptr;
    if (XpmCreateDataFromXpmImage(&lines, &image, nullptr) != XpmSuccess)
        return std::nullopt;
    // The lines are one header, one for each colour and one for each row: 3 colours and 600 rows
    // make 604. The text must be built before XpmFree releases them.
    std::string text = xpm_file_text(xpm_variable_name(name), lines, 1 + size_t{image.ncolors} + size_t{image.height});
    XpmFree(lines);
    return text;
}

}  // namespace

// Expects a plot that is already scaled and coloured, as write_output_picture leaves it. The whole
// picture is made in memory before the file is touched, so a failure in the font or the drawing
// writes nothing. Each false return comes with a reason in error.
bool write_picture_file(const std::string &name, Plot *plot, const PictureLook &look, std::string *error)
{
    std::optional<PictureFormat> format = output_format(name);
    if (!format) {
        *error = "unknown picture format";
        return false;
    }
    BitmapFont font;
    // The font is loaded only when the picture has text, so a picture without any cannot fail for
    // want of it. The canvas and picture_bytes then get a null font.
    const bool text = picture_has_text(plot);
    if (text && !load_bitmap_font(PLOT_FONT, &font, error))
        return false;
    const FrameColours colours{look.background, look.foreground, picture_grey(), look.grid};
    // The pixels are already 0xRRGGBB, so the palette passes them through unchanged.
    const Palette identity = [](unsigned long p) { return static_cast<uint32_t>(p); };
    std::optional<std::string> bytes;
    if (*format == PictureFormat::XPM) {
        RasterCanvas raster(look.width, look.height, text ? &font : nullptr);
        paint_picture(raster, plot, colours, look.width, look.height);
        bytes = xpm_picture_text(raster, name);
    } else {
        bytes = picture_bytes(*format, plot, colours, look.width, look.height, text ? &font : nullptr, identity);
    }
    if (!bytes) {
        *error = "the picture could not be made";
        return false;
    }
    // Only the XPM endings can ask for compression; the other formats pass null. On failure errno
    // is read at once, before another call can change it.
    if (!write_whole_file(name, *bytes, *format == PictureFormat::XPM ? xpm_compression(name) : nullptr)) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}

// Returns the exit status: 0 when the file is written, 1 when the size is too large or the writing
// fails. The size is checked before any work on the plot. The plot is then prepared, coloured,
// scaled to the picture's size and given its start view, all before write_picture_file draws it.
int write_output_picture(int xt_argc, char **xt_argv, Plot *plot)
{
    const std::string &name = output_options().file;
    PictureLook look = picture_look(xt_argc, xt_argv);
    // X coordinates are 16 bits wide, and so is every drawable's size.
    if (look.width > PICTURE_MAX_SIZE || look.height > PICTURE_MAX_SIZE) {
        std::fprintf(stderr,
                     "lumigraf ERROR: can't write picture file: %s: a picture of %u x %u is larger than %u x %u\n",
                     name.c_str(), look.width, look.height, PICTURE_MAX_SIZE, PICTURE_MAX_SIZE);
        return 1;
    }
    malloc_scale_and_stuff(plot);
    picture_plot_colours(plot, look.foreground);
    // Comes after the plots have their colours, and replaces the grey that look.grid has held
    // until now, which is also what this call passes in.
    if (plot->flags & FLAG_GRID)
        look.grid = frame_plot_colours(plot, {look.background, look.foreground, picture_grey(), look.grid},
                                       picture_intensities());
    // There is no earlier size to scale from, so both start at 0; what the call leaves in them is
    // not used.
    unsigned old_width = 0, old_height = 0;
    scale_to_size(plot, look.width, look.height, &old_width, &old_height);
    apply_start_view(plot, look.width, look.height);
    std::string error;
    if (!write_picture_file(name, plot, look, &error)) {
        std::fprintf(stderr, "lumigraf ERROR: can't write picture file: %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    if (plot->flags & FLAG_VERBOSE) {
        std::printf("lumigraf Info: saved picture file: \"%s\"\n", name.c_str());
        // Pushes the message out now, as stdout may be buffered when it goes to a pipe or a file.
        std::fflush(stdout);
    }
    return 0;
}
