// What the classes built from layout outlines share: fonts that count at once, the bold label font,
// finishing a panel or a top-level window on its sizer, and backgrounds and text colours from the one
// system-colour lookup (wx+/color_theme.h), so that a dark theme reaches every layout. GUI thread
// only; nothing fails.
//
//   setBoldFont(*label)                     => the label's own font, bold
//   finishPanel(*panel, *sizer)             => the panel on its sizer, laid out, the sizer fitted to it
//   fitScrolledArea(*area, 500) with content 900x1200 => minimum 900 + scroll bar x 500
//   setSysBackground(*panel, wxSYS_COLOUR_WINDOW) => (30,30,30) in the dark theme
//   getLinkColour(white) => (27,106,203)          getLinkColour((51,51,51)) => a lighter blue at 4.5:1
#pragma once

#include <wx/hyperlink.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace kiv
{
// The font counts at once: GTK would take it up only when the window is first shown, and what is
// measured before (best sizes, the sizers' fit, wrapping) would keep the old font's size.
void setFontNow(wxWindow& window, const wxFont& font);
void setBoldFont(wxWindow& window);

void setSysBackground(wxWindow& window, wxSystemColour index);
void setSysForeground(wxWindow& window, wxSystemColour index);

// The desktop's link blue, moved just far enough from the background for text's 4.5:1.
wxColour getLinkColour(const wxColour& background);
// A link in that colour against its parent's background, visited and under the mouse alike.
void setLinkColours(wxHyperlinkCtrl& link);

// The window takes the sizer, is fitted to it and lays out.
void finishPanel(wxWindow& panel, wxSizer& sizer);
// The same for a dialog or frame, which then centres itself as its outline asks.
void finishTopLevel(wxTopLevelWindow& window, wxSizer& sizer, bool centre = false);

// Shows a new window laid out at the size it was given: the toolkit realises a window it has not
// allocated yet at 2 x 1 pixels and shows it once the window manager tells its borders, and that first
// layout squeezes a frame's menu bar (a GTK critical).
void showAtItsSize(wxTopLevelWindow& window);

// A scrolled area on its sizer: as wide as the content (and its scroll bar where one shows), as high
// as the content up to maxHeight, and scrolling beyond. Called again when the content changes.
void fitScrolledArea(wxScrolledWindow& area, int maxHeight);
}
