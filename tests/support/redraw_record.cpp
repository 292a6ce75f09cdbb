// Counting repaints and exposures through the RECORD extension.
#include "redraw_record.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <poll.h>

#include <chrono>
#include <stdexcept>
#include <string>

struct RedrawRecord::Context {
    Display *control = nullptr, *data = nullptr;
    XRecordContext context = 0;
    std::map<Window, unsigned long> *redraws = nullptr, *exposures = nullptr;
    // A window of the control connection's own, cleared as a marker: once
    // its clear has come in on the data connection, so has everything the
    // server recorded before it.
    Window marker = 0;
    unsigned long markers_sent = 0, markers_seen = 0;
};

namespace {

void intercepted(XPointer closure, XRecordInterceptData *d)
{
    auto *c = reinterpret_cast<RedrawRecord::Context *>(closure);
    const unsigned char *bytes = d->data;
    const size_t length = d->data_len * 4UL;  // data_len counts 4-byte units
    if (d->category == XRecordFromClient && length >= sizeof(xClearAreaReq) && bytes[0] == X_ClearArea &&
        reinterpret_cast<const xClearAreaReq *>(bytes)->window == c->marker) {
        ++c->markers_seen;
    } else if (d->category == XRecordFromClient && length >= sizeof(xCopyAreaReq) && bytes[0] == X_CopyArea) {
        ++(*c->redraws)[reinterpret_cast<const xCopyAreaReq *>(bytes)->dstDrawable];
    } else if (d->category == XRecordFromClient && length >= sizeof(xClearAreaReq) && bytes[0] == X_ClearArea) {
        ++(*c->redraws)[reinterpret_cast<const xClearAreaReq *>(bytes)->window];
    } else if (d->category == XRecordFromServer && length >= sizeof(xEvent)) {
        const auto *e = reinterpret_cast<const xEvent *>(bytes);
        if ((e->u.u.type & 0x7f) == Expose)
            ++(*c->exposures)[e->u.expose.window];
    }
    XRecordFreeData(d);
}

}  // namespace

RedrawRecord::RedrawRecord(const std::string &display_name) : context_(new Context)
{
    Context &c = *context_;
    c.redraws = &redraws_;
    c.exposures = &exposures_;
    c.control = XOpenDisplay(display_name.c_str());
    c.data = XOpenDisplay(display_name.c_str());
    int major, minor;
    if (!c.control || !c.data || !XRecordQueryVersion(c.control, &major, &minor))
        throw std::runtime_error("no RECORD extension on " + display_name);
    XRecordRange *range = XRecordAllocRange();
    range->core_requests.first = X_ClearArea;
    range->core_requests.last = X_CopyArea;
    range->delivered_events.first = Expose;
    range->delivered_events.last = Expose;
    c.marker = XCreateSimpleWindow(c.control, DefaultRootWindow(c.control), 0, 0, 1, 1, 0, 0, 0);
    XRecordClientSpec clients = XRecordAllClients;
    c.context = XRecordCreateContext(c.control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(c.control, False);
    if (!c.context || !XRecordEnableContextAsync(c.data, c.context, intercepted, reinterpret_cast<XPointer>(&c)))
        throw std::runtime_error("RECORD context failed");
}

RedrawRecord::~RedrawRecord()
{
    Context &c = *context_;
    XRecordDisableContext(c.control, c.context);
    XSync(c.control, False);
    XRecordProcessReplies(c.data);
    XRecordFreeContext(c.control, c.context);
    XCloseDisplay(c.data);
    XCloseDisplay(c.control);
}

void RedrawRecord::take_replies()
{
    // The server writes its answers to the clients one connection after the
    // other, so the answer to a round trip on the control connection can
    // come before what was recorded earlier has arrived on the data
    // connection. So a marker is cleared, and the data are read until it
    // comes in. The server sends out what it recorded only along with some
    // other output, so each look makes a round trip too.
    Context &c = *context_;
    XClearArea(c.control, c.marker, 0, 0, 1, 1, False);
    ++c.markers_sent;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        XSync(c.control, False);
        pollfd p{ConnectionNumber(c.data), POLLIN, 0};
        poll(&p, 1, 10);
        XRecordProcessReplies(c.data);
        if (c.markers_seen == c.markers_sent)
            return;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the RECORD data did not come in");
    }
}

unsigned long RedrawRecord::redraws(Window w)
{
    take_replies();
    return redraws_[w];
}

unsigned long RedrawRecord::exposures(Window w)
{
    take_replies();
    return exposures_[w];
}

void RedrawRecord::clear()
{
    take_replies();
    redraws_.clear();
    exposures_.clear();
}
