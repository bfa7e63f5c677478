/*
 * Checks the arithmetic behind a graph without opening a window: rounding to nice steps, label
 * text, widening a range to blocks, mapping values to pixels, thinning points to pixel columns and
 * cutting a polyline at a boundary. The tests feed in fixed numbers and compare the results, with
 * short point lists turned into one string first. They share no state and can run in any order.
 * Within the lookup test the order of the queries does matter, because one curve object answers
 * them in sequence.
 */
#include "wx+/graph_curves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kiv;

namespace
{
// One string per list, so that a failed comparison shows the whole list at once. Numbers have
// gtest's print form: 1e6 becomes "1e+06", which the expected strings must match.
std::string text(const std::vector<GraphPoint>& points)
{
    std::string s;
    for (const GraphPoint& p : points)
        s += "(" + testing::PrintToString(p.x) + "," + testing::PrintToString(p.y) + ")";
    return s;
}

TEST(GraphCurves, niceNumbersAndSteps)
{
    // Each pair is the input and its nice number. The switch lies halfway between neighbours and a
    // tie goes up: 3.75 is midway between 2.5 and 5 and gives 5, while 3.4 still gives 2.5. Zero
    // and negative input give 0.
    const std::pair<double, double> nice[] = {{0, 0}, {-3, 0}, {0.7, 0.5}, {0.8, 1}, {3.4, 2.5}, {3.75, 5}, {7.4, 5},
                                              {7.5, 10}, {1234, 1000}, {0.003, 0.0025}};
    for (const auto& [x, expected] : nice)
        EXPECT_DOUBLE_EQ(nextNiceNumber(x), expected) << x;

    // Values beyond the table take its nearest end (0.2 gives 1, 12 gives 10), and the tie at 1.5
    // goes up to 2. An empty table leaves the value as it is.
    const double table[] = {1, 2, 2.5, 5, 10};
    EXPECT_EQ(roundToStep(0.2, table), 1);
    EXPECT_EQ(roundToStep(12, table), 10);
    EXPECT_EQ(roundToStep(1.5, table), 2);
    EXPECT_EQ(roundToStep(4.2, {}), 4.2);
}

TEST(GraphCurves, decimalLabelsAreTheShortestExactText)
{
    const DecimalNumberFormatter formatter;
    // 3 * 0.1 is not the double nearest to 0.3, so its label needs 17 digits to be exact. Negative
    // zero must lose its sign, or an axis would show "-0".
    const std::pair<double, std::wstring> labels[] = {
        {2'500'000, L"2500000"}, {1e21, L"1e+21"}, {0.0001, L"1e-04"}, {3 * 0.1, L"0.30000000000000004"},
        {0, L"0"}, {-0.0, L"0"}, {-12.5, L"-12.5"}, {INFINITY, L"inf"},
    };
    for (const auto& [value, expected] : labels)
        EXPECT_EQ(formatter.formatLabel(value, 1), expected) << value;
}

TEST(GraphCurves, widenRangeToWholeBlocks)
{
    const DecimalNumberFormatter formatter;
    double min = 0, max = 97;
    // 140 of 500 pixels cover 97 * 140 / 500 = 27.16 units, whose nice number is 25. The end moves
    // from 97 to the next multiple, 100, which makes 4 blocks.
    EXPECT_EQ(widenRange(min, max, 500, 140, formatter), 4);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);

    min = max = 5;
    EXPECT_EQ(widenRange(min, max, 500, 140, formatter), 1); // no extent: no step
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 5);

    min = 0, max = 97;
    // Without pixels there are no blocks, and the range stays as it was.
    EXPECT_EQ(widenRange(min, max, 0, 140, formatter), 0);
    EXPECT_EQ(max, 97);

    // A block never spans less than a pixel: 1000 over 10 pixels with tiny blocks gives steps of 100.
    min = 0, max = 1000;
    EXPECT_EQ(widenRange(min, max, 10, 1, formatter), 10);

    for (const double bad : {INFINITY, NAN}) // no finite extent: nothing to divide into blocks
    {
        min = 0, max = bad;
        EXPECT_EQ(widenRange(min, max, 500, 140, formatter), 0);
    }
}

TEST(GraphCurves, axisMappingWithAndWithoutExtent)
{
    // The third argument is the position of the range's end, so 0 to 100 falls on pixels 0 to 100.
    // Values far outside stop one pixel beyond either end (-1 and 101), which keeps huge values
    // within integer range; NaN goes to -1.
    const AxisMapping x(0, 100, 100);
    EXPECT_EQ(x.screenPosition(50), 50);
    EXPECT_EQ(x.valueToScreen(-1000), -1);
    EXPECT_EQ(x.valueToScreen(1000), 101);
    EXPECT_EQ(x.valueToScreen(NAN), -1);
    EXPECT_EQ(x.screenToValue(25), 25);

    // Equal ends would mean a division by zero; here each value tried maps to 0 instead.
    const AxisMapping flat(5, 5, 99);
    EXPECT_EQ(flat.screenPosition(5), 0);
    EXPECT_EQ(flat.screenPosition(1e9), 0);

    const AxisMapping y(10, 0, 10); // maxY at the top row
    EXPECT_EQ(y.screenPosition(10), 0);
    EXPECT_EQ(y.screenPosition(0), 10);
}

