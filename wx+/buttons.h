// Images on buttons that also look right when disabled, a bitmap button that carries a label, and a
// two-state image button whose owner decides the state on each click. GUI thread only; nothing fails
// (an invalid image clears a button's images).
//
//   buttonMinSize({16, 16}, 0, 27) => (27, 27)       buttonMinSize({16, 16}, 5, 20) => (30, 30)
//   ToggleButton::init(20x16 active, 16x20 inactive, 0) => both 20x20, the pictures centred
#pragma once

#include "wx+/picture_contrast.h"

#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/menuitem.h>

#include <optional>
#include <utility>
#include <vector>

namespace kiv
{
// Each side raised to the default button height h0 (the height: not the default width).
wxSize buttonMinSize(wxSize imageSize, int padding, int defaultButtonHeight);

// The button's minimum is buttonMinSize raised to the size the toolkit asks for with the new picture.
void setButtonImage(wxAnyButton& button, const wxImage& image, int padding = 0);
void setMenuItemImage(wxMenuItem& item, const wxImage& image);

class BitmapTextButton : public wxBitmapButton
{
public:
    BitmapTextButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxASCII_STR(wxButtonNameStr));
};

// The plate under the chosen one of a row of option buttons, its frame and the caption on it: a light
// blue plate under black text in the light theme, a deep blue one under light text in the dark theme,
// where a light plate glared; the caption keeps 4.5:1 on the plate.
struct ChosenPlateColours
{
    wxColour plate;
    wxColour frame;
    wxColour text;
};
ChosenPlateColours getChosenPlateColours(bool dark);
// For the theme shown.
ChosenPlateColours getChosenPlateColours();
// The theme's drawing of a picture made to stand out at least 3:1 on the theme's plate: in the dark theme the
// pixels too close to the plate are lightened, as a small icon's dark rim would vanish on it.
wxImage pictureOnChosenPlate(const wxImage& picture);

class ToggleButton : public wxBitmapButton
{
public:
    ToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxASCII_STR(wxButtonNameStr));
    ToggleButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxASCII_STR(wxButtonNameStr));
    ~ToggleButton() override = default;

    // Both images are brought to one size, centred; shows the image of the unchanged state.
    void init(const wxImage& activeImage, const wxImage& inactiveImage, int padding = 0);
    // What each state's face shows of the program's own pictures (wx+/shown_pictures.h), told with
    // each change of the state from here on.
    void tellPictures(std::vector<PictureOnColour> whenActive, std::vector<PictureOnColour> whenInactive);
    void setActive(bool value);
    bool isActive() const { return active_; }

private:
    bool active_ = false;
    int padding_ = 0;
    wxImage activeImage_;
    wxImage inactiveImage_;
    std::optional<std::pair<std::vector<PictureOnColour>, std::vector<PictureOnColour>>> toldPictures_; // active, inactive
};
}
