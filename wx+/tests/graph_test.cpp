// ctest-labels: gui
#include "wx+/graph.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

using namespace kiv;
using namespace kiv::test;

namespace
{
// A shown graph inside a panel inside a frame, with one curve from (0,0) to (100,50). Selections
// sent to the graph are collected, those that get through to the panel are counted.
class GraphWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "graph");
        frame_->SetClientSize(500, 400);
        parent_ = new wxPanel(frame_);
        graph_ = new Graph2D(parent_);
        graph_->SetSize(400, 300);
        graph_->addCurve(std::make_shared<PointListCurveData>(std::vector<GraphPoint>{{0, 0}, {100, 50}}, false));
        // This handler does not call Skip(), so an event handled here goes no further, and the
        // panel's count below must stay 0.
        graph_->Bind(EVENT_GRAPH_SELECTION, [this](GraphSelectEvent& event) { graphEvents_.push_back(event.getSelection()); });
        parent_->Bind(EVENT_GRAPH_SELECTION, [this](GraphSelectEvent&) { ++parentEvents_; });
        frame_->Show();
        // drag() waits for paints, which need a window on screen. A failure here keeps the test
        // body from running.
        ASSERT_TRUE(waitUntilShown(*graph_));
    }
    void TearDown() override
    {
        // wxWidgets deletes a destroyed frame later, from the event loop, so events are pumped
        // once more. The panel and the graph go with their frame and are not deleted here.
        frame_->Destroy();
        pumpEvents();
    }

    // Straight to the graph; the release waits for the paint that computes the selection's values.
    void drag(wxPoint from, wxPoint to, int modifiers = wxMOD_NONE)
    {
        // Waits for a painted scene whose drag has, or has not, an extent in x. After the press
        // both ends are equal; after the move they differ unless the drag keeps its x, as a click
        // does.
        const auto paintedWidth = [&](bool wide) {
            return pumpEventsUntil([&] {
                const std::optional<GraphSelection>& s = graph_->lastScene().dragSelection;
                return s && (s->from.x != s->to.x) == wide;
            });
        };
        sendMouseEvent(*graph_, wxEVT_LEFT_DOWN, from, modifiers);
        EXPECT_TRUE(paintedWidth(false));
        sendMouseEvent(*graph_, wxEVT_MOTION, to, modifiers);
        EXPECT_TRUE(paintedWidth(from.x != to.x));
        sendMouseEvent(*graph_, wxEVT_LEFT_UP, to, modifiers);
        pumpEvents();
    }

    wxFrame* frame_ = nullptr;
    wxPanel* parent_ = nullptr;
    Graph2D* graph_ = nullptr;
    std::vector<GraphSelection> graphEvents_;
    int parentEvents_ = 0;
};

TEST_F(GraphWindow, mouseDragSelectsOnceAndTheParentHearsNothing)
{
    ASSERT_TRUE(waitForFocus(*graph_));
    // Goes through the simulated pointer instead of drag(), so the graph gets its events by way of
    // the toolkit.
    simulateDrag(*graph_, {120, 80}, {220, 160});
    ASSERT_TRUE(pumpEventsUntil([&] { return !graphEvents_.empty(); }));
    // The wait ends at the first selection event. A second one still in the queue has to be
    // delivered before the count is compared.
    pumpEvents();
    EXPECT_EQ(graphEvents_.size(), 1u);
    EXPECT_EQ(parentEvents_, 0);
    ASSERT_EQ(graph_->appliedSelections().size(), 1u);
    const GraphSelection& selection = graphEvents_[0];
    EXPECT_LT(selection.from.x, selection.to.x);
    EXPECT_GT(selection.from.y, selection.to.y); // y grows upwards in values
    EXPECT_FALSE(graph_->HasCapture());
}

TEST_F(GraphWindow, clickClearsSelectionsAndControlKeepsThem)
{
    drag({120, 80}, {220, 160});
    // With Control held the second selection joins the first; without it the old one would be
    // replaced.
    drag({50, 50}, {90, 90}, wxMOD_CONTROL);
    EXPECT_EQ(graph_->appliedSelections().size(), 2u);
    EXPECT_EQ(graphEvents_.size(), 2u);

    drag({60, 60}, {60, 60}); // a click: no selection, the old ones go
    EXPECT_TRUE(graph_->appliedSelections().empty());
    // Clearing by a click sends no selection event, so the count stays at 2.
    EXPECT_EQ(graphEvents_.size(), 2u);
}

TEST_F(GraphWindow, dragReleasedOutsideEndsAtThePlotEdge)
{
    // Fixed ranges give the plot's edges known values, so a release beyond the lower right corner
    // must report exactly (100, 0).
    GraphMainAttributes attributes = graph_->getAttributes();
    attributes.minX = 0;
    attributes.maxX = 100;
    attributes.minY = 0;
    attributes.maxY = 50;
    graph_->setAttributes(attributes);
    drag({120, 80}, {5000, 5000});
    ASSERT_EQ(graphEvents_.size(), 1u);
    EXPECT_DOUBLE_EQ(graphEvents_[0].to.x, 100);
    EXPECT_DOUBLE_EQ(graphEvents_[0].to.y, 0);
}

TEST_F(GraphWindow, eleventhAutomaticCurveTakesTheFirstColour)
{
    // SetUp() has already added one curve, so counting from 1 adds ten more and index 10 is the
    // eleventh.
    for (int i = 1; i < 11; ++i)
        graph_->addCurve(std::make_shared<PointListCurveData>(std::vector<GraphPoint>{{0, 0}, {1, 1}}, false));
    ASSERT_EQ(graph_->curves().size(), 11u);
    EXPECT_EQ(graph_->curves()[10].attributes.lineColor, graph_->curves()[0].attributes.lineColor);
    // The colour is settled when the curve is added: the stored attributes hold a concrete colour
    // and no longer ask for an automatic one.
    EXPECT_FALSE(graph_->curves()[10].attributes.autoColor);
    graph_->addCurve(std::make_shared<PointListCurveData>(std::vector<GraphPoint>{}, false), GraphCurveAttributes().setColor(*wxRED));
    EXPECT_EQ(graph_->curves().back().attributes.lineColor, *wxRED);
    graph_->Update(); // an empty curve paints nothing and fails nothing
}
}
