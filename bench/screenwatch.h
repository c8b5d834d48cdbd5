#ifndef SCREENWATCH_H
#define SCREENWATCH_H

#include <cstdint>

struct xcb_connection_t;

// What programs draw on the X display named by $DISPLAY: every window mapped
// on it and every rectangle drawn anywhere on it, seen through the X server's
// DAMAGE extension on the root window. Run on a display of its own (Xvfb):
// whatever else draws there counts too.
class ScreenWatch
{
public:
    enum Seen { Nothing, Mapped, Drawn };

    ScreenWatch() = default;
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // False without a display or without DAMAGE.
    bool open();
    // Waits up to `ms` for the next window mapped or rectangle drawn.
    // A drawn rectangle smaller than `minPixels` (a text cursor blinking)
    // does not count.
    Seen next(int ms, int minPixels);
    // Throws away what was seen so far.
    void drain();

private:
    bool queryDamage();
    Seen classify(const void *event, int minPixels) const;

    xcb_connection_t *connection = nullptr;
    uint8_t damageEvent = 0;
};

#endif
