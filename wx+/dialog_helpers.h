// What every dialog shares so that all of them look and behave alike: moving a dialog by dragging its
// background, the standard buttons at the right of their row in the desktop's order with fixed gaps
// and a minimum height, bitmaps at the display scale, the larger main instruction, file choosers'
// titles, a read-only text view whose https links open in the browser, sounds played in the
// background, and the height of a text field for a number of rows. GUI thread only; nothing reports an error (playSound answers false).
//
//   splitTextAtUrls(L"see https://a.b/c). x") => "see ", url "https://a.b/c).", " x"
//   layoutStandardButtons(row, {accept, nullptr, nullptr, cancel})
//       => rim 10 DIP, cancel, gap 8 DIP, accept, rim 10 DIP (again the same on a second call)
//   buttonRowOrder({accept, acceptAll, decline, cancel}) => decline, acceptAll, cancel, accept
#pragma once

#include "wx+/popup_dialog_cfg.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <optional>
#include <string>
#include <vector>

namespace kiv
{
// A hidden, disabled child of the window to move: a left press on the window's background (texts,
// images, gauges, lines, status bars, panels, the frame or dialog itself) moves its top-level window
// as if its title bar were dragged. Windows created later are not bound.
class MouseMoveWindow : public wxWindow
{
public:
    MouseMoveWindow(wxWindow& target, bool includeTarget = true);

    // Whether this press starts a move; the press goes on to the window when it does not.
    virtual bool allowMove(const wxMouseEvent& event);

private:
    void onLeftDown(wxMouseEvent& event);
};

// Backgrounds that move their dialog when dragged.
bool isMoveBackground(const wxWindow& window);

struct StandardButtons
{
    StandardButtons& setAccept(wxButton* button) { acceptButton = button; return *this; }
    StandardButtons& setAcceptAll(wxButton* button) { acceptAllButton = button; return *this; }
    StandardButtons& setDecline(wxButton* button) { declineButton = button; return *this; }
    StandardButtons& setCancel(wxButton* button) { cancelButton = button; return *this; }

    wxButton* acceptButton = nullptr;
    wxButton* acceptAllButton = nullptr;
    wxButton* declineButton = nullptr;
    wxButton* cancelButton = nullptr;
};

// The answers of a button row from left to right as GTK orders them (wxStdDialogButtonSizer's No,
// Apply, Cancel, OK): decline first, then accept-all, Cancel, and the affirmative button at the right
// end. Only the given answers, each once, whatever order they come in.
std::vector<ConfirmationButton> buttonRowOrder(const std::vector<ConfirmationButton>& answers);

// The shown buttons of the record that are in the sizer move to its end in buttonRowOrder, and Tab
// goes through them from left to right; other items (a check box, a link) stay at the left.
// Each is at least getStandardButtonHeight high, and never lower than the toolkit draws it.
void layoutStandardButtons(wxBoxSizer& sizer, const StandardButtons& buttons);
int getStandardButtonHeight();

wxBitmap bitmapFromImage(const wxImage& image);
// An image list counts its pictures' size in pixels: a picture of the display scale (whose logical
// size is its pixel size over the scale) would not fit and be left out, its place drawn as an
// invalid bitmap. Added as the pixels it has.
void addToImageList(wxImageList& list, const wxImage& image);
void setImage(wxStaticBitmap& control, const wxImage& image);
// The picture in its colours, or greyed on purpose where what it stands for is off or left out: the
// control then tells that it shows nothing of the program's own to be read (wx+/shown_pictures.h).
void setImageColouredIf(wxStaticBitmap& control, const wxImage& image, bool coloured);

void setMainInstructionFont(wxWindow& textWindow);

// The title of a file chooser of the style (wxFD_SAVE or wxFD_OPEN), the one GTK's own programs give
// theirs, so that window lists and the window manager name it.
wxString getFileChooserTitle(long style);

struct TextBlock
{
    std::wstring text;
    bool isUrl = false;
};
// A link starts at "https://" (exactly so) and runs to the next white space.
std::vector<TextBlock> splitTextAtUrls(const std::wstring& text);
// A plain block of more than one character that ends in an empty line keeps that line visible.
std::wstring keepFinalEmptyLine(std::wstring plainBlock);

// Replaces the content; links open with the default browser, Ctrl+Insert copies, Shift+Insert pastes.
// Calling it again leaves one handler of each kind.
void setTextWithUrls(wxRichTextCtrl& control, const wxString& text);

// The first of pw-play, paplay and aplay found on PATH.
std::optional<std::string> findSoundPlayer();
// Starts playing in the background; false when the file cannot be read or there is no player.
bool playSound(const wxString& soundFilePath);

// The height of a text field showing the rows.
int charsToPixels(const wxWindow& window, double rows);
}
