// The windows as a person sees them: names, titles and sizes, and the menu
// buttons worked with real pointer input on a private X server.
#include <gtest/gtest.h>

#include "run_program.h"
#include "shown_windows.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

TEST(Windows, NamesTitlesAndIconNamesForFiles)
{
    // Both plots have field 0 as x, so the mode button is usable and starts on the interpolated
    // mode.
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {0, 2}}, for_windows(0, {}, {"a.dat", "b.dat"}));
    Shown s(&tp.plot);
    Win &w = s.win;

    // The buttons and the file name field are children of the menu, while the menu and the plot
    // area are siblings under the manager.
    struct {
        Widget widget, parent;
        const char *name;
        WidgetClass widget_class;
    } tree[] = {
        {w.manager, w.toplevel, "manager", formWidgetClass},
        {w.menu, w.manager, "menu", formWidgetClass},
        {w.quit_button, w.menu, "quit", commandWidgetClass},
        {w.mode_button, w.menu, "mode", commandWidgetClass},
        {w.redraw_button, w.menu, "redraw", commandWidgetClass},
        {w.save_button, w.menu, "savebutton", commandWidgetClass},
        {w.save_filename, w.menu, "savefilename", asciiTextWidgetClass},
        {w.plot_widget, w.manager, "plot", simpleWidgetClass},
    };
    for (const auto &t : tree) {
        EXPECT_STREQ(XtName(t.widget), t.name);
        EXPECT_EQ(XtParent(t.widget), t.parent) << t.name;
        EXPECT_EQ(XtClass(t.widget), t.widget_class) << t.name;
    }
    EXPECT_STREQ(XtName(w.toplevel), "lumigraf");
    EXPECT_EQ(label_of(w.quit_button), "Quit");
    EXPECT_EQ(label_of(w.mode_button), "  Interpolated  ");
    EXPECT_EQ(label_of(w.redraw_button), "Redraw");
    EXPECT_EQ(label_of(w.save_button), " Save XPM ");
    String file = nullptr;
    XtVaGetValues(w.save_filename, XtNstring, &file, nullptr);
    EXPECT_STREQ(file, "lg0.xpm");
    EXPECT_EQ(w.save_count, 0);
    EXPECT_EQ(w.mode, MODE_INTERPOLATED);

    Window top = find_window_by_name(s.look, "LumiGraf file = a.dat b.dat");
    ASSERT_NE(top, 0u);
    EXPECT_TRUE(is_viewable(s.look, top));
    EXPECT_EQ(icon_name(s.look, top), "a.dat b.dat");
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(s.look, top, &hint));
    EXPECT_STREQ(hint.res_name, "lumigraf");
    EXPECT_STREQ(hint.res_class, "LumiGraf");
    // XGetClassHint allocates both strings, and the caller has to free them.
    XFree(hint.res_name);
    XFree(hint.res_class);

    // The plot window's own events, the font and the colours of reverse video.
    XWindowAttributes attr;
    // your_event_mask is the mask of the client that asks, so this query must go through the
    // program's own connection and not through s.look. Comparing the whole mask also catches an
    // event type selected in addition.
    XGetWindowAttributes(w.display, w.window, &attr);
    EXPECT_EQ(attr.your_event_mask, ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                        PointerMotionHintMask | ExposureMask | StructureNotifyMask);
    XGCValues gcv;
    XGetGCValues(w.display, w.gc, GCFont, &gcv);
    EXPECT_EQ(gcv.font, w.font->fid);
    EXPECT_EQ(w.background, BlackPixel(w.display, w.screen));
    EXPECT_EQ(w.foreground, WhitePixel(w.display, w.screen));

    // The values window: created, not shown until a read-out needs it.
    EXPECT_STREQ(XtName(w.values_shell), "lumigrafvalues");
    // An unrealized widget has no X window, so this is the check for "not shown" throughout these
    // tests.
    EXPECT_FALSE(XtIsRealized(w.values_shell));

    // Its text widgets are made when it is first shown.
    EXPECT_EQ(w.valueWig, nullptr);
    // The order matters: valueWig stays null until this first call, so the widgets can be looked
    // at only after it.
    EXPECT_EQ(check_popWig(&w, &tp.plot), 1);
    Widget box = XtParent(w.valueWig[0]);
    EXPECT_STREQ(XtName(box), "valuebox");
    EXPECT_STREQ(XtName(XtParent(box)), "valueveiwport");
    EXPECT_EQ(XtParent(XtParent(box)), w.values_shell);
    for (int i = 0; i < tp.plot.num_plots; ++i)
        EXPECT_STREQ(XtName(w.valueWig[i]), "value");
    // The requests wait in the program's own connection; the sync gets them to the server before
    // the window is searched for through s.look.
    XSync(w.display, False);
    Window values = wait_for_window(s.look, "LumiGraf file = a.dat b.dat -- Values Window");
    ASSERT_NE(values, 0u);
    EXPECT_EQ(icon_name(s.look, values), "Values");
    EXPECT_EQ(check_popWig(&w, &tp.plot), 0);
    for (int i = 0; i < tp.plot.num_plots; ++i) {
        // Value line i belongs to plot i and has the colour of its curve.
        Pixel fg = 0;
        XtVaGetValues(w.valueWig[i], XtNforeground, &fg, nullptr);
        EXPECT_EQ(fg, tp.plot.line_color[i]);
    }
    Atom *protocols = nullptr;
    int n = 0;
    ASSERT_TRUE(XGetWMProtocols(s.look, values, &protocols, &n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(protocols[0], XInternAtom(s.look, "WM_DELETE_WINDOW", False));
    XFree(protocols);

    // The window manager's close button hides the values window; the next
    // read-out shows it again.
    XEvent close{};
    // This builds the message a window manager sends: type WM_PROTOCOLS, format 32, and the atom
    // of the requested protocol in the first data item.
    close.xclient.type = ClientMessage;
    close.xclient.window = values;
    close.xclient.message_type = XInternAtom(s.look, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(s.look, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(s.look, values, False, NoEventMask, &close);
    // The server must have handled the send before the program's events are pumped, or the message
    // could arrive too late for the check below.
    XSync(s.look, False);
    pump_events(&w, &tp.plot);
    EXPECT_FALSE(XtIsRealized(w.values_shell));
    // Hiding unrealized the shell, so this call counts as showing the window again and returns 1,
    // not 0 as on the repeated call above.
    EXPECT_EQ(check_popWig(&w, &tp.plot), 1);
    XSync(w.display, False);
    EXPECT_NE(wait_for_window(s.look, "LumiGraf file = a.dat b.dat -- Values Window"), 0u);
}

// Only the window manager's close request hides the values window; other
// messages that reach it leave it shown: another protocol, a message of
// another type, and the MappingNotify that every client gets when the
// keyboard layout changes.
TEST(Windows, ValuesWindowStaysForOtherMessages)
{
    TestPlot tp({count(10), count(10)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    // The lambdas capture this by reference; the loop sets it before each send, so the message
    // goes to the window of that round.
    Window values = 0;
    auto message = [&](const char *type, const char *datum) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = values;
        e.xclient.message_type = XInternAtom(s.look, type, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(s.look, datum, False));
        XSendEvent(s.look, values, False, NoEventMask, &e);
    };
    // Writes the symbols of the highest keycode back unchanged. The layout stays the same, but the
    // server still sends MappingNotify to its clients.
    auto remap_keyboard = [&] {
        int min, max, per;
        XDisplayKeycodes(s.look, &min, &max);
        KeySym *syms = XGetKeyboardMapping(s.look, static_cast<KeyCode>(max), 1, &per);
        XChangeKeyboardMapping(s.look, max, per, syms, 1);
        XFree(syms);
    };
    // Each of the two messages differs from a real close request in one part: the first has the
    // right type with another protocol, the second the right protocol atom with another type.
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"WM_TAKE_FOCUS", [&] { message("WM_PROTOCOLS", "WM_TAKE_FOCUS"); }},
        {"another type", [&] { message("LUMIGRAF_TEST", "WM_DELETE_WINDOW"); }},
        {"MappingNotify", remap_keyboard},
    };
    for (const auto &[name, send] : cases) {
        // Shows the window in the first round, and again after a round that wrongly hid it, so
        // that one failed case does not spoil the next.
        check_popWig(&s.win, &tp.plot);
        XSync(s.win.display, False);
        values = wait_for_window(s.look, "TORVALEN'S LumiGraf -- Values Window");
        ASSERT_NE(values, 0u);
        send();
        XSync(s.look, False);
        pump_events(&s.win, &tp.plot);
        EXPECT_TRUE(XtIsRealized(s.win.values_shell)) << name;
    }
}

TEST(Windows, TitlesForStandardInput)
{
    TestPlot tp({count(10), count(10)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    Window top = find_window_by_name(s.look, "TORVALEN'S LumiGraf");
    ASSERT_NE(top, 0u);
    EXPECT_EQ(icon_name(s.look, top), "LumiGraf");
    check_popWig(&s.win, &tp.plot);
    XSync(s.win.display, False);
    Window values = wait_for_window(s.look, "TORVALEN'S LumiGraf -- Values Window");
    ASSERT_NE(values, 0u);
    EXPECT_EQ(icon_name(s.look, values), "Values");
}

// A screen as width x height x depth, with the sizes in pixels expected on it.
struct ScreenCase {
    const char *screen;
    unsigned plot_width, plot_height, values_height;
};

// GoogleTest finds this by argument type and names a failing case by its screen instead of dumping
// the bytes of the struct.
void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.screen;
}

class PlotArea : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PlotArea, SizedFromTheScreen)
{
    const ScreenCase &c = GetParam();
    XServer server(c.screen);
    // Must come before start_windows, because init_windows opens the display that DISPLAY names at
    // that moment.
    setenv("DISPLAY", server.display_name().c_str(), 1);
    TestPlot tp({count(10), count(10)}, {{0, 1}}, for_windows());
    Win &win = lasting_win();
    start_windows(&win, &tp.plot);
    XSync(win.display, False);
    unsigned w, h;
    window_size(win.display, win.window, &w, &h);
    EXPECT_EQ(w, c.plot_width);
    EXPECT_EQ(h, c.plot_height);
    check_popWig(&win, &tp.plot);
    // Xt writes widths and heights through these pointers as Dimension; a variable of another size
    // would be filled wrongly, and the variable argument list hides the mismatch from the
    // compiler.
    Dimension vw = 0, vh = 0;
    XtVaGetValues(win.values_shell, XtNwidth, &vw, XtNheight, &vh, nullptr);
    EXPECT_EQ(vw, c.plot_width);
    EXPECT_EQ(vh, c.values_height);
}

// The values window is as wide as the plot and a third as high, rounded down: 500 gives 166 and
// 300 gives 100.
INSTANTIATE_TEST_SUITE_P(Screens, PlotArea,
                         ::testing::Values(ScreenCase{"1280x1024x24", 600, 500, 166},
                                           ScreenCase{"1000x900x24", 666, 450, 150},
                                           ScreenCase{"1001x900x24", 600, 450, 150},
                                           ScreenCase{"800x600x24", 533, 300, 100}),
                         [](const auto &info) {
                             // Cuts at the second x to drop the depth, so "1280x1024x24" names the
                             // test "1280x1024".
                             std::string s = info.param.screen;
                             return s.substr(0, s.find('x', s.find('x') + 1));
                         });

TEST(ModeButton, GreyedOutWithAPhasePlot)
{
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {1, 2}}, for_windows(0, {0, PLOT_PHASE}));
    Shown s(&tp.plot);
    EXPECT_FALSE(XtIsSensitive(s.win.mode_button));
    // A real click on the insensitive button must have no effect, neither on the mode nor on the
    // label.
    s.click(s.win.mode_button, &tp.plot);
    EXPECT_EQ(s.win.mode, MODE_INTERPOLATED);
    EXPECT_EQ(label_of(s.win.mode_button), "  Interpolated  ");
}

