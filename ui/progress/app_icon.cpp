/*
 * Scales one archive picture to square icons of 16, 32, 48 and 128 pixels and returns them as a
 * bundle.
 */
#include "ui/progress/app_icon.h"

#include "wx+/image_resources.h"

wxIconBundle mrq::getAppIconBundle()
{
    wxIconBundle bundle;
    const wxImage& image = kiv::loadImage("Mirrorwright");
    if (!image.IsOk())
        return bundle;
    for (const int size : {16, 32, 48, 128})
    {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image.Scale(size, size, wxIMAGE_QUALITY_HIGH)));
        bundle.AddIcon(icon);
    }
    return bundle;
}
