// The ASCII reader against a plain reference reader that follows the format
// literally: lines read one character at a time into a growing buffer, every
// token converted by sscanf "%lf" from the start of the remaining line, and
// converted tokens with their separators overwritten by spaces. Both must
// give the same verdict, messages, fields, values (bit for bit), bounds and
// label text, on a table of hard inputs and on many random ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <random>

#include "data_input.h"
#include "read_ascii_file.h"
#include "test_plot.h"

namespace {

// ---- The reference reader ------------------------------------------------

constexpr int DELTA_STR_LENGTH = 20;

// Carriage return, vertical tab and form feed are no separators here, though sscanf skips them as
// white space. The two views differ, so "\r" alone counts as a token but gives no value, and
// several hard inputs rest on that.
bool ref_is_sep(char c) { return c == ' ' || c == '\t' || c == ','; }

// Reads one line into *buf (capacity *cap) character by character. The
// buffer grows by more than DELTA_STR_LENGTH at a time when it is already
// long, which changes nothing that is read but keeps megabyte lines cheap
// under the sanitizers, whose realloc always copies.
void ref_read_line(FILE *f, char **buf, int *cap)
{
    int i = 0;
    for (;;) {
        const int c = getc(f);
        // The room is checked before each store, so the closing NUL fits too. A first call with a
        // null buffer and capacity 0 allocates 20 bytes; a line that fills those grows the buffer
        // to 20 + 20 + 10 = 50.
        if (*cap <= i) {
            *cap = i + DELTA_STR_LENGTH + i / 2;
            *buf = static_cast<char *>(realloc(*buf, static_cast<size_t>(*cap)));
        }
        // A line feed and the end of the stream end a line alike; only feof tells them apart
        // afterwards. Reading past the end gives an empty line. A NUL byte is stored like any
        // other, so the string functions see the line end there while the rest up to the line feed
        // is still consumed.
        if (c == EOF || c == '\n') {
            (*buf)[i] = '\0';
            return;
        }
        (*buf)[i++] = static_cast<char>(c);
    }
}

// Counts runs of characters that are not separators, whether or not they convert: "1,,2" has two
// tokens, and so has "1 \r".
int ref_count_tokens(const char *s)
{
    int n = 0;
    while (*s) {
        while (*s && ref_is_sep(*s))
            ++s;
        if (*s) {
            ++n;
            while (*s && !ref_is_sep(*s))
                ++s;
        }
    }
    return n;
}

// Gives the number of fields on success, -1 at the end of the data and -2 for a line that lacks a
// value. The line is overwritten on the way, so it can be converted only once. Tokens beyond the
// wanted fields are ignored.
int ref_readin_data_line(FILE *f, char *line, double *values, int fields)
{
    // Both conditions are needed. A blank line that ended in a line feed goes on to sscanf and
    // becomes -2, while a last line without a line feed that holds tokens is still converted.
    // Blanks alone before the end of the stream count as the end.
    if (ref_count_tokens(line) == 0 && feof(f))
        return -1;
    for (int i = 0; i < fields; ++i) {
        // sscanf skips blanks but stops at a comma, so a line that starts with a comma fails at
        // its first value.
        if (sscanf(line, "%lf", &values[i]) != 1)
            return -2;
        // Blanks out the separators before the token, the whole token and the separators after it,
        // so that the next sscanf starts at the next token. In "5e2abc,,7" the first value is 500;
        // "abc" goes with its token and both commas become spaces, which leaves 7 for the second
        // value.
        char *p = line;
        while (*p && ref_is_sep(*p))
            *p++ = ' ';
        while (*p && !ref_is_sep(*p))
            *p++ = ' ';
        while (*p && ref_is_sep(*p))
            *p++ = ' ';
    }
    return fields;
}

// What one reading should leave behind: one vector of values per field, the bounds by field, and
// in messages the text expected on stderr. has_labels keeps an empty label text apart from none.
struct RefResult {
    int status = 0;
    std::vector<std::vector<double>> fields;
    std::vector<double> min, max;
    std::string labels;
    bool has_labels = false;
    std::string messages;
};

// The format attribute stands on a declaration of its own because GCC does not accept it in this
// place on a function definition.
std::string fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    char *s = nullptr;
    const int n = vasprintf(&s, format, ap);
    va_end(ap);
    std::string out(s, static_cast<size_t>(n));
    free(s);
    return out;
}

