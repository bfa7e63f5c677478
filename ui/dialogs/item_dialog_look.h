// How the item dialogs look as they adapt to their content: pictures mirrored for a right-to-left
// language and turned grey where a figure is zero, and header texts that claim the size their font
// needs already before the window is shown (GTK measures a label in its new font only once shown, so a
// dialog fitted before would grow on screen). GUI thread only; an unknown picture name gives the empty
// image.
#pragma once

#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <string>
#include <string_view>

namespace mrq
{
bool layoutIsRightToLeft();

// The control shows the named picture, mirrored for a right-to-left layout, greyed when not emphasised.
void setFigureImage(wxStaticBitmap& control, std::string_view name, bool emphasised);

void setFontWeight(wxWindow& window, bool bold);

// The text as the label (no mnemonics), wrapped at the width when one is given.
void setHeaderText(wxStaticText& header, const std::wstring& text, int wrapWidth = -1);
}
