// Whether data is being piped in: waits up to 2 seconds for standard input
// to become readable, without reading anything. End of file counts as
// readable, so an empty file or a closed pipe answers at once.
#include "check_for_stdin.h"

#include <sys/select.h>

int check_for_stdin()
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval timeout{2, 0};
    return select(1, &readable, nullptr, nullptr, &timeout) != 0 ? 1 : 0;
}
