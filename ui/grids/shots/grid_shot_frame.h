// A shot frame whose client area is one grid, for the shots of the grids.
#pragma once

#include "wx+/grid.h"
#include "wx+/shots/shot_registry.h"

#include <wx/sizer.h>

namespace mrq
{
inline kiv::Grid& makeGridShotFrame(const wxString& title, wxSize clientSize)
{
    wxFrame* frame = kiv::makeShotFrame(title, clientSize);
    auto* grid = new kiv::Grid(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    return *grid;
}
}