// Follows the format in one pass: skipped lines, label line, first data line, then row after row
// until a line gives no full row. The caller keeps the stream and closes it.
RefResult ref_read_ascii(FILE *f, const char *name, int flags, int skip, const char *labels_in, char sep)
{
    RefResult r;
    if (labels_in) {
        r.labels = labels_in;
        r.has_labels = true;
    }
    char *line = nullptr;
    int cap = 0;
    // Skipping past the end of the stream does no harm: the lines come back empty, and the first
    // data line is then refused for having no tokens.
    for (int i = 0; i < skip; ++i)
        ref_read_line(f, &line, &cap);
    if ((flags & FLAG_VERBOSE) && skip > 0)
        r.messages += fmt("lumigraf Info: skipped the first %d line(s) in reading in file: %s\n", skip, name);
    // Counts the lines in front of the data, so that before + 1 is the first data line's number,
    // counted from 1.
    long before = skip;
    if (flags & FLAG_READ_LABELS) {
        ref_read_line(f, &line, &cap);
        ++before;
        // With labels already given, the label line is still consumed and counted, but neither
        // kept nor reported.
        if (!(flags & FLAG_LABELS_GIVEN)) {
            if (r.has_labels)
                r.labels += std::string(1, sep) + line;
            else
                r.labels = line;
            r.has_labels = true;
            if (flags & FLAG_VERBOSE)
                r.messages += fmt("lumigraf Info: read in labels <%s> from file: %s\n", line, name);
        }
    }
    ref_read_line(f, &line, &cap);
    const int fields = ref_count_tokens(line);
    if (fields == 0) {
        r.messages += fmt("lumigraf ERROR: can't read any data from line number %d (shown below) from "
                          "file: %s\nIs it binary data?\n%s\n", static_cast<int>(before + 1), name, line);
        r.status = 1;
        free(line);
        return r;
    }
    std::vector<double> values(static_cast<size_t>(fields));
    int result = ref_readin_data_line(f, line, values.data(), fields);
    // The line has at least one token here, so the result is either the number of fields or -2,
    // not the end of the data.
    if (result != fields) {
        r.messages += fmt("lumigraf ERROR: can't read any data from line number %d from file: %s\n"
                          "Is it binary data?\n", static_cast<int>(before + 1), name);
        r.status = 1;
        free(line);
        return r;
    }
    r.fields.resize(static_cast<size_t>(fields));
    // The bounds start from the first row even if it holds NaN or infinity; the loop goes over
    // that same row first and repairs them from later rows.
    r.min = r.max = values;
    long stored = 0;
    while (result == fields) {
        for (size_t k = 0; k < values.size(); ++k) {
            r.fields[k].push_back(values[k]);
            // A value that is not finite is no bound; a bound that is not
            // finite (of such a first value) gives way to the first finite
            // value.
            if (!std::isfinite(values[k]))
                continue;
            // The second test is needed because a comparison with NaN is false. For the values
            // nan, 3, -1 the maximum goes from nan to 3 and stays, and the minimum from nan to 3
            // to -1. A field without a finite value keeps its first value as both bounds.
            if (values[k] > r.max[k] || !std::isfinite(r.max[k]))
                r.max[k] = values[k];
            if (values[k] < r.min[k] || !std::isfinite(r.min[k]))
                r.min[k] = values[k];
        }
        ++stored;
        ref_read_line(f, &line, &cap);
        // A failed line may already have overwritten some of the values, but the loop ends before
        // they could be stored.
        result = ref_readin_data_line(f, line, values.data(), fields);
    }
    free(line);
    if (result == -2) {
        r.messages += fmt("lumigraf ERROR: Error reading data in line number %ld in file: %s\n",
                          before + stored + 1, name);
        r.status = 1;
        return r;
    }
    if (stored < 2) {
        r.messages += "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot "
                      "a single point.\n";
        r.status = 1;
        return r;
    }
    if (flags & FLAG_VERBOSE) {
        r.messages += fmt("lumigraf Info: read in (%ld lines) x (%d values/line) = (%ld values) from file: %s\n",
                          stored, fields, stored * fields, name);
        // Counts infinities only; NaN values get no message.
        long infinite = 0;
        for (const std::vector<double> &field : r.fields)
            infinite += std::count_if(field.begin(), field.end(), [](double v) { return std::isinf(v); });
        if (infinite > 0)
            r.messages += fmt("lumigraf Info: left %ld infinite value(s) out of the bounds and the drawing, as "
                              "missing values, in file: %s\n",
                              infinite, name);
    }
    return r;
}

