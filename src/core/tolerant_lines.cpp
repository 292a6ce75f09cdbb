// The line rules of --tolerant.
//
// A chunk is first made plain in place: a carriage return before a line feed
// becomes a space and, for an input separated by semicolons, every semicolon
// a comma. Its common line, whose values are plain decimals or dates with
// perhaps empty fields between them and no comment, is then converted
// straight from the buffer with the strict reader's number conversion; every
// other line is split off
// as a C string and read field by field. Between two delimiters (a comma, a
// semicolon for an input separated by them, a tab for one separated by tabs)
// with only blanks between them lies an empty field; so does one before a
// line's first delimiter when no token comes before it, and one after its
// last delimiter when no token follows.
#include "tolerant_lines.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "ascii_number.h"
#include "date_format.h"
#include "field_kinds.h"
#include "iso_date.h"
#include "read_file_utils.h"

namespace {

using ascii_number::is_digit;

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

bool equal_ignoring_case(const char *s, size_t n, const char *word)
{
    if (std::strlen(word) != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((s[i] | 0x20) != word[i])
            return false;
    return true;
}

// The words that stand for a missing value.
bool is_missing_word(const char *s, size_t n)
{
    if (n == 1)
        return *s == '-' || *s == '?';
    return equal_ignoring_case(s, n, "na") || equal_ignoring_case(s, n, "nan") || equal_ignoring_case(s, n, "null");
}

// The value of the token [p, e) that is no date: a missing-value word, or a
// number that is the whole token, converted as the strict reader converts
// it. A token that is only partly a number (12.5kg, 48:50N) is none.
bool token_value(char *p, char *e, double *v)
{
    if (is_missing_word(p, static_cast<size_t>(e - p))) {
        *v = NOT_A_NUMBER;
        return true;
    }
    while (p < e && (ascii_number::class_of(*p) & ascii_number::SPACE))
        ++p;
    if (p == e)
        return false;
    const char saved = *e;
    *e = '\0';
    bool whole;
    char *after = p;
    bool number = ascii_number::read_number(p, e, v, &whole, &after);
    if (number) {
        char *end = after;
        if (!whole) {
            double ignored;
            ignored = strtod(p, &end);
            (void) ignored;
        }
        while (end < e && (ascii_number::class_of(*end) & ascii_number::SPACE))
            ++end;
        number = end == e;
    }
    *e = saved;
    return number;
}

// Whether AM or PM (in either case) follows a time after one space, as a
// word that ends where ends(c) says: the hours are then those of a 12-hour
// clock, which no time of day is read as.
template <typename Ends>
bool meridiem_follows(const char *a, Ends ends)
{
    return a[0] == ' ' && ((a[1] | 0x20) == 'a' || (a[1] | 0x20) == 'p') && (a[2] | 0x20) == 'm' && ends(a[3]);
}

bool is_quote(char c)
{
    return c == '"' || c == '\'';
}

// Every character that separates a heading's tokens in some input.
bool any_separator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == ';';
}

// Whether the line at p, of the characters before end, is a comment line.
bool begins_comment(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p < end && *p == '#';
}

bool only_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// A blank line may also hold form feeds and vertical tabs, as a program
// that writes pages (a circuit simulator's listing) puts between them.
bool page_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool blank_line(const char *p)
{
    while (page_blank(*p))
        ++p;
    return *p == '\0';
}

// Comment lines among n bytes of lines, counting only those ended by a line
// feed: a '#' before which its line holds only blanks.
unsigned long comment_lines(const char *text, size_t n)
{
    unsigned long count = 0;
    const char *p = text, *end = text + n;
    while (p < end && (p = static_cast<const char *>(memchr(p, '#', static_cast<size_t>(end - p))))) {
        const char *start = p;
        while (start > text && (start[-1] == ' ' || start[-1] == '\t'))
            --start;
        const char *nl = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!nl)
            break;
        if (start == text || start[-1] == '\n')
            ++count;
        p = nl + 1;
    }
    return count;
}

// The length of a line's text as a heading line is told by it: up to its
// first NUL, which ends a line read as a C string, without the carriage
// return that ends what is left and the blanks before that, as the data
// lines are read.
size_t heading_text(const char *line, size_t length)
{
    size_t n = strnlen(line, length);
    n -= n > 0 && line[n - 1] == '\r';
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t'))
        --n;
    return n;
}

// Words of a label text as make_labels splits it: runs of sep between them.
int label_words(const char *text, char sep)
{
    if (!text)
        return 0;
    if (sep == '\0')
        return *text ? 1 : 0;
    int words = 0;
    for (const char *p = text; *p;) {
        while (*p == sep)
            ++p;
        if (!*p)
            break;
        ++words;
        while (*p && *p != sep)
            ++p;
    }
    return words;
}

// The value of a token of a field of numbers at p, as the slow path reads
// a plain decimal, an ISO date or a longer decimal number, and its end in
// *end; false for every other token, which the slow path reads. The plain
// decimal, the common token, is tried before the date: a token that
// read_short_decimal takes is never a date, since the '-' behind a date's
// four digits can end no number.
[[gnu::always_inline]] inline bool plain_number(const char *p, const char *region_end, double *v, const char **end)
{
    const char lead = *p == '-' ? p[1] : *p;
    const bool decimal = is_digit(lead) || lead == '.';
    if (decimal && ascii_number::read_short_decimal(p, v, end))
        return true;
    if (begins_as_date(p) && read_iso_date(p, v, end) == 1)
        return true;
    if (!decimal)
        return false;
    const auto [e, ec] = std::from_chars(p, region_end, *v);
    *end = e;
    return ec == std::errc();
}

}  // namespace

