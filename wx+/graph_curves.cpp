/*
 * Does the arithmetic between curve data and pixels. The graph first widens a range to whole label
 * blocks, then samples each curve to a few points per pixel column, cuts the point list at the
 * range's borders and finally maps the rest to pixels. AxisMapping serves both the sampling and
 * that last step. Points are expected in ascending x order throughout the sampling.
 */
#include "wx+/graph_curves.h"

#include "kiv/file_error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kiv
{
namespace
{
constexpr double epsilon = 2.220446049250313e-16;
}

// The first value may be the larger one, as for a y axis running downwards. A single pixel or a
// practically empty value range would divide by zero; the factor becomes 0 instead, which puts
// values on pixel 0 and pixels on the first value.
AxisMapping::AxisMapping(double valueAtFirstPixel, double valueAtLastPixel, int lastPixel) :
    min_(valueAtFirstPixel),
    outOfRangeHigh_(lastPixel + 1.0),
    valuePerPixel_(lastPixel == 0 ? 0 : (valueAtLastPixel - valueAtFirstPixel) / lastPixel),
    pixelsPerValue_(std::abs(valueAtLastPixel - valueAtFirstPixel) < epsilon ? 0 : lastPixel / (valueAtLastPixel - valueAtFirstPixel))
{
}

// Values out of range end one pixel outside, so they stay distinguishable and fit an int: with 0
// to 10 on pixels 0 to 100, 5 gives 50, 1000 gives 101 and -3 gives -1. NaN needs its own test
// because clamp would pass it through.
double AxisMapping::valueToScreen(double value) const
{
    const double position = (value - min_) * pixelsPerValue_;
    if (std::isnan(position))
        return -1;
    return std::clamp(position, -1.0, outOfRangeHigh_);
}

double AxisMapping::screenToValue(double position) const
{
    return position * valuePerPixel_ + min_;
}

int AxisMapping::screenPosition(double value) const
{
    return static_cast<int>(std::round(valueToScreen(value)));
}

// Asks for the nearest points on either side of each column and jumps over empty columns, so the
// effort depends on the width, not on the number of points. The list should arrive empty, since
// the first point is otherwise compared with what is in it.
void SparseCurveData::samplePoints(double minX, double maxX, wxSize areaSize, std::vector<GraphPoint>& points) const
{
    if (areaSize.x <= 0)
        return;
    const AxisMapping mapping(minX, maxX, areaSize.x - 1);
    const auto [lo, hi] = xRange();
    // Limits the walk to columns the curve reaches. For a curve entirely right of a range 100
    // pixels wide, from is 100 and to is 99, so the loop does not run.
    const int from = mapping.screenPosition(std::max(minX, lo));
    const int to = mapping.screenPosition(std::min(maxX, hi));

    const auto emit = [&](const GraphPoint& p) {
        if (!points.empty())
        {
            const GraphPoint last = points.back();
            if (last.x >= p.x)
                return; // x strictly increases
            // A step keeps the old y up to the new x and then jumps: (1, 5) followed by (3, 8)
            // becomes (1, 5), (3, 5), (3, 8).
            if (addSteps_ && last.y != p.y)
                points.push_back({p.x, last.y});
        }
        points.push_back(p);
    };

    for (int i = from; i <= to;)
    {
        const double x = mapping.screenToValue(i);
        const std::optional<GraphPoint> le = pointAtOrBefore(x);
        const std::optional<GraphPoint> ge = pointAtOrAfter(x);
        // A missing neighbour gets a position on the wrong side of the column, so the comparisons
        // below treat it as absent without testing the optional again.
        const int posLe = le ? mapping.screenPosition(le->x) : i + 1;
        const int posGe = ge ? mapping.screenPosition(ge->x) : i - 1;

        if (posGe < i) // nothing at or after this column
        {
            if (posLe == i)
                emit(*le);
            break;
        }
        if (posGe == i)
        {
            if (posLe == i)
                emit(ge->x - x <= x - le->x ? *ge : *le);
            else
                emit(*ge);
            ++i;
            continue;
        }
        if (posLe <= i)
            emit(*le);
        // The next point falls in the very next column, which picks its own best point. Otherwise
        // there is a gap, and both of its ends are needed to draw the line across it.
        if (posLe == i && posGe <= i + 1)
            ++i;
        else
        {
            emit(*ge);
            i = posGe + 1; // the columns in between have no points
        }
    }
}

PointListCurveData::PointListCurveData(std::vector<GraphPoint> points, bool addSteps) : SparseCurveData(addSteps), points_(std::move(points)) {}

std::pair<double, double> PointListCurveData::xRange() const
{
    if (points_.empty())
        return {0, 0};
    return {points_.front().x, points_.back().x};
}

// Counts the points before x, with orAt also those exactly at x. For x values 1, 3, 5 and x = 3 it
// returns 2 with orAt and 1 without, so both callers find the point at 3.
size_t PointListCurveData::firstNotBefore(double x, bool orAt) const
{
    return hint_.firstNotBefore(x, points_.size(), [&](size_t i) { return orAt ? points_[i].x <= x : points_[i].x < x; });
}

std::optional<GraphPoint> PointListCurveData::pointAtOrBefore(double x) const
{
    const size_t i = firstNotBefore(x, true);
    if (i == 0)
        return std::nullopt;
    return points_[i - 1];
}

std::optional<GraphPoint> PointListCurveData::pointAtOrAfter(double x) const
{
    const size_t i = firstNotBefore(x, false);
    if (i == points_.size())
        return std::nullopt;
    return points_[i];
}

double DecimalNumberFormatter::blockSizeFor(double proposedBlockSize) const
{
    return nextNiceNumber(proposedBlockSize);
}

// Picks the shorter notation, the plain one on a tie: 2.5 stays "2.5", 10000000 becomes "1e+07". A
// plain form too long for the buffer makes to_chars return the buffer's end; its length then
// counts as 64 and the exponent form wins. The test for 0 also turns -0 into "0".
std::wstring DecimalNumberFormatter::formatLabel(double value, double /*blockSize*/) const
{
    if (value == 0)
        return L"0";
    std::array<char, 64> plain{}, exponent{};
    const char* plainEnd = std::to_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed).ptr;
    const char* exponentEnd = std::to_chars(exponent.data(), exponent.data() + exponent.size(), value, std::chars_format::scientific).ptr;
    const bool usePlain = plainEnd - plain.data() <= exponentEnd - exponent.data();
    const char* begin = usePlain ? plain.data() : exponent.data();
    return std::wstring(begin, usePlain ? plainEnd : exponentEnd);
}

