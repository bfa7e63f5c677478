/*
 * Computes whole graph scenes without a window and checks the rectangles, points, markers and
 * texts that would be painted. The fixture holds the inputs (attributes, curves, applied
 * selections) and one scene; a test fills the inputs, calls compute() and reads the scene. Fixed
 * colours and a fixed text size make the pixel numbers the same on any desktop. Each compute()
 * writes into the same scene, so a reference from an earlier call shows the newest result.
 */
#include "wx+/graph.h"

#include "kiv/allocation.h"
#include "wx+/color_theme.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kiv;

namespace
{
// Stands in for the desktop's theme: black for window text, white for the other system colours.
class FixedColours : public ColorThemePlatform
{
public:
    wxColour systemColour(wxSystemColour index) const override { return index == wxSYS_COLOUR_WINDOWTEXT ? *wxBLACK : *wxWHITE; }
    std::wstring gtkThemeName() const override { return L"Adwaita"; }
    void setPreferDarkAppearance(bool) override {}
};

// Every character 7 pixels wide, 13 high.
wxSize fixedExtent(const std::wstring& text)
{
    return wxSize(7 * static_cast<int>(text.size()), 13);
}

// The fixture's name hides the scene type of the same name, which is why that type is written with
// kiv:: in here.
class GraphScene : public testing::Test
{
protected:
    // Takes back the colour hook installed by hookInstalled_, so that it does not outlive the
    // test.
    ~GraphScene() override { removeSysColorsHook(); }

    // Defaults to a 400 x 300 area without a drag. The scene is reused rather than made anew, and
    // the allocation test depends on that.
    const kiv::GraphScene& compute(const std::optional<GraphDrag>& drag = std::nullopt, wxSize client = {400, 300})
    {
        computeGraphScene(scene_, attributes_, curves_, client, GraphTextMetrics{fixedExtent, 13}, applied_, drag);
        return scene_;
    }
    void addCurve(std::vector<GraphPoint> points, GraphCurveAttributes attributes = GraphCurveAttributes().setColor(*wxRED))
    {
        curves_.push_back({std::make_shared<PointListCurveData>(std::move(points), false), attributes});
    }

