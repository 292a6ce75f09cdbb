// The end of a session whose connection to the X server breaks: the message
// and status 1, also when the break shows first as a failed write.
#include <gtest/gtest.h>

#include "x_connection_lost.h"
#include "xserver.h"

#include <sys/socket.h>

// A server that goes away between Xlib's look at the connection and its
// next write makes that write fail with EPIPE, which raises SIGPIPE. The
// connection here is shut for sending, so that its next write fails so for
// certain while the server is still there.
TEST(XConnectionLostDeathTest, AFailedWriteEndsWithTheMessageAndStatus1)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    shared_xserver();
    EXPECT_EXIT(
        {
            set_x_connection_lost_handler();
            Display *d = shared_xserver().open();
            shutdown(ConnectionNumber(d), SHUT_WR);
            XNoOp(d);
            XSync(d, False);
        },
        ::testing::ExitedWithCode(1), "^lumigraf ERROR: lost the connection to the X server :[0-9]+\n$");
}
