// Counting repaints and exposures through the RECORD extension.
#include "redraw_record.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <stdexcept>
#include <string>

struct RedrawRecord::Context {
    Display *control = nullptr, *data = nullptr;
    XRecordContext context = 0;
    std::map<Window, unsigned long> *redraws = nullptr, *exposures = nullptr;
};

namespace {

void intercepted(XPointer closure, XRecordInterceptData *d)
{
    auto *c = reinterpret_cast<RedrawRecord::Context *>(closure);
    const unsigned char *bytes = d->data;
    const size_t length = d->data_len * 4UL;  // data_len counts 4-byte units
    if (d->category == XRecordFromClient && length >= sizeof(xCopyAreaReq) && bytes[0] == X_CopyArea) {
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
    // What the server recorded before it answers this round trip it has
    // sent on the data connection before the answer.
    XSync(context_->control, False);
    XRecordProcessReplies(context_->data);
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