    // Members are initialised in the order of declaration, so this line has to stay above
    // attributes_. The comma expression makes the call part of an initialiser.
    const bool hookInstalled_ = (ensureSysColorsHook(std::make_shared<FixedColours>()), true); // before the attributes take their colours
    GraphMainAttributes attributes_;
    std::vector<GraphCurve> curves_;
    std::vector<GraphSelection> applied_;
    kiv::GraphScene scene_;
};

TEST_F(GraphScene, withoutCurvesOrRangeOnlyTheFrame)
{
    // The corner text is set to show that it is left out too while there is no usable range.
    attributes_.setCornerText(L"corner", GraphCorner::topLeft);
    const kiv::GraphScene& scene = compute();
    EXPECT_FALSE(scene.rangesUsable);
    // The widest y label has 11 characters of 7 pixels, 77 in all, which leaves 400 - 77 = 323
    // across and 300 - 15 = 285 down. The plot lies one pixel inside the frame on each side.
    EXPECT_EQ(scene.plotFrame, wxRect(77, 0, 323, 285)); // y labels as wide as "1.23456e+07", x labels 13 + 2 high
    EXPECT_EQ(scene.plot, wxRect(78, 1, 321, 283));
    EXPECT_TRUE(scene.gridLines.empty());
    EXPECT_TRUE(scene.labels.empty());
    EXPECT_TRUE(scene.cornerTexts.empty());
}

TEST_F(GraphScene, valuesWithoutFiniteExtentDrawOnlyTheFrame)
{
    for (const double bad : {INFINITY, -INFINITY, NAN})
    {
        curves_.clear();
        // The bad value sits between two good ones, so looking at the first and last point would
        // not find it.
        addCurve({{0, 1}, {5, bad}, {10, 2}});
        EXPECT_FALSE(compute().rangesUsable) << bad;
        EXPECT_TRUE(scene_.gridLines.empty());
    }
    // Also with a fixed y range: a NaN has no place on it.
    attributes_.minY = 0;
    attributes_.maxY = 5;
    EXPECT_FALSE(compute().rangesUsable);
}

TEST_F(GraphScene, rangeWithoutExtentMapsToTheFirstPixel)
{
    attributes_.minX = attributes_.maxX = 5;
    addCurve({{0, 0}, {5, 1}, {10, 2}});
    const kiv::GraphScene& scene = compute();
    ASSERT_TRUE(scene.rangesUsable);
    // An empty list would let the loop below pass without checking a point.
    ASSERT_FALSE(scene.curves[0].screen.empty());
    for (const wxPoint& p : scene.curves[0].screen)
        EXPECT_EQ(p.x, scene.plot.x);
    for (const wxRect& line : scene.gridLines)
        EXPECT_EQ(line.width, scene.plot.width); // one x block: no vertical lines
}

TEST_F(GraphScene, labelsOnTheRightOnly)
{
    attributes_.setXLabels(XLabelPosition::none).setYLabels(YLabelPosition::right);
    addCurve({{0, 0}, {10, 100}});
    const kiv::GraphScene& scene = compute();
    ASSERT_TRUE(scene.rangesUsable);
    // With labels on the right, the 77 pixels come off that side and the frame starts at x = 0;
    // without x labels it keeps the full height of 300.
    EXPECT_EQ(scene.plotFrame, wxRect(0, 0, 323, 300));
    ASSERT_FALSE(scene.labels.empty());
    for (const auto& label : scene.labels)
        EXPECT_GE(label.position.x, scene.plotFrame.GetRight());
    for (const wxRect& line : scene.gridLines)
        EXPECT_EQ(line.width, scene.plot.width) << "vertical grid line";
}

TEST_F(GraphScene, curveAboveAFixedMaximumIsCutAtTheFrameWithoutALineAlongIt)
{
    attributes_.minY = 0;
    attributes_.maxY = 5;
    // The sides cross y = 5 at x = 5 and x = 15, so the peak at (10,10) is replaced by these two
    // crossings.
    addCurve({{0, 0}, {10, 10}, {20, 0}});
    const kiv::GraphScene& scene = compute();
    ASSERT_TRUE(scene.rangesUsable);
    const auto& layer = scene.curves[0];
    ASSERT_EQ(layer.screen.size(), 4u); // start, leaving crossing, returning crossing, end
    EXPECT_EQ(layer.screen[1].y, scene.plot.y);
    EXPECT_EQ(layer.screen[2].y, scene.plot.y);
    // The 1 belongs to the crossing where the curve leaves the plot: the line from there to the
    // returning crossing is not stroked.
    EXPECT_EQ(layer.markers, (std::vector<unsigned char>{0, 1, 0, 0}));
}

TEST_F(GraphScene, fillUnderCurveReachesTheBaseWithoutStrokingIt)
{
    addCurve({{0, 3}, {10, 7}}, GraphCurveAttributes().setColor(*wxRED).fillUnderCurve(*wxBLUE));
    const kiv::GraphScene& scene = compute();
    ASSERT_TRUE(scene.rangesUsable);
    const auto& layer = scene.curves[0];
    ASSERT_EQ(layer.screen.size(), 4u);
    EXPECT_EQ(layer.markers, (std::vector<unsigned char>{0, 1, 1, 1})); // the curve's end and both base points
    EXPECT_EQ(layer.screen[2].y, scene.plot.GetBottom());               // the widened minY
    EXPECT_EQ(layer.screen[3].y, scene.plot.GetBottom());
    // 3 is already a multiple of 0.5, so widening leaves the lower end where it was.
    EXPECT_EQ(layer.points[2].y, 3); // 3 .. 7 in blocks of 0.5
}

TEST_F(GraphScene, dragIsClampedToThePlotAndShownInTheSelectionMode)
{
    attributes_.minX = 0;
    attributes_.maxX = 100;
    attributes_.minY = 0;
    attributes_.maxY = 10;
    attributes_.setXLabels(XLabelPosition::none).setYLabels(YLabelPosition::none);
    addCurve({{0, 0}, {100, 10}});
    // Pixel rows grow downwards and values upwards, so a drag far to the lower right ends at the
    // largest x and the smallest y: (100, 0).
    const kiv::GraphScene& scene = compute(GraphDrag{{50, 50}, {5000, 5000}});
    ASSERT_TRUE(scene.dragSelection);
    EXPECT_DOUBLE_EQ(scene.dragSelection->to.x, 100);
    EXPECT_DOUBLE_EQ(scene.dragSelection->to.y, 0);
    ASSERT_EQ(scene.selections.size(), 1u);
    EXPECT_EQ(scene.selections[0].GetBottomRight(), scene.plot.GetBottomRight());

    attributes_.setSelectionMode(GraphSelectionMode::xRange);
    // The y values 2 and 3 must have no effect in this mode: the rectangle covers the full height
    // of the plot.
    applied_ = {GraphSelection{{10, 2}, {20, 3}}};
    compute();
    ASSERT_EQ(scene.selections.size(), 1u);
    EXPECT_EQ(scene.selections[0].y, scene.plot.y);
    EXPECT_EQ(scene.selections[0].height, scene.plot.height);

    attributes_.setSelectionMode(GraphSelectionMode::none);
    // applied_ still holds a selection here, so this covers both kinds: neither it nor the drag is
    // shown.
    compute(GraphDrag{{50, 50}, {60, 60}});
    EXPECT_TRUE(scene.selections.empty());
}

TEST_F(GraphScene, cornerTextsSitInThePlotCornersWithAShadow)
{
    attributes_.setCornerText(L"abc", GraphCorner::bottomRight).setCornerText(L"", GraphCorner::topLeft);
    addCurve({{0, 0}, {10, 10}});
    const kiv::GraphScene& scene = compute();
    // One text makes two entries, the shadow first so that the text is painted over it. The empty
    // text makes none.
    ASSERT_EQ(scene.cornerTexts.size(), 2u);
    const wxPoint text = scene.cornerTexts[1].position;
    // GetRight() is the last column inside the plot, hence the + 1 for the edge after it;
    // GetBottom() below works the same way.
    EXPECT_EQ(text.x + 21 + 5, scene.plot.GetRight() + 1); // "abc" is 21 wide, 5 DIP gap
    EXPECT_EQ(text.y + 13 + 2, scene.plot.GetBottom() + 1);
    EXPECT_EQ(scene.cornerTexts[0].position, text + wxPoint(1, 1));
    EXPECT_EQ(scene.cornerTexts[0].colour, attributes_.backgroundColor);
}

TEST_F(GraphScene, automaticColoursRepeatAfterTen)
{
    EXPECT_EQ(getCurveColor(10), getCurveColor(0));
    EXPECT_EQ(getCurveColor(1), wxColour(255, 66, 14));
}

TEST_F(GraphScene, repaintAllocatesNothingOnceTheListsHaveGrown)
{
    // Without axis labels, no label strings have to be built during the measured pass.
    attributes_.setXLabels(XLabelPosition::none).setYLabels(YLabelPosition::none);
    std::vector<GraphPoint> points;
    for (int i = 0; i < 100'000; ++i)
        points.push_back({static_cast<double>(i), std::sin(i / 1000.0)});
    addCurve(points, GraphCurveAttributes().setColor(*wxRED).fillUnderCurve(*wxBLUE));
    addCurve(points);
    // The first pass may allocate: it grows the lists that the second, with the same input, finds
    // large enough.
    compute();
    // Makes sure that the curve was really sampled across the plot, since an empty scene would
    // allocate nothing either.
    ASSERT_GT(scene_.curves[0].screen.size(), 300u);

    // The counter only has meaning as a difference, so it is read right before and right after the
    // second pass.
    const uint64_t before = impl::threadAllocationCount();
    compute();
    EXPECT_EQ(impl::threadAllocationCount() - before, 0u);
}
}
