// The pictures of the main window's toggle buttons that carry a count or a marker: a view filter
// button shows its category image beside its row count (pressed: in colour with the count in bold, on
// a framed canvas; released: grey and lightened), and the log button's pressed face frames its image
// the same way; the statistics mirror their pictures with the layout as these do. GUI thread only;
// nothing fails (an image missing from the archive leaves its part out).
//
//   makeFramedImage(20x20 image, 10, 40) => 30 x 40, the image centred
#pragma once

#include "wx+/picture_contrast.h"

#include <wx/font.h>
#include <wx/image.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace mrq
{
// The image centred on a canvas as wide as it plus extraSize and as high as it plus extraSize, but
// at least minHeight, in the window colour of the colour theme, framed in (17, 121, 254) 2 dip wide.
wxImage makeFramedImage(const wxImage& image, int extraSize, int minHeight);

// Mirrored when the program is laid out right to left.
wxImage mirroredForLayout(const wxImage& image);

// Around a toggle's picture: the toolkit's own button frame takes about 10 pixels of each side's size.
int toggleImagePadding();

struct ToggleImages
{
    wxImage pressed;
    wxImage released;
    // What the pressed face shows of the program's own pictures (wx+/shown_pictures.h): the framed
    // canvas on the button's face and the category image on the canvas; the released face's grey
    // picture is a hint.
    std::vector<kiv::PictureOnColour> pressedPictures;
};

// The category image and the count with digit grouping side by side; the pressed face at least
// minHeight high (the view type button's).
ToggleImages makeViewFilterImages(std::string_view imageName, int32_t count, const wxFont& font, int minHeight);
}