void drop_carriage_return(char *line, size_t *length)
{
    if (*length > 0 && line[*length - 1] == '\r')
        line[--*length] = '\0';
}

char *drop_byte_order_mark(char *line, size_t *length)
{
    if (*length >= 3 && memcmp(line, "\xef\xbb\xbf", 3) == 0) {
        *length -= 3;
        return line + 3;
    }
    return line;
}

void decimal_commas_to_points(char *text, size_t length)
{
    char *const end = text + length;
    for (char *p = text; p < end && (p = static_cast<char *>(memchr(p, ',', static_cast<size_t>(end - p)))); ++p)
        if (p > text && p + 1 < end && is_digit(p[-1]) && is_digit(p[1]))
            *p = '.';
}

namespace {

// The headings again that rows_of found in the chunk it counted last on
// this thread, for the marks of normalize, and the rows it counted, for
// most_rows.
struct FoundHeadings {
    const char *text = nullptr;
    size_t length = 0;
    bool final = false;
    std::vector<size_t> at;
    unsigned long rows = 0;

    bool of(const ChunkText &c) const { return text == c.text && length == c.length && final == c.final; }
};

thread_local FoundHeadings found_last;

}  // namespace

std::unique_ptr<LineGrammar> tolerant_grammar(Plot *plot)
{
    LineGrammar *grammar = new (std::nothrow) TolerantGrammar(plot);
    LG_CHECK(NULL != grammar);
    return std::unique_ptr<LineGrammar>(grammar);
}

TolerantGrammar::TolerantGrammar(Plot *plot)
    : plot_(plot), decimal_comma_(plot->flags & FLAG_DECIMAL_COMMA), format_(input_date_format())
{
    decide_separators("");
}

void TolerantGrammar::decide_separators(const char *line)
{
    bool commas = false, semicolons = false, tabs = false;
    char quote = 0;
    for (const char *p = line; *p && (quote || *p != '#'); ++p) {
        if (quote) {
            quote = *p == quote ? 0 : quote;
            continue;
        }
        quote = is_quote(*p) ? *p : 0;
        commas |= *p == ',';
        semicolons |= *p == ';';
        tabs |= *p == '\t';
    }
    // With a decimal comma a comma separates nothing.
    commas &= !decimal_comma_;
    commas_ = commas;
    semicolons_ = semicolons && !commas;
    tabs_ = tabs && !commas && !semicolons;
    classes_.fill(0);
    classes_[' '] = BLANK_CHAR;
    classes_['\t'] = tabs_ ? DELIMITER : BLANK_CHAR;
    classes_[','] = decimal_comma_ ? 0 : DELIMITER;
    classes_[';'] = semicolons_ ? DELIMITER : 0;
    classes_['\0'] = LINE_END;
    decide_text_ends();
}

void TolerantGrammar::decide_text_ends()
{
    const unsigned char stop =
        (commas_ || semicolons_ || tabs_) ? DELIMITER | LINE_END : DELIMITER | BLANK_CHAR | LINE_END;
    for (int c = 0; c < 256; ++c)
        text_ends_[static_cast<size_t>(c)] = (classes_[static_cast<size_t>(c)] & stop) != 0;
    text_ends_['#'] = text_ends_['\n'] = true;
}

void TolerantGrammar::decide_separators_of_data(const char *line)
{
    // A title line above the data (sar's, iostat's) may be split otherwise
    // than the data: the first heading line that splits into as many words
    // as the first data line gives fields, when both are split as that
    // heading line says, decides; without one the first data line.
    std::string data(line, strcspn(line, "#"));
    for (size_t i = 0; i < headings_.size(); ++i) {
        decide_separators(headings_[i].c_str());
        std::string copy = data;
        const int fields = read_fields(copy.data(), nullptr, INT_MAX, nullptr, &kinds_);
        kinds_.clear();
        if (split_heading(headings_[i].c_str(), false, INT_MAX, [](const char *, size_t) {}) == fields) {
            fitting_heading_ = static_cast<int>(i);
            return;
        }
    }
    decide_separators(line);
}

bool TolerantGrammar::only_text_fields(const char *line)
{
    // As the line itself would be split as the first data line; the
    // separators are given back as they were.
    const auto classes = classes_;
    const auto text_ends = text_ends_;
    const bool commas = commas_, semicolons = semicolons_, tabs = tabs_;
    std::string copy(line, strcspn(line, "#"));
    decide_separators(copy.c_str());
    if (decimal_comma_)
        decimal_commas_to_points(copy.data(), copy.size());
    std::vector<Kind> kinds;
    const int n = read_fields(copy.data(), nullptr, INT_MAX, nullptr, &kinds);
    classes_ = classes, text_ends_ = text_ends, commas_ = commas, semicolons_ = semicolons, tabs_ = tabs;
    return n > 0 && std::all_of(kinds.begin(), kinds.end(), [](Kind k) { return k == Kind::TEXT; });
}

bool TolerantGrammar::holds_no_value(char *line) const
{
    for (char *p = line;;) {
        while (any_separator(*p))
            ++p;
        if (*p == '\0' || *p == '#')
            return true;
        char *e = p;
        while (*e && *e != '#' && !any_separator(*e))
            ++e;
        double v;
        const char *after;
        if (!is_quote(*p) && ((begins_as_date(p) && read_iso_date(p, &v, &after) != 0) ||
                              (format_ && format_->read(p, &v, &after) == 1) || token_value(p, e, &v) ||
                              (begins_as_time(p) && read_iso_time(p, &v, &after) && after == e)))
            return false;
        p = e;
    }
}

char *TolerantGrammar::input_start(char *line, size_t *length) const
{
    return drop_byte_order_mark(line, length);
}

