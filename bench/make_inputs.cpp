// Writes the benchmark inputs: make_inputs DIR ROWS...
#include <cstdio>
#include <cstdlib>

#include "inputs.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s DIR ROWS...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const long rows = atol(argv[i]);
        // The calls write whichever files are missing before printf runs, so the paths appear only
        // once all three inputs exist.
        printf("%s\n%s\n%s\n", ascii_input(argv[1], rows).c_str(), binary_input(argv[1], rows).c_str(),
               ascii4_input(argv[1], rows).c_str());
    }
}
