#include "ui/progress/progress_graphs.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using kiv::GraphPoint;
using mrq::CurveDataStatistics;

namespace
{
std::optional<std::pair<double, double>> asPair(const std::optional<GraphPoint>& p)
{
    return p ? std::optional(std::pair(p->x, p->y)) : std::nullopt;
}

std::vector<std::pair<double, double>> pointsOf(const kiv::CurveData& curve)
{
    std::vector<GraphPoint> points{{99, 99}}; // replaced, not appended to
    curve.samplePoints(0, 10, wxSize(100, 50), points);
    std::vector<std::pair<double, double>> result;
    for (const GraphPoint& p : points)
        result.emplace_back(p.x, p.y);
    return result;
}
}

TEST(CurveDataStatistics, EmptyCurveHasNoRangeAndNoPoints)
{
    CurveDataStatistics curve;
    EXPECT_EQ(curve.xRange(), std::pair(0.0, 0.0));
    for (double x : {-1.0, 0.0, 1.0})
    {
        EXPECT_FALSE(curve.pointAtOrBefore(x)) << x;
        EXPECT_FALSE(curve.pointAtOrAfter(x)) << x;
    }
}

TEST(CurveDataStatistics, KeepsOneSamplePerTenthButFollowsTheNewestValue)
{
    CurveDataStatistics curve;
    curve.appendSample(1, 5);
    curve.appendSample(1.05, 7);
    EXPECT_EQ(curve.storedSampleCount(), 1u);
    EXPECT_EQ(curve.xRange(), std::pair(1.0, 1.05));
    EXPECT_EQ(asPair(curve.pointAtOrBefore(1.05)), std::pair(1.05, 7.0));
    EXPECT_EQ(asPair(curve.pointAtOrBefore(3)), std::pair(1.05, 7.0));
    EXPECT_EQ(asPair(curve.pointAtOrBefore(1.02)), std::pair(1.0, 5.0));
    EXPECT_EQ(asPair(curve.pointAtOrAfter(1.02)), std::pair(1.05, 7.0)); // between the stored and the last one
    EXPECT_FALSE(curve.pointAtOrAfter(1.06));
    EXPECT_FALSE(curve.pointAtOrBefore(0.9));

    curve.appendSample(1.1, 8); // a tenth after the stored one
    EXPECT_EQ(curve.storedSampleCount(), 2u);
}

TEST(CurveDataStatistics, IgnoresASampleBeforeTheLastOne)
{
    CurveDataStatistics curve;
    curve.appendSample(2, 10);
    curve.appendSample(2.05, 11);
    curve.appendSample(2.01, 99); // behind the last, though after the stored one
    EXPECT_EQ(curve.xRange(), std::pair(2.0, 2.05));
    EXPECT_EQ(asPair(curve.pointAtOrBefore(5)), std::pair(2.05, 11.0));
    curve.appendSample(2.2, 12);
    EXPECT_EQ(asPair(curve.pointAtOrBefore(2.15)), std::pair(2.0, 10.0));
}

TEST(CurveDataStatistics, LookupsFindNeighboursAmongStoredSamples)
{
    CurveDataStatistics curve;
    for (int i = 0; i < 100; ++i)
        curve.appendSample(i, 10 * i);
    struct Case
    {
        double x;
        std::optional<std::pair<double, double>> before, after;
    };
    const Case cases[] = {
        {-0.5, std::nullopt, std::pair(0.0, 0.0)},
        {0, std::pair(0.0, 0.0), std::pair(0.0, 0.0)},
        {41.5, std::pair(41.0, 410.0), std::pair(42.0, 420.0)},
        {42, std::pair(42.0, 420.0), std::pair(42.0, 420.0)},
        {99, std::pair(99.0, 990.0), std::pair(99.0, 990.0)},
        {99.5, std::pair(99.0, 990.0), std::nullopt},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(asPair(curve.pointAtOrBefore(c.x)), c.before) << c.x;
        EXPECT_EQ(asPair(curve.pointAtOrAfter(c.x)), c.after) << c.x;
    }
}

TEST(CurveDataStatistics, DropsTheOldestBeyondTheLimitAndClearKeepsMemory)
{
    CurveDataStatistics curve;
    for (size_t i = 0; i <= CurveDataStatistics::maxStoredSamples; ++i) // 2,500,001 samples
        curve.appendSample(static_cast<double>(i), 1);
    EXPECT_EQ(curve.storedSampleCount(), CurveDataStatistics::maxStoredSamples);
    EXPECT_EQ(curve.xRange(), std::pair(1.0, 2'500'000.0));
    EXPECT_FALSE(curve.pointAtOrBefore(0.5));

    curve.clear();
    EXPECT_EQ(curve.xRange(), std::pair(0.0, 0.0));
    curve.appendSample(0, 3); // time starts again from zero
    EXPECT_EQ(asPair(curve.pointAtOrBefore(0)), std::pair(0.0, 3.0));
}

TEST(ProgressCurves, PointsOfTheFixedShapes)
{
    mrq::CurveDataEstimate estimate;
    estimate.startX = 2;
    estimate.startY = 5;
    estimate.endX = 8;
    estimate.endY = 50;
    mrq::CurveDataTimeMarker marker;
    marker.x = 3;
    marker.y = 7;
    mrq::CurveDataProgressBar upper(true);
    upper.fraction = 0.25;
    mrq::CurveDataProgressBar lower(false);
    lower.fraction = 0.75;
    using Points = std::vector<std::pair<double, double>>;
    EXPECT_EQ(pointsOf(estimate), (Points{{2, 5}, {8, 50}}));
    EXPECT_EQ(estimate.xRange(), std::pair(2.0, 8.0));
    EXPECT_EQ(pointsOf(marker), (Points{{3, 7}, {3, 0}}));
    EXPECT_EQ(marker.xRange(), std::pair(3.0, 3.0));
    EXPECT_EQ(pointsOf(upper), (Points{{0, 3}, {0.25, 3}, {0.25, 1}, {0, 1}}));
    EXPECT_EQ(pointsOf(lower), (Points{{0, 1}, {0.75, 1}, {0.75, -1}, {0, -1}}));
    EXPECT_EQ(pointsOf(mrq::CurveDataProgressSeparatorLine()), (Points{{0, 1}, {1, 1}}));
}

TEST(ProgressCurves, StatisticsAreDrawnAsSteps)
{
    CurveDataStatistics curve;
    curve.appendSample(0, 0);
    curve.appendSample(5, 10);
    std::vector<GraphPoint> points;
    curve.samplePoints(0, 10, wxSize(11, 10), points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(std::pair(points[1].x, points[1].y), std::pair(5.0, 0.0)); // across, then up
}
