#include "wx+/image_label.h"

#include "wx+/buttons.h"
#include "wx+/image_tools.h"
#include "wx+/shown_pictures.h"

namespace kiv
{
void setImageWithLabel(wxAnyButton& button, const wxImage& image, const wxString& label, int gap, int border)
{
    wxImage combined = renderTextToImage(label, button.GetFont(), button.GetForegroundColour());
    if (image.IsOk())
        combined = button.GetLayoutDirection() == wxLayout_RightToLeft ? joinImages(combined, image, ImageJoinDirection::horizontal, ImageJoinAlignment::centre, gap)
                                                                      : joinImages(image, combined, ImageJoinDirection::horizontal, ImageJoinAlignment::centre, gap);
    setButtonImage(button, combined, border);
    // The label is text in the button's own colours; what the check of pictures reads is the picture.
    tellShownPictures(button, image.IsOk() ? std::vector<PictureOnColour>{{"", image, wxNullColour}} : std::vector<PictureOnColour>());
}
}
