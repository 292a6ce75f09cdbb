// Inputs of the loading benchmarks and the bare parsing loop.
#include "inputs.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Only the last component of dir is created, and the result of mkdir is ignored because the
// directory usually exists already. A directory that cannot be used shows up as a failed fopen.
FILE *open_for_writing(const std::string &dir, const std::string &path)
{
    mkdir(dir.c_str(), 0755);
    FILE *f = fopen((path + ".part").c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    return f;
}

// Gives the file its final name only after fclose has flushed it. An interrupted run therefore
// leaves just a ".part" file, which exists() does not look for and the next run overwrites.
void finish(FILE *f, const std::string &path)
{
    if (fclose(f) != 0 || rename((path + ".part").c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string input_dir()
{
    const char *d = getenv("LUMIGRAF_BENCH_DIR");
    // A variable that is set but empty counts as unset.
    return d && *d ? d : "/tmp/lumigraf-bench";
}

std::string ascii_input(const std::string &dir, long rows)
{
    const std::string path = dir + "/ascii-" + std::to_string(rows) + ".txt";
    if (exists(path))
        return path;
    FILE *f = open_for_writing(dir, path);
    // Seeding with the row count repeats the same values whenever a file of that size is rebuilt.
    std::mt19937_64 rng(rows);
    std::uniform_real_distribution<double> y(-1000, 1000);
    for (long i = 0; i < rows; ++i)
        fprintf(f, "%.6f %.6f\n", static_cast<double>(i) * 0.001, y(rng));
    finish(f, path);
    return path;
}

std::string ascii4_input(const std::string &dir, long rows)
{
    const std::string path = dir + "/ascii4-" + std::to_string(rows) + ".txt";
    if (exists(path))
        return path;
    FILE *f = open_for_writing(dir, path);
    std::mt19937_64 rng(rows + 4);
    std::uniform_real_distribution<double> y(-1000, 1000);
    for (long i = 0; i < rows; ++i) {
        // Drawn in separate declarators to fix their order; as arguments of fprintf they could be
        // evaluated in any order.
        const double a = y(rng), b = y(rng), c = y(rng);
        fprintf(f, "%.6f %.6f %.6f %.6f\n", static_cast<double>(i) * 0.001, a, b, c);
    }
    finish(f, path);
    return path;
}

std::string binary_input(const std::string &dir, long rows)
{
    const std::string path = dir + "/binary-" + std::to_string(rows) + ".bin";
    if (exists(path))
        return path;
    FILE *f = open_for_writing(dir, path);
    // The header is one int, followed by the records without padding: with a 4-byte int, 1000 rows
    // make 4 + 1000 * 16 = 16004 bytes.
    const int fields = 2;
    fwrite(&fields, sizeof fields, 1, f);
    std::mt19937_64 rng(rows);
    std::uniform_real_distribution<double> y(-1000, 1000);
    std::vector<double> block;
    for (long i = 0; i < rows; ++i) {
        block.push_back(static_cast<double>(i) * 0.001);
        block.push_back(y(rng));
        // Writes after 65536 doubles, which is 32768 rows, and once more at the last row for the
        // remainder.
        if (block.size() >= 1 << 16 || i + 1 == rows) {
            fwrite(block.data(), sizeof(double), block.size(), f);
            block.clear();
        }
    }
    finish(f, path);
    return path;
}

double floor_loop(const std::string &path, long *tokens)
{
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        throw std::runtime_error("cannot read " + path);
    constexpr size_t BLOCK = 1 << 20;
    std::vector<char> buf(BLOCK + 1);
    size_t have = 0;
    double sum = 0;
    long n = 0;
    auto is_sep = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\n'; };
    for (;;) {
        const size_t got = fread(buf.data() + have, 1, BLOCK - have, f);
        // fread returns less than requested only at the end of the file or on an error, so a short
        // read ends the loop after this pass.
        const bool last = got < BLOCK - have;
        have += got;
        // Tokens that may continue in the next block wait for it.
        size_t end = have;
        // If a block ends in "1.5 2.2", end moves back to just after the space and "2.2" waits,
        // since its next digits may be in the following block. The last block has no successor and
        // is parsed whole.
        if (!last)
            while (end > 0 && !is_sep(buf[end - 1]))
                --end;
        const char *p = buf.data(), *e = buf.data() + end;
        while (p < e) {
            while (p < e && is_sep(*p))
                ++p;
            if (p == e)
                break;
            double v;
            const auto r = std::from_chars(p, e, v);
            sum += v;
            ++n;
            p = r.ptr;
            // Skips what from_chars left of the token, so "12abc" adds 12 and counts once.
            while (p < e && !is_sep(*p))
                ++p;
        }
        // Moves the unfinished token to the front, where the next fread appends to it; memmove
        // allows the ranges to overlap.
        memmove(buf.data(), buf.data() + end, have - end);
        have -= end;
        if (last)
            break;
    }
    fclose(f);
    *tokens = n;
    return sum;
}
