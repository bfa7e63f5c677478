// What the comparison pane and the synchronisation window set alike on their controls: visibility
// changed only when it differs (telling the caller a layout is due), the items of a sizer shown or
// hidden together, and the error and warning counters, each shown only while its count is not zero.
// GUI thread only; nothing fails.
#pragma once

#include "base/process_callback.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
// layoutNeeded is set, never cleared, when the visibility changes.
void showIfChanged(wxWindow& window, bool show, bool& layoutNeeded);
void showSizerItems(wxSizer& sizer, bool show);

struct ErrorCounterControls
{
    wxStaticText& errorsLabel;
    wxStaticText& warningsLabel;
    wxPanel& countsPanel;
    wxStaticBitmap& errorImage;
    wxStaticText& errorCountText;
    wxStaticBitmap& warningImage;
    wxStaticText& warningCountText;
};
void showErrorCounters(const ErrorCounterControls& controls, const ErrorStats& stats, bool& layoutNeeded);
}
