// The log of a run as a panel: three filter buttons (errors, warnings, infos, each with its count in
// the tooltip) beside a grid of one row per message line, with copy and select-all by keys and by a
// context menu. The main window and the synchronisation progress window each hold one and hand it a
// log; the panel keeps the log alive while it shows it. GUI thread only; nothing fails except a grid
// whose data source was replaced by someone else (std::runtime_error, a programming error), and out of
// memory while copying, which is shown in a popup.
#pragma once

#include "ui/layouts/log_panel_layout.h"
#include "ui/view/log_line_view.h"

#include <wx/image.h>

#include <memory>
#include <vector>

namespace mrq
{
class LogPanel : public LogPanelGenerated
{
public:
    explicit LogPanel(wxWindow* parent);

    // Null shows a single info line "No log entries"; the filters are reset by the counts.
    void setLog(const std::shared_ptr<const std::vector<kiv::LogEntry>>& log);

    // The pictures a filter button's face was composed of.
    struct FilterFaceSource
    {
        wxImage typeImage;
        wxImage pressedFrame;
    };

private:
    void onErrors(wxCommandEvent& event) override;
    void onWarnings(wxCommandEvent& event) override;
    void onInfo(wxCommandEvent& event) override;

    void toggleFilter(kiv::ToggleButton& button);
    void refreshMessageView();
    void copySelectedLines();
    void onMsgGridContext(kiv::GridContextMenuEvent& event);
    void onGridKey(wxKeyEvent& event);
    void onPanelCharHook(wxKeyEvent& event);

    bool processingKeyEventHandler_ = false;
    FilterFaceSource errorFace_;
    FilterFaceSource warningFace_;
    FilterFaceSource infoFace_;
};
}
