// The graph as a progress window shows it: bytes over time, measured with a fill and estimated, a
// selection made with the mouse, and texts in three corners.
#include "wx+/shots/shot_registry.h"

#include "wx+/graph.h"

#include <cmath>

namespace kiv
{
namespace
{
// Builds 61 points, one for each second from 0 to 60, with the running total as y. The amount
// added is at least 40e6 - 25e6 = 15e6, so the curve never falls.
std::vector<GraphPoint> measuredBytes()
{
    std::vector<GraphPoint> points;
    double bytes = 0;
    for (int second = 0; second <= 60; ++second)
    {
        // The point is stored before the total grows, so the curve starts at {0, 0} and the next
        // point is {1, 40e6}.
        points.push_back({static_cast<double>(second), bytes});
        bytes += 40e6 + 25e6 * std::sin(second / 4.0) + (second % 7) * 3e6;
    }
    return points;
}

wxTopLevelWindow* makeGraphShot()
{
    wxFrame* frame = makeShotFrame(L"Mirrorwright – graph", {640, 320});
    auto* graph = new Graph2D(frame);
    const std::vector<GraphPoint> measured = measuredBytes();
    const GraphPoint last = measured.back();

    GraphMainAttributes attributes = graph->getAttributes();
    attributes.minX = 0;
    attributes.maxX = 90;
    attributes.minY = 0;
    attributes.setCornerText(L"1.84 GB of 3.00 GB", GraphCorner::topLeft)
        .setCornerText(L"43.1 MB/s", GraphCorner::topRight)
        .setCornerText(L"00:01:00 elapsed", GraphCorner::bottomRight);
    graph->setAttributes(attributes);

    graph->addCurve(std::make_shared<PointListCurveData>(measured, true), GraphCurveAttributes().fillUnderCurve(wxColour(205, 225, 250)));
    // The estimate starts at the last measured point, so the two curves meet at x = 60. It ends at
    // the right edge with 1.5 times the bytes, since 90 / 60 = 1.5: the average rate so far,
    // carried on.
    graph->addCurve(std::make_shared<PointListCurveData>(std::vector<GraphPoint>{last, {90, last.y * 1.5}}, false),
                    GraphCurveAttributes().setLineWidth(1));
    return frame;
}

void selectWithTheMouse(wxTopLevelWindow& frame)
{
    // Relies on the graph being the frame's first child; with another kind of window there, no
    // input is sent.
    auto* graph = dynamic_cast<Graph2D*>(frame.GetChildren().front());
    if (!graph)
        return;
    const auto send = [graph](wxEventType type, wxPoint pos) {
        wxMouseEvent event(type);
        event.SetPosition(pos);
        // The button counts as held for the press and the motion, and as up for the release.
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        graph->GetEventHandler()->ProcessEvent(event);
        graph->Update(); // the selection's values come from the paint
    };
    // The order matters: the press starts the drag, the motion stretches it, and the release comes
    // at the point the motion reached.
    send(wxEVT_LEFT_DOWN, {260, 60});
    send(wxEVT_MOTION, {340, 200});
    send(wxEVT_LEFT_UP, {340, 200});
}

const ShotRegistration graphShot{"graph", makeGraphShot, selectWithTheMouse};
}
}
