// A button that shows a picture beside its label, both drawn into the button's one image: the label in
// the button's font and text colour, centred vertically beside the picture (left of it in a
// right-to-left layout); the button tells the picture as what it shows of the program's own
// (wx+/shown_pictures.h). GUI thread only; nothing fails (an empty picture leaves the label alone).
#pragma once

#include <wx/anybutton.h>
#include <wx/image.h>

namespace kiv
{
// gap: between picture and label; border: around the whole, in pixels.
void setImageWithLabel(wxAnyButton& button, const wxImage& image, const wxString& label, int gap, int border);
}
