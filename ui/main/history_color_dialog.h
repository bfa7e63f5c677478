// The colour chooser of the configuration history: the offered colours as swatches, red, green and
// blue as sliders with their values beside them and a sample of the colour. Every change is reported
// at once, so that the history grid previews it while the dialog is open (GTK's colour dialog reports
// nothing until it closes). OK answers wxID_OK; Cancel, the close box and Escape answer wxID_CANCEL.
// GUI thread only; nothing fails.
#pragma once

#include "base/config/config_history.h"

#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <array>
#include <functional>
#include <vector>

namespace mrq
{
class HistoryColorDialog : public wxDialog
{
public:
    HistoryColorDialog(wxWindow* parent, const RgbColor& initial, const std::vector<RgbColor>& offered,
                       std::function<void(const RgbColor&)> onChange);

    RgbColor getColor() const { return color_; }
    // As the user would: the controls follow and the change is reported.
    void setColor(const RgbColor& color);

private:
    void onSlider();
    void showColor();

    RgbColor color_;
    std::function<void(const RgbColor&)> onChange_;
    std::array<wxSlider*, 3> sliders_{};
    std::array<wxStaticText*, 3> values_{};
    wxWindow* sample_ = nullptr;
};
}
