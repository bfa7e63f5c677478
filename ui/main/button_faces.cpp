#include "ui/main/button_faces.h"

#include "kiv/dpi_scale.h"
#include "wx+/buttons.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/app.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>
#include <string>

namespace mrq
{
namespace
{
constexpr double minContrastRatio = 4.5;

using kiv::ImageJoinAlignment;
using kiv::ImageJoinDirection;

// In a right-to-left button what comes "after" stands at the left.
wxImage placeAfter(const wxImage& image, const wxImage& after, bool rightToLeft, int gap)
{
    return rightToLeft ? kiv::joinImages(after, image, ImageJoinDirection::horizontal, ImageJoinAlignment::centre, gap)
                       : kiv::joinImages(image, after, ImageJoinDirection::horizontal, ImageJoinAlignment::centre, gap);
}

wxColour contrastBackground(const wxBitmapButton& button, const wxColour& colour)
{
    if (colour.IsOk())
        return colour;
    if (const wxColour current = button.GetBackgroundColour(); current.IsOk())
        return current;
    return kiv::getSysColor(wxSYS_COLOUR_BTNFACE);
}

// What a button's face was composed from, kept by the button: the window sets both faces after every
// change of its state, mostly to the face already shown, and composing one draws two texts.
struct FaceInputs : wxClientData
{
    wxImage icon; // shares the pixels: the same picture, not an equal one
    wxString label;
    wxFont labelFont;
    wxColour labelColour;
    wxString subtitle;
    wxColour subtitleColour;
    std::string smallIconName;
    std::string extraIconName;
    bool iconInColour = false;
    bool buttonRightToLeft = false;
    bool appRightToLeft = false;

    bool sameAs(const FaceInputs& other) const
    {
        return icon.IsSameAs(other.icon) && label == other.label && labelFont == other.labelFont && labelColour == other.labelColour &&
               subtitle == other.subtitle && subtitleColour == other.subtitleColour && smallIconName == other.smallIconName &&
               extraIconName == other.extraIconName && iconInColour == other.iconInColour &&
               buttonRightToLeft == other.buttonRightToLeft && appRightToLeft == other.appRightToLeft;
    }
};
}

void setBitmapButtonColour(wxBitmapButton& button, const wxImage& icon, const wxString& subtitle, std::string_view smallIconName,
                           std::string_view extraIconName, const wxColour& colour)
{
    button.SetBackgroundColour(colour.IsOk() ? colour : wxNullColour);

    const wxColour background = contrastBackground(button, colour);
    const bool buttonRightToLeft = button.GetLayoutDirection() == wxLayout_RightToLeft;
    const bool appRightToLeft = wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;
    const int gap = kiv::dipToPixels(5);

    auto inputs = std::make_unique<FaceInputs>();
    inputs->icon = icon;
    inputs->label = wxControl::RemoveMnemonics(button.GetLabel());
    inputs->labelFont = button.GetFont();
    inputs->labelColour = kiv::enhanceContrast(kiv::getSysColor(wxSYS_COLOUR_BTNTEXT), background, minContrastRatio);
    inputs->subtitle = subtitle;
    inputs->subtitleColour = kiv::enhanceContrast(kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT), background, minContrastRatio);
    inputs->smallIconName = smallIconName;
    inputs->extraIconName = extraIconName;
    inputs->iconInColour = colour.IsOk();
    inputs->buttonRightToLeft = buttonRightToLeft;
    inputs->appRightToLeft = appRightToLeft;
    if (const auto* shown = dynamic_cast<const FaceInputs*>(button.GetClientObject()); shown && shown->sameAs(*inputs))
        return;

    const wxImage faceIcon = colour.IsOk() ? icon : kiv::toGreyScale(icon);
    const wxImage labelImage = kiv::renderTextToImage(inputs->label, inputs->labelFont, inputs->labelColour);

    wxImage subtitleBlock = kiv::renderTextToImage(subtitle, wxNORMAL_FONT->Bold(), inputs->subtitleColour);
    if (!smallIconName.empty())
    {
        wxImage smallIcon = kiv::loadImage(smallIconName, -1, kiv::dipToPixels(16));
        if (appRightToLeft && smallIcon.IsOk())
            smallIcon = smallIcon.Mirror();
        subtitleBlock = placeAfter(subtitleBlock, smallIcon, buttonRightToLeft, gap);
    }

    const wxImage texts = kiv::joinImages(labelImage, subtitleBlock, ImageJoinDirection::vertical, ImageJoinAlignment::centre, 0);
    wxImage face = placeAfter(faceIcon, texts, buttonRightToLeft, gap);
    if (!extraIconName.empty())
        face = placeAfter(face, kiv::loadImage(extraIconName, kiv::dipToPixels(20), kiv::dipToPixels(20)), buttonRightToLeft, gap);

    const int width = std::max(face.GetWidth() + kiv::dipToPixels(10), kiv::dipToPixels(170));
    kiv::setButtonImage(button, kiv::resizeCanvas(face, {width, face.GetHeight()}, wxALIGN_CENTER));
    button.SetClientObject(inputs.release()); // the button owns it
}
}