// ---- Comparison ----------------------------------------------------------

struct Options {
    int flags = 0;
    int skip = 0;
    const char *labels = nullptr;
    char sep = ' ';
};

// Makes the input readable in a failure message. The cut at 300 bytes keeps megabyte inputs short,
// and unsigned char keeps bytes above 127 from printing as negative numbers.
std::string printable(const std::string &s)
{
    std::string out;
    for (unsigned char c : s.substr(0, 300)) {
        if (c >= 32 && c < 127 && c != '\\')
            out += static_cast<char>(c);
        else
            out += fmt("\\x%02x", c);
    }
    return s.size() > 300 ? out + "..." : out;
}

// Runs both readers on the input and reports the first difference.
int successes = 0;  // random inputs that both readers accepted

// The verdict, messages and label text are compared for refused inputs too, the fields only for
// accepted ones. Each reader gets a stream of its own, and from_file changes only how the tested
// reader gets its input.
testing::AssertionResult same_reading(const std::string &input, const Options &o, bool from_file = false)
{
    FILE *a = stream_of(input);
    const RefResult ref = ref_read_ascii(a, "in", o.flags, o.skip, o.labels, o.sep);
    fclose(a);

    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = o.flags;
    plot.skip_lines = o.skip;
    plot.label_separator = o.sep;
    if (o.labels)
        plot.labels = strdup(o.labels);
    FILE *b = from_file ? file_of(input) : stream_of(input);
    // Starts at a value that is neither success nor failure, so a status that was not set shows up
    // as a difference.
    int status = -1;
    const std::string err = capture_stderr([&] { status = read_ascii_file(b, "in", &plot); });
    fclose(b);

    auto fail = [&](const std::string &what) {
        return testing::AssertionFailure() << what << "\n input: \"" << printable(input) << "\" flags "
                                           << o.flags << " skip " << o.skip;
    };
    if (status != ref.status)
        return fail(fmt("status %d, reference %d", status, ref.status));
    if (err != ref.messages)
        return fail("messages \"" + printable(err) + "\", reference \"" + printable(ref.messages) + "\"");
    if ((plot.labels != nullptr) != ref.has_labels || (plot.labels && ref.labels != plot.labels))
        return fail("label text differs");
    if (status != 0)
        return testing::AssertionSuccess();
    ++successes;
    if (plot.dim != static_cast<int>(ref.fields.size()))
        return fail(fmt("%d fields, reference %zu", plot.dim, ref.fields.size()));
    for (int i = 0; i < plot.dim; ++i) {
        const auto &want = ref.fields[static_cast<size_t>(i)];
        if (plot.num_points[i] != want.size())
            return fail(fmt("field %d: %lu points, reference %zu", i, plot.num_points[i], want.size()));
        // Compared by bits because == would refuse equal NaNs and let -0 pass for 0; "%a" prints
        // the values without rounding.
        for (size_t k = 0; k < want.size(); ++k)
            if (!same_bits(plot.data[i][k].value, want[k]))
                return fail(fmt("field %d value %zu: %a, reference %a", i, k, plot.data[i][k].value, want[k]));
        if (!same_bits(plot.min[i], ref.min[static_cast<size_t>(i)]) ||
            !same_bits(plot.max[i], ref.max[static_cast<size_t>(i)]))
            return fail(fmt("field %d bounds differ", i));
        if (!field_is_whole(plot, i))
            return fail(fmt("field %d links broken", i));
    }
    return testing::AssertionSuccess();
}

