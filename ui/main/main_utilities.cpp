/*
 * Picks colours by the program's current appearance, composes button pictures from loaded images,
 * and changes tooltips and menus in place. Appearance and layout direction are asked for at each
 * call and nothing is kept here, so a colour or picture that a caller holds does not follow a
 * later change.
 */
#include "ui/main/main_utilities.h"

#include "wx+/color_theme.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/app.h>

#include <vector>

namespace mrq
{
namespace
{
wxColour byAppearance(const wxColour& light, const wxColour& dark)
{
    return kiv::isDarkAppearance() ? dark : light;
}

bool appIsRightToLeft()
{
    // Without an application object the layout counts as left to right.
    return wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;
}
}

wxColour getCaptionTextColour()
{
    return byAppearance({255, 255, 255}, {218, 218, 218});
}

wxColour getCaptionColour()
{
    return byAppearance({20, 110, 190}, {0, 79, 142});
}

wxColour getCaptionGradientColour()
{
    return byAppearance({0, 95, 178}, {0, 61, 110});
}

wxImage makeSaveAsImage(std::string_view imageName)
{
    const wxSize size = kiv::loadImage("cfg_save").GetSize();
    // Integer division rounds down: a 24 x 24 picture gives 21 x 21 here and an overlay limit of
    // 16.
    const wxImage& smallerSave = kiv::loadImage("cfg_save", size.x * 9 / 10, size.y * 9 / 10);
    const wxImage canvas = kiv::resizeCanvas(smallerSave, size, wxALIGN_BOTTOM | wxALIGN_LEFT);
    const int overlayLimit = canvas.GetWidth() * 7 / 10;
    return kiv::overlayImage(canvas, kiv::loadImage(imageName, overlayLimit, overlayLimit), wxALIGN_RIGHT);
}

wxImage makeViewTypeImage(const wxImage& textImage, std::string_view imageName)
{
    wxImage image = kiv::loadImage(imageName);
    // Mirror() needs valid image data.
    if (appIsRightToLeft() && image.IsOk())
        image = image.Mirror();
    return kiv::joinImages(textImage, image, kiv::ImageJoinDirection::vertical, kiv::ImageJoinAlignment::centre, 0);
}

wxImage makeInactiveImage(const wxImage& image)
{
    return makeInactiveImage(image, kiv::isDarkAppearance());
}

wxImage makeInactiveImage(const wxImage& image, bool darkTheme)
{
    // Equal weights make the grey a plain average: (30, 90, 180) becomes 100, then 180 in the
    // light theme or 20 in the dark one.
    wxImage inactive = image.ConvertToGreyscale(1.0 / 3, 1.0 / 3, 1.0 / 3);
    if (!inactive.IsOk())
        return inactive;
    unsigned char* channel = inactive.GetData();
    // Three bytes per pixel; wxImage keeps alpha in a separate buffer, which this loop does not
    // touch.
    for (unsigned char* const end = channel + 3 * static_cast<size_t>(inactive.GetWidth()) * inactive.GetHeight(); channel != end; ++channel)
        if (darkTheme)
            *channel = *channel > 80 ? static_cast<unsigned char>(*channel - 80) : 0;
        else
            *channel = *channel < 176 ? static_cast<unsigned char>(*channel + 80) : 255;
    return inactive;
}

void setButtonTooltip(wxWindow& button, const wxString& label, const wxString& shortcut)
{
    wxString tooltip = wxStripMenuCodes(label);
    if (!shortcut.empty())
        tooltip += L" (" + shortcut + L")";
    button.SetToolTip(tooltip);
}

void reinsertMenuItemsWithImages(wxMenu& menu)
{
    std::vector<size_t> positions;
    for (size_t pos = 0; pos < menu.GetMenuItemCount(); ++pos)
        if (menu.FindItemByPosition(pos)->GetBitmap().IsOk())
            positions.push_back(pos);

    // Remove() hands the item back undeleted and it returns to the same index, so the positions
    // still to come stay valid.
    for (const size_t pos : positions)
        menu.Insert(pos, menu.Remove(menu.FindItemByPosition(pos)));
}
}
