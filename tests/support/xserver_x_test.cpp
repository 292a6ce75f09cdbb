// The test X server starts, takes clients and reads pixels back.
#include <gtest/gtest.h>

#include "xserver.h"

TEST(XServer, StartsAndDrawsPixels)
{
    Display *d = shared_xserver().open();
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 10, 0, 0, WhitePixel(d, DefaultScreen(d)));
    // The window is never mapped. It only gives the pixmap its screen, and the pixmap keeps what
    // is drawn without being visible.
    Pixmap p = XCreatePixmap(d, w, 20, 10, static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))));
    GC gc = XCreateGC(d, p, 0, nullptr);
    XSetForeground(d, gc, 0xff0000);
    XFillRectangle(d, p, gc, 0, 0, 20, 10);
    XSetForeground(d, gc, 0x00ff00);
    XDrawPoint(d, p, gc, 3, 4);
    Image img = capture(d, p, 20, 10);
    EXPECT_EQ(img.at(0, 0), 0xff0000u);
    // Index 4 * 20 + 3 = 83; with x and y swapped it would be 64, which is still red.
    EXPECT_EQ(img.at(3, 4), 0x00ff00u);
    XFreeGC(d, gc);
    XFreePixmap(d, p);
    XCloseDisplay(d);
}
