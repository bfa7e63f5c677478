#include "ui/main/button_faces.h"

#include "kiv/dpi_scale.h"
#include "wx+/buttons.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/shown_pictures.h"

#include <wx/app.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// What a button's face was composed from: the window sets both faces after every change of its state,
// mostly to the face already shown or to the one shown just before (Compare and Synchronize swap
// between two looks with each comparison), and composing one draws two texts.
struct FaceInputs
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

struct ComposedFace
{
    FaceInputs inputs;
    wxBitmap label;
    wxBitmap disabled;
    wxSize minSize;
    std::vector<kiv::PictureOnColour> pictures; // as the check of what the user sees is told them
};

// Kept by the button: the face it shows and the one it showed before; its pictures are the shown one's.
struct ButtonFaces : kiv::ShownPictures
{
    ComposedFace shown;
    std::optional<ComposedFace> before;
};

wxImage smallIcon(std::string_view name)
{
    return kiv::loadImage(name, -1, kiv::dipToPixels(16));
}

wxImage extraIcon(std::string_view name)
{
    return kiv::loadImage(name, kiv::dipToPixels(20), kiv::dipToPixels(20));
}

// The grey icon of a button that is not the next step is a hint, greyed on purpose.
std::vector<kiv::PictureOnColour> picturesOf(const FaceInputs& inputs, const wxColour& colour)
{
    std::vector<kiv::PictureOnColour> pictures;
    if (inputs.iconInColour)
        pictures.push_back({"", inputs.icon, colour});
    if (!inputs.smallIconName.empty())
        pictures.push_back({inputs.smallIconName, smallIcon(inputs.smallIconName), colour});
    if (!inputs.extraIconName.empty())
        pictures.push_back({inputs.extraIconName, extraIcon(inputs.extraIconName), colour});
    return pictures;
}

wxImage composeFace(const FaceInputs& inputs)
{
    const int gap = kiv::dipToPixels(5);
    const wxImage faceIcon = inputs.iconInColour ? inputs.icon : kiv::toGreyScale(inputs.icon);
    const wxImage labelImage = kiv::renderTextToImage(inputs.label, inputs.labelFont, inputs.labelColour);

    wxImage subtitleBlock = kiv::renderTextToImage(inputs.subtitle, wxNORMAL_FONT->Bold(), inputs.subtitleColour);
    if (!inputs.smallIconName.empty())
    {
        wxImage small = smallIcon(inputs.smallIconName);
        if (inputs.appRightToLeft && small.IsOk())
            small = small.Mirror();
        subtitleBlock = placeAfter(subtitleBlock, small, inputs.buttonRightToLeft, gap);
    }

    const wxImage texts = kiv::joinImages(labelImage, subtitleBlock, ImageJoinDirection::vertical, ImageJoinAlignment::centre, 0);
    wxImage face = placeAfter(faceIcon, texts, inputs.buttonRightToLeft, gap);
    if (!inputs.extraIconName.empty())
        face = placeAfter(face, extraIcon(inputs.extraIconName), inputs.buttonRightToLeft, gap);

    const int width = std::max(face.GetWidth() + kiv::dipToPixels(10), kiv::dipToPixels(170));
    return kiv::resizeCanvas(face, {width, face.GetHeight()}, wxALIGN_CENTER);
}
}

void setBitmapButtonColour(wxBitmapButton& button, const wxImage& icon, const wxString& subtitle, std::string_view smallIconName,
                           std::string_view extraIconName, const wxColour& colour)
{
    button.SetBackgroundColour(colour.IsOk() ? colour : wxNullColour);

    const wxColour background = contrastBackground(button, colour);
    const bool buttonRightToLeft = button.GetLayoutDirection() == wxLayout_RightToLeft;
    const bool appRightToLeft = wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;

    FaceInputs inputs;
    inputs.icon = icon;
    inputs.label = wxControl::RemoveMnemonics(button.GetLabel());
    inputs.labelFont = button.GetFont();
    inputs.labelColour = kiv::enhanceContrast(kiv::getSysColor(wxSYS_COLOUR_BTNTEXT), background, minContrastRatio);
    inputs.subtitle = subtitle;
    inputs.subtitleColour = kiv::enhanceContrast(kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT), background, minContrastRatio);
    inputs.smallIconName = smallIconName;
    inputs.extraIconName = extraIconName;
    inputs.iconInColour = colour.IsOk();
    inputs.buttonRightToLeft = buttonRightToLeft;
    inputs.appRightToLeft = appRightToLeft;

    const auto* kept = dynamic_cast<const ButtonFaces*>(button.GetClientObject());
    if (kept && kept->shown.inputs.sameAs(inputs))
        return;

    auto faces = std::make_unique<ButtonFaces>();
    if (kept && kept->before && kept->before->inputs.sameAs(inputs))
    {
        faces->shown = *kept->before;
        button.SetBitmapLabel(faces->shown.label);
        button.SetBitmapDisabled(faces->shown.disabled);
        button.SetMinSize(faces->shown.minSize);
    }
    else
    {
        kiv::setButtonImage(button, composeFace(inputs));
        std::vector<kiv::PictureOnColour> pictures = picturesOf(inputs, colour);
        faces->shown = ComposedFace{std::move(inputs), button.GetBitmapLabel(), button.GetBitmapDisabled(), button.GetMinSize(), std::move(pictures)};
    }
    if (kept)
        faces->before = kept->shown;
    faces->pictures = faces->shown.pictures;
    button.SetClientObject(faces.release()); // the button owns it
}
}