bool TolerantGrammar::passes_over(char *line, size_t *length, bool last, LineTally *head)
{
    const size_t text = heading_text(line, *length), full = *length;
    // The line as the data lines are read: without the carriage return that
    // ends its text, before its line feed or a NUL.
    const size_t c_string = strnlen(line, full);
    char *const cr = c_string > 0 && line[c_string - 1] == '\r' ? line + c_string - 1 : nullptr;
    if (cr) {
        *cr = '\0';
        *length -= cr + 1 == line + full;
    }
    const char *start = line;
    while (*start == ' ' || *start == '\t')
        ++start;
    const bool comment = *start == '#', blank = blank_line(start);
    // The input's end, after lines that hold no data.
    if (last && *length == 0) {
        decide_separators(headings_.empty() ? "" : headings_[0].c_str());
        return false;
    }
    if (!comment && !blank) {
        if (!holds_no_value(line) && !only_text_fields(line)) {
            decide_separators_of_data(line);
            // The first data line is read on as the data lines are: its
            // carriage return a blank, as normalize makes one before a line
            // feed, and not dropped once more.
            if (cr) {
                *cr = ' ';
                *length = full;
            }
            if (decimal_comma_)
                decimal_commas_to_points(line, *length);
            return false;
        }
        // Each heading line once, as the counts of the chunks find each
        // line once.
        if (!is_heading_again(line, text))
            headings_.emplace_back(line, text);
        ++head->headings;
    }
    if (comment && !(plot_->flags & FLAG_READ_LABELS))
        comment_lines_.emplace_back(line, text);
    head->comments += comment;
    head->blanks += blank;
    return true;
}

std::vector<TolerantGrammar::Holds> TolerantGrammar::holdings(std::string line) const
{
    line.resize(strcspn(line.c_str(), "#"));
    if (decimal_comma_)
        decimal_commas_to_points(line.data(), line.size());
    std::vector<Kind> kinds;
    std::string copy = line;
    const int n = read_fields(copy.data(), nullptr, INT_MAX, nullptr, &kinds);
    std::vector<double> values(static_cast<size_t>(std::max(n, 0)));
    kinds.clear();
    unsigned long missing = 0;
    read_fields(line.data(), values.data(), n, &missing, &kinds);
    std::vector<Holds> holds;
    for (int k = 0; k < n; ++k) {
        const Kind kind = kinds[static_cast<size_t>(k)];
        const double v = values[static_cast<size_t>(k)];
        holds.push_back(kind == Kind::TEXT     ? Holds::TEXT
                        : v != v               ? Holds::NOTHING
                        : kind == Kind::NUMBER ? Holds::NUMBER
                                               : Holds::DATE);
    }
    return holds;
}

bool TolerantGrammar::over_new_heading(long values, bool words_in_it, const std::string &next)
{
    const char *start = next.c_str();
    while (*start == ' ' || *start == '\t')
        ++start;
    if (*start == '#' || blank_line(start))
        return false;
    // The separators stay those of the line above.
    std::string copy = next;
    if (!holds_no_value(copy.data()) && !only_text_fields(next.c_str()))
        return false;
    long words = 0;
    split_heading(next.c_str(), false, INT_MAX, [&](const char *, size_t n) { words += n > 0; });
    return words_in_it || words > values;
}

AboveData TolerantGrammar::judge_above(const char *line, const std::string &next)
{
    const std::vector<Holds> above = holdings(line);
    const long values =
        std::count_if(above.begin(), above.end(), [](Holds h) { return h == Holds::NUMBER || h == Holds::DATE; });
    // A title comes before every heading line. A heading line under the
    // line, when the line holds words or has fewer values than the heading
    // has words: the line is a title above it ("Run 3 at 25 C" over "t v",
    // counts over the heading of a data set), where a data line has a value
    // under each word of its heading.
    const bool first_heading = headings_.empty();
    const bool words_in_it = std::find(above.begin(), above.end(), Holds::TEXT) != above.end();
    if (first_heading && over_new_heading(values, words_in_it, next))
        return AboveData::TITLE;
    // Words where the line after holds numbers: a heading when its values
    // are dates or times (a program's clock before its heading words); a
    // title when its values are numbers (counts and class names above a data
    // set), since under a heading such a line is a data line with a stray
    // word.
    const std::vector<Holds> below = holdings(next);
    bool words_over_numbers = false;
    for (size_t k = 0; k < above.size() && k < below.size(); ++k)
        words_over_numbers |= above[k] == Holds::TEXT && (below[k] == Holds::NUMBER || below[k] == Holds::DATE);
    const bool values_are_dates = std::none_of(above.begin(), above.end(), [](Holds h) { return h == Holds::NUMBER; });
    if (!words_over_numbers || (!values_are_dates && !first_heading))
        return AboveData::DATA;
    if (!values_are_dates)
        return AboveData::TITLE;
    value_heading_ = line;
    value_words_.clear();
    for (Holds h : above)
        value_words_.push_back(h == Holds::DATE);
    return AboveData::HEADING;
}

AboveData TolerantGrammar::above_data(const char *line, const char *next, size_t next_length, LineTally *head)
{
    std::string after(next, strnlen(next, next_length));
    if (!after.empty() && after.back() == '\r')
        after.pop_back();
    const AboveData above = judge_above(line, after);
    if (above == AboveData::DATA)
        return above;
    // The separators are decided again at the next line taken for data.
    ++head->headings;
    fitting_heading_ = -1;
    decide_separators("");
    return above;
}

