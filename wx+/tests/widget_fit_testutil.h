// Whether a window shows whole what the user reads or recognises, as its widget tree says: each shown
// text, button and picture control at least its best size (a label made to end in "…" aside) and
// whole inside every window that holds it (a scrolled one's whole virtual area). Faults are lines
// naming the control, its place and what it is short of; nothing throws. GUI thread only.
//
//   a "Browse" button 60 wide, best 85   => "... smaller than its best size 85x34"
#pragma once

#include <wx/window.h>

#include <string>
#include <vector>

namespace kiv::test
{
// Every shown control below window, placed as GTK placed it in topLevel.
void collectCutControls(wxWindow& window, const wxWindow& topLevel, std::vector<std::string>& faults);
}