TEST(ModeButton, GreyedOutWithDifferentXFields)
{
    // No plot is a phase plot here, so the differing x fields, 0 and 1, are enough to disable the
    // button.
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {1, 2}}, for_windows());
    Shown s(&tp.plot);
    EXPECT_FALSE(XtIsSensitive(s.win.mode_button));
}

TEST(ModeButton, TogglesTheMode)
{
    TestPlot tp({count(10), count(10), count(10)}, {{0, 1}, {0, 2}}, for_windows());
    Shown s(&tp.plot);
    EXPECT_TRUE(XtIsSensitive(s.win.mode_button));
    s.click(s.win.mode_button, &tp.plot);
    EXPECT_EQ(s.win.mode, MODE_NON_INTERPOLATED);
    EXPECT_EQ(label_of(s.win.mode_button), "Non-Interpolated ");
    // The second click must lead back to the starting mode and its label, blanks included.
    s.click(s.win.mode_button, &tp.plot);
    EXPECT_EQ(s.win.mode, MODE_INTERPOLATED);
    EXPECT_EQ(label_of(s.win.mode_button), "  Interpolated  ");
}

TEST(RedrawButton, PaintsThePlotAgain)
{
    TestPlot tp({count(100), count(100)}, {{0, 1}}, for_windows());
    Shown s(&tp.plot);
    Image drawn = s.picture();
    // Width and height 0 clear the whole window, and False suppresses the Expose event. The
    // program therefore does not repaint by itself, and only the button can bring the picture
    // back.
    XClearArea(s.look, s.win.window, 0, 0, 0, 0, False);
    XSync(s.look, False);
    EXPECT_EQ(count_pixels(s.picture(), 0), drawn.px.size());
    // The count is compared as a difference, since the plot has already been drawn by now.
    PlotStats before = plot_stats();
    s.click(s.win.redraw_button, &tp.plot);
    EXPECT_EQ(plot_stats().redraws, before.redraws + 1);
    EXPECT_EQ(s.picture(), drawn);
    EXPECT_EQ(label_of(s.win.redraw_button), "Redraw");
    EXPECT_TRUE(XtIsSensitive(s.win.redraw_button));
}

