// The bare parsing loop as a program: floor_loop FILE
#include <cstdio>

#include "inputs.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    long tokens = 0;
    const double sum = floor_loop(argv[1], &tokens);
    fprintf(stderr, "%ld tokens, sum %g\n", tokens, sum);
}