// Rounds to the nearest of 1, 2, 2.5, 5 or 10 times a power of ten, so the result can be below x:
// 37 is 3.7 times 10, nearer to 2.5 than to 5, and gives 25. Zero, negative values and NaN give 0,
// which widenRange takes as no usable step.
double nextNiceNumber(double x)
{
    if (!(x > 0))
        return 0;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    if (std::abs(p) < epsilon)
        return 0;
    static constexpr double niceSteps[] = {1, 2, 2.5, 5, 10};
    return roundToStep(x / p, niceSteps) * p;
}

double roundToStep(double x, std::span<const double> ascendingTable)
{
    if (ascendingTable.empty())
        return x;
    const auto it = std::lower_bound(ascendingTable.begin(), ascendingTable.end(), x);
    if (it == ascendingTable.end())
        return ascendingTable.back();
    if (it == ascendingTable.begin())
        return *it;
    // Halfway between two entries the upper one wins: 1.5 between 1 and 2 gives 2.
    return x - *(it - 1) < *it - x ? *(it - 1) : *it;
}

// Moves both limits outwards to multiples of the step and returns the number of blocks. 3 to 47 on
// 440 pixels with blocks of about 100 proposes a step of 10 and becomes 0 to 50 in 5 blocks. A
// return of 0, or of 1 for want of a usable step, leaves the limits unchanged.
int widenRange(double& min, double& max, int sizePx, int optimalBlockPx, const LabelFormatter& formatter)
{
    if (sizePx <= 0 || !std::isfinite(max - min))
        return 0;
    double step = formatter.blockSizeFor((max - min) * optimalBlockPx / sizePx);
    if (!(std::abs(step) >= epsilon) || !std::isfinite(step))
        return 1;
    const double valuePerPixel = (max - min) / sizePx;
    // A formatter may answer with a very small step. With 3 units per pixel a step of 2 is doubled
    // to 4, which also keeps the block count small enough for an int.
    if (valuePerPixel > step)
        step *= std::ceil(valuePerPixel / step); // a block never spans less than one pixel

    const double lo = std::floor(min / step);
    double hi = std::ceil(max / step);
    const int count = static_cast<int>(std::round(hi - lo));
    // Both limits sit on the same multiple; one block is added above so that the range gets an
    // extent.
    if (count <= 0)
        hi += 1;
    min = lo * step;
    max = hi * step;
    return count > 0 ? count : 1;
}

