// The progress panels and the log panel for the eye: each as built (every placeholder reads "dummy",
// no images) and filled with the texts of a running job, the progress panels with two sample curves.
#include "wx+/shots/shot_registry.h"

#include "ui/layouts/compare_progress_layout.h"
#include "wx+/graph_curves.h"

#include <wx/sizer.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mrq
{
namespace
{
// A panel layout in a frame of its own, at the panel's best size or wider.
wxFrame* framePanel(const wxString& title, const std::function<wxWindow*(wxWindow&)>& make, wxSize minClient = {0, 0})
{
    wxFrame* frame = kiv::makeShotFrame(title, {1, 1});
    wxWindow* panel = make(*frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    const wxSize best = panel->GetBestSize();
    frame->SetClientSize(std::max(best.x, minClient.x), std::max(best.y, minClient.y));
    frame->Layout();
    return frame;
}

// Bytes and items of a copy that speeds up and slows down: two curves on one time axis.
void addSampleCurves(kiv::Graph2D& graph, double scale)
{
    std::vector<kiv::GraphPoint> bytes, items;
    double total = 0;
    for (int second = 0; second <= 60; ++second)
    {
        total += scale * (30 + 20 * std::sin(second / 5.0));
        bytes.push_back({static_cast<double>(second), total});
        items.push_back({static_cast<double>(second), total * 0.6});
    }
    graph.addCurve(std::make_shared<kiv::PointListCurveData>(bytes, true),
                   kiv::GraphCurveAttributes().fillUnderCurve(wxColour(205, 225, 250)));
    graph.addCurve(std::make_shared<kiv::PointListCurveData>(items, true), kiv::GraphCurveAttributes().setLineWidth(2));
}

struct FilledComparePanel : CompareProgressDlgGenerated
{
    explicit FilledComparePanel(wxWindow& parent) :
        CompareProgressDlgGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1))
    {
        m_staticTextStatus->SetLabel(L"Scanning: /home/anna/Documents/Reports/2026");
        m_staticTextItemsProcessed->SetLabel(L"12,408");
        m_staticTextBytesProcessed->SetLabel(L"(1.84 GB)");
        m_staticTextItemsRemaining->SetLabel(L"3,192");
        m_staticTextBytesRemaining->SetLabel(L"(420 MB)");
        m_staticTextTimeElapsed->SetLabel(L"00:01:00");
        m_staticTextTimeRemaining->SetLabel(L"00:00:14");
        m_staticTextErrorCount->SetLabel(L"2");
        m_staticTextWarningCount->SetLabel(L"5");
        m_staticTextRetryCount->SetLabel(L"(1)");
        addSampleCurves(*m_panelProgressGraph, 1e6);
        GetSizer()->SetSizeHints(this);
    }
};

const kiv::ShotRegistration compareProgressShot{
    "layout-compare-progress", [] {
        return framePanel(L"Mirrorwright – compare progress",
                          [](wxWindow& parent) { return new CompareProgressDlgGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1)); });
    }};
const kiv::ShotRegistration compareProgressFilledShot{
    "layout-compare-progress-filled", [] {
        return framePanel(L"Mirrorwright – compare progress", [](wxWindow& parent) { return new FilledComparePanel(parent); }, {900, 160});
    }};
}
}