// ---- Hard inputs ---------------------------------------------------------

std::string bytes(const char *s, size_t n) { return std::string(s, n); }

const std::vector<std::pair<std::string, Options>> &hard_inputs()
{
    // Built once on first use and then shared by the sequential and the parallel test, since the
    // megabyte inputs are costly to make.
    static const std::vector<std::pair<std::string, Options>> inputs = [] {
        std::vector<std::pair<std::string, Options>> v;
        const char *tokens[] = {
            "+1", "-1", "0x1p3", "0X1P-3", "0x", "0x.p1", "0x1.8", "inf", "-inf", "INF", "infinity", "infin",
            "nan", "-nan", "nan(12)", "NaN(abc", "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308",
            "1e", "1e+", "1e-", "1E5", ".", "-", "+", "-.", ".e1", "5e2abc", "12.5kg", "1.", ".5", "-.5",
            "00012", "1..2", "1-2", "1e5e5", "0.1e-0", "9007199254740993", "1.7976931348623157e308",
            "1.7976931348623159e308", "123456789012345678901234567890", "0.000000000000000000000000000001e-300",
            "\r", "\r1", "1\r", "\v2", "\f3", "\r\v\f", "1\r2", "x", "", "--1", "+-1", "1,2"};
        // Each token is tried in a later line, in the first line, where it also decides the number
        // of fields, and alone in a table of one field. The place matters: "1,2 1" as a second
        // line merely has one value too many for two fields, but as a first line it asks for
        // three, and "3 4" is then refused.
        for (const char *a : tokens)
            for (const char *b : {"1", "\r", "7x", "nan"}) {
                v.push_back({std::string("1 2\n") + a + " " + b + "\n3 4\n", {}});
                v.push_back({std::string(a) + " " + b + "\n3 4\n5 6", {}});
                v.push_back({std::string("1\n") + a + "\n" + b + "\n", {}});
            }
        // Four tokens, so four fields, but sscanf skips the carriage return: the second value is
        // already 2. Only the "\r" token is blanked after it, so the third value is 2 again and
        // the fourth 5.
        v.push_back({"1 \r 2 5\n3 \r 4 6\n", {}});
        // Behind a blank, a carriage return is a token without a value, so "1 \r" has two fields
        // and is refused. Directly behind the number it belongs to that token, and "1\r" is one
        // field.
        v.push_back({"1 \r\n2 \r\n", {}});
        v.push_back({"1 2 \r\n3 4 \r\n", {}});
        v.push_back({"1\r\n2\r\n", {}});
        v.push_back({"1 \r ,5\n1 2 3\n", {}});
        v.push_back({"1\t\v\t5\n6 7\n", {}});
        v.push_back({",1 2\n3 4\n", {}});
        v.push_back({"1 2\n,3 4\n", {}});
        // The lengths are given because a string made from the bare literal would stop at its
        // first NUL. Here the second line reads as "3 4" and the x goes unseen. In the next input
        // the NUL opens the line, which makes it an empty line in mid-data and so an error.
        v.push_back({bytes("1 2\n3 4\0 x\n", 11), {}});
        v.push_back({bytes("1 2\n\0 3 4\n5 6\n", 14), {}});
        v.push_back({bytes("1 2\n3 4\n\0", 9), {}});
        v.push_back({bytes("\0\n1 2\n", 6), {}});
        v.push_back({bytes("1\0 2\n3\n", 7), {}});
        v.push_back({bytes("x\0y\n1\n2\n", 8), {FLAG_READ_LABELS | FLAG_VERBOSE}});
        v.push_back({"", {}});
        v.push_back({"\n", {}});
        v.push_back({"1 2\n3 4\n\n", {}});
        v.push_back({"1 2\n3 4\n  \t", {}});
        v.push_back({"1 2\n3 4\n \n", {}});
        v.push_back({"a\nb\n1 2\n3 4\n", {FLAG_VERBOSE, 2}});
        v.push_back({"a\nb\n", {FLAG_VERBOSE, 5}});
        v.push_back({"a b\n1 2\n3 4\n", {FLAG_READ_LABELS | FLAG_VERBOSE, 1, "old", ':'}});
        v.push_back({"a b\n1 2\n3 4\n", {FLAG_READ_LABELS | FLAG_LABELS_GIVEN | FLAG_VERBOSE, 0, "given"}});
        v.push_back({"a b\n", {FLAG_READ_LABELS}});
        v.push_back({"1 2\n3 4\n5 6\n7 8\n", {FLAG_VERBOSE}});
        // Long lines and long tokens.
        std::string wide = "1 2\n3";
        for (int i = 0; i < 200000; ++i)
            wide += " 5.25";
        v.push_back({wide + "\n6 7\n", {}});
        v.push_back({std::string(1 << 20, ' ') + "1 2\n3 4\n", {}});
        v.push_back({"1 2\n" + std::string(1 << 20, '\t') + "3 4\n", {}});
        v.push_back({"0." + std::string(1 << 20, '9') + " 2\n1 1\n", {}});
        // Overflows to infinity, which is stored but is no bound, so both bounds of the first
        // field become 1 from the second row.
        v.push_back({"1" + std::string(400, '0') + " 2\n1 1\n", {}});
        v.push_back({"1 2\n3 " + std::string(1 << 20, 'x') + "\n", {}});
        v.push_back({"1 2\n3 " + std::string(1 << 20, 'x'), {}});
        // Plain lines, which the reader takes straight from its buffer,
        // mixed with odd ones, across several of its blocks.
        using namespace std::literals;
        // The sv suffix keeps the NUL bytes, since it takes the length of the whole literal.
        const std::string_view odd_lines[] = {"1 2 \0x"sv, "3 \r4"sv, "+5 6"sv,   "7 8 9"sv,   "1e 2"sv,
                                              "5,\t6,"sv,  " \t7 8\r"sv, "9 0x10"sv, "1 nan"sv, "2\v 3"sv,
                                              "4 \0 5"sv};
        std::string mixed;
        for (int i = 0; i < 150000; ++i) {
            if (i % 9973 == 1)
                mixed += odd_lines[static_cast<size_t>(i / 9973) % std::size(odd_lines)];
            else
                mixed += std::to_string(i) + (i % 3 ? " " : ",") + std::to_string(-i) + ".5";
            mixed += '\n';
        }
        v.push_back({mixed, {}});
        v.push_back({mixed + "3", {}});
        v.push_back({mixed + "\n", {}});
        // Without the line that ends the data early.
        const size_t cut = mixed.find("4 \0 5"sv);
        // Drops five characters and the line feed. The NUL in the searched text keeps it from
        // matching a plain line.
        v.push_back({mixed.substr(0, cut) + mixed.substr(cut + 6), {}});
        std::string many_fields;
        for (int i = 0; i < 2000; ++i)
            many_fields += std::to_string(i) + " ";
        v.push_back({many_fields + "\n" + many_fields + "\n", {}});
        return v;
    }();
    return inputs;
}

