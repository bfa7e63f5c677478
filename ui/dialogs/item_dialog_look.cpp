/*
 * Small helpers that adapt pictures, header texts and font weight of the item dialogs.
 */
#include "ui/dialogs/item_dialog_look.h"

#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/layout_helpers.h"

#include <wx/app.h>
#include <wx/arrstr.h>

#include <algorithm>

namespace mrq
{
bool layoutIsRightToLeft()
{
    return wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;
}

void setFigureImage(wxStaticBitmap& control, std::string_view name, bool emphasised)
{
    wxImage image = kiv::loadImage(name);
    // Mirror needs valid image data, so an empty image skips it and is passed on as it is.
    if (image.IsOk() && layoutIsRightToLeft())
        image = image.Mirror();
    kiv::setImageColouredIf(control, image, emphasised);
}

void setHeaderText(wxStaticText& header, const std::wstring& text, int wrapWidth)
{
    header.SetLabelText(text);
    if (wrapWidth > 0)
        header.Wrap(wrapWidth);
}

void setFontWeight(wxWindow& window, bool bold)
{
    // GetFont returns a copy; the new weight takes effect once the font is set again.
    wxFont font = window.GetFont();
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    kiv::setFontNow(window, font);
}
}
