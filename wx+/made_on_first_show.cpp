#include "wx+/made_on_first_show.h"

namespace kiv
{
MadeOnFirstShow::MadeOnFirstShow(wxWindow& window, std::function<void()> make) : window_(window), make_(std::move(make))
{
    window_.Bind(wxEVT_SHOW, &MadeOnFirstShow::onShow, this);
}

MadeOnFirstShow::~MadeOnFirstShow() { window_.Unbind(wxEVT_SHOW, &MadeOnFirstShow::onShow, this); }

void MadeOnFirstShow::ensureMade()
{
    if (!make_)
        return;
    // Taken out first: a show while the children are made (a child shown, a layout) must not start again.
    const std::function<void()> make = std::move(make_);
    make_ = nullptr;
    make();
    window_.Layout();
}

void MadeOnFirstShow::onShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        ensureMade();
}
}