TEST(AsciiDifferential, HardInputs)
{
    for (const auto &[input, options] : hard_inputs())
        EXPECT_TRUE(same_reading(input, options));
}

// ---- Random inputs -------------------------------------------------------

// Random text made of numbers in many spellings, odd tokens and separators,
// with more good lines than bad so that long inputs occur.
std::string random_input(std::mt19937_64 &rng)
{
    static const char *odd[] = {"+",  "-",  ".",  "e",  "E",      "x",  "0x", "p",     "inf", "nan",
                                "\r", "\v", "\f", "1e", "5e2abc", "kg", "(",  "1e400", "-0"};
    static const char *seps[] = {" ", "\t", ",", "  ", " ,", ",,", "\t,\t"};
    // A number from 0 to n - 1; n must be above 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto number = [&]() {
        std::string s;
        switch (pick(9)) {
        case 0: s = std::to_string(pick(2000) - 1000); break;
        case 1: s = fmt("%.6f", std::uniform_real_distribution<double>(-1e4, 1e4)(rng)); break;
        case 2: s = fmt("%.17g", std::uniform_real_distribution<double>(-1, 1)(rng)); break;
        case 3: s = fmt("%.3e", std::uniform_real_distribution<double>(-1e30, 1e30)(rng)); break;
        case 4: s = fmt("%a", std::uniform_real_distribution<double>(-100, 100)(rng)); break;
        // Random bits reach every kind of double, NaN, infinities and subnormals among them, and 1
        // to 20 digits print some exactly and others rounded.
        case 5: {
            double d;
            uint64_t bits = rng();
            memcpy(&d, &bits, sizeof d);
            s = fmt("%.*g", 1 + pick(20), d);
            break;
        }
        // Exponents from -350 to 349 go past the range of a double at both ends.
        case 6: s = fmt("%de%d", pick(100), pick(700) - 350); break;
        case 7: s = "." + std::to_string(pick(100000)); break;
        default: s = std::to_string(pick(10)) + "." + std::string(static_cast<size_t>(pick(30)), '5'); break;
        }
        return s;
    };
    // Half of the inputs hold odd text only rarely, so that long inputs are
    // accepted as well as refused.
    const int odd_rate = pick(2) ? 1000 : 40;
    auto odd_piece = [&]() { return std::string(odd[pick(static_cast<int>(std::size(odd)))]); };
    auto token = [&]() {
        if (pick(odd_rate) == 0)
            return odd_piece() + (pick(2) ? number() : odd_piece());
        std::string t = number();
        if (pick(odd_rate) == 0)
            t.insert(static_cast<size_t>(pick(static_cast<int>(t.size()) + 1)), odd_piece());
        // The position may be the very end of the token, hence the size + 1. The NUL hides the
        // rest of the line from both readers.
        if (pick(odd_rate * 3) == 0)
            t.insert(static_cast<size_t>(pick(static_cast<int>(t.size()) + 1)), 1, '\0');
        return t;
    };
    const int fields = 1 + pick(4);
    const int lines = pick(60);
    std::string s;
    for (int l = 0; l < lines; ++l) {
        // One value more or fewer now and then. With one field this can leave no value at all, so
        // a blank line.
        int n = fields + (pick(odd_rate / 4) == 0 ? pick(3) - 1 : 0);
        // A leading comma makes a line bad; leading blanks do not.
        if (pick(8) == 0)
            s += seps[pick(pick(odd_rate / 4) == 0 ? static_cast<int>(std::size(seps)) : 2)];
        for (int t = 0; t < n; ++t) {
            if (t > 0)
                s += seps[pick(static_cast<int>(std::size(seps)))];
            s += token();
        }
        if (pick(10) == 0)
            s += seps[pick(static_cast<int>(std::size(seps)))];
        if (pick(odd_rate) == 0)
            s += std::string(1, '\0') + "9";
        if (pick(odd_rate) == 0)
            s += '\r';
        if (l + 1 < lines || pick(2))
            s += '\n';
    }
    // Adds a blank line if the last line already has its line feed, and otherwise just closes that
    // line.
    if (pick(30) == 0)
        s += '\n';
    return s;
}

