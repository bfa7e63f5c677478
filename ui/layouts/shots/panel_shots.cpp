// The progress panels and the log panel for the eye: each as built (every placeholder reads "dummy",
// no images) and filled with the texts of a running job in the program's formats, the progress panels
// with two sample curves, labelled as the progress window labels its graphs.
#include "wx+/shots/shot_registry.h"

#include "kiv/format_unit.h"
#include "ui/layouts/compare_progress_layout.h"
#include "ui/layouts/log_panel_layout.h"
#include "ui/layouts/sync_progress_layout.h"
#include "ui/widgets/graph_labels.h"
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

// Bytes and items of a copy that speeds up and slows down: two curves on one time axis, labelled by
// the formatter of the amount (none: no labels, as the comparison's bars have).
void addSampleCurves(kiv::Graph2D& graph, double scale, std::shared_ptr<kiv::LabelFormatter> amountLabels)
{
    kiv::GraphMainAttributes attributes = graph.getAttributes();
    if (amountLabels)
        attributes.setXLabels(kiv::XLabelPosition::bottom, -1, std::make_shared<LabelFormatterTimeElapsed>())
            .setYLabels(kiv::YLabelPosition::right, -1, std::move(amountLabels));
    else
        attributes.setXLabels(kiv::XLabelPosition::none, 0).setYLabels(kiv::YLabelPosition::none, 0);
    graph.setAttributes(attributes);

    std::vector<kiv::GraphPoint> bytes, items;
    double total = 0;
    for (int second = 0; second <= 60; ++second)
    {
        total += scale * (30 + 20 * std::sin(second / 5.0));
        bytes.push_back({static_cast<double>(second), total});
        items.push_back({static_cast<double>(second), total * 0.6});
    }
    graph.addCurve(std::make_shared<kiv::PointListCurveData>(bytes, true),
                   kiv::GraphCurveAttributes().fillUnderCurve(kiv::getCurveFillColor()));
    graph.addCurve(std::make_shared<kiv::PointListCurveData>(items, true), kiv::GraphCurveAttributes().setLineWidth(2));
}

struct FilledComparePanel : CompareProgressDlgGenerated
{
    explicit FilledComparePanel(wxWindow& parent) :
        CompareProgressDlgGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1))
    {
        m_staticTextStatus->SetLabel(L"Scanning: /home/anna/Documents/Reports/2026");
        m_staticTextItemsProcessed->SetLabel(kiv::formatNumber(12'408));
        m_staticTextBytesProcessed->SetLabel(L"(" + kiv::formatFileSize(1'975'000'000) + L")");
        m_staticTextItemsRemaining->SetLabel(kiv::formatNumber(3'192));
        m_staticTextBytesRemaining->SetLabel(L"(" + kiv::formatFileSize(440'000'000) + L")");
        m_staticTextTimeElapsed->SetLabel(L"00:01:00");
        m_staticTextTimeRemaining->SetLabel(L"00:00:14");
        m_staticTextErrorCount->SetLabel(L"2");
        m_staticTextWarningCount->SetLabel(L"5");
        m_staticTextRetryCount->SetLabel(L"(1)");
        addSampleCurves(*m_panelProgressGraph, 1e6, nullptr);
        GetSizer()->SetSizeHints(this);
    }
};

// As the progress window shows a run: results hidden until the end, the counters of the moment.
SyncProgressPanelGenerated* makeFilledSyncPanel(wxWindow& parent)
{
    auto* panel = new SyncProgressPanelGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1));
    panel->m_staticTextPercentTotal->SetLabel(L" 61%");
    panel->m_staticTextStatus->SetLabel(L"Copying new file \"/media/backup/Photos/2026/Summer/IMG_4711.jpg\"");
    panel->m_staticTextItemsProcessed->SetLabel(kiv::formatNumber(8'204));
    panel->m_staticTextBytesProcessed->SetLabel(L"(" + kiv::formatFileSize(13'530'000'000) + L")");
    panel->m_staticTextItemsRemaining->SetLabel(kiv::formatNumber(5'113));
    panel->m_staticTextBytesRemaining->SetLabel(L"(" + kiv::formatFileSize(8'665'000'000) + L")");
    panel->m_staticTextTimeElapsed->SetLabel(L"00:04:12");
    panel->m_staticTextTimeRemaining->SetLabel(L"00:02:41");
    panel->m_staticTextErrorCount->SetLabel(L"0");
    panel->m_staticTextWarningCount->SetLabel(L"1");
    panel->m_staticTextRetryCount->SetLabel(L"(0)");
    panel->m_choicePostSyncAction->Append(L"Exit");
    panel->m_choicePostSyncAction->SetSelection(0);
    addSampleCurves(*panel->m_panelGraphBytes, 7.2e6, std::make_shared<LabelFormatterBytes>());
    addSampleCurves(*panel->m_panelGraphItems, 4.5, std::make_shared<LabelFormatterItemCount>());
    panel->m_notebookResult->Hide();
    panel->m_buttonClose->Hide();
    panel->Layout();
    return panel;
}

const kiv::ShotRegistration compareProgressShot{
    "layout-compare-progress", [] {
        return framePanel(L"Mirrorwright – compare progress",
                          [](wxWindow& parent) { return new CompareProgressDlgGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1)); });
    }};
const kiv::ShotRegistration compareProgressFilledShot{
    "layout-compare-progress-filled", [] {
        return framePanel(L"Mirrorwright – compare progress", [](wxWindow& parent) { return new FilledComparePanel(parent); }, {900, 160});
    }};
const kiv::ShotRegistration syncProgressShot{
    "layout-sync-progress", [] {
        return framePanel(L"Mirrorwright – synchronization progress",
                          [](wxWindow& parent) { return new SyncProgressPanelGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1)); });
    }};
const kiv::ShotRegistration syncProgressFilledShot{
    "layout-sync-progress-filled",
    [] { return framePanel(L"Mirrorwright – synchronization progress", [](wxWindow& parent) { return makeFilledSyncPanel(parent); }, {800, 480}); }};
const kiv::ShotRegistration logPanelShot{
    "layout-log-panel",
    [] { return framePanel(L"Mirrorwright – log", [](wxWindow& parent) { return new LogPanelGenerated(&parent); }, {600, 200}); }};
}
}
