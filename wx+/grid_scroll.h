// How far the grid scrolls, as plain arithmetic: mouse-wheel notches with their remainder, the view
// start that brings a row into view, and the automatic scrolling of a drag selection held outside the
// cell area, stepped by an injected clock. Scroll units are rows (one row height per unit). Nothing
// here fails.
//
//   rotation 30 of delta 120, 3 lines per notch   => 3 rows up (every wheel event moves one notch)
//   mouse 50 DIP below, row height 20, rate 20     => 75 rows per second, fractions carried over
//   row just below the window                      => view start that makes it the last full row
#pragma once

#include <chrono>
#include <optional>

namespace kiv
{
struct WheelStep
{
    int notches = 0;   // positive: down
    int remainder = 0; // kept for the next event
};

// remainder: what the window kept from earlier events; rotation as the wheel event carries it
// (positive scrolls up).
WheelStep getWheelStep(int remainder, int rotation, int wheelDelta);

// The vertical view start (in units) that shows the row at unscrolled y rowTop, given the current
// scrolled position of the row and the visible height; none when the row is already fully visible.
std::optional<int> getRowVisibleViewStart(int64_t rowTop, int rowHeight, int64_t scrolledRowTop, int visibleHeight, int scrollRate);

// How far a position lies outside [0, size): negative left of/above it, positive past it, else 0.
int getOverlap(int pos, int size);

struct ScrollUnits
{
    int dx = 0;
    int dy = 0;

    bool operator==(const ScrollUnits&) const = default;
};

// The accumulators of a drag selection's automatic scrolling: the speed grows with the distance of the
// mouse from the cell area, in DIP so that it feels alike at every display scale.
class AutoScroller
{
public:
    using Clock = std::chrono::steady_clock;

    explicit AutoScroller(Clock::time_point now) : lastTime_(now) {}

    // overlapX/Y in pixels (getOverlap); dpi of the screen; the units to scroll now.
    ScrollUnits step(Clock::time_point now, int overlapX, int overlapY, double screenDpi, int rowHeight, int scrollRate);

private:
    Clock::time_point lastTime_;
    double accuX_ = 0;
    double accuY_ = 0;
};
}