bool TolerantGrammar::begins_tail(char *line) const
{
    char *p = line;
    while (class_of(*p) & BLANK_CHAR)
        ++p;
    // An empty first field is a missing value, and any token a value of a
    // field of text.
    if (class_of(*p) || kinds_.empty() || kinds_[0] == Kind::TEXT)
        return false;
    char *e;
    double v;
    if (field_token(p, kinds_[0], &e, &v, nullptr))
        return false;
    // A date that does not exist is a bad value rather than a word.
    const char *after;
    return !(begins_as_date(p) && read_iso_date(p, &v, &after) == -1) &&
           !(format_ && format_->read(p, &v, &after) == -1);
}

void TolerantGrammar::append_word(Buffer<char> &text, const char *word, size_t length, int field) const
{
    const char sep = plot_->label_separator;
    if (text.size > 0)
        text.push(sep);
    char name[32];
    if (length == 0) {
        length = static_cast<size_t>(snprintf(name, sizeof name, "field-%d", field));
        word = name;
    }
    // A separator inside a word would split it into two labels.
    for (size_t i = 0; i < length; ++i)
        text.push(word[i] == sep ? '_' : word[i]);
}

template <typename Word>
int TolerantGrammar::split_heading(const char *text, bool comment, int limit, Word word) const
{
    // The words: split at the delimiters of the input when the heading has
    // them, else at runs of blanks; blanks around a word and quotes around
    // it are taken off. Empty words lie where empty fields would. A comment
    // is split as the data is: at blanks too when its fields are.
    bool delimited = comment && (commas_ || semicolons_ || tabs_);
    for (const char *q = text; !comment && *q && *q != '#'; ++q)
        delimited |= (class_of(*q) & DELIMITER) != 0;
    const auto ends_word = [&](char c) {
        return c == '\0' || c == '#' || (class_of(c) & DELIMITER) || (!delimited && (class_of(c) & BLANK_CHAR));
    };
    const char *p = text;
    int k = 0;
    bool fresh = true, after_delimiter = false;
    Buffer<char> w;
    while (k < limit) {
        while (class_of(*p) & BLANK_CHAR)
            ++p;
        if (*p == '\0' || *p == '#') {
            if (after_delimiter)
                word(nullptr, 0), ++k;
            break;
        }
        if (class_of(*p) & DELIMITER) {
            if (fresh)
                word(nullptr, 0), ++k;
            fresh = after_delimiter = true;
            ++p;
            continue;
        }
        w.size = 0;
        if (is_quote(*p)) {
            // A quote written twice stands for itself.
            const char quote = *p++;
            for (; *p && !(*p == quote && p[1] != quote); ++p) {
                w.push(*p);
                p += *p == quote;
            }
            p += *p == quote;
            while (!ends_word(*p))
                ++p;
        } else {
            for (; !ends_word(*p); ++p)
                w.push(*p);
            while (w.size > 0 && (class_of(w[w.size - 1]) & BLANK_CHAR))
                --w.size;
        }
        word(w.items, w.size), ++k;
        fresh = after_delimiter = false;
    }
    return k;
}

const char *TolerantGrammar::heading_labels(int fields)
{
    const auto words = [&](const std::string &line, bool comment) {
        return split_heading(line.c_str(), comment, INT_MAX, [](const char *, size_t) {});
    };
    // The heading line that decided the separators, else the first heading
    // line whose words match the fields (a program's
    // heading may stand under a line that groups its columns, as vmstat's
    // does), else the first; without one the last comment before the data
    // whose words match.
    // A heading right above the data with values in it comes first.
    heading_ = value_heading_;
    comment_heading_ = false;
    if (heading_.empty() && fitting_heading_ >= 0 &&
        words(headings_[static_cast<size_t>(fitting_heading_)], false) == fields)
        heading_ = headings_[static_cast<size_t>(fitting_heading_)];
    for (const std::string &h : headings_)
        if (heading_.empty() && words(h, false) == fields) {
            heading_ = h;
            break;
        }
    if (heading_.empty() && !headings_.empty() && !(plot_->flags & FLAG_READ_LABELS))
        heading_ = headings_[0];
    if (heading_.empty())
        for (auto it = comment_lines_.rbegin(); it != comment_lines_.rend(); ++it) {
            const char *text = it->c_str();
            while (*text == ' ' || *text == '\t' || *text == '#')
                ++text;
            // A comment such as "# run 1" names no fields.
            std::string copy(text);
            if (words(text, true) == fields && holds_no_value(copy.data())) {
                heading_ = *it;
                while (!heading_.empty() && (heading_.back() == ' ' || heading_.back() == '\t'))
                    heading_.pop_back();
                comment_heading_ = true;
                break;
            }
        }
    if (heading_.empty() || (plot_->flags & FLAG_READ_LABELS))
        return nullptr;
    const char *text = heading_.c_str();
    while (comment_heading_ && (*text == ' ' || *text == '\t' || *text == '#'))
        ++text;
    heading_words_ = split_heading(text, comment_heading_, INT_MAX, [](const char *, size_t) {});
    labels_.size = 0;
    const int first_field = plot_->dim;
    for (int f = label_words(plot_->labels, plot_->label_separator); f < first_field; ++f)
        append_word(labels_, nullptr, 0, f);
    // A heading one word short of the fields has no word over field 0, as
    // a table with row names is written (R's write.table): it names the
    // fields after it; not so when the last field is the empty one of a
    // separator that ends the line.
    int k = heading_words_ == fields - 1 && !comment_heading_ && !ends_empty_ ? 1 : 0;
    if (k == 1)
        append_word(labels_, nullptr, 0, first_field);
    // The words of a heading above the data that are values label nothing.
    size_t word = 0;
    const bool over_data = !value_heading_.empty();
    split_heading(text, comment_heading_, fields, [&](const char *w, size_t n) {
        const bool value = over_data && word < value_words_.size() && value_words_[word];
        ++word;
        append_word(labels_, value ? nullptr : w, value ? 0 : n, first_field + k++);
    });
    for (; k < fields; ++k)
        append_word(labels_, nullptr, 0, first_field + k);
    labels_.push('\0');
    return labels_.items;
}

