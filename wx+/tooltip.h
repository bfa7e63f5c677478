// The program's own tooltip: a small bordered popup with an image and a text, just below and beside
// the mouse, following it. Showing the same text and image object again only moves the popup; a
// changed one is set and the popup refitted. The popup is a child of the parent window and goes with
// it. GUI thread only; nothing fails.
//
//   tooltipLabel(L"a\u2935b\u2935") => L"a\u200E\u2935b\u200E\u2935"
//   tooltipPosition({100, 50}, 20, 80, false) => (120, 70)       right-to-left => (0, 70)
#pragma once

#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace kiv
{
// A left-to-right mark before every U+2935, so that the arrow keeps its direction in any layout.
std::wstring tooltipLabel(const std::wstring& text);
wxPoint tooltipPosition(wxPoint mouse, int gap, int popupWidth, bool rightToLeft);

// The tooltip's content on any window: background and text colours, the image and the text in a row.
void buildTooltipLayout(wxWindow& container, wxStaticText*& tipText, wxStaticBitmap*& tipImage);

class Tooltip
{
public:
    explicit Tooltip(wxWindow& parent) : parentWindow_(parent) {}
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // mousePos in screen coordinates; no image: none shown.
    void show(const wxString& text, wxPoint mousePos, const wxImage* image = nullptr);
    void hide();
    bool isShown() const;

    class TooltipDlgGenerated : public wxPopupWindow
    {
    public:
        explicit TooltipDlgGenerated(wxWindow* parent);
        wxStaticText* tipText;
        wxStaticBitmap* tipImage;
    };

private:
    TooltipDlgGenerated* tipWindow_ = nullptr;
    wxWindow& parentWindow_;
    wxImage lastImage_;
    wxString lastText_;
};
}