// Options now and then: -R, -v, -S of up to 2 lines.
Options random_options(std::mt19937_64 &rng)
{
    Options o;
    // One draw decides all three options, which may coincide: 1001 = 7 * 11 * 13 sets both flags
    // and skips 77 % 3 = 2 lines.
    const unsigned r = static_cast<unsigned>(rng());
    if (r % 7 == 0)
        o.flags |= FLAG_READ_LABELS;
    if (r % 11 == 0)
        o.flags |= FLAG_VERBOSE;
    if (r % 13 == 0)
        o.skip = static_cast<int>(r / 13 % 3);
    return o;
}

TEST(AsciiDifferential, RandomInputs)
{
    // The fixed seed makes a failing case come back under the same number. Inputs and options draw
    // from the same generator, so one draw more or less changes all later cases.
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 20000; ++i) {
        const std::string input = random_input(rng);
        ASSERT_TRUE(same_reading(input, random_options(rng))) << "random case " << i;
    }
    // Both accepted and refused inputs must be common for the test to mean much.
    printf("accepted %d of 20000\n", successes);
    EXPECT_GT(successes, 2000);
    EXPECT_LT(successes, 18000);
}

// The line conversion alone, with the stream at its end and not.
TEST(AsciiDifferential, RandomLinesThroughReadinDataLine)
{
    std::mt19937_64 rng(7);
    FILE *open_stream = stream_of("x");
    FILE *ended = stream_of("");
    // Only a read past the end sets the flag that feof reports. The other stream still holds its
    // "x" and is not read, so its flag stays clear.
    fgetc(ended);
    for (int i = 0; i < 50000; ++i) {
        std::string text = random_input(rng);
        const std::string line = text.substr(0, text.find('\n'));
        // Drawn without regard to the line, so that lines with too few and with too many values
        // both occur.
        const int fields = 1 + static_cast<int>(rng() % 4);
        FILE *f = rng() % 2 ? ended : open_stream;
        // Each conversion gets its own copy, because the reference overwrites the line with
        // spaces.
        std::string a = line, b = line;
        double va[4] = {0, 0, 0, 0}, vb[4] = {0, 0, 0, 0};
        const int ra = ref_readin_data_line(f, a.data(), va, fields);
        const int rb = readin_data_line(f, b.data(), vb, fields);
        ASSERT_EQ(rb, ra) << printable(line);
        // After a failure only the return value must agree; values converted before the bad token
        // are not compared.
        if (ra == fields) {
            for (int k = 0; k < fields; ++k)
                ASSERT_TRUE(same_bits(vb[k], va[k])) << printable(line) << " field " << k;
        }
    }
    fclose(open_stream);
    fclose(ended);
}

