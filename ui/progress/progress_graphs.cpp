/*
 * Supplies the colours and points of the progress graphs. CurveDataStatistics thins its input into
 * samples_, ordered by x for the binary searches, and keeps the newest point apart in lastSample_,
 * so the curve reaches the present even when that point was not stored. The other curves ignore
 * the requested range and return a few corner points.
 */
#include "ui/progress/progress_graphs.h"

#include "wx+/color_theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mrq
{
namespace
{
constexpr double sampleSpacing = 0.1; // seconds
}

wxColour curveColorBytes(bool dark)
{
    return dark ? wxColour(22, 210, 2) : wxColour(111, 255, 99);
}

wxColour curveColorItems(bool dark)
{
    return dark ? wxColour(83, 113, 251) : wxColour(127, 147, 255);
}

wxColour curveColorGrey(bool dark)
{
    return dark ? wxColour(45, 45, 45) : wxColour(240, 240, 240);
}

wxColour curveColorFrame(bool dark)
{
    return dark ? wxColour(150, 150, 150) : *wxBLACK;
}

wxColour curveColorBytes() { return curveColorBytes(kiv::isDarkAppearance()); }
wxColour curveColorItems() { return curveColorItems(kiv::isDarkAppearance()); }
wxColour curveColorGrey() { return curveColorGrey(kiv::isDarkAppearance()); }
wxColour curveColorFrame() { return curveColorFrame(kiv::isDarkAppearance()); }

void CurveDataStatistics::appendSample(double x, double y)
{
    if (x < lastSample_.x)
        return;
    lastSample_ = {x, y};
    // The gap is measured from the last stored sample, not the last one given: x = 0, 0.06, 0.12
    // stores 0 and 0.12, so frequent updates cannot put off storing forever.
    if (!samples_.empty() && x - samples_.back().x < sampleSpacing)
        return;
    samples_.push_back(lastSample_);
    if (samples_.size() > maxStoredSamples)
        samples_.pop_front();
}

void CurveDataStatistics::clear()
{
    samples_.clear();
    // Without this reset a new run starting at x = 0 would be ignored as older than the last
    // sample.
    lastSample_ = {};
}

std::pair<double, double> CurveDataStatistics::xRange() const
{
    if (samples_.empty())
        return {0, 0};
    return {samples_.front().x, lastSample_.x};
}

std::optional<kiv::GraphPoint> CurveDataStatistics::pointAtOrBefore(double x) const
{
    if (samples_.empty())
        return std::nullopt;
    if (x >= lastSample_.x)
        return lastSample_;
    // Finds the first sample beyond x and steps back one: with 0 and 1 stored, x = 0.5 gives index
    // 1 and returns the sample at 0.
    const size_t after = hint_.firstNotBefore(x, samples_.size(), [&](size_t i) { return samples_[i].x <= x; });
    if (after == 0)
        return std::nullopt;
    return samples_[after - 1];
}

std::optional<kiv::GraphPoint> CurveDataStatistics::pointAtOrAfter(double x) const
{
    if (samples_.empty())
        return std::nullopt;
    if (const size_t at = hint_.firstNotBefore(x, samples_.size(), [&](size_t i) { return samples_[i].x < x; }); at < samples_.size())
        return samples_[at];
    // Here x lies past the last stored sample: with 1 stored and 1.05 the newest, x = 1.02 returns
    // the point at 1.05.
    if (x <= lastSample_.x)
        return lastSample_;
    return std::nullopt;
}

void CurveDataEstimate::samplePoints(double, double, wxSize, std::vector<kiv::GraphPoint>& points) const
{
    points.assign({{startX, startY}, {endX, endY}});
}

void CurveDataTimeMarker::samplePoints(double, double, wxSize, std::vector<kiv::GraphPoint>& points) const
{
    points.assign({{x, y}, {x, 0}});
}

void CurveDataProgressBar::samplePoints(double, double, wxSize, std::vector<kiv::GraphPoint>& points) const
{
    const double top = upperHalf_ ? 3 : 1;
    const double bottom = upperHalf_ ? 1 : -1;
    points.assign({{0, top}, {fraction, top}, {fraction, bottom}, {0, bottom}});
}

void CurveDataProgressSeparatorLine::samplePoints(double, double, wxSize, std::vector<kiv::GraphPoint>& points) const
{
    points.assign({{0, 1}, {1, 1}});
}
}
