// Whether what a window shows can be read, as its widget tree says: the colour each shown text is
// drawn in against the colour drawn behind it (never pixels). The grids draw their texts and pictures
// themselves and tell their colours and pictures; the toolkit's controls draw in their GTK style's colour unless the program
// gave them one, on the background of the nearest window that has one of its own; a control's picture
// lies on its face or on that background, unless its code told otherwise. Faults are lines
// naming the control and both colours; nothing throws. In the dark theme a text also may not be
// darker than what lies behind it: such a light block glares among dark windows. GUI thread only.
//
//   a label (238,238,236) on a panel (241,240,238)  => "... reads at 1.07:1, below 4.5:1"
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace kiv::test
{
// Every visible row's texts of each shown grid below root.
void collectFaintGridTexts(wxWindow& root, std::vector<std::string>& faults);
// Every visible row's pictures of each shown grid below root (those its mouse-over shows too), held
// to 3:1 by their outline against what the grid draws them on (wx+/picture_contrast.h).
void collectFaintGridPictures(wxWindow& root, std::vector<std::string>& faults);
// Every picture of the program's own that a shown control below root draws, held to 3:1 by its
// outline against what lies behind it: those the control's code told (wx+/shown_pictures.h), else a
// picture control's picture on what lies behind it and a button's on its face; in the dark theme none
// lies on a light block. A switched-off control greys its picture on purpose and is left out.
void collectFaintControlPictures(wxWindow& root, std::vector<std::string>& faults);
// Every shown label, button, check box, radio button and link below root.
void collectFaintControlTexts(wxWindow& root, std::vector<std::string>& faults);
// The caption bars of the panes that a docking manager lays out in root or below it: the caption's
// text on both ends of the bar's gradient.
void collectFaintCaptions(wxWindow& root, std::vector<std::string>& faults);
// Every shown check box and radio button below root with a background colour of its own: GTK paints
// that colour over the whole control, the fill of its mark too, so that a ticked box of the light
// theme shows its white tick on white. Such a control takes what lies behind it from its parent.
void collectMarksPaintedOver(wxWindow& root, std::vector<std::string>& faults);
// The colour a control's text is drawn in: the program's where it gave one, else its GTK style's (a
// native link button's is its style's whatever wxWidgets reports).
wxColour getDrawnTextColour(wxWindow& control);

// Every shown window below root, other than the toolkit's own controls, with a sunken, raised or theme
// border: GTK draws those in a colour that wxWidgets reads once per process, so after a theme switch at
// run time they keep the first theme's.
void collectFramesOfTheFirstTheme(wxWindow& root, std::vector<std::string>& faults);

// One line per shown window below root, in the order of the tree: its class, label, text colour and
// background, so that two windows built alike read alike, line by line.
std::vector<std::string> describeColours(wxWindow& root);

// For as long as it lives, GTK's own controls follow a theme switch at run time as on a desktop:
// the test display's fixed GTK_THEME gives way to the same theme as the desktop's setting.
class DesktopGtkTheme
{
public:
    DesktopGtkTheme();
    ~DesktopGtkTheme();
    DesktopGtkTheme(const DesktopGtkTheme&) = delete;
    DesktopGtkTheme& operator=(const DesktopGtkTheme&) = delete;

private:
    std::string fixedTheme_;
};
}
