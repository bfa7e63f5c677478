// What a control shows of the program's own pictures where its picture alone does not say it: a face
// composed of pictures and texts on a colour of its own, a picture greyed on purpose (a switched-off
// button, a count of zero), a desktop icon. The code that gives the control its face tells its
// pictures with the colour each is drawn on, for the check of what the user sees, as a grid's data
// tells its rows' (GridData::getPictures); a picture told without a colour lies where the control's
// own would: on a button's face, on what lies behind a picture control. A control told nothing shows
// its own picture so. What was told is the control's client object: a ShownPictures, or a class
// derived from it that the control keeps there anyway. GUI thread only; nothing fails.
//
//   tellShownPictures(button, {})                          => the button shows nothing of the program's own
//   tellShownPictures(button, {{"cmp_time", img, green}})  => getShownPictures(button)->pictures is that one
//   a control told nothing                                 => getShownPictures(control) == nullptr
#pragma once

#include "wx+/picture_contrast.h"

#include <wx/clntdata.h>
#include <wx/window.h>

#include <vector>

namespace kiv
{
struct ShownPictures : wxClientData
{
    std::vector<PictureOnColour> pictures;
};

// Replaces what the control was told before. A control that keeps a client object of another kind
// is told nothing: that object stays.
void tellShownPictures(wxWindow& control, std::vector<PictureOnColour> pictures);
const ShownPictures* getShownPictures(const wxWindow& control);
}
