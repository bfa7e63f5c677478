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
#include <optional>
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

struct FaceBitmaps
{
    wxBitmap label;
    wxBitmap disabled;
    wxSize minSize;
};

struct ComposedFace
{
    FaceInputs inputs;
    FaceBitmaps withTexts;
    FaceBitmaps pictureAlone;
};

// Kept by the button: the face it shows, in which form, and the one it showed before.
struct ButtonFaces : wxClientData
{
    ComposedFace shown;
    std::optional<ComposedFace> before;
    FaceForm form = FaceForm::withTexts;
};

FaceBitmaps setFaceImage(wxBitmapButton& button, const wxImage& image)
{
    kiv::setButtonImage(button, image);
    return {button.GetBitmapLabel(), button.GetBitmapDisabled(), button.GetMinSize()};
}

void showFace(wxBitmapButton& button, const FaceBitmaps& face)
{
    button.SetBitmapLabel(face.label);
    button.SetBitmapDisabled(face.disabled);
    button.SetMinSize(face.minSize);
}

const FaceBitmaps& inForm(const ComposedFace& face, FaceForm form)
{
    return form == FaceForm::pictureAlone ? face.pictureAlone : face.withTexts;
}

wxImage composeFace(const FaceInputs& inputs)
{
    const int gap = kiv::dipToPixels(5);
    const wxImage faceIcon = inputs.iconInColour ? inputs.icon : kiv::toGreyScale(inputs.icon);
    const wxImage labelImage = kiv::renderTextToImage(inputs.label, inputs.labelFont, inputs.labelColour);

    wxImage subtitleBlock = kiv::renderTextToImage(inputs.subtitle, wxNORMAL_FONT->Bold(), inputs.subtitleColour);
    if (!inputs.smallIconName.empty())
    {
        wxImage smallIcon = kiv::loadImage(inputs.smallIconName, -1, kiv::dipToPixels(16));
        if (inputs.appRightToLeft && smallIcon.IsOk())
            smallIcon = smallIcon.Mirror();
        subtitleBlock = placeAfter(subtitleBlock, smallIcon, inputs.buttonRightToLeft, gap);
    }

    const wxImage texts = kiv::joinImages(labelImage, subtitleBlock, ImageJoinDirection::vertical, ImageJoinAlignment::centre, 0);
    wxImage face = placeAfter(faceIcon, texts, inputs.buttonRightToLeft, gap);
    if (!inputs.extraIconName.empty())
        face = placeAfter(face, kiv::loadImage(inputs.extraIconName, kiv::dipToPixels(20), kiv::dipToPixels(20)), inputs.buttonRightToLeft, gap);

    const int width = std::max(face.GetWidth() + kiv::dipToPixels(10), kiv::dipToPixels(170));
    return kiv::resizeCanvas(face, {width, face.GetHeight()}, wxALIGN_CENTER);
}

wxImage composePictureAlone(const FaceInputs& inputs)
{
    const wxImage faceIcon = inputs.iconInColour ? inputs.icon : kiv::toGreyScale(inputs.icon);
    return kiv::resizeCanvas(faceIcon, faceIcon.GetSize() + wxSize(kiv::dipToPixels(10), 0), wxALIGN_CENTER);
}

ComposedFace composeFaces(wxBitmapButton& button, FaceInputs inputs)
{
    ComposedFace face{.withTexts = setFaceImage(button, composeFace(inputs)), .pictureAlone = setFaceImage(button, composePictureAlone(inputs))};
    // The bar keeps its height whichever form its buttons show.
    face.pictureAlone.minSize.IncTo({0, face.withTexts.minSize.y});
    face.inputs = std::move(inputs);
    return face;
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
        faces->shown = *kept->before;
    else
        faces->shown = composeFaces(button, std::move(inputs));
    if (kept)
    {
        faces->before = kept->shown;
        faces->form = kept->form;
    }
    showFace(button, inForm(faces->shown, faces->form));
    button.SetClientObject(faces.release()); // the button owns it
}

void setFaceForm(wxBitmapButton& button, FaceForm form)
{
    auto* faces = dynamic_cast<ButtonFaces*>(button.GetClientObject());
    if (!faces || faces->form == form)
        return;
    faces->form = form;
    showFace(button, inForm(faces->shown, form));
}

FaceForm getFaceForm(const wxBitmapButton& button)
{
    const auto* faces = dynamic_cast<const ButtonFaces*>(button.GetClientObject());
    return faces ? faces->form : FaceForm::withTexts;
}

int getFaceMinWidth(const wxBitmapButton& button, FaceForm form)
{
    const auto* faces = dynamic_cast<const ButtonFaces*>(button.GetClientObject());
    return faces ? inForm(faces->shown, form).minSize.x : 0;
}
}
