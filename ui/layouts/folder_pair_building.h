// The controls that the first folder pair of the main window and each further pair's row are made
// of, so that both look and behave alike: the folder box, "Browse", the image buttons with their
// tooltips and the side parts that may shrink to a pixel. GUI thread only; nothing fails.
#pragma once

#include "ui/widgets/folder_history_box.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/panel.h>

namespace mrq::layout
{
// An image button (no image yet) with the translated tooltip.
wxBitmapButton* makeTippedButton(wxWindow* parent, const wchar_t* tooltip);
// Empty, no choices.
FolderHistoryBox* makeFolderBox(wxWindow* parent);
// "Browse", tooltip "Select a folder".
wxButton* makeBrowseButton(wxWindow* parent);
// A minimum width of one pixel: the side's width comes from the sizer's proportions alone, never from
// the length of the folder text.
wxPanel* makeSidePanel(wxWindow* parent);
}
