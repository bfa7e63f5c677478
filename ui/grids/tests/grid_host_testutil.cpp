#include "ui/grids/tests/grid_host_testutil.h"

#include "kiv/dpi_scale.h"
#include "wx+/grid_render.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <wx/sizer.h>

namespace mrq::test
{
GridHost::GridHost(const wxString& title, wxSize size)
{
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    frame_ = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), size);
    grid_ = new kiv::Grid(frame_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
}

GridHost::~GridHost()
{
    // A frame goes at the next idle time; the grid goes now, with the events still queued for it and
    // the handlers a test bound on it.
    grid_->Destroy();
    frame_->Destroy();
    kiv::releaseImageResources();
}

bool GridHost::show()
{
    frame_->Show();
    return kiv::test::waitUntilShown(*grid_);
}

int GridHost::columnWidthFor(const wxString& text, bool labelFont) const
{
    wxFont font = grid_->GetFont();
    if (labelFont)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    int width = 0;
    grid_->GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
    // As a cell's best size counts it.
    return width + 2 * kiv::getCellGap() + kiv::dipToPixels(1);
}
}
