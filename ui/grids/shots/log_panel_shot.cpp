// The log panel for the eye: a run's log with errors, warnings and a message of several lines, the
// informational lines hidden behind their inactive button as after every run with errors.
#include "wx+/shots/shot_registry.h"

#include "ui/grids/log_panel.h"

#include <wx/sizer.h>

namespace mrq
{
namespace
{
std::shared_ptr<const std::vector<kiv::LogEntry>> makeSampleLog()
{
    auto log = std::make_shared<std::vector<kiv::LogEntry>>();
    const int64_t start = 1'798'790'400; // 2027-01-01 09:20 UTC
    const auto add = [&](int seconds, kiv::MessageType type, const char* text) { log->push_back({start + seconds, type, kiv::Utf8String(text)}); };
    add(0, kiv::MessageType::info, "Synchronizing folder pair: Two way\n    /home/anna/Documents\n    /media/backup/Documents");
    add(2, kiv::MessageType::info, "Creating file \"/media/backup/Documents/Reports/2026/summary.odt\"");
    add(3, kiv::MessageType::warning, "The following folders do not yet exist:\n/media/backup/Documents/Archive\n\nThe folders are created automatically when needed.");
    add(5, kiv::MessageType::error, "Cannot write file \"/media/backup/Documents/locked.txt\".\nEACCES: Permission denied [open]");
    add(7, kiv::MessageType::info, "Updating file \"/media/backup/Documents/notes.txt\"");
    add(9, kiv::MessageType::error, "Cannot delete file \"/media/backup/Documents/old\nname.txt\".");
    return log;
}

wxTopLevelWindow* makeLogPanelShot()
{
    kiv::ensureShotImages();
    wxFrame* frame = kiv::makeShotFrame(L"Mirrorwright – log", {700, 260});
    auto* panel = new LogPanel(frame);
    panel->setLog(makeSampleLog());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    return frame;
}

const kiv::ShotRegistration logPanelShot{"logpanel", makeLogPanelShot};
}
}
