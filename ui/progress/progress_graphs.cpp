#include "ui/progress/progress_graphs.h"

#include "base/time_compare.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "wx+/color_theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mrq
{
namespace
{
// Label values come from axis ranges that may be huge or not finite; casting those is undefined.
int64_t toInt64(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9.2e18;
    return static_cast<int64_t>(std::clamp(value, -limit, limit));
}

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
    if (!samples_.empty() && x - samples_.back().x < sampleSpacing)
        return;
    samples_.push_back(lastSample_);
    if (samples_.size() > maxStoredSamples)
        samples_.pop_front();
}

void CurveDataStatistics::clear()
{
    samples_.clear();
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

double LabelFormatterBytes::blockSizeFor(double proposedBlockSize) const
{
    const double a = 1.4 * proposedBlockSize;
    if (!(a > 1)) // also NaN
        return 1;
    const double e = std::exp2(std::floor(std::log2(a)));
    static constexpr double steps[] = {1, 2};
    return e * kiv::roundToStep(a / e, steps);
}

std::wstring LabelFormatterBytes::formatLabel(double value, double) const
{
    return kiv::formatFileSize(toInt64(value));
}

double LabelFormatterItemCount::blockSizeFor(double proposedBlockSize) const
{
    const double a = 1.4 * proposedBlockSize;
    if (a <= 10)
    {
        static constexpr double steps[] = {1, 2, 5, 10};
        return kiv::roundToStep(a, steps);
    }
    return kiv::nextNiceNumber(a);
}

std::wstring LabelFormatterItemCount::formatLabel(double value, double) const
{
    return kiv::formatNumber(toInt64(std::round(value)));
}

double LabelFormatterTimeElapsed::blockSizeFor(double p) const
{
    constexpr double minute = 60;
    constexpr double hour = 3'600;
    constexpr double day = 86'400;
    if (p <= minute)
    {
        static constexpr double seconds[] = {5, 10, 20, 30, 60};
        return kiv::roundToStep(p, seconds);
    }
    if (p <= hour)
    {
        static constexpr double minutes[] = {1, 2, 5, 10, 15, 20, 30, 60};
        return minute * kiv::roundToStep(p / minute, minutes);
    }
    if (p <= day)
        return hour * kiv::nextNiceNumber(p / hour);
    return day * kiv::nextNiceNumber(p / day);
}

std::wstring LabelFormatterTimeElapsed::formatLabel(double value, double) const
{
    const int64_t seconds = toInt64(std::round(value));
    if (seconds >= 60)
        return formatTimeSpan(seconds, false);
    return kiv::translatePlural(L"1 sec", L"%x sec", seconds);
}
}
