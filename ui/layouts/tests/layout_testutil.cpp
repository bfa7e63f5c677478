#include "ui/layouts/tests/layout_testutil.h"

namespace mrq::test
{
bool isBold(const wxWindow& window)
{
    return window.GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
}

wxRect screenRect(const wxWindow& window)
{
    return wxRect(window.GetScreenPosition(), window.GetSize());
}

PanelHost::PanelHost(const std::function<wxWindow*(wxWindow& parent)>& make) :
    frame_(new wxFrame(nullptr, wxID_ANY, "layout test"))
{
    panel_ = make(*frame_);
    panel_->SetSize(panel_->GetBestSize());
}

PanelHost::~PanelHost()
{
    frame_->Destroy();
}

void PanelHost::grow(int dx, int dy)
{
    panel_->SetSize(panel_->GetBestSize() + wxSize(dx, dy));
    panel_->Layout();
}
}
