/*
 * Keeps the told pictures in the control's client object: telling again replaces the list in
 * place, and reading uses the same cast, which gives null for no object or one of another kind.
 */
#include "wx+/shown_pictures.h"

#include <memory>

namespace kiv
{
void tellShownPictures(wxWindow& control, std::vector<PictureOnColour> pictures)
{
    if (auto* told = dynamic_cast<ShownPictures*>(control.GetClientObject()))
    {
        told->pictures = std::move(pictures);
        return;
    }
    if (control.GetClientObject())
        return;
    auto told = std::make_unique<ShownPictures>();
    told->pictures = std::move(pictures);
    control.SetClientObject(told.release()); // the control owns it
}

const ShownPictures* getShownPictures(const wxWindow& control)
{
    return dynamic_cast<const ShownPictures*>(control.GetClientObject());
}
}
