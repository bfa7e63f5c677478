/*
 * Gives dialogs their shared behaviour: dragging a window by its background, a uniform button row,
 * pictures on static controls, text with clickable links, and sounds. MouseMoveWindow binds itself
 * to the background windows of its target and hands the drag to GTK. layoutStandardButtons takes
 * the buttons out of the sizer and puts them back in the order of buttonRowOrder, so it can run
 * again on the same sizer. setTextWithUrls cuts the text with splitTextAtUrls, writes it piece by
 * piece and binds the handlers for links and keys. playSound gives the file to the program
 * findSoundPlayer picks.
 */
#include "wx+/dialog_helpers.h"

#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/image_tools.h"
#include "wx+/layout_helpers.h"
#include "wx+/shown_pictures.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace kiv
{
// The casts match derived classes too, so a window class built on wxPanel counts as background.
// Buttons and edit fields are not listed and keep their clicks for themselves.
bool isMoveBackground(const wxWindow& window)
{
    return dynamic_cast<const wxStaticText*>(&window) || dynamic_cast<const wxStaticBitmap*>(&window) ||
           dynamic_cast<const wxGauge*>(&window) || dynamic_cast<const wxStaticLine*>(&window) ||
           dynamic_cast<const wxStatusBar*>(&window) || dynamic_cast<const wxPanel*>(&window) ||
           dynamic_cast<const wxFrame*>(&window) || dynamic_cast<const wxDialog*>(&window);
}

// Binds to the windows that exist now; one added to the target later does not move the dialog, so
// construct this after the other controls.
MouseMoveWindow::MouseMoveWindow(wxWindow& target, bool includeTarget) :
    wxWindow(&target, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel")
{
    const auto bind = [this](wxWindow& window) { window.Bind(wxEVT_LEFT_DOWN, &MouseMoveWindow::onLeftDown, this); };
    if (includeTarget && isMoveBackground(target))
        bind(target);

    // Goes down through windows that are not background themselves, so a panel inside some other
    // container is still found.
    const auto bindDescendants = [&](const auto& self, wxWindow& parent) -> void {
        for (wxWindow* child : parent.GetChildren())
        {
            if (child != this && isMoveBackground(*child))
                bind(*child);
            self(self, *child);
        }
    };
    bindDescendants(bindDescendants, target);
    // It serves only as an event handler and as a child that lives as long as the target, so it
    // must neither show nor take input.
    Hide();
    Disable();
}

bool MouseMoveWindow::allowMove(const wxMouseEvent&)
{
    return true;
}

void MouseMoveWindow::onLeftDown(wxMouseEvent& event)
{
    wxWindow* parent = GetParent();
    // A refused click is skipped, so that the window under the pointer still gets its normal
    // handling.
    if (!parent || !allowMove(event))
    {
        event.Skip();
        return;
    }
    // The window manager takes over the pointer during the move; a window still holding the
    // capture would stand in its way.
    if (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();

    // The target may be a panel deep inside a dialog, while GTK can only drag a top-level window.
    wxWindow* topLevel = wxGetTopLevelParent(parent);
    GtkWidget* widget = topLevel ? topLevel->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
    {
        event.Skip();
        return;
    }
    // GTK wants the position on the screen, not the event's, which is relative to the window
    // clicked.
    const wxPoint screenPos = wxGetMousePosition();
    gtk_window_begin_move_drag(GTK_WINDOW(widget), 1 /*left button*/, screenPos.x, screenPos.y, gtk_get_current_event_time());
}

int getStandardButtonHeight()
{
    return std::max(wxButton::GetDefaultSize().y, dipToPixels(31));
}

namespace
{
wxButton* buttonOf(const StandardButtons& buttons, ConfirmationButton answer)
{
    switch (answer)
    {
        case ConfirmationButton::accept:
            return buttons.acceptButton;
        case ConfirmationButton::acceptAll:
            return buttons.acceptAllButton;
        case ConfirmationButton::decline:
            return buttons.declineButton;
        case ConfirmationButton::cancel:
            return buttons.cancelButton;
    }
    return nullptr;
}
}

// The order is fixed here and that of the input does not matter: accept, cancel, decline gives
// decline, cancel, accept. An answer listed twice still appears once.
std::vector<ConfirmationButton> buttonRowOrder(const std::vector<ConfirmationButton>& answers)
{
    std::vector<ConfirmationButton> row;
    for (const ConfirmationButton answer : {ConfirmationButton::decline, ConfirmationButton::acceptAll, ConfirmationButton::cancel, ConfirmationButton::accept})
        if (std::find(answers.begin(), answers.end(), answer) != answers.end())
            row.push_back(answer);
    return row;
}

// Rebuilds the row at the end of the sizer: what else the sizer holds stays in front, then come a
// rim, the buttons with gaps between them, and a closing rim.
void layoutStandardButtons(wxBoxSizer& sizer, const StandardButtons& buttons)
{
    const int gap = dipToPixels(8);
    const int rim = dipToPixels(10);
    const int verticalBorder = dipToPixels(10);

    // Detach is true only for a button that was in this sizer, and it does not destroy it. Buttons
    // that are absent, hidden or laid out elsewhere are thus left out.
    std::vector<ConfirmationButton> answers;
    for (const ConfirmationButton answer : {ConfirmationButton::accept, ConfirmationButton::acceptAll, ConfirmationButton::decline, ConfirmationButton::cancel})
        if (wxButton* button = buttonOf(buttons, answer); button && button->IsShown() && sizer.Detach(button))
            answers.push_back(answer);
    std::vector<wxButton*> takingPart;
    for (const ConfirmationButton answer : buttonRowOrder(answers))
        takingPart.push_back(buttonOf(buttons, answer));

    // The gap spacers of an earlier call.
    for (size_t i = sizer.GetItemCount(); i-- > 0;)
    {
        // Walked from the end, so a removal does not shift the items still to be looked at.
        // Spacers that stretch have a proportion and are kept.
        const wxSizerItem* item = sizer.GetItem(i);
        if (item->IsSpacer() && item->GetProportion() == 0 && item->GetSize().y == 0)
            sizer.Remove(static_cast<int>(i));
    }

    if (sizer.GetItemCount() > 0)
        if (wxSizerItem* first = sizer.GetItem(static_cast<size_t>(0)); first->IsShown())
        {
            // The rim takes the place of the item's own left border; with both, the first item
            // would stand too far in.
            first->SetFlag(first->GetFlag() & ~wxLEFT);
            sizer.Insert(0, rim, 0);
        }
    sizer.Add(rim, 0);

    wxButton* previous = nullptr;
    for (wxButton* button : takingPart)
    {
        // Never below the toolkit's own height for the button, which has its label's font in it.
        button->SetMinSize({button->GetMinSize().x, std::max(getStandardButtonHeight(), button->GetBestSize().y)});
        if (previous)
        {
            sizer.Add(gap, 0);
            // Tab follows the row as it is seen, not the order the buttons were made in.
            if (button->GetParent() == previous->GetParent())
                button->MoveAfterInTabOrder(previous);
        }
        previous = button;
        sizer.Add(button, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, verticalBorder);
    }
    sizer.Add(rim, 0);
}

// The image's pixels are physical ones: at a scale factor of 2, an image 32 pixels wide takes up
// 16 logical pixels.
wxBitmap bitmapFromImage(const wxImage& image)
{
    return wxBitmap(image, wxBITMAP_SCREEN_DEPTH, getDpiScaleFactor());
}

void addToImageList(wxImageList& list, const wxImage& image)
{
    list.Add(wxBitmap(image));
}

void setImage(wxStaticBitmap& control, const wxImage& image)
{
    // An invalid image clears the control, as a bitmap cannot be made from one.
    control.SetBitmap(image.IsOk() ? bitmapFromImage(image) : wxBitmap());
}

// Only the coloured picture is told as shown; the grey version reports an empty list, which
// replaces what an earlier call told. An invalid image bypasses the grey conversion and clears the
// control.
void setImageColouredIf(wxStaticBitmap& control, const wxImage& image, bool coloured)
{
    setImage(control, coloured || !image.IsOk() ? image : toGreyScale(image));
    tellShownPictures(control, coloured ? std::vector<PictureOnColour>{{"", image, wxNullColour}} : std::vector<PictureOnColour>());
}

void setMainInstructionFont(wxWindow& textWindow)
{
    // GTK's themes have no colour of their own for a main instruction: only the size changes.
    wxFont font = textWindow.GetFont();
    // Whole-number arithmetic that multiplies first: 10 points give 13, 11 give 14. Starting from
    // the normal font, not the window's own, keeps repeated calls from growing the text.
    font.SetPointSize(wxNORMAL_FONT->GetPointSize() * 4 / 3);
    setFontNow(textWindow, font);
}

wxString getFileChooserTitle(long style)
{
    return style & wxFD_SAVE ? translate(L"Save File") : translate(L"Open File");
}

namespace
{
// Who the key handler of a link view acts on.
class UserData : public wxObject
{
public:
    explicit UserData(wxRichTextCtrl& control) : control(control) {}
    wxRichTextCtrl& control;
};

void onUrlClicked(wxTextUrlEvent& event)
{
    try
    {
        const std::string url = event.GetString().utf8_string();
        openWithDefaultApp(PathString(url.c_str(), url.size()));
    }
    catch (const FileError&) {} // the browser not starting leaves the dialog as it is
}

// Handles the older Insert shortcuts, Ctrl for copy and Shift for paste; other keys are skipped so
// that the control still sees them.
void onUrlViewKey(wxKeyEvent& event)
{
    auto* data = static_cast<UserData*>(event.GetEventUserData());
    const int key = event.GetKeyCode();
    const bool insert = key == WXK_INSERT || key == WXK_NUMPAD_INSERT;
    if (insert && event.ControlDown())
        data->control.Copy();
    else if (insert && event.ShiftDown())
        data->control.Paste();
    else
        event.Skip();
}
}

std::vector<TextBlock> splitTextAtUrls(const std::wstring& text)
{
    static const std::wstring scheme = L"https://";
    std::vector<TextBlock> blocks;
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t urlStart = text.find(scheme, pos);
        if (urlStart != pos)
        {
            const size_t plainEnd = urlStart == std::wstring::npos ? text.size() : urlStart;
            blocks.push_back({text.substr(pos, plainEnd - pos), false});
            pos = plainEnd;
            continue;
        }
        // A link runs to the next white space or the end of the text. It holds at least the scheme
        // itself, so pos moves on in each round.
        size_t urlEnd = urlStart;
        while (urlEnd < text.size() && !isWhiteSpace(text[urlEnd]))
            ++urlEnd;
        blocks.push_back({text.substr(urlStart, urlEnd - urlStart), true});
        pos = urlEnd;
    }
    return blocks;
}

// Puts a zero-width space between the last two line breaks, so that the empty line at the end has
// a character in it: "a\n\n" becomes "a\n", the space, "\n".
std::wstring keepFinalEmptyLine(std::wstring plainBlock)
{
    if (plainBlock.size() > 1 && plainBlock.ends_with(L"\n\n"))
        plainBlock.insert(plainBlock.size() - 1, 1, L'\u200B');
    return plainBlock;
}

void setTextWithUrls(wxRichTextCtrl& control, const wxString& text)
{
    const std::vector<TextBlock> blocks = splitTextAtUrls(text.ToStdWstring());

    control.Freeze();
    control.BeginSuppressUndo();
    // Undoes both calls above on each way out, also when writing the text throws; otherwise the
    // control would stay frozen.
    struct Restore
    {
        wxRichTextCtrl& control;
        ~Restore()
        {
            control.EndSuppressUndo();
            control.Thaw();
        }
    } restore{control};

    control.SetLineHeight(control.GetCharHeight());
    control.SetMargins(0, 0);
    control.Clear();
    control.BeginParagraphSpacing(0, 0);

    wxRichTextAttr urlStyle;
    const wxColour linkColour = getLinkColour(control.GetBackgroundColour());
    urlStyle.SetTextColour(linkColour);
    urlStyle.SetFontUnderlined(wxTEXT_ATTR_UNDERLINE_SOLID, linkColour);

    bool anyUrl = false;
    for (const TextBlock& block : blocks)
        if (block.isUrl)
        {
            anyUrl = true;
            control.BeginStyle(urlStyle);
            control.BeginURL(block.text);
            control.WriteText(block.text);
            control.EndURL();
            control.EndStyle();
        }
        else
            control.WriteText(keepFinalEmptyLine(block.text));
    control.EndParagraphSpacing();

    // Unbound first, so that filling the same control again does not stack up handlers and open a
    // link twice.
    control.Unbind(wxEVT_TEXT_URL, onUrlClicked);
    if (anyUrl)
        control.Bind(wxEVT_TEXT_URL, onUrlClicked);
    control.Unbind(wxEVT_KEY_DOWN, onUrlViewKey);
    // The binding owns the UserData object and deletes it when it is unbound or the control goes.
    control.Bind(wxEVT_KEY_DOWN, onUrlViewKey, wxID_ANY, wxID_ANY, new UserData(control));
}

std::optional<std::string> findSoundPlayer()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    // The closing zero ends the last part just as a colon does. Empty entries are dropped:
    // "/usr/bin::/bin" gives two folders.
    const std::vector<std::string> folders = [&] {
        std::vector<std::string> parts;
        std::string part;
        for (const char* c = path;; ++c)
            if (*c == ':' || *c == '\0')
            {
                if (!part.empty())
                    parts.push_back(part);
                part.clear();
                if (*c == '\0')
                    break;
            }
            else
                part += *c;
        return parts;
    }();
    // The order of players outranks that of the folders: pw-play in the last folder wins over
    // paplay in the first.
    for (const char* player : {"pw-play", "paplay", "aplay"})
        for (const std::string& folder : folders)
        {
            const std::string candidate = folder + '/' + player;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
    return std::nullopt;
}

bool playSound(const wxString& soundFilePath)
{
    const std::string path = soundFilePath.utf8_string();
    // Tried out beforehand, because a player started without waiting cannot report in time that
    // the file is missing.
    if (path.empty() || !std::ifstream(path, std::ios::binary).good())
        return false;
    const std::optional<std::string> player = findSoundPlayer();
    if (!player)
        return false;
    try
    {
        // With no time to wait, a player still running ends in SysErrorTimeOut, which counts as
        // success below. The exit code matters only for one that has already finished.
        return runConsoleCommand(PathString(player->c_str()), {Utf8String(path.c_str(), path.size())}, 0 /*do not wait*/).exitCode == 0;
    }
    catch (const SysErrorTimeOut&)
    {
        return true; // playing
    }
    catch (const SysError&)
    {
        return false;
    }
}

// The height for a number of text rows, which may be a fraction, plus 6 pixels: with text 17 high,
// 2.5 rows give 48.5, rounded to 49.
int charsToPixels(const wxWindow& window, double rows)
{
    return static_cast<int>(std::round(window.GetTextExtent(L"X").y * rows + 6));
}
}