TEST(GraphCurves, samplingCostsColumnsNotPoints)
{
    std::vector<GraphPoint> dense;
    // x runs from 50 to just under 50.1, while a column of this range is about one unit wide. The
    // 10,000 points must shrink to between one and three.
    for (int i = 0; i < 10'000; ++i)
        dense.push_back({50 + i * 1e-5, static_cast<double>(i % 7)}); // one pixel column
    const PointListCurveData denseCurve(dense, false);
    std::vector<GraphPoint> out;
    denseCurve.samplePoints(0, 100, {101, 50}, out);
    EXPECT_LE(out.size(), 3u);
    EXPECT_GE(out.size(), 1u);

    // Two points far apart stay two points: the empty columns between them add nothing.
    const PointListCurveData ends({{0, 1}, {1e6, 2}}, false);
    out.clear();
    ends.samplePoints(0, 1e6, {800, 50}, out);
    EXPECT_EQ(text(out), "(0,1)(1e+06,2)");

    // With true as the second argument the curve is a staircase: y stays 1 up to x = 10, so the
    // corner (10,1) is added before (10,3).
    const PointListCurveData steps({{0, 1}, {10, 3}}, true);
    out.clear();
    steps.samplePoints(0, 10, {100, 50}, out);
    EXPECT_EQ(text(out), "(0,1)(10,1)(10,3)");

    out.clear();
    ends.samplePoints(0, 1e6, {0, 50}, out);
    EXPECT_TRUE(out.empty());
    ends.samplePoints(2e6, 3e6, {100, 50}, out); // beyond the data
    EXPECT_TRUE(out.empty());
}

TEST(GraphCurves, cutAtOneBoundary)
{
    // A peak at (1,2) with straight sides: it meets x = 0 and x = 2 at y = 1, and y = 1 at x = 0
    // and x = 2.
    const std::vector<GraphPoint> polyline = {{-1, 0}, {1, 2}, {3, 0}};
    const struct
    {
        CutBoundary boundary;
        bool closing;
        std::string points;
        // A 1 marks a point whose line to the next one is not to be stroked, as at the crossing
        // where the curve leaves the kept side.
        std::vector<unsigned char> markers;
    } cases[] = {
        {{CutBoundary::Axis::x, CutBoundary::Keep::atLeast, 0}, false, "(0,1)(1,2)(3,0)", {7, 0, 0}},
        {{CutBoundary::Axis::x, CutBoundary::Keep::atMost, 2}, false, "(-1,0)(1,2)(2,1)", {7, 0, 1}},
        {{CutBoundary::Axis::y, CutBoundary::Keep::atMost, 1}, false, "(-1,0)(0,1)(2,1)(3,0)", {7, 1, 0, 0}},
        // closing edge (3,0) -> (-1,0) crosses x = 0 as well: marked last point, one marked crossing
        {{CutBoundary::Axis::x, CutBoundary::Keep::atLeast, 0}, true, "(0,1)(1,2)(3,0)(0,0)", {7, 0, 1, 1}},
    };
    for (const auto& c : cases)
    {
        // The cut changes both lists in place, so each case starts from fresh copies.
        std::vector<GraphPoint> points = polyline;
        std::vector<unsigned char> markers = {7, 0, 0}; // 7: the first point's own marker
        cutPointsOutside(points, markers, c.boundary, c.closing);
        EXPECT_EQ(text(points), c.points);
        EXPECT_EQ(markers, c.markers) << c.points;
    }

    std::vector<GraphPoint> none;
    std::vector<unsigned char> noMarkers;
    // Closing is on here, so an empty list must be caught before the edge from last to first point
    // is looked at.
    cutPointsOutside(none, noMarkers, {CutBoundary::Axis::x, CutBoundary::Keep::atLeast, 0}, true);
    EXPECT_TRUE(none.empty());
}

TEST(GraphCurves, markerListOfAnotherLengthIsAContractViolation)
{
    std::vector<GraphPoint> points = {{0, 0}, {1, 1}};
    std::vector<unsigned char> markers = {0};
    try
    {
        cutPointsOutside(points, markers, {CutBoundary::Axis::x, CutBoundary::Keep::atLeast, 0}, false);
        ADD_FAILURE() << "accepted";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("wx+/graph"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Contract violation!"), std::string::npos);
    }
}
}

namespace
{
TEST(GraphCurves, pointListLookupsAgreeWithASearchFromScratch)
{
    std::vector<GraphPoint> points;
    // y is the point's index, so comparing y tells which of several points with equal x was
    // returned.
    for (int i = 0; i < 500; ++i)
        points.push_back({static_cast<double>(i / 3), static_cast<double>(i)}); // each x three times
    const PointListCurveData curve(points, false);
    // Forward in steps, back, the same x twice, beyond both ends.
    const double queries[] = {-5, 0, 0, 1.5, 40, 40.5, 7, 166, 166.2, 200, 3, 3, 99.9, -1, 120, 121, 122, 0.5};
    for (const double x : queries)
    {
        // The reference answers come from binary searches over the whole list. For 40.5 they are
        // index 123 (the first with x = 41) and index 122 (the last with x = 40).
        const auto after = std::lower_bound(points.begin(), points.end(), x, [](const GraphPoint& p, double v) { return p.x < v; });
        const auto upTo = std::upper_bound(points.begin(), points.end(), x, [](double v, const GraphPoint& p) { return v < p.x; });
        const std::optional<GraphPoint> ge = curve.pointAtOrAfter(x), le = curve.pointAtOrBefore(x);
        ASSERT_EQ(ge.has_value(), after != points.end()) << x;
        if (ge)
        {
            EXPECT_EQ(ge->y, after->y) << x;
        }
        ASSERT_EQ(le.has_value(), upTo != points.begin()) << x;
        if (le)
        {
            EXPECT_EQ(le->y, (upTo - 1)->y) << x; // the last of equal x
        }
    }
}
}
