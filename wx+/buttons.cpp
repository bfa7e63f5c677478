/*
 * Gives buttons and menu items their pictures and keeps a two-state button's picture in step with
 * its state. setButtonImage does the shared work of setting the bitmaps and a minimum size that
 * fits them. ToggleButton stores one image per state and passes the current one to it through
 * setActive; init has to supply the images first.
 */
#include "wx+/buttons.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_tools.h"
#include "wx+/shown_pictures.h"

#include <cmath>

namespace kiv
{
wxSize buttonMinSize(wxSize imageSize, int padding, int defaultButtonHeight)
{
    // The default height is the floor in both directions, so small pictures give square buttons:
    // 16 x 16 with padding 2 needs 24 and gets 25 if that is the default height.
    return {std::max(2 * padding + 4 + imageSize.x, defaultButtonHeight), std::max(2 * padding + 4 + imageSize.y, defaultButtonHeight)};
}

void setButtonImage(wxAnyButton& button, const wxImage& image, int padding)
{
    // Without a usable picture both bitmaps are cleared and the minimum size stays as it was.
    if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0)
    {
        button.SetBitmapLabel(wxBitmap());
        button.SetBitmapDisabled(wxBitmap());
        return;
    }
    button.SetBitmapLabel(bitmapFromImage(image));
    button.SetBitmapDisabled(bitmapFromImage(image.ConvertToDisabled(255)));
    // GTK draws its padding and border around the picture and the label: a minimum below the size it
    // asks for cuts their edges off. The old minimum goes first: GTK's measure counts it, and a
    // smaller picture would keep the larger size.
    button.SetMinSize(wxDefaultSize);
    // Drops the cached best size, so that GetBestSize below measures with the new bitmap.
    button.InvalidateBestSize();
    wxSize minSize = buttonMinSize(image.GetSize(), padding, wxButton::GetDefaultSize().y);
    // IncTo only enlarges, each direction on its own.
    minSize.IncTo(button.GetBestSize());
    button.SetMinSize(minSize);
}

void setMenuItemImage(wxMenuItem& item, const wxImage& image)
{
    item.SetBitmap(bitmapFromImage(image));
}

BitmapTextButton::BitmapTextButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                                   long style, const wxValidator& validator, const wxString& name) :
    wxBitmapButton(parent, id, wxNullBitmap, pos, size, style, validator, name)
{
    // The wxBitmapButton constructor takes no label, so it is set afterwards.
    SetLabel(label);
}

// Takes the appearance as an argument so that one set can be asked for directly, as
// pictureOnChosenPlate does with the dark one.
ChosenPlateColours getChosenPlateColours(bool dark)
{
    if (dark)
        return {{28, 56, 90}, {61, 133, 198}, {218, 218, 218}};
    return {{204, 228, 248}, {121, 188, 237}, {0, 0, 0}};
}

ChosenPlateColours getChosenPlateColours()
{
    return getChosenPlateColours(isDarkAppearance());
}

wxImage pictureOnChosenPlate(const wxImage& picture)
{
    if (!isDarkAppearance())
        return picture;
    // A little above the least, which the lightened pixels' 8-bit rounding would otherwise miss.
    return liftForDarkBackground(picture, getChosenPlateColours(true).plate, minPictureContrast + 0.5);
}

ToggleButton::ToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name) :
    wxBitmapButton(parent, id, bitmap, pos, size, style, validator, name)
{
}

ToggleButton::ToggleButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name) :
    wxBitmapButton(parent, id, wxNullBitmap, pos, size, style, validator, name)
{
    SetLabel(label);
}

void ToggleButton::init(const wxImage& activeImage, const wxImage& inactiveImage, int padding)
{
    activeImage_ = activeImage;
    inactiveImage_ = inactiveImage;
    padding_ = padding;
    // Both images get one common canvas, so toggling doesn't change the size the picture needs: 24
    // x 16 and 16 x 24 both become 24 x 24.
    const wxSize canvas(std::max(activeImage.GetWidth(), inactiveImage.GetWidth()), std::max(activeImage.GetHeight(), inactiveImage.GetHeight()));
    for (wxImage* image : {&activeImage_, &inactiveImage_})
        if (image->IsOk() && image->GetSize() != canvas)
            *image = resizeCanvas(*image, canvas, wxALIGN_CENTER);

    // The state goes round once so that its image is applied although it stays the same.
    active_ = !active_;
    setActive(!active_);
}

void ToggleButton::tellPictures(std::vector<PictureOnColour> whenActive, std::vector<PictureOnColour> whenInactive)
{
    // Kept for later: setActive reports the matching list at each change, so this may be called
    // before or after init.
    toldPictures_.emplace(std::move(whenActive), std::move(whenInactive));
    tellShownPictures(*this, active_ ? toldPictures_->first : toldPictures_->second);
}

void ToggleButton::setActive(bool value)
{
    // An unchanged state costs no new bitmaps or measuring, which is why init has to force a
    // change.
    if (value == active_)
        return;
    active_ = value;
    setButtonImage(*this, active_ ? activeImage_ : inactiveImage_, padding_);
    if (toldPictures_)
        tellShownPictures(*this, active_ ? toldPictures_->first : toldPictures_->second);
}
}
