// --grid in the pictures of --output, read back with pdftotext -bbox: the
// tick labels stay text, at the places of their ticks, round, and the axes
// are named; on a logarithmic axis the labels are powers of ten; dates and
// times of day are labelled as such.
#include <gtest/gtest.h>

#include "run_program.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// A word of pdftotext -bbox: its text and its box, in points (a pixel each).
struct Word {
    double x_min, y_min, x_max, y_max;
    std::string text;
    double middle() const { return (x_min + x_max) / 2; }
};

std::vector<Word> pdf_words(const std::string &pdf)
{
    std::vector<Word> words;
    FILE *p = popen(("pdftotext -bbox " + pdf + " -").c_str(), "r");
    if (!p)
        return words;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return words;
}

RunResult run(const std::vector<std::string> &args)
{
    RunOptions o;
    o.args = {"-N"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.env = {{"DISPLAY", ""}};
    return run_lumigraf(o);
}

bool is_number(const std::string &s)
{
    char *end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0';
}

// The picture's plot area in the 6 x 13 font of 600 x 500: columns 68 to
// 563, rows 21 to 461.
constexpr double LEFT = 68, BOTTOM = 462;

TEST(FramePicture, YearsAndVolumesInAPdf)
{
    const std::string dir = make_temp_dir(), data = dir + "/years.dat", pdf = dir + "/years.pdf";
    std::string text;
    for (int year = 1880; year <= 2020; ++year)
        text += std::to_string(year) + " " + std::to_string(1000 + 500 * std::sin(year / 9.0)) + "\n";
    write_file(data, text);
    RunResult r = run({"--grid", "-l", "year volume", "--output=" + pdf, data});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Word> words = pdf_words(pdf);
    std::vector<Word> x_labels, y_labels;
    bool year = false, volume = false;
    for (const Word &w : words) {
        year = year || w.text == "year";
        volume = volume || w.text == "volume";
        if (!is_number(w.text))
            continue;
        if (w.y_min >= BOTTOM && w.y_max < BOTTOM + 20)
            x_labels.push_back(w);
        else if (w.x_max <= LEFT)
            y_labels.push_back(w);
    }
    EXPECT_TRUE(year && volume) << "the axes named";
    // Round years inside the data's range, each centred on its tick:
    // X = 68 + 0.025 * 496 + 0.95 * 496 * (year - 1880) / 140.
    ASSERT_GE(x_labels.size(), 4u);
    for (const Word &w : x_labels) {
        const double v = std::stod(w.text);
        EXPECT_EQ(std::fmod(v, 20), 0) << w.text;
        EXPECT_GE(v, 1880);
        EXPECT_LE(v, 2020);
        const double X = LEFT + 0.025 * 496 + 0.95 * 496 * (v - 1880) / 140;
        EXPECT_NEAR(w.middle(), static_cast<int>(X), 3.5) << w.text;
    }
    ASSERT_GE(y_labels.size(), 4u);
    for (const Word &w : y_labels)
        EXPECT_EQ(std::fmod(std::stod(w.text), 100), 0) << w.text;
}

TEST(FramePicture, LogYLabelsArePowersOfTen)
{
    const std::string dir = make_temp_dir(), data = dir + "/loss.dat", pdf = dir + "/loss.pdf";
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += std::to_string(i) + " " + std::to_string(5 * std::exp(-i / 20.0)) + "\n";
    write_file(data, text);
    RunResult r = run({"--grid", "--ylog", "--output=" + pdf, data});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t powers = 0;
    for (const Word &w : pdf_words(pdf)) {
        if (!is_number(w.text) || w.x_max > LEFT)
            continue;
        const double e = std::log10(std::stod(w.text));
        EXPECT_NEAR(e, std::round(e), 1e-9) << w.text;
        ++powers;
    }
    EXPECT_GE(powers, 4u);
}

TEST(FramePicture, HourlyIsoDatesAreLabelledAsDatesAndTimes)
{
    const std::string dir = make_temp_dir(), data = dir + "/hourly.csv", pdf = dir + "/hourly.pdf";
    std::string text = "time,temperature\n";
    for (int h = 0; h < 72; ++h) {
        char line[64];
        std::snprintf(line, sizeof line, "2026-03-%02dT%02d:00:00,%.2f\n", 14 + h / 24, h % 24,
                      10 + 5 * std::sin(h / 4.0));
        text += line;
    }
    write_file(data, text);
    RunResult r = run({"--tolerant", "--grid", "--output=" + pdf, data});
    ASSERT_EQ(r.status, 0) << r.err;
    // Under the frame: dates where a day begins, times of day between.
    const std::regex date(R"(2026-03-1[4-7])"), time(R"([0-2][0-9]:00)");
    size_t dates = 0, times = 0;
    for (const Word &w : pdf_words(pdf)) {
        if (w.y_min < BOTTOM || w.y_max > BOTTOM + 20)
            continue;
        if (std::regex_match(w.text, date))
            ++dates;
        else if (std::regex_match(w.text, time))
            ++times;
        else
            ADD_FAILURE() << "an x label that is no date or time: " << w.text;
    }
    EXPECT_GE(dates, 3u);
    EXPECT_GE(times, 4u);
}

TEST(FramePicture, TimesOfDayAreLabelledAsTimesOfDayAlone)
{
    // A report of sar's kind: a title, a heading that begins with a time,
    // a row every 10 seconds from 23:10:40 to 23:20:30, and the row of
    // averages.
    const std::string dir = make_temp_dir(), data = dir + "/sar.txt", pdf = dir + "/sar.pdf";
    std::string text = "Linux 6.1 (vm) \t01/04/27 \t_x86_64_\t(15 CPU)\n\n23:10:30        CPU     %user\n";
    const int first = 23 * 3600 + 10 * 60 + 40, last = first + 590;
    for (int t = first; t <= last; t += 10) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d        all     %.2f\n", t / 3600, t / 60 % 60, t % 60,
                      40 + 20 * std::sin(t / 60.0));
        text += line;
    }
    text += "Average:        all     40.00\n";
    write_file(data, text);
    RunResult r = run({"--tolerant", "--grid", "--output=" + pdf, data});
    ASSERT_EQ(r.status, 0) << r.err;
    // Under the frame: minutes, each at its tick, and no date.
    const std::regex minute(R"(23:(1[1-9]|20))");
    size_t minutes = 0;
    for (const Word &w : pdf_words(pdf)) {
        if (w.y_min < BOTTOM || w.y_max > BOTTOM + 20)
            continue;
        if (!std::regex_match(w.text, minute)) {
            ADD_FAILURE() << "an x label that is no time of day in minutes: " << w.text;
            continue;
        }
        const double v = 23 * 3600 + 60 * std::stoi(w.text.substr(3));
        const double X = LEFT + 0.025 * 496 + 0.95 * 496 * (v - first) / (last - first);
        EXPECT_NEAR(w.middle(), static_cast<int>(X), 3.5) << w.text;
        ++minutes;
    }
    EXPECT_GE(minutes, 4u);
}

}  // namespace
