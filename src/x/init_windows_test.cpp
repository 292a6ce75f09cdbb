// Titles, initial sizes and the mode button rule, without a display.
#include <gtest/gtest.h>

#include "init_windows.h"

// No input files can come as a null list or as a list whose first entry is null; both must give
// the fixed names.
TEST(Titles, StandardInput)
{
    Titles t = make_titles(nullptr);
    EXPECT_EQ(t.title, "TORVALEN'S LumiGraf");
    EXPECT_EQ(t.icon_name, "LumiGraf");
    char *none[] = {nullptr};
    EXPECT_EQ(make_titles(none).title, "TORVALEN'S LumiGraf");
    EXPECT_EQ(values_title(t.title), "TORVALEN'S LumiGraf -- Values Window");
}

TEST(Titles, Files)
{
    char a[] = "a.dat", b[] = "b.dat";
    char *files[] = {a, b, nullptr};
    Titles t = make_titles(files);
    EXPECT_EQ(t.title, "LumiGraf file = a.dat b.dat");
    EXPECT_EQ(t.icon_name, "a.dat b.dat");
    EXPECT_EQ(values_title(t.title), "LumiGraf file = a.dat b.dat -- Values Window");
}

TEST(Titles, CutToTheirLimits)
{
    std::string long_name(300, 'x');
    char *files[] = {long_name.data(), long_name.data(), nullptr};
    Titles t = make_titles(files);
    // The prefix "LumiGraf file = " takes 16 of the 200 characters, so 184 are left and the first
    // name of 300 uses them up.
    EXPECT_EQ(t.title, "LumiGraf file = " + std::string(200 - 16, 'x'));
    EXPECT_EQ(t.icon_name, std::string(40, 'x'));
    EXPECT_EQ(values_title(t.title), t.title);

    // A title of 190 characters gets the first 10 of the suffix.
    std::string name(190 - 16, 'y');
    char *one[] = {name.data(), nullptr};
    Titles u = make_titles(one);
    ASSERT_EQ(u.title.size(), 190u);
    // 190 characters plus the 10 of " -- Values" make exactly 200.
    EXPECT_EQ(values_title(u.title), u.title + " -- Values");

    // The icon name: the blank before the second name counts against the limit.
    std::string n39(39, 'z');
    char c[] = "c.dat";
    char *two[] = {n39.data(), c, nullptr};
    // 39 characters and the blank make 40, so nothing of c.dat fits.
    EXPECT_EQ(make_titles(two).icon_name, n39 + " ");
}

TEST(PlotSize, FromScreenSize)
{
    // The cases sit on both sides of the limits. Up to 1000 pixels wide the plot gets two thirds,
    // rounded down (800 gives 533), and beyond that 600. Up to 900 high it gets half, and beyond
    // that 500.
    struct {
        unsigned sw, sh, pw, ph;
    } cases[] = {
        {1280, 1024, 600, 500}, {1000, 900, 666, 450}, {1001, 900, 600, 450},
        {800, 600, 533, 300},   {640, 480, 426, 240},  {1000, 901, 666, 500},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(plot_width_for_screen(c.sw), c.pw) << c.sw;
        EXPECT_EQ(plot_height_for_screen(c.sh), c.ph) << c.sh;
    }
    EXPECT_EQ(plot_height_for_screen(1024) / 3, 166u);
    EXPECT_EQ(plot_height_for_screen(900) / 3, 150u);
}

TEST(ModeButton, OnlyFunctionPlotsOnOneXField)
{
    // The first entry of each pair is the x field: l0 and l1 share field 0, while l2 is on field
    // 3.
    int l0[2] = {0, 1}, l1[2] = {0, 2}, l2[2] = {3, 2};
    int *same_x[] = {l0, l1};
    int *other_x[] = {l0, l2};
    int opt_functions[] = {0, 0};
    int opt_phase[] = {0, PLOT_PHASE};
    Plot p{};
    p.num_plots = 2;
    p.list = same_x;
    p.plot_opt = opt_functions;
    EXPECT_TRUE(mode_button_works(&p));
    p.plot_opt = opt_phase;
    EXPECT_FALSE(mode_button_works(&p));
    p.plot_opt = opt_functions;
    p.list = other_x;
    EXPECT_FALSE(mode_button_works(&p));
    // Above, the phase plot came second; here it is the only plot, so the rule must look at the
    // first plot's option too.
    int opt_first_phase[] = {PLOT_PHASE};
    p.num_plots = 1;
    p.plot_opt = opt_first_phase;
    EXPECT_FALSE(mode_button_works(&p));
}
