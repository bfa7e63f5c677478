// The faces of the main window's large Compare and Synchronize buttons: one composed image of the
// button's icon, its label, a subtitle naming the chosen variant and up to two small icons, on a
// background colour that highlights what the user should do next. GUI thread only; nothing fails (an
// image missing from the archive leaves its part out). A button asked for the face it already shows,
// from the same picture, texts, fonts and colours, keeps it; asked for the face it showed just before,
// it gets that one back as it was, without composing it (the button holds what both were made of).
// The button tells the pictures of the face it shows for the check of what the user sees
// (wx+/shown_pictures.h): the icon where it is in colour and, with the texts, the small icons, each on
// the face's background.
//
// Where the bar is short of room, a button shows its picture alone (the same picture on the same
// background); its form stays with it through later faces.
//
//   colour given   => that background, the icon in colour
//   null colour    => the default background, the icon grey
//   any texts      => a face at least 170 DIP wide; in a right-to-left button the icon at the right
//   picture alone  => the icon with a margin, as high as the face with texts
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/colour.h>
#include <wx/image.h>

#include <string_view>

namespace mrq
{
// smallIconName: shown beside the subtitle; extraIconName: after the whole face; an empty name: none.
void setBitmapButtonColour(wxBitmapButton& button, const wxImage& icon, const wxString& subtitle, std::string_view smallIconName,
                           std::string_view extraIconName, const wxColour& colour);

enum class FaceForm
{
    withTexts,
    pictureAlone,
};
// Shows the face last set in that form; nothing before a face was set.
void setFaceForm(wxBitmapButton& button, FaceForm form);
FaceForm getFaceForm(const wxBitmapButton& button);
// The button's least width with the face last set in that form; 0 before a face was set.
int getFaceMinWidth(const wxBitmapButton& button, FaceForm form);
}
