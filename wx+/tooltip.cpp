/*
 * Shows a text and an optional image in one popup beside the mouse, created on the first show and
 * then reused. Each show compares the content with that of the last one: a change updates the
 * controls and refits the popup, while the same content only moves it. The position is worked out
 * last, because in right-to-left layouts it depends on the fitted width.
 */
#include "wx+/tooltip.h"

#include "kiv/dpi_scale.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/app.h>
#include <wx/sizer.h>

namespace kiv
{
std::wstring tooltipLabel(const std::wstring& text)
{
    std::wstring label;
    label.reserve(text.size());
    for (wchar_t c : text)
    {
        // The arrow has no direction of its own in bidirectional text; the invisible mark before
        // it is strongly left-to-right.
        if (c == L'\u2935')
            label += L'\u200E';
        label += c;
    }
    return label;
}

wxPoint tooltipPosition(wxPoint mouse, int gap, int popupWidth, bool rightToLeft)
{
    // The result is the popup's left edge, so right to left its whole width has to be subtracted
    // too.
    return {rightToLeft ? mouse.x - (gap + popupWidth) : mouse.x + gap, mouse.y + gap};
}

void buildTooltipLayout(wxWindow& container, wxStaticText*& tipText, wxStaticBitmap*& tipImage)
{
    setSysBackground(container, wxSYS_COLOUR_INFOBK);
    setSysForeground(container, wxSYS_COLOUR_INFOTEXT);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    tipImage = new wxStaticBitmap(&container, wxID_ANY, wxNullBitmap);
    sizer->Add(tipImage, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    tipText = new wxStaticText(&container, wxID_ANY, wxEmptyString);
    setSysForeground(*tipText, wxSYS_COLOUR_INFOTEXT);
    sizer->Add(tipText, 0, wxALL | wxALIGN_CENTRE, 5);
    container.SetSizer(sizer);
}

Tooltip::TooltipDlgGenerated::TooltipDlgGenerated(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE)
{
    // wxWidgets does not choose a transient window as the default parent of a dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_TRANSIENT);
    buildTooltipLayout(*this, tipText, tipImage);
}

void Tooltip::show(const wxString& text, wxPoint mousePos, const wxImage* image)
{
    if (!tipWindow_)
        tipWindow_ = new TooltipDlgGenerated(&parentWindow_);

    const wxImage& newImage = image ? *image : wxNullImage;
    // IsSameAs compares the shared data, not the pixels: a copy counts as unchanged, a separately
    // loaded equal image as new.
    const bool imageChanged = !newImage.IsSameAs(lastImage_);
    const bool textChanged = text != lastText_;
    if (imageChanged)
    {
        lastImage_ = newImage;
        setImage(*tipWindow_->tipImage, newImage);
    }
    if (textChanged)
    {
        lastText_ = text;
        tipWindow_->tipText->SetLabelText(tooltipLabel(text.ToStdWstring())); // names of files: no mnemonics
        // Wrapping puts line breaks into the label, so it has to follow each new text, and
        // lastText_ keeps the unwrapped one for comparison.
        tipWindow_->tipText->Wrap(dipToPixels(600));
    }
    if (imageChanged || textChanged)
    {
        tipWindow_->GetSizer()->SetSizeHints(tipWindow_);
    }

    const bool rightToLeft = wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;
    const wxPoint pos = tooltipPosition(mousePos, dipToPixels(20), tipWindow_->GetSize().x, rightToLeft);
    // With the flag, -1 is a real coordinate; without it, wxWidgets would take it as "leave
    // unchanged".
    if (pos != tipWindow_->GetScreenPosition())
        tipWindow_->Move(pos.x, pos.y, wxSIZE_ALLOW_MINUS_ONE);
    if (!tipWindow_->IsShown())
        tipWindow_->Show();
}

void Tooltip::hide()
{
    if (tipWindow_)
        tipWindow_->Hide();
}

bool Tooltip::isShown() const
{
    return tipWindow_ && tipWindow_->IsShown();
}
}
