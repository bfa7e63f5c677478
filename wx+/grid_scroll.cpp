/*
 * Turns wheel rotation, row positions and mouse distance into whole scroll units for the caller to
 * apply. Fractions are carried over: the caller keeps the wheel remainder, AutoScroller its own
 * accumulators.
 */
#include "wx+/grid_scroll.h"

#include <cmath>

namespace kiv
{
WheelStep getWheelStep(int remainder, int rotation, int wheelDelta)
{
    // Subtracting flips the sign, as rotation is positive upward and notches positive downward:
    // 300 of delta 120 gives -2 notches and keeps -60.
    remainder -= rotation;
    const int notches = wheelDelta != 0 ? remainder / wheelDelta : 0;
    if (notches != 0)
        return {notches, remainder - notches * wheelDelta};
    // Fine-grained wheels send small rotations: each still moves one notch, against the rotation.
    return {rotation > 0 ? -1 : 1, 0};
}

std::optional<int> getRowVisibleViewStart(int64_t rowTop, int rowHeight, int64_t scrolledRowTop, int visibleHeight, int scrollRate)
{
    if (scrolledRowTop < 0)
        return static_cast<int>(rowTop / scrollRate);
    if (scrolledRowTop + rowHeight <= visibleHeight)
        return std::nullopt;
    // Rounded up, or the row's last pixels stay hidden: row top 200, height 20, window 110 and
    // rate 20 need 110 px, so 6 units, not 5.
    const int64_t needed = rowTop + rowHeight - visibleHeight;
    return static_cast<int>((needed + scrollRate - 1) / scrollRate);
}

int getOverlap(int pos, int size)
{
    if (pos < 0)
        return pos;
    // The first pixel past the end, pos == size, counts as 1, just as pos -1 counts as -1.
    if (pos >= size)
        return pos - size + 1;
    return 0;
}

ScrollUnits AutoScroller::step(Clock::time_point now, int overlapX, int overlapY, double screenDpi, int rowHeight, int scrollRate)
{
    const double elapsed = std::chrono::duration<double>(now - lastTime_).count();
    // Set before the early return, so that time spent without a scroll rate is not made up later.
    lastTime_ = now;
    if (scrollRate <= 0)
        return {};

    const double speed = rowHeight * 1.5 / scrollRate; // units per DIP and second
    const auto accumulate = [&](double& accu, int overlap) {
        if (overlap == 0)
            accu = 0;
        else
            accu += overlap * 96.0 / screenDpi * speed * elapsed;
    };
    accumulate(accuX_, overlapX);
    accumulate(accuY_, overlapY);

    // Cut toward zero, so both directions behave alike: 2.25 scrolls 2 and keeps 0.25, -2.25
    // scrolls -2 and keeps -0.25.
    const ScrollUnits units{static_cast<int>(std::trunc(accuX_)), static_cast<int>(std::trunc(accuY_))};
    if (units.dx != 0 || units.dy != 0)
    {
        accuX_ -= units.dx;
        accuY_ -= units.dy;
        return units;
    }
    return {};
}
}
