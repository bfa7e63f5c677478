// The notification-area icon of a run at four stages (nothing done, half, almost done, done), each
// enlarged eight times without smoothing, so that the bar's rim shows pixel by pixel.
#include "wx+/shots/shot_registry.h"

#include "ui/progress/progress_icon.h"
#include "wx+/color_theme.h"
#include "wx+/image_resources.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
namespace
{
wxTopLevelWindow* makeTrayIconsShot()
{
    kiv::ensureShotImages();
    constexpr int enlargement = 8;
    wxFrame* frame = kiv::makeShotFrame(L"Mirrorwright – notification-area icon", {4 * (16 * enlargement + 24) + 24, 16 * enlargement + 64});
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(kiv::getSysColor(wxSYS_COLOUR_BTNFACE)); // the face of the theme shown, not the toolkit's first
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxImage base = kiv::loadImage("start_sync", 16);
    const struct
    {
        double fraction;
        const wchar_t* label;
    } stages[] = {{0, L"0"}, {0.5, L"0.5"}, {0.97, L"0.97"}, {1, L"1"}};
    for (const auto& stage : stages)
    {
        ProgressIcon icon(base);
        wxImage painted = icon.paintProgressIntoIcon(stage.fraction);
        if (painted.IsOk())
            painted.Rescale(painted.GetWidth() * enlargement, painted.GetHeight() * enlargement, wxIMAGE_QUALITY_NEAREST);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticBitmap(panel, wxID_ANY, wxBitmap(painted)), 0, wxALIGN_CENTER_HORIZONTAL);
        column->Add(new wxStaticText(panel, wxID_ANY, stage.label), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 8);
        row->Add(column, 0, wxALL, 12);
    }
    panel->SetSizer(row);
    return frame;
}

const kiv::ShotRegistration trayIconsShot{"tray-icons", makeTrayIconsShot};
}
}