// ---- The parallel reader -------------------------------------------------

// Settings that cut small inputs into many chunks, so that lines, tokens,
// bad lines, skipped lines and label lines fall across chunks at every
// place: several threads at once, from a file (read by position) and from a
// stream (read in turn and parsed by the others), and one thread alone.
const ReadWay parallel_settings[] = {
    {1, 1, true}, {1, 7, false}, {2, 3, true}, {3, 2, false}, {4, 5, true},
    {4, 16, false}, {7, 11, true}, {7, 64, true}, {5, 64, false}, {15, 4096, true},
};

TEST(AsciiDifferential, HardInputsInParallel)
{
    for (const ReadWay &p : parallel_settings) {
        // One setting holds for all the inputs of its round; the reference reads them one
        // character at a time as before, so every way of cutting is held to the same result.
        ReadSetting setting(p.workers, p.block);
        for (const auto &[input, options] : hard_inputs()) {
            // Megabyte inputs in blocks of a few bytes would take minutes.
            if (input.size() > 65536 && p.block < 64)
                continue;
            EXPECT_TRUE(same_reading(input, options, p.from_file)) << describe(p);
        }
    }
}

TEST(AsciiDifferential, RandomInputsInParallel)
{
    // The generator runs on from one setting to the next, so each setting meets inputs of its own.
    std::mt19937_64 rng(20261223);
    for (const ReadWay &p : parallel_settings) {
        ReadSetting setting(p.workers, p.block);
        for (int i = 0; i < 1000; ++i) {
            const std::string input = random_input(rng);
            ASSERT_TRUE(same_reading(input, random_options(rng), p.from_file)) << "random case " << i << ", " << describe(p);
        }
    }
}

}  // namespace
