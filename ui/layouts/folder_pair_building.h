// The controls that the first folder pair of the main window and each further pair's row are made
// of, so that both look and behave alike: the folder box, "Browse", the image buttons with their
// tooltips and the side parts that may shrink to a pixel. GUI thread only; nothing fails.
#pragma once

#include "ui/widgets/folder_history_box.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace mrq::layout
{
// An image button (no image yet) with the translated tooltip.
wxBitmapButton* makeTippedButton(wxWindow* parent, const wchar_t* tooltip);
// Appended to the row, each (0; wxEXPAND; 5) but the box, which takes the row's spare width and is
// centred vertically: the folder box (empty, no choices), "Browse" (tooltip "Select a folder") and
// the online-storage button.
struct FolderControls
{
    FolderHistoryBox* box;
    wxButton* browse;
    wxBitmapButton* cloud;
};
FolderControls addFolderControls(wxWindow* parent, wxBoxSizer& row);

// Appended to the row, each (0; wxEXPAND; 5) with the placeholder tooltip: the comparison, filter and
// synchronisation settings of one pair.
struct LocalSettingsButtons
{
    wxBitmapButton* compare;
    wxBitmapButton* filter;
    wxBitmapButton* sync;
};
LocalSettingsButtons addLocalSettingsButtons(wxWindow* parent, wxBoxSizer& row);

// A minimum width of one pixel: the side's width comes from the sizer's proportions alone, never from
// the length of the folder text.
wxPanel* makeSidePanel(wxWindow* parent);
}
