/*
 * Speaks the DAMAGE extension directly over xcb, building its requests and reading its events
 * through structs laid out as on the wire. open() must succeed before next() or drain() is called:
 * it connects, negotiates the version, then asks for map events and raw damage events on the root
 * window. next() takes events from xcb's queue, lets classify() judge each, and sleeps on the
 * socket when the queue is empty.
 */
#include "bench/screenwatch.h"

#include <X11/extensions/damagewire.h>
#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>

namespace {

// xcb looks the extension up by this name and keeps its own index for it in the second field, so
// one object serves all calls.
xcb_extension_t damageExtension = {DAMAGE_NAME, 0};

// The two DAMAGE requests used, as laid out on the wire; xcb fills in the
// opcodes and the length.
struct QueryVersionRequest {
    uint8_t major, minor;
    uint16_t length;
    uint32_t majorVersion, minorVersion;
};

struct CreateRequest {
    uint8_t major, minor;
    uint16_t length;
    uint32_t damage, drawable;
    uint8_t level, pad[3];
};

// A DamageNotify event: the rectangle drawn is `area`.
struct DamageNotify {
    uint8_t type, level;
    uint16_t sequence;
    uint32_t drawable, damage, timestamp;
    int16_t x, y;
    uint16_t width, height;
    int16_t geometry[4];
};

unsigned sendDamageRequest(xcb_connection_t *connection, void *request, size_t size, uint8_t opcode, bool reply)
{
    // xcb_send_request uses the two entries before the vector it is given, so the data starts at
    // parts[2].
    struct iovec parts[4];
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    // Pads the request to a multiple of 4 bytes: a size of 14 would give 2, while the 12 and 16
    // bytes of the two requests here give 0.
    parts[3].iov_len = -size & 3;
    // The last field marks a request without a reply; it must match the protocol, as xcb keeps
    // track of awaited replies by it.
    const xcb_protocol_request_t info = {2, &damageExtension, opcode, uint8_t(reply ? 0 : 1)};
    return xcb_send_request(connection, 0, parts + 2, &info);
}

} // namespace

ScreenWatch::~ScreenWatch()
{
    if (connection)
        xcb_disconnect(connection);
}

bool ScreenWatch::open()
{
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the destructor disconnects in either case.
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) || !queryDamage())
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // On the root this mask reports the mapping of its direct children, which are the top-level
    // windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Raw rectangles give an event for each drawing operation, with no need to subtract the damage
    // in between.
    CreateRequest create = {0, 0, 0, xcb_generate_id(connection), root, XDamageReportRawRectangles, {0, 0, 0}};
    sendDamageRequest(connection, &create, sizeof(create), X_DamageCreate, false);
    // Requests wait in xcb's output buffer until flushed, and next() only reads.
    xcb_flush(connection);
    return !xcb_connection_has_error(connection);
}

// The server accepts DAMAGE requests only after the version was asked.
bool ScreenWatch::queryDamage()
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &damageExtension);
    if (!extension || !extension->present)
        return false;
    // The server assigns each extension its event numbers at run time, so the code is relative to
    // first_event.
    damageEvent = extension->first_event + XDamageNotify;
    QueryVersionRequest query = {0, 0, 0, DAMAGE_MAJOR, DAMAGE_MINOR};
    const unsigned sequence =
        sendDamageRequest(connection, &query, sizeof(query), X_DamageQueryVersion, true);
    xcb_generic_error_t *error = nullptr;
    void *reply = xcb_wait_for_reply(connection, sequence, &error);
    std::free(reply);
    std::free(error);
    return reply && !error;
}

ScreenWatch::Seen ScreenWatch::next(int ms, int minPixels)
{
    using Clock = std::chrono::steady_clock;
    // One fixed deadline for the whole call: events that don't count can't lengthen the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The queue is emptied before sleeping, because events xcb has already read no longer make
        // the socket readable. Even with ms at 0 the queued events are looked at.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const Seen seen = classify(event, minPixels);
            std::free(event);
            if (seen != Nothing)
                return seen;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(connection))
            return Nothing;
        // The result of poll is not needed: after a timeout, an interruption or new data the loop
        // checks queue and deadline again.
        pollfd wait = {xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&wait, 1, int(left));
    }
}

void ScreenWatch::drain()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        std::free(event);
}

ScreenWatch::Seen ScreenWatch::classify(const void *event, int minPixels) const
{
    // The top bit only tells that another client sent the event, so it is masked off before
    // comparing.
    const uint8_t type = static_cast<const xcb_generic_event_t *>(event)->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY)
        return Mapped;
    if (type != damageEvent)
        return Nothing;
    const auto *drawn = static_cast<const DamageNotify *>(event);
    // With minPixels at 100, a 2 by 16 rectangle has 32 pixels and is ignored; 10 by 10 counts.
    return int(drawn->width) * drawn->height >= minPixels ? Drawn : Nothing;
}
