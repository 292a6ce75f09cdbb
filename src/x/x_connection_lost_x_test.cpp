// The end of a session whose connection to the X server breaks: the message
// and status 1, also when the break shows first as a failed write.
#include <gtest/gtest.h>

#include "plot_fixture.h"
#include "x_connection_lost.h"
#include "xserver.h"

#include <X11/Intrinsic.h>
#include <sys/socket.h>

#include <cerrno>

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

// The toolkit that cannot allocate ends through the assertion report, as
// every failed allocation does, not with its own words and status 1. A
// calloc of more bytes than there are fails for real; the messages of other
// faults stay the toolkit's.
TEST(XtAllocationFailureDeathTest, EndsThroughTheAssertionReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    shared_xserver();
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer has an allocator of its own, which reports the
    // impossible calloc itself.
    EXPECT_DEATH(
        {
            // The windows as start-up makes them.
            TestPlot tp({{0, 1}, {0, 1}}, {{0, 1}}, for_windows());
            start_windows(&lasting_win(), &tp.plot);
            volatile Cardinal huge = ~Cardinal{0};
            XtCalloc(huge, huge);
        },
        "^[a-z_]+: x_connection_lost\\.cpp:[0-9]+: XtCalloc: Assertion `NULL != XtCalloc\\(num, size\\)' "
        "failed\\.\n$");
#endif
    EXPECT_DEATH(
        {
            XtToolkitInitialize();
            XtAppContext app = XtCreateApplicationContext();
            set_xt_allocation_failure_handler(app);
            String type = const_cast<String>("malloc");
            Cardinal one = 1;
            XtAppErrorMsg(app, "allocError", type, "XtToolkitError", "Cannot perform %s", &type, &one);
        },
        "^[a-z_]+: x_connection_lost\\.cpp:[0-9]+: XtMalloc: Assertion `NULL != XtMalloc\\(size\\)' failed\\.\n$");
    EXPECT_EXIT(
        {
            XtToolkitInitialize();
            XtAppContext app = XtCreateApplicationContext();
            set_xt_allocation_failure_handler(app);
            XtAppErrorMsg(app, "someFault", "someType", "XtToolkitError", "a fault of the toolkit", nullptr, nullptr);
        },
        ::testing::ExitedWithCode(1), "^Error: a fault of the toolkit\n$");
}

// Xlib that cannot allocate, on a connection that is whole, calls the
// handler of a broken connection with errno ENOMEM: that is the assertion
// report too, not a lost connection.
TEST(XlibAllocationFailureDeathTest, EndsThroughTheAssertionReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    shared_xserver();
    EXPECT_DEATH(
        {
            Display *d = shared_xserver().open();
            errno = ENOMEM;
            x_connection_lost(d);
        },
        "^[a-z_]+: x_connection_lost\\.cpp:[0-9]+: Xmalloc: Assertion `NULL != Xmalloc\\(size\\)' failed\\.\n$");
}
