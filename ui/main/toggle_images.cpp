/*
 * Composes toggle button faces from an archive picture and a count. makeViewFilterImages renders
 * the text, pads text and picture, joins them and frames the pressed face through makeFramedImage.
 */
#include "ui/main/toggle_images.h"

#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "ui/main/main_utilities.h"
#include "wx+/color_theme.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/app.h>

#include <algorithm>
#include <string>

namespace mrq
{
wxImage mirroredForLayout(const wxImage& image)
{
    // Without an application object, or for an invalid image, the picture is returned as it is.
    const bool rightToLeft = wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;
    return rightToLeft && image.IsOk() ? image.Mirror() : image;
}

int toggleImagePadding()
{
    return kiv::dipToPixels(3);
}

wxImage makeFramedImage(const wxImage& image, int extraSize, int minHeight)
{
    const wxSize canvas(image.GetWidth() + extraSize, std::max(image.GetHeight() + extraSize, minHeight));
    const wxImage frame = kiv::createRectangleImage(canvas, kiv::getSysColor(wxSYS_COLOUR_WINDOW), wxColour(17, 121, 254), kiv::dipToPixels(2));
    return kiv::overlayImage(frame, image, wxALIGN_CENTER);
}

ToggleImages makeViewFilterImages(std::string_view imageName, int32_t count, const wxFont& font, int minHeight)
{
    const wxString countText = kiv::formatNumber(count);
    // The text is mirrored here and again with the joined image in sideBySide. In a right-to-left
    // layout the two cancel out: the digits stay readable while picture and count swap sides.
    wxImage pressedText = mirroredForLayout(kiv::renderTextToImage(countText, font.Bold(), kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT)));
    wxImage releasedText = mirroredForLayout(kiv::renderTextToImage(countText, font, kiv::getSysColor(wxSYS_COLOUR_BTNTEXT)));
    // Centred on a canvas of the bold text's size, so the count takes the same space in both
    // faces.
    releasedText = kiv::resizeCanvas(releasedText, pressedText.GetSize(), wxALIGN_CENTER);
    const int textGap = kiv::dipToPixels(5);
    // Aligned to the top left, so the added space falls to the right of and below the count.
    pressedText = kiv::resizeCanvas(pressedText, pressedText.GetSize() + wxSize(textGap, textGap), wxALIGN_LEFT | wxALIGN_TOP);
    releasedText = kiv::resizeCanvas(releasedText, releasedText.GetSize() + wxSize(textGap, textGap), wxALIGN_LEFT | wxALIGN_TOP);

    const wxImage& picture = kiv::loadImage(imageName);
    const wxImage category = kiv::resizeCanvas(picture, picture.GetSize() + wxSize(kiv::dipToPixels(5), kiv::dipToPixels(2)), wxALIGN_CENTER);
    const wxImage greyCategory = makeInactiveImage(category);

    const auto sideBySide = [](const wxImage& image, const wxImage& text)
    { return mirroredForLayout(kiv::joinImages(image, text, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, 0)); };
    // Only the pressed face is framed and held to minHeight; the released one keeps its natural
    // height.
    const wxImage pressed = makeFramedImage(sideBySide(category, pressedText), 0, minHeight);
    return {pressed, sideBySide(greyCategory, releasedText),
            {{"", pressed, wxNullColour}, {std::string(imageName), picture, kiv::getSysColor(wxSYS_COLOUR_WINDOW)}}};
}
}