bool TolerantGrammar::is_again(const char *line, size_t length) const
{
    length = heading_text(line, length);
    if (!headings_.empty() && is_heading_again(line, length))
        return true;
    return comment_heading_ && length == heading_.size() && memcmp(line, heading_.data(), length) == 0;
}

bool TolerantGrammar::is_heading_again(const char *line, size_t length) const
{
    for (const std::string &h : headings_)
        if (h.size() == length && memcmp(h.data(), line, length) == 0)
            return true;
    return false;
}

template <typename Found>
void TolerantGrammar::each_line_of(const std::string &h, const char *text, size_t n, bool final, Found found) const
{
    const char *const end = text + n;
    const size_t L = h.size();
    if (n < L)
        return;
    // A character of the heading that numbers seldom hold is searched for,
    // which is faster than a search for the whole heading: in data of
    // numbers it is hardly ever found.
    size_t key = 0;
    for (size_t i = 0; i < L; ++i)
        if (!strchr("0123456789.,;:+-eE \t", h[i]) && h[i] != '\0') {
            key = i;
            break;
        }
    for (const char *p = text + key; p < end;) {
        const char *hit = static_cast<const char *>(memchr(p, h[key], static_cast<size_t>(end - p)));
        if (!hit)
            break;
        p = hit + 1;
        const char *q = hit - key;
        if (static_cast<size_t>(end - q) < L || !(q == text || q[-1] == '\n') || memcmp(q, h.data(), L) != 0)
            continue;
        const char *nl = static_cast<const char *>(memchr(q + L, '\n', static_cast<size_t>(end - q) - L));
        if ((nl || final) && heading_text(q, static_cast<size_t>((nl ? nl : end) - q)) == L)
            found(static_cast<size_t>(q - text));
    }
}

unsigned long TolerantGrammar::heading_lines(const char *text, size_t n, bool final) const
{
    unsigned long count = 0;
    for (const std::string &h : headings_)
        each_line_of(h, text, n, final, [&](size_t) { ++count; });
    return count;
}

const char *TolerantGrammar::text_end(const char *p) const
{
    const unsigned char stop =
        (commas_ || semicolons_ || tabs_) ? DELIMITER | LINE_END : DELIMITER | BLANK_CHAR | LINE_END;
    if (is_quote(*p)) {
        const char quote = *p++;
        for (; *p && !(*p == quote && p[1] != quote); ++p)
            p += *p == quote;
        p += *p == quote;
    }
    while (!(class_of(*p) & stop))
        ++p;
    return p;
}

bool TolerantGrammar::field_token(char *p, Kind kind, char **end, double *v, std::vector<Kind> *kinds) const
{
    if (kind == Kind::TEXT && !kinds) {
        *end = const_cast<char *>(text_end(p));
        *v = NOT_A_NUMBER;
        return true;
    }
    char *e = p;
    while (!class_of(*e))
        ++e;
    const char *after;
    // A date-time may be followed by a zone word after a space.
    const auto date_end = [&](const char *a) {
        if (*a == ' ')
            if (const char *z = zone_word_end(a + 1, [&](char c) { return class_of(c) != 0; }))
                return z;
        return a;
    };
    if (format_ && (kinds || kind == Kind::FORMAT)) {
        const int r = format_->read(p, v, &after);
        if (r == 1 && class_of(*date_end(after))) {
            *end = const_cast<char *>(date_end(after));
            if (kinds)
                kinds->push_back(Kind::FORMAT);
            return true;
        }
        // A date of the format's shape that does not exist is a bad value.
        if (r == -1)
            return false;
    }
    if (kind == Kind::FORMAT && !kinds) {
        *end = e;
        return is_missing_word(p, static_cast<size_t>(e - p)) && (*v = NOT_A_NUMBER, true);
    }
    const int date = begins_as_date(p) ? read_iso_date(p, v, &after) : 0;
    // A time of day, with a zone word after it as a date-time may have; one
    // with AM or PM after it is none.
    const auto time_of_day = [&] {
        return begins_as_time(p) && read_iso_time(p, v, &after) && class_of(*date_end(after)) &&
               !meridiem_follows(after, [&](char c) { return class_of(c) != 0; });
    };
    if (date == 1 && class_of(*date_end(after))) {
        *end = const_cast<char *>(date_end(after));
        if (kinds) {
            kinds->push_back(Kind::ISO_DATE);
            return true;
        }
    } else if (date != 0) {
        return false;
    } else if (time_of_day()) {
        *end = const_cast<char *>(date_end(after));
        if (kinds) {
            kinds->push_back(Kind::CLOCK);
            return true;
        }
    } else if (token_value(p, e, v)) {
        *end = e;
    } else if (kinds) {
        kinds->push_back(Kind::TEXT);
        *end = const_cast<char *>(text_end(p));
        *v = NOT_A_NUMBER;
        return true;
    } else {
        return false;
    }
    if (kinds)
        kinds->push_back(Kind::NUMBER);
    return true;
}

