// The pictures of the item dialogs as they adapt to the user: mirrored for a right-to-left language
// and turned grey where a figure is zero. GUI thread only; an unknown name gives the empty image.
#pragma once

#include <wx/image.h>
#include <wx/stattext.h>

#include <string_view>

namespace mrq
{
bool layoutIsRightToLeft();

// The named picture, mirrored for a right-to-left layout, grey when not emphasised.
wxImage getFigureImage(std::string_view name, bool emphasised);

void setFontWeight(wxWindow& window, bool bold);
}
