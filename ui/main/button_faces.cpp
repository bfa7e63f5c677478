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

struct FaceBitmaps
{
    wxBitmap label;
    wxBitmap disabled;
    wxSize minSize;
    std::vector<kiv::PictureOnColour> pictures; // as the check of what the user sees is told them
};

struct ComposedFace
{
    FaceInputs inputs;
    FaceBitmaps withTexts;
    FaceBitmaps pictureAlone;
};

// Kept by the button: the face it shows, in which form, and the one it showed before; its pictures
// are those of the form shown.
struct ButtonFaces : kiv::ShownPictures
{
    ComposedFace shown;
    std::optional<ComposedFace> before;
    FaceForm form = FaceForm::withTexts;
};

FaceBitmaps setFaceImage(wxBitmapButton& button, const wxImage& image, std::vector<kiv::PictureOnColour> pictures)
{
    kiv::setButtonImage(button, image);
    return {button.GetBitmapLabel(), button.GetBitmapDisabled(), button.GetMinSize(), std::move(pictures)};
}

const FaceBitmaps& inForm(const ComposedFace& face, FaceForm form)
{
    return form == FaceForm::pictureAlone ? face.pictureAlone : face.withTexts;
}

void showFace(wxBitmapButton& button, ButtonFaces& faces)
{
    const FaceBitmaps& face = inForm(faces.shown, faces.form);
    button.SetBitmapLabel(face.label);
    button.SetBitmapDisabled(face.disabled);
    button.SetMinSize(face.minSize);
    faces.pictures = face.pictures;
}

wxImage smallIcon(std::string_view name)
{
    return kiv::loadImage(name, -1, kiv::dipToPixels(16));
}

wxImage extraIcon(std::string_view name)
{
    return kiv::loadImage(name, kiv::dipToPixels(20), kiv::dipToPixels(20));
}

// The face's pictures on its colour; the grey icon of a button that is not the next step is a hint,
// greyed on purpose.
std::vector<kiv::PictureOnColour> picturesOf(const FaceInputs& inputs, const wxColour& colour, FaceForm form)
{
    std::vector<kiv::PictureOnColour> pictures;
    if (inputs.iconInColour)
        pictures.push_back({"", inputs.icon, colour});
    if (form == FaceForm::pictureAlone)
        return pictures;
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

wxImage composePictureAlone(const FaceInputs& inputs)
{
    const wxImage faceIcon = inputs.iconInColour ? inputs.icon : kiv::toGreyScale(inputs.icon);
    return kiv::resizeCanvas(faceIcon, faceIcon.GetSize() + wxSize(kiv::dipToPixels(10), 0), wxALIGN_CENTER);
}

ComposedFace composeFaces(wxBitmapButton& button, FaceInputs inputs, const wxColour& colour)
{
    ComposedFace face{.withTexts = setFaceImage(button, composeFace(inputs), picturesOf(inputs, colour, FaceForm::withTexts)),
                      .pictureAlone = setFaceImage(button, composePictureAlone(inputs), picturesOf(inputs, colour, FaceForm::pictureAlone))};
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
        faces->shown = composeFaces(button, std::move(inputs), colour);
    if (kept)
    {
        faces->before = kept->shown;
        faces->form = kept->form;
    }
    showFace(button, *faces);
    button.SetClientObject(faces.release()); // the button owns it
}

void setFaceForm(wxBitmapButton& button, FaceForm form)
{
    auto* faces = dynamic_cast<ButtonFaces*>(button.GetClientObject());
    if (!faces || faces->form == form)
        return;
    faces->form = form;
    showFace(button, *faces);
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
