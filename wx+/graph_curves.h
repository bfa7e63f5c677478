// The value side of the graph: curves and their thinning to what a pixel column can show, the mapping
// of an axis between values and pixels, axis ranges widened to whole label blocks of round sizes,
// label texts, and a polyline cut at one edge of the plot. No window, no DC, no display. A marker list
// whose length differs from its point list is a contract violation (std::logic_error naming this
// file); nothing else fails: a range without extent maps every value to pixel 0.
//
//   nextNiceNumber(3.75) => 5      nextNiceNumber(0.003) => 0.0025      nextNiceNumber(-1) => 0
//   DecimalNumberFormatter: 2500000 => "2500000"   1e21 => "1e+21"   0.0001 => "1e-04"
//   widenRange(0 .. 97, 500 px, blocks of 140 px) => 0 .. 100 in 4 blocks
//   cut (-1,0) (1,2) (3,0) keeping x <= 2 => (-1,0) (1,2) (2,1), the last one marked
#pragma once

#include <wx/gdicmn.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kiv
{
struct GraphPoint
{
    double x = 0;
    double y = 0;
};

// One axis: built from the values at the first and at the last pixel (index lastPixel).
class AxisMapping
{
public:
    AxisMapping(double valueAtFirstPixel, double valueAtLastPixel, int lastPixel);

    // Clamped to -1 .. the pixel count; NaN counts as -1 (off the plot).
    double valueToScreen(double value) const;
    double screenToValue(double position) const;
    // valueToScreen rounded half away from zero.
    int screenPosition(double value) const;

private:
    double min_;
    double outOfRangeHigh_;
    double valuePerPixel_;
    double pixelsPerValue_;
};

class CurveData
{
public:
    virtual ~CurveData() = default;
    // The smallest and the largest x of the curve.
    virtual std::pair<double, double> xRange() const = 0;
    // Appends the points to draw in minX .. maxX, ascending in x, for a plot of areaSize pixels.
    virtual void samplePoints(double minX, double maxX, wxSize areaSize, std::vector<GraphPoint>& points) const = 0;
};

// A curve of sorted data points, sampled at a few points per pixel column however dense the data:
// each column costs two lookups, and empty stretches are jumped over in one step. With addSteps a
// change of y is drawn as a horizontal, then a vertical line.
class SparseCurveData : public CurveData
{
public:
    explicit SparseCurveData(bool addSteps) : addSteps_(addSteps) {}
    void samplePoints(double minX, double maxX, wxSize areaSize, std::vector<GraphPoint>& points) const final;

    // The last point with x <= the given x; the first point with x >= it. Logarithmic time.
    virtual std::optional<GraphPoint> pointAtOrBefore(double x) const = 0;
    virtual std::optional<GraphPoint> pointAtOrAfter(double x) const = 0;

private:
    const bool addSteps_;
};

// The lookups of a sparse curve over sorted points: each searches outward from where the last one
// ended, moved on by the last step forward (sampling asks twice per column, in ascending x, in columns
// of equal width): logarithmic in the distance from that guess, however dense the points.
class LookupHint
{
public:
    // The first index in 0 .. count whose point is not before x; isBefore(index) holds for a prefix.
    template <class IsBefore>
    size_t firstNotBefore(double x, size_t count, IsBefore isBefore) const
    {
        const size_t previous = std::min(lastFound_.load(std::memory_order_relaxed), count);
        const bool sameX = lastX_.exchange(x, std::memory_order_relaxed) == x;
        const size_t advance = lastAdvance_.load(std::memory_order_relaxed);
        const size_t start = sameX ? previous : std::min(previous + advance, count);
        // Gallop from the guess to a range that holds the answer, then bisect it.
        size_t lo = 0, hi = count;
        if (start < count && isBefore(start))
        {
            lo = start + 1;
            for (size_t step = 1;; step *= 2)
            {
                const size_t probe = start + step;
                if (probe >= count)
                    break;
                if (!isBefore(probe))
                {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
            }
        }
        else
        {
            hi = start;
            for (size_t step = 1; step <= start; step *= 2)
            {
                const size_t probe = start - step;
                if (isBefore(probe))
                {
                    lo = probe + 1;
                    break;
                }
                hi = probe;
            }
        }
        while (lo < hi)
        {
            const size_t middle = lo + (hi - lo) / 2;
            if (isBefore(middle))
                lo = middle + 1;
            else
                hi = middle;
        }
        lastFound_.store(lo, std::memory_order_relaxed);
        if (!sameX)
            lastAdvance_.store(lo > previous ? lo - previous : 0, std::memory_order_relaxed);
        return lo;
    }

private:
    mutable std::atomic<size_t> lastFound_{0};
    mutable std::atomic<size_t> lastAdvance_{0};
    mutable std::atomic<double> lastX_{0};
};

// A sparse curve over a list of points sorted by x, given whole.
class PointListCurveData : public SparseCurveData
{
public:
    PointListCurveData(std::vector<GraphPoint> points, bool addSteps);
    std::pair<double, double> xRange() const override;
    std::optional<GraphPoint> pointAtOrBefore(double x) const override;
    std::optional<GraphPoint> pointAtOrAfter(double x) const override;

private:
    // The first index whose point is not before x (before: p.x < x, or p.x <= x with orAt).
    size_t firstNotBefore(double x, bool orAt) const;

    std::vector<GraphPoint> points_;
    LookupHint hint_;
};

class LabelFormatter
{
public:
    virtual ~LabelFormatter() = default;
    // The step to use for a proposed value range per label block.
    virtual double blockSizeFor(double proposedBlockSize) const = 0;
    virtual std::wstring formatLabel(double value, double blockSize) const = 0;
};

// Nice steps; labels as the shortest decimal text that reads back as the same double, plain or with an
// exponent of at least two digits, plain on a tie.
class DecimalNumberFormatter : public LabelFormatter
{
public:
    double blockSizeFor(double proposedBlockSize) const override;
    std::wstring formatLabel(double value, double blockSize) const override;
};

// 1, 2, 2.5, 5 or 10 times a power of ten, nearest to x (the larger on a tie); 0 for x <= 0.
double nextNiceNumber(double x);
// The table value nearest to x, the larger on a tie; x itself for an empty table.
double roundToStep(double x, std::span<const double> ascendingTable);

// Widens min .. max to whole blocks of the formatter's step near optimalBlockPx pixels, and returns the
// number of blocks: 0 for no pixels (or a range without a finite extent), 1 when no step fits.
int widenRange(double& min, double& max, int sizePx, int optimalBlockPx, const LabelFormatter& formatter);

// Which part of a polyline cutPointsOutside keeps: x or y at least or at most the bound (a point on
// the bound is inside).
struct CutBoundary
{
    enum class Axis
    {
        x,
        y,
    };
    enum class Keep
    {
        atLeast,
        atMost,
    };
    Axis axis;
    Keep keep;
    double bound;
};

// Segment-end markers: one flag per point; a set flag means no line leaves the point toward the next.
// The points outside are replaced by the crossings with the bound; a crossing where the curve leaves
// the kept side is marked. With closingEdge (a polygon) the edge from the last point back to the first
// is cut too.
void cutPointsOutside(std::vector<GraphPoint>& points, std::vector<unsigned char>& markers, CutBoundary boundary, bool closingEdge);
}