int TolerantGrammar::read_fields(char *p, double *values, int fields, unsigned long *missing,
                                 std::vector<Kind> *kinds) const
{
    int k = 0;
    bool fresh = true, after_delimiter = false;
    const auto empty = [&] {
        if (kinds)
            kinds->push_back(Kind::NUMBER);
        if (values)
            values[k] = NOT_A_NUMBER, ++*missing;
        ++k;
    };
    while (k < fields) {
        while (class_of(*p) & BLANK_CHAR)
            ++p;
        if (*p == '\0') {
            if (after_delimiter)
                empty();
            return k;
        }
        if (class_of(*p) & DELIMITER) {
            if (fresh)
                empty();
            fresh = after_delimiter = true;
            ++p;
            continue;
        }
        const Kind kind = kinds ? Kind::NUMBER : kinds_[static_cast<size_t>(k)];
        char *e;
        double v;
        if (!field_token(p, kind, &e, &v, kinds)) {
            if (!kinds)
                return -1;
            // A bad token in the first data line still counts as a field;
            // the line is then read as a bad one.
            kinds->push_back(Kind::NUMBER);
            v = NOT_A_NUMBER;
            for (e = p; !class_of(*e);)
                ++e;
        }
        if (values) {
            values[k] = v;
            // A missing-value word (or an empty field, above) is a missing
            // value; a number that reads as NaN (-nan, nan(12)) is a value as
            // written, as the strict reader reads it, and a text field holds
            // no missing values.
            *missing += (kinds ? kinds->back() : kind) != Kind::TEXT && is_missing_word(p, static_cast<size_t>(e - p));
        }
        ++k;
        fresh = after_delimiter = false;
        p = e;
    }
    return k;
}

const char *TolerantGrammar::bad_date(const char *line, size_t *length) const
{
    bool token_start = true;
    for (const char *p = line; *p; ++p) {
        const bool separator = class_of(*p) != 0;
        if (token_start && !separator && begins_as_date(p)) {
            double v;
            const char *after;
            if (read_iso_date(p, &v, &after) == -1) {
                // The date and a time after one space, up to the next separator.
                const char *e = p + 10;
                if (*e == ' ' && is_digit(e[1]) && is_digit(e[2]) && e[3] == ':')
                    ++e;
                while (*e && !class_of(*e))
                    ++e;
                *length = static_cast<size_t>(e - p);
                return p;
            }
        }
        token_start = separator;
    }
    return nullptr;
}

int TolerantGrammar::count_fields(char *line) const
{
    char *hash = strchr(line, '#');
    if (hash)
        *hash = '\0';
    kinds_.clear();
    const int n = read_fields(line, nullptr, INT_MAX, nullptr, &kinds_);
    const char *e = line + strlen(line);
    while (e > line && (class_of(e[-1]) & BLANK_CHAR))
        --e;
    ends_empty_ = e > line && (class_of(e[-1]) & DELIMITER);
    if (hash)
        *hash = '#';
    // The fields' kinds, as the first data line shows them.
    first_field_ = plot_->dim;
    numbers_only_ =
        std::all_of(kinds_.begin(), kinds_.end(), [](Kind k) { return k == Kind::NUMBER || k == Kind::ISO_DATE; });
    for (int k = 0; k < n; ++k) {
        const Kind kind = kinds_[static_cast<size_t>(k)];
        if (kind == Kind::TEXT)
            set_field_kind(first_field_ + k, FieldKind::TEXT);
        else if (kind == Kind::FORMAT || kind == Kind::ISO_DATE)
            set_field_kind(first_field_ + k, FieldKind::DATE);
        else if (kind == Kind::CLOCK)
            set_field_kind(first_field_ + k, FieldKind::CLOCK);
    }
    return n;
}

LineVerdict TolerantGrammar::line_verdict(char *line, double *values, int fields, unsigned long *missing) const
{
    size_t length = strlen(line);
    drop_carriage_return(line, &length);
    if (char *hash = static_cast<char *>(memchr(line, '#', length))) {
        *hash = '\0';
        if (only_blanks(line))
            return LineVerdict::COMMENT;
    }
    if (blank_line(line))
        return LineVerdict::BLANK;
    unsigned long found = 0;
    if (read_fields(line, values, fields, &found) != fields)
        return LineVerdict::BAD;
    *missing += found;
    return LineVerdict::VALUES;
}

LineVerdict TolerantGrammar::slow_line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                                       unsigned long *missing) const
{
    // Nothing after the last line feed: the input has ended.
    if (last && end == line)
        return at_end ? LineVerdict::END : LineVerdict::BAD;
    // A line that prepare marked as a heading again; as the input's last
    // line cut short by a read error, it is bad.
    if (end > line && end[-1] == '\r')
        return last && !at_end ? LineVerdict::BAD : LineVerdict::HEADING;
    const LineVerdict v = line_verdict(line, values, fields, missing);
    // The last line of the input without a line feed, when it holds no data,
    // is a comment or a blank line like any other, and the input ends after
    // it; cut short by a read error, it is bad.
    if (last && !at_end && (v == LineVerdict::BLANK || v == LineVerdict::COMMENT))
        return LineVerdict::BAD;
    return v;
}

LineVerdict TolerantGrammar::line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                                  unsigned long *missing) const
{
    // A line read on its own (the first data line, a line of the live view)
    // is a heading again as it came.
    if (is_again(line, static_cast<size_t>(end - line)))
        return last && !at_end ? LineVerdict::BAD : LineVerdict::HEADING;
    normalize_line(line, end);
    return slow_line(line, end, last, at_end, values, fields, missing);
}

unsigned long TolerantGrammar::rows_of(const ChunkText &c) const
{
    unsigned long rows = count_line_feeds(c.text, c.length) - comment_lines(c.text, c.length);
    const char *nl = c.final && c.length ? static_cast<const char *>(memrchr(c.text, '\n', c.length)) : nullptr;
    const char *last = c.final ? (nl ? nl + 1 : c.text) : c.text + c.length;  // the line without a line feed
    FoundHeadings &f = found_last;
    f.text = c.text;
    f.length = c.length;
    f.final = c.final;
    f.at.clear();
    for (const std::string &h : headings_)
        each_line_of(h, c.text, c.length, c.final, [&](size_t at) { f.at.push_back(at); });
    // A heading as the last line without its line feed gave no line feed.
    const bool last_heading =
        c.final && std::find(f.at.begin(), f.at.end(), static_cast<size_t>(last - c.text)) != f.at.end();
    rows -= f.at.size() - last_heading;
    if (c.final)
        rows += !begins_comment(last, c.text + c.length) && !last_heading;
    f.rows = rows;
    return rows;
}

