// The graph as a progress window shows it: bytes over time, measured with a fill and estimated, a
// selection made with the mouse, texts in three corners, and axes labelled as the texts beside them.
#include "wx+/shots/shot_registry.h"

#include "base/time_compare.h"
#include "kiv/format_unit.h"
#include "ui/widgets/graph_labels.h"
#include "wx+/graph.h"

#include <cmath>

namespace mrq
{
namespace
{
// Returns 61 points, for seconds 0 to 60, with the running total as y. Fixed arithmetic without
// clock or random input gives the same curve in each run.
std::vector<kiv::GraphPoint> measuredBytes()
{
    std::vector<kiv::GraphPoint> points;
    double bytes = 0;
    for (int second = 0; second <= 60; ++second)
    {
        points.push_back({static_cast<double>(second), bytes});
        // Added after the push, so it shows in the next point: second 0 adds 40e6, and the point
        // at 1 holds 40e6. The sine takes away at most 25e6, so the total always rises.
        bytes += 40e6 + 25e6 * std::sin(second / 4.0) + (second % 7) * 3e6;
    }
    return points;
}

wxTopLevelWindow* makeGraphShot()
{
    wxFrame* frame = kiv::makeShotFrame(L"Mirrorwright – graph", {640, 320});
    auto* graph = new kiv::Graph2D(frame);
    const std::vector<kiv::GraphPoint> measured = measuredBytes();
    const kiv::GraphPoint last = measured.back();

    kiv::GraphMainAttributes attributes = graph->getAttributes();
    attributes.minX = 0;
    // The measured part ends at 60; the remaining third of the axis is room for the estimate.
    attributes.maxX = 90;
    attributes.minY = 0;
    attributes.setXLabels(kiv::XLabelPosition::bottom, -1, std::make_shared<LabelFormatterTimeElapsed>())
        .setYLabels(kiv::YLabelPosition::left, -1, std::make_shared<LabelFormatterBytes>())
        .setCornerText(kiv::formatFileSize(static_cast<int64_t>(last.y)) + L" of " + kiv::formatFileSize(static_cast<int64_t>(last.y * 1.5)),
                       kiv::GraphCorner::topLeft)
        .setCornerText(kiv::formatFileSize(static_cast<int64_t>(last.y / last.x)) + L"/sec", kiv::GraphCorner::topRight)
        .setCornerText(formatTimeSpan(static_cast<int64_t>(last.x), true), kiv::GraphCorner::bottomRight);
    graph->setAttributes(attributes);

    graph->addCurve(std::make_shared<kiv::PointListCurveData>(measured, true), kiv::GraphCurveAttributes().fillUnderCurve(kiv::getCurveFillColor()));
    // Starts at the last measured point, so the two curves join. Time and bytes both grow by half
    // (60 to 90, y to 1.5 y), which continues the average rate shown in the top right corner.
    graph->addCurve(std::make_shared<kiv::PointListCurveData>(std::vector<kiv::GraphPoint>{last, {90, last.y * 1.5}}, false),
                    kiv::GraphCurveAttributes().setLineWidth(1));
    return frame;
}

void selectWithTheMouse(wxTopLevelWindow& frame)
{
    // Relies on the graph being the frame's first child; another type there ends the function
    // without a selection.
    auto* graph = dynamic_cast<kiv::Graph2D*>(frame.GetChildren().front());
    if (!graph)
        return;
    const auto send = [graph](wxEventType type, wxPoint pos) {
        wxMouseEvent event(type);
        event.SetPosition(pos);
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        // Handled before the call returns, so the three steps of the drag run strictly in order.
        graph->GetEventHandler()->ProcessEvent(event);
        graph->Update(); // the selection's values come from the paint
    };
    send(wxEVT_LEFT_DOWN, {260, 60});
    send(wxEVT_MOTION, {340, 200});
    // Released where the last motion ended, so the selection keeps the corners (260, 60) and (340,
    // 200).
    send(wxEVT_LEFT_UP, {340, 200});
}

const kiv::ShotRegistration graphShot{"graph", makeGraphShot, selectWithTheMouse};
}
}