// Builds the cut list behind the old one and then removes the old part. Cutting the y values 0,
// 10, 0 at most 5 gives 0, 5, 5, 0 with the markers 0, 1, 0, 0: the fill follows the border
// between the crossings, while the stroke is interrupted there.
void cutPointsOutside(std::vector<GraphPoint>& points, std::vector<unsigned char>& markers, CutBoundary boundary, bool closingEdge)
{
    KIV_CHECK_CONTRACT(points.size() == markers.size());
    if (points.empty())
        return;
    const size_t oldCount = points.size();
    // Every old point yields at most itself and one crossing, plus the closing crossing: appending
    // never moves the old points that are still read.
    points.reserve(3 * oldCount + 1);
    markers.reserve(3 * oldCount + 1);

    const bool onX = boundary.axis == CutBoundary::Axis::x;
    const auto coordinate = [onX](const GraphPoint& p) { return onX ? p.x : p.y; };
    const auto isInside = [&](const GraphPoint& p) {
        return boundary.keep == CutBoundary::Keep::atLeast ? coordinate(p) >= boundary.bound : coordinate(p) <= boundary.bound;
    };
    const auto crossing = [&](const GraphPoint& a, const GraphPoint& b) {
        const double ca = coordinate(a), cb = coordinate(b);
        if (std::abs(cb - ca) < epsilon)
            return b;
        const double t = (boundary.bound - ca) / (cb - ca);
        // The cut coordinate is set to the bound itself, not interpolated, so rounding cannot put
        // the crossing outside.
        return onX ? GraphPoint{boundary.bound, a.y + (b.y - a.y) * t} : GraphPoint{a.x + (b.x - a.x) * t, boundary.bound};
    };
    const auto append = [&](GraphPoint p, unsigned char marker) {
        points.push_back(p);
        markers.push_back(marker);
    };

    bool inside = isInside(points[0]);
    if (inside)
        append(points[0], markers[0]);
    for (size_t i = 1; i < oldCount; ++i)
    {
        const bool pointInside = isInside(points[i]);
        if (pointInside != inside)
        {
            // On the way out the stroke ends at the crossing. On the way in the crossing stands in
            // for the outside point before it and takes over that point's marker, so a line
            // already interrupted there stays so.
            append(crossing(points[i - 1], points[i]), inside ? 1 : markers[i - 1]);
            inside = pointInside;
        }
        if (pointInside)
            append(points[i], markers[i]);
    }
    // The edge from the last point back to the first crosses the border too. It belongs to the
    // fill alone, so both its start and the crossing are marked. One of the two end points is
    // inside, so markers is not empty here.
    if (closingEdge && oldCount > 2 && isInside(points[oldCount - 1]) != isInside(points[0]))
    {
        markers.back() = 1;
        append(crossing(points[oldCount - 1], points[0]), 1);
    }
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(oldCount));
    markers.erase(markers.begin(), markers.begin() + static_cast<std::ptrdiff_t>(oldCount));
}
}