TEST(QuitButtonDeathTest, EndsWithStatusZero)
{
    // In this style the child starts the test program afresh instead of going on from a bare fork.
    // The windows are built inside the statement, so the child has its own X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The click is sent before the loop starts and waits as an event. The quit callback then ends
    // the process from inside the loop; a loop that returned would fail the test. The empty
    // pattern accepts any error output.
    EXPECT_EXIT(
        {
            TestPlot tp({count(10), count(10)}, {{0, 1}}, for_windows());
            Shown s(&tp.plot);
            click_window(s.look, XtWindow(s.win.quit_button));
            do_event_loop(&s.win, &tp.plot);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

std::string text_of(Widget w)
{
    String text = nullptr;
    // The pointer leads to the widget's text, so it is not freed here; the returned string is a
    // copy that later edits do not change.
    XtVaGetValues(w, XtNstring, &text, nullptr);
    return text ? text : "";
}

// A set, because the directory is listed in no particular order.
std::set<std::string> names_in(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The program's windows with a folder of their own for the saved files.
struct NameField {
    // The order of the members matters, as they are initialized from top to bottom: s needs tp,
    // and field needs s.
    TestPlot tp{{count(10), count(10)}, {{0, 1}}, for_windows()};
    Shown s{&tp.plot};
    Widget field = s.win.save_filename;
    std::string dir = make_temp_dir();

    NameField()
    {
        // A save under a plain file name lands in the current directory. The change holds for the
        // whole process, not just for this object.
        EXPECT_EQ(chdir(dir.c_str()), 0);
        // Typed keys and the middle button reach the field only while the pointer is over it.
        move_pointer(s.look, XtWindow(field), 5, 5);
    }
    // Sets the field's text with the caret at caret.
    void set(const char *text, XawTextPosition caret)
    {
        // The text goes first, because the caret counts characters of the new text: 2 in
        // "myplot.xpm" is between y and p.
        XtVaSetValues(field, XtNstring, text, nullptr);
        XawTextSetInsertionPoint(field, caret);
    }
    // Lets the toolkit handle what has reached the program, timeouts too,
    // until the field holds text.
    bool wait_for(const std::string &text)
    {
        return wait_until([&] {
            XSync(s.win.display, False);
            // XtAppProcessEvent blocks when nothing is pending, so it is called only after
            // XtAppPending reports something; otherwise the wait could not give up.
            while (XtAppPending(s.win.app_context))
                XtAppProcessEvent(s.win.app_context, XtIMAll);
            return text_of(field) == text;
        });
    }
    void save()
    {
        s.click(s.win.save_button, &tp.plot);
        // The click left the pointer on the button; it goes back so that the next keys reach the
        // field.
        move_pointer(s.look, XtWindow(field), 5, 5);
    }
};

}  // namespace

// A file name is one line: Return and the other keys that break a line in a
// text widget insert nothing in the file name field.
TEST(SaveNameField, KeysThatBreakALineInsertNothing)
{
    NameField n;
    const struct {
        const char *name;
        KeySym key;
        bool control;
    } keys[] = {
        {"Return", XK_Return, false}, {"KP_Enter", XK_KP_Enter, false}, {"Linefeed", XK_Linefeed, false},
        {"Ctrl-J", XK_j, true},       {"Ctrl-M", XK_m, true},           {"Ctrl-O", XK_o, true},
    };
    for (const auto &k : keys) {
        n.set("myplot.xpm", 2);
        type_key(n.s.look, k.key, k.control);
        // The z marks the place and the time: keys are handled in order, so once it shows, the key
        // before it is done. "myzplot.xpm" proves that this key neither inserted anything nor
        // moved the caret from 2.
        type_key(n.s.look, XK_z);
        EXPECT_TRUE(n.wait_for("myzplot.xpm")) << k.name << ": " << text_of(n.field);
    }
    // Typed, Return, Save XPM: the file is named as typed.
    n.set("", 0);
    type_text(n.s.look, "myplot.xpm");
    type_key(n.s.look, XK_Return);
    ASSERT_TRUE(n.wait_for("myplot.xpm")) << text_of(n.field);
    n.save();
    // Comparing the whole folder also shows that no second file was written under another name.
    EXPECT_EQ(names_in(n.dir), std::set<std::string>{"myplot.xpm"});
    EXPECT_EQ(text_of(n.field), "myplot.xpm");
}

// A line break that comes in otherwise ends the name: what follows it is cut
// off, and a save takes the first line.
TEST(SaveNameField, ALineBreakPastedOrQuotedEndsTheName)
{
    NameField n;
    // Pasted with the middle button from the cut buffer (no selection is owned).
    XSetSelectionOwner(n.s.look, XA_PRIMARY, None, CurrentTime);
    XStoreBytes(n.s.look, "abc\ndef", 7);
    n.set("my.xpm", 2);
    click_button(n.s.look, 2);
    // The paste at 2 makes "myabc", a line break and "def.xpm"; everything from the break on goes,
    // including the rest of the old name.
    EXPECT_TRUE(n.wait_for("myabc")) << text_of(n.field);
    n.save();
    EXPECT_EQ(names_in(n.dir), std::set<std::string>{"myabc"});
    // Typed after Ctrl-Q, which inserts the next key's character as it is.
    n.set("lg.xpm", 2);
    type_key(n.s.look, XK_q, true);
    type_key(n.s.look, XK_Return);
    // The break lands behind "lg", so ".xpm" is cut off.
    EXPECT_TRUE(n.wait_for("lg")) << text_of(n.field);
    n.save();
    // The folder still holds the file of the first save, so both names are expected.
    EXPECT_EQ(names_in(n.dir), (std::set<std::string>{"myabc", "lg"}));
}