unsigned long TolerantGrammar::most_rows(const ChunkText &c, int) const
{
    // The reading asks for the rows of a chunk and then for its room, on
    // the same thread: the rows counted are taken again rather than
    // counted twice.
    const FoundHeadings &f = found_last;
    return f.of(c) ? f.rows : rows_of(c);
}

unsigned long TolerantGrammar::count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const
{
    bool eof;
    size_t text;
    const size_t have = chunks.read_block(i, buf, &eof, &text);
    if (text == 0)
        return 0;
    const char *b = buf.data.get();
    unsigned long rows = count_line_feeds(b + text, have - text) - comment_lines(b + text, have - text);
    if (!headings_.empty())
        rows -= heading_lines(b + text, have - text, false);
    // The last line that begins in the block, when its line feed is not
    // there: it gives a row unless it is a comment, which its first
    // characters tell, read on past the block while they are blanks, or a
    // heading, which the whole line tells.
    if (have == chunks.block + 1 && b[chunks.block] == '\n')
        return rows;
    const char *nl = static_cast<const char *>(memrchr(b + text, '\n', have - text));
    const char *line = nl ? nl + 1 : b + text;
    off_t at = chunks.start + static_cast<off_t>(i) * static_cast<off_t>(chunks.block) - 1 + static_cast<off_t>(have);
    if (!headings_.empty() && heading_at(chunks, line, static_cast<size_t>(b + have - line), at))
        return rows;
    const char *p = line, *end = b + have;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end)
        return rows + (*p != '#');
    for (char more[256];;) {
        const size_t n = read_at(chunks.fd, more, sizeof more, at);
        const char *q = more;
        while (q < more + n && (*q == ' ' || *q == '\t'))
            ++q;
        if (q < more + n)
            return rows + (*q != '#');
        if (n < sizeof more)
            return rows + 1;
        at += static_cast<off_t>(n);
    }
}

bool TolerantGrammar::heading_at(const FileChunks &chunks, const char *line, size_t n, off_t at) const
{
    size_t longest = 0;
    for (const std::string &h : headings_)
        longest = std::max(longest, h.size());
    // Past the longest heading a heading line holds only blanks and a
    // carriage return: the line is read on to its line feed or the end of
    // the file while that holds.
    const auto only_blanks_past = [&](const std::string &t) {
        const size_t line_end = std::min(t.size(), t.find_first_of(std::string("\n\0", 2)));
        for (size_t i = longest; i < line_end; ++i)
            if (t[i] != ' ' && t[i] != '\t' && t[i] != '\r')
                return false;
        return true;
    };
    std::string text(line, n);
    for (char more[256]; only_blanks_past(text) && text.find_first_of(std::string("\n\0", 2)) == std::string::npos;) {
        const size_t got = read_at(chunks.fd, more, sizeof more, at);
        if (got == 0)
            break;
        text.append(more, got);
        at += static_cast<off_t>(got);
    }
    if (!only_blanks_past(text))
        return false;
    return is_heading_again(text.data(), heading_text(text.data(), std::min(text.size(), text.find('\n'))));
}

void TolerantGrammar::normalize(const ChunkText &c) const
{
    // The headings again and the comments that repeat the comment heading,
    // found in the text as it came, as rows_of finds them, before the text
    // is made plain; once it is, each is marked by a carriage return as its
    // last character, which a plain line never ends with.
    // rows_of, which the reading calls for every chunk before it is parsed,
    // on the same thread, found the headings again already.
    FoundHeadings &f = found_last;
    std::vector<size_t> again;
    if (f.of(c))
        again.swap(f.at);
    else
        for (const std::string &h : headings_)
            each_line_of(h, c.text, c.length, c.final, [&](size_t at) { again.push_back(at); });
    f.text = nullptr;
    if (comment_heading_)
        each_line_of(heading_, c.text, c.length, c.final, [&](size_t at) { again.push_back(at); });
    char *const end = c.text + c.length;
    for (char *p = c.text; p < end && (p = static_cast<char *>(memchr(p, '\r', static_cast<size_t>(end - p)))); ++p)
        if (p + 1 < end ? p[1] == '\n' : c.final)
            *p = ' ';
    if (decimal_comma_)
        decimal_commas_to_points(c.text, c.length);
    else if (semicolons_)
        for (char *p = c.text; p < end && (p = static_cast<char *>(memchr(p, ';', static_cast<size_t>(end - p)))); ++p)
            *p = ',';
    for (size_t at : again) {
        char *nl = static_cast<char *>(memchr(c.text + at, '\n', c.length - at));
        (nl ? nl : end)[-1] = '\r';
    }
}

void TolerantGrammar::normalize_line(char *line, char *end) const
{
    if (end > line && end[-1] == '\r')
        end[-1] = ' ';
    if (decimal_comma_)
        decimal_commas_to_points(line, static_cast<size_t>(end - line));
    else if (semicolons_)
        for (char *p = line; p < end && (p = static_cast<char *>(memchr(p, ';', static_cast<size_t>(end - p)))); ++p)
            *p = ',';
}

