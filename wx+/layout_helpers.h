// What the classes built from layout outlines share: fonts that count at once, the bold label font,
// finishing a panel or a top-level window on its sizer, and backgrounds and text colours from the one
// system-colour lookup (wx+/color_theme.h), so that a dark theme reaches every layout. GUI thread
// only; nothing fails.
//
//   setBoldFont(*label)                     => the label's own font, bold
//   finishPanel(*panel, *sizer)             => the panel on its sizer, laid out, the sizer fitted to it
//   fitScrolledArea(*area, *content, 500) with content 900x1200 => minimum 900 + scroll bar x at most 500
//   getScrolledAreaHeight({{0, 30}, {30, 80}, {90, 200}}, 200, 100) => 90: above the control it would cut
//   setSysBackground(*panel, wxSYS_COLOUR_WINDOW) => (30,30,30) in the dark theme
//   drawSysFrame(*panel)                    => a black frame in the dark theme, (205,199,194) in Adwaita's light
//   getLinkColour(white) => (27,106,203)          getLinkColour((51,51,51)) => a lighter blue at 4.5:1
#pragma once

#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <vector>

namespace kiv
{
// The font counts at once: GTK would take it up only when the window is first shown, and what is
// measured before (best sizes, the sizers' fit, wrapping) would keep the old font's size.
void setFontNow(wxWindow& window, const wxFont& font);
void setBoldFont(wxWindow& window);

void setSysBackground(wxWindow& window, wxSystemColour index);
void setSysForeground(wxWindow& window, wxSystemColour index);
// A one-pixel frame along the inside of the window's edge in the theme's shadow colour, drawn at each
// paint, for a window made without a border whose content keeps a margin: GTK's sunken and raised
// borders take their colour from a style that wxWidgets reads once per process, and so keep the first
// theme's colour after a switch at run time.
void drawSysFrame(wxWindow& window);

// The desktop's link blue, moved just far enough from the background for text's 4.5:1.
wxColour getLinkColour(const wxColour& background);
// A link in that colour against its parent's background, visited and under the mouse alike.
void setLinkColours(wxHyperlinkCtrl& link);

// The border a sizer item keeps at its left and right together.
int getHorizontalBorder(const wxSizerItem& item);

// The window takes the sizer, is fitted to it and lays out.
void finishPanel(wxWindow& panel, wxSizer& sizer);
// The same for a dialog or frame, which then centres itself as its outline asks.
void finishTopLevel(wxTopLevelWindow& window, wxSizer& sizer, bool centre = false);

// Shows a new window laid out at the size it was given: the toolkit realises a window it has not
// allocated yet at 2 x 1 pixels and shows it once the window manager tells its borders, and that first
// layout squeezes a frame's menu bar (a GTK critical).
void showAtItsSize(wxTopLevelWindow& window);

// A control's rows in a scrolled area's content: from top up to, not including, bottom.
struct VerticalSpan
{
    int top = 0;
    int bottom = 0;
};
// How much of its content a scrolled area shows: all of it where it fits maxHeight, else the tallest
// height up to maxHeight that ends between controls (at the top of the first one it would cut), or
// maxHeight where no control ends above it.
int getScrolledAreaHeight(const std::vector<VerticalSpan>& controls, int contentHeight, int maxHeight);
// The tallest a window's scrolled area may start for the window to fit a work area: less the window's
// other rows and a frame with its title bar, yet never below minHeight.
int getScrolledAreaMaxHeight(int workAreaHeight, int otherRowsHeight, int frameHeight, int minHeight);

// A scrolled area holds its content on one panel of its own, with every control of the content on
// that panel: the toolkit moves the area's own children when it scrolls, and a hidden child refuses
// the move with a critical.
// Fitted, the area is as wide as the content (and its scroll bar where one shows) and shows as much of
// it as getScrolledAreaHeight gives for maxHeight; it scrolls beyond, with a scroll bar that stays in
// sight (not an overlay that shows only under the pointer). Called again when the content changes.
void fitScrolledArea(wxScrolledWindow& area, wxWindow& content, int maxHeight);
// The work area of the display the window is on (the main one where it is on none yet).
wxRect getWorkArea(const wxWindow& window);
// The work area of the screen a window opens on: its parent's, else its own (the main one until shown).
wxRect getOpeningWorkArea(const wxWindow& window);
// maxHeight for an area of the window, for the window to fit a work area that high.
int getScrolledAreaMaxHeight(const wxTopLevelWindow& window, const wxWindow& area, int workAreaHeight);

// As tall as all its lines and its frame: the toolkit's own height shows at most ten.
void showAllLines(wxListBox& list);

// A margin on every side of a multi-line text's lines, inside its scrolled area (wxWidgets sets
// margins of single-line texts only).
void setTextMargin(wxTextCtrl& text, int margin);
}
