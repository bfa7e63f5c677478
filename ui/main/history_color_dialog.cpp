/*
 * Builds the chooser and leads swatch clicks, slider moves and outside calls through setColor,
 * which stores the colour, makes the controls show it and then calls the callback. color_ is the
 * one state; the sliders, labels and sample are derived from it by showColor. The starting colour
 * is not kept apart, so taking back a preview after Cancel is up to the caller.
 */
#include "ui/main/history_color_dialog.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "wx+/buttons.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/picture_contrast.h"
#include "wx+/image_tools.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace mrq
{
namespace
{
wxColour toWxColour(const RgbColor& color)
{
    return {color.red, color.green, color.blue};
}
}

HistoryColorDialog::HistoryColorDialog(wxWindow* parent, const RgbColor& initial, const std::vector<RgbColor>& offered,
                                       std::function<void(const RgbColor&)> onChange)
    : wxDialog(parent, wxID_ANY, kiv::translate(L"Background color")), color_(initial), onChange_(std::move(onChange))
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    const int gap = kiv::dipToPixels(8);
    const int swatchSize = kiv::dipToPixels(20);

    // The border keeps 3:1 on the button face in either theme, where the light colours offered are no
    // edge; two pixels wide from a display scale of 1.5, so that a swatch drawn smaller keeps one.
    const wxColour lightBorder(221, 221, 221);
    // By the usual contrast formula a face of (240, 240, 240) gives about 1.2, below 3, so the
    // dark grey is taken; a face of (45, 45, 45) gives about 10 and the light border stays.
    const bool onDarkFace = kiv::getContrastRatio(lightBorder, kiv::getSysColor(wxSYS_COLOUR_BTNFACE)) >= kiv::minPictureContrast;
    const wxColour swatchBorder = onDarkFace ? lightBorder : wxColour(100, 100, 100);
    auto* swatches = new wxBoxSizer(wxHORIZONTAL); // one row, however many colours are offered
    for (const RgbColor& color : offered)
    {
        const wxImage image = kiv::createRectangleImage({swatchSize, swatchSize}, toWxColour(color), swatchBorder, kiv::dipToPixels(1.5));
        auto* button = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
        kiv::setButtonImage(*button, image); // at the display's scale, where the constructor's bitmap is scaled to its size in DIP
        button->SetToolTip(wxString::Format(L"%d, %d, %d", color.red, color.green, color.blue));
        // The handler keeps its own copy of the colour, since the loop's reference points into
        // offered, which need not outlive the constructor.
        button->Bind(wxEVT_BUTTON, [this, color](wxCommandEvent&) { setColor(color); });
        // The first swatch gets no left gap, so the row starts flush with the sizer's border.
        swatches->Add(button, 0, swatches->IsEmpty() ? 0 : wxLEFT, kiv::dipToPixels(4));
    }
    main->Add(swatches, 0, wxALL, gap);

    // The values in labels of their own: the toolkit's value label is a light grey below 4.5:1.
    auto* channels = new wxFlexGridSizer(3, gap, gap);
    channels->AddGrowableCol(1);
    const wchar_t* names[] = {L"Red", L"Green", L"Blue"};
    // Index 0 is red, 1 green and 2 blue in names, sliders_ and values_ alike; onSlider and
    // showColor rely on the same order.
    for (size_t i = 0; i < sliders_.size(); ++i)
    {
        channels->Add(new wxStaticText(this, wxID_ANY, kiv::translate(names[i])), 0, wxALIGN_CENTER_VERTICAL);
        sliders_[i] = new wxSlider(this, wxID_ANY, 0, 0, 255, wxDefaultPosition, wxSize(kiv::dipToPixels(200), -1), wxSL_HORIZONTAL);
        sliders_[i]->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { onSlider(); });
        channels->Add(sliders_[i], 1, wxEXPAND);
        // Made with the widest value and held at that size, so that the sliders do not shift when
        // a value goes from 255 to 5.
        values_[i] = new wxStaticText(this, wxID_ANY, L"255", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        values_[i]->SetMinSize(values_[i]->GetBestSize());
        channels->Add(values_[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    main->Add(channels, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);

    sample_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kiv::dipToPixels(32)), wxBORDER_SIMPLE);
    main->Add(sample_, 0, wxEXPAND | wxALL, gap);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer();
    auto* okButton = new wxButton(this, wxID_OK, kiv::translate(L"OK"));
    auto* cancelButton = new wxButton(this, wxID_CANCEL, kiv::translate(L"Cancel"));
    buttonRow->Add(okButton);
    buttonRow->Add(cancelButton);
    kiv::layoutStandardButtons(*buttonRow, kiv::StandardButtons().setAccept(okButton).setCancel(cancelButton));
    main->Add(buttonRow, 0, wxEXPAND | wxBOTTOM, gap);
    okButton->SetDefault();

    SetSizerAndFit(main);
    // Replaces the placeholder values, and needs the sliders, labels and sample to exist. Not
    // setColor, as opening the dialog is no change to report.
    showColor();
    Centre();
}

void HistoryColorDialog::setColor(const RgbColor& color)
{
    color_ = color;
    showColor();
    // Called last, so a callback that asks getColor sees the new colour. onChange must hold a
    // function; calling an empty one throws.
    onChange_(color_);
}

// Reads all three sliders whichever one moved. Their range of 0 to 255 makes the casts lossless.
void HistoryColorDialog::onSlider()
{
    setColor({static_cast<uint8_t>(sliders_[0]->GetValue()), static_cast<uint8_t>(sliders_[1]->GetValue()),
              static_cast<uint8_t>(sliders_[2]->GetValue())});
}

void HistoryColorDialog::showColor()
{
    const uint8_t channels[] = {color_.red, color_.green, color_.blue};
    for (size_t i = 0; i < sliders_.size(); ++i)
    {
        // Setting the value from code sends no slider event, so this does not lead back into
        // onSlider.
        sliders_[i]->SetValue(channels[i]);
        values_[i]->SetLabelText(std::to_wstring(channels[i]));
    }
    sample_->SetBackgroundColour(toWxColour(color_));
    sample_->Refresh();
}
}