const char *TolerantGrammar::plain_line_start(const char *p) const
{
    // A comment line or a blank line, where a tab counts as a blank also
    // where it ends a field, is the slow path's to tell; a NUL ends a line
    // early, and a carriage return (prepare made blanks of those before a
    // line feed) may end it before a NUL.
    const char *first = p;
    while (page_blank(*first))
        ++first;
    if (*first == '#' || *first == '\n' || *first == '\0' || *first == '\r')
        return nullptr;
    while (class_of(*p) & BLANK_CHAR)
        ++p;
    return p;
}

const char *TolerantGrammar::plain_line(const char *p, const char *region_end, double *values, int fields,
                                        unsigned long *missing) const
{
    unsigned long empty = 0;
    bool delimited = false;  // the separators just passed hold a delimiter
    // A line that begins with a digit, as nearly every data line does, is
    // neither a comment nor blank and has no blanks to pass: the scans for
    // them are left out.
    if (!is_digit(*p) && !(p = plain_line_start(p)))
        return nullptr;
    // Read once a line: the compiler cannot tell that the values stored
    // below leave them as they are, and would load them for every field.
    const bool numbers_only = numbers_only_;
    const Kind *const kinds = kinds_.data();
    for (int k = 0; k < fields; ++k) {
        // A delimiter right after the separators of the field before, or at
        // the start of the line, ends an empty field.
        if (class_of(*p) & DELIMITER) {
            values[k] = NOT_A_NUMBER;
            ++empty;
            for (++p; class_of(*p) & BLANK_CHAR;)
                ++p;
            delimited = true;
            continue;
        }
        if (*p == '\n') {
            if (!delimited || k + 1 < fields)
                return nullptr;
            values[k] = NOT_A_NUMBER;
            ++empty;
            break;
        }
        const char *q;
        const Kind kind = numbers_only ? Kind::NUMBER : kinds[k];
        if (kind == Kind::TEXT) {
            // Quotes and comments are the slow path's.
            if (is_quote(*p))
                return nullptr;
            // One look-up a character finds the token's end, a '#' and a
            // line feed alike.
            for (q = p; !text_ends_[static_cast<unsigned char>(*q)];)
                ++q;
            if (*q == '#' || *q == '\0')
                return nullptr;
            values[k] = NOT_A_NUMBER;
        } else if (kind == Kind::FORMAT) {
            if (format_->read(p, &values[k], &q) != 1)
                return nullptr;
        } else if (kind == Kind::CLOCK && begins_as_time(p)) {
            // A zone word or AM or PM after the time is the slow path's.
            const auto ends = [&](char c) { return class_of(c) != 0 || c == '\n'; };
            if (!read_iso_time(p, &values[k], &q) ||
                (*q == ' ' && (zone_word_end(q + 1, ends) || meridiem_follows(q, ends))))
                return nullptr;
        } else if (!plain_number(p, region_end, &values[k], &q)) {
            return nullptr;
        }
        // Blanks and at most one delimiter up to the next field.
        for (p = q; class_of(*p) & BLANK_CHAR;)
            ++p;
        delimited = class_of(*p) & DELIMITER;
        if (delimited) {
            for (++p; class_of(*p) & BLANK_CHAR;)
                ++p;
        } else if (p == q && *p != '\n') {
            return nullptr;
        }
    }
    const char *nl = *p == '\n' ? p : static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(region_end - p)));
    // A line that prepare marked as a heading again is the slow path's.
    if (nl[-1] == '\r')
        return nullptr;
    *missing += empty;
    return nl;
}

const char *TolerantGrammar::plain_line_alone(const char *p, const char *region_end, double *values, int fields,
                                              unsigned long *missing) const
{
    return plain_line(p, region_end, values, fields, missing);
}

ChunkResult TolerantGrammar::parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields,
                                         double *values, const FieldStore::Writer &writer, double *min,
                                         double *max) const
{
    return parse_lines(*this, c, row, limit, fields, values, writer, min, max);
}

void TolerantGrammar::report(const LineTally &head, const LineTally &data, unsigned long stored, unsigned long points,
                             const char *name) const
{
    const unsigned long gaps = data.blanks;
    // A comment heading counts among the heading lines.
    fprintf(stderr,
            "lumigraf Info: passed over %lu comment line(s), %lu heading line(s) and %lu blank line(s), "
            "broke the line at %lu of them (a row of nan each) and read %lu missing value(s) as nan "
            "in file: %s\n",
            head.comments + data.comments - comment_heading_, head.headings + data.headings + comment_heading_,
            head.blanks + gaps, gaps - std::min(gaps, stored - points), head.missing + data.missing, name);
    if (data.tail > 0)
        fprintf(stderr, "lumigraf Info: passed over the last %lu line(s), which hold no data, in file: %s\n", data.tail,
                name);
    const int fields = static_cast<int>(kinds_.size());
    if (heading_words_ >= 0 && heading_words_ != fields)
        fprintf(stderr,
                "lumigraf Info: the heading has %d word(s) but the data %d field(s) (a decimal comma, or "
                "another separator?) in file: %s\n",
                heading_words_, fields, name);
    for (int k = 0; k < fields; ++k) {
        const Kind kind = kinds_[static_cast<size_t>(k)];
        if (kind == Kind::TEXT)
            fprintf(stderr, "lumigraf Info: field %d holds text, read as nan, in file: %s\n", first_field_ + k, name);
        else if (kind == Kind::FORMAT)
            fprintf(stderr,
                    "lumigraf Info: field %d holds dates of the format given, read as seconds since 1970 UTC, "
                    "in file: %s\n",
                    first_field_ + k, name);
        else if (kind == Kind::CLOCK)
            fprintf(stderr, "lumigraf Info: field %d holds times of day, read as seconds since midnight, in file: %s\n",
                    first_field_ + k, name);
    }
}
