/*
 * Builds and runs the modal message and question popups. The show functions at the end go through
 * showPopup, which makes one StandardPopupDialog; its constructor decides from the labels, texts
 * and images what is visible, then sizes the dialog and sets the focus. The buttons, Escape and
 * closing the window all end in endWith, whose answer travels through the modal return code back
 * to the caller. While it lives, the dialog may hold a taskbar state and a repeating alert timer,
 * and its destructor ends both.
 */
#include "wx+/popup_dialog.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/log.h>

#include <gtk/gtk.h>

#include <iostream>

namespace kiv
{
namespace
{
// Empty for info, which lets popupTitle fall back to the display name alone.
std::wstring defaultTitle(DialogInfoType type)
{
    switch (type)
    {
        case DialogInfoType::info:
            break;
        case DialogInfoType::warning:
            return translate(L"Warning");
        case DialogInfoType::error:
            return translate(L"Error");
    }
    return {};
}

// For info the result is not IsOk, and the constructor then leaves kindImage as it is.
wxImage defaultImage(DialogInfoType type)
{
    switch (type)
    {
        case DialogInfoType::info:
            break;
        case DialogInfoType::warning:
            return loadImage("msg_warning");
        case DialogInfoType::error:
            return loadImage("msg_error");
    }
    return wxNullImage;
}
}

// A caption replaces the default title. Without a shown parent the title also names the program:
// an error with no caption gives the display name, a dash and "Error"; an info with no caption
// gives just the display name.
std::wstring popupTitle(DialogInfoType type, const std::wstring& caption, bool parentShown, const std::wstring& displayName)
{
    const std::wstring title = caption.empty() ? defaultTitle(type) : caption;
    if (parentShown)
        return title;
    return title.empty() ? displayName : displayName + L" \u2013 " + title;
}

// Estimates the size a text view needs by measuring the text line by line. The scroll bar's width
// is set aside from the start, so the rows are counted for the narrower width; nullopt means that
// no width is left for text.
std::optional<wxSize> fitTextView(const std::wstring& text, int maxWidth, int maxHeight, int scrollBarWidth,
                                  const std::function<int()>& extraWidthWhenWrapping,
                                  const std::function<wxSize(const std::wstring& line)>& measure)
{
    if (maxWidth <= scrollBarWidth)
        return std::nullopt;
    const int textWidth = maxWidth - scrollBarWidth;
    int widest = 0;
    int lineHeight = 0;
    int rowCount = 0;
    bool wraps = false;
    size_t lineStart = 0;
    for (;;)
    {
        // Without a further line break find gives npos, which min turns into the end of the text.
        // A text ending in a break gets one more, empty line.
        const size_t lineEnd = std::min(text.find(L'\n', lineStart), text.size());
        const std::wstring line = text.substr(lineStart, lineEnd - lineStart);
        // An empty line is measured as a space so that it still has a height and counts as a row.
        const wxSize extent = measure(line.empty() ? L" " : line);
        widest = std::max(widest, extent.x);
        lineHeight = std::max(lineHeight, extent.y);
        const int rows = (extent.x + textWidth - 1) / textWidth;
        rowCount += rows;
        wraps = wraps || rows >= 2;
        // Once the rows fill maxHeight the height is settled, so the rest of a long text is not
        // measured; the width then rests on the lines seen so far. The 64-bit product keeps a
        // large row count from overflowing.
        if (static_cast<int64_t>(lineHeight) * rowCount >= maxHeight || lineEnd == text.size())
            break;
        lineStart = lineEnd + 1;
    }
    const int extraWidth = wraps ? extraWidthWhenWrapping() : 0;
    // One row is added as room to spare: three rows 20 high give 80, if maxHeight allows it.
    return wxSize(std::min(maxWidth, widest + scrollBarWidth + extraWidth), std::min(maxHeight, (rowCount + 1) * lineHeight));
}

// The least height GTK lays the view's vertical scrollbar out in; a scrolled window lower than that
// makes GTK complain of a negative size.
int getScrollbarMinHeight(wxWindow& view)
{
    // The 0 for a view that is no scrolled window leaves the caller's height unchanged, as it is
    // combined by max.
    GtkWidget* widget = view.GetHandle();
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return 0;
    int minHeight = 0;
    gtk_widget_get_preferred_height(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget)), &minHeight, nullptr);
    return minHeight;
}

void fitRichTextToText(wxRichTextCtrl& view, const std::wstring& text, int maxWidth, int maxHeight)
{
    // The extra width is a lambda so that it is measured only if a line wraps. The scroll bar's
    // minimum height is applied last and may therefore exceed maxHeight.
    const std::optional<wxSize> size = fitTextView(
        text, maxWidth, maxHeight, dipToPixels(25), [&] { return view.GetTextExtent(L"Mirrorwright").x / 2; },
        [&](const std::wstring& line) { return view.GetTextExtent(line); });
    if (size)
        view.SetMinSize({size->x, std::max(size->y, getScrollbarMinHeight(view))});
}

StandardPopupDialog::StandardPopupDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                         const wxString& labelAcceptAll, const wxString& labelDecline, const PopupImages& images) :
    PopupDialogGenerated(parent, translate(L"dummy")),
    checkValue_(cfg.checkBoxValue),
    answerLockedByCheck_(cfg.buttonDisabledWhenChecked),
    pendingAlertSound_(cfg.soundFileAlertPending)
{
    new MouseMoveWindow(*this);

    if (type != DialogInfoType::info)
        try
        {
            taskbar_.emplace(parent);
            taskbar_->setState(type == DialogInfoType::warning ? TaskbarState::paused : TaskbarState::error);
        }
        catch (const TaskbarNotAvailable&)
        {
            // If setState throws, taskbar_ already holds an object; the reset drops it. The dialog
            // works the same without a taskbar.
            taskbar_.reset();
        }

    const wxImage image = images.iconImage.IsOk() ? images.iconImage : defaultImage(type);
    if (image.IsOk())
        setImage(*kindImage, image);

    const std::wstring displayName = wxTheApp ? wxTheApp->GetAppDisplayName().ToStdWstring() : std::wstring();
    SetTitle(popupTitle(type, cfg.title, parent && parent->IsShownOnScreen(), displayName));

    const int maxWidth = dipToPixels(500);
    const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    // Two thirds of the work area, 720 of 1080 for example; the fixed height serves when there is
    // no parent or it is on no display.
    const int maxHeight = display != wxNOT_FOUND ? wxDisplay(static_cast<unsigned>(display)).GetClientArea().height * 2 / 3 : dipToPixels(400);

    if (!cfg.mainText.empty())
    {
        // The font comes before Wrap, which breaks the label by its current font's measurements.
        setMainInstructionFont(*mainTextLabel);
        mainTextLabel->SetLabelText(cfg.mainText);
        mainTextLabel->Wrap(maxWidth);
    }
    else
        mainTextLabel->Hide();

    if (!cfg.detailText.empty())
    {
        // The same trimmed string is measured and shown, so the size fits what the view holds.
        const std::wstring detail = trimCopy(cfg.detailText);
        fitRichTextToText(*detailTextView, detail, maxWidth, maxHeight);
        setTextWithUrls(*detailTextView, detail);
    }
    else
        detailTextView->Hide();

    if (checkValue_)
    {
        optionCheckBox->SetLabel(cfg.checkBoxLabel);
        optionCheckBox->SetValue(*checkValue_);
    }
    else
        optionCheckBox->Hide();

    // The hook sees the key before the focused control does, so Escape cancels even from within
    // the text view; other keys must be skipped on or typing and navigation would stop.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            endWith(ConfirmationButton::cancel);
        else
            event.Skip();
    });

    // The first alert comes after one full interval, then it repeats until the destructor stops
    // the timer.
    if (!pendingAlertSound_.empty())
    {
        alertTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onAlertTimer(); });
        alertTimer_.Start(alertIntervalMs, wxTIMER_CONTINUOUS);
    }

    for (const auto& [answer, button] : {std::pair{ConfirmationButton::accept, acceptButton}, std::pair{ConfirmationButton::acceptAll, acceptAllButton},
                                         std::pair{ConfirmationButton::decline, declineButton}, std::pair{ConfirmationButton::cancel, cancelButton}})
    {
        if (auto it = images.answerImages.find(answer); it != images.answerImages.end() && it->second.IsOk())
            button->SetBitmap(bitmapFromImage(it->second));
        // Cancel stays enabled even if it is listed, so the user keeps a way out.
        if (answer != ConfirmationButton::cancel && cfg.disabledAnswers.contains(answer))
            button->Disable();
    }

    StandardButtons shown;
    shown.acceptButton = acceptButton;
    // An empty labelAccept selects the notification form: a single Close button, with the other
    // two labels ignored. Otherwise an empty label hides its button, and cancel is shown.
    if (!labelAccept.empty())
    {
        acceptButton->SetLabel(labelAccept);
        if (!labelAcceptAll.empty())
        {
            acceptAllButton->SetLabel(labelAcceptAll);
            shown.acceptAllButton = acceptAllButton;
        }
        else
            acceptAllButton->Hide();
        if (!labelDecline.empty())
        {
            declineButton->SetLabel(labelDecline);
            shown.declineButton = declineButton;
        }
        else
            declineButton->Hide();
        shown.cancelButton = cancelButton;
    }
    else
    {
        acceptButton->SetLabel(translate(L"Close"));
        acceptAllButton->Hide();
        declineButton->Hide();
        cancelButton->Hide();
    }
    layoutStandardButtons(*buttonRow, shown);

    // SetValue sends no click event, so the checkbox's starting value is applied here, before the
    // focus is chosen among the enabled buttons.
    refreshLockedAnswer();

    // Only now are all labels and hidden controls settled; fitting earlier would give a wrong
    // size, and centring needs the final one.
    GetSizer()->SetSizeHints(this);
    Centre();
    Raise();

    // Focus goes to the first usable of accept and accept-all, else to cancel; decline is never
    // chosen.
    if (acceptButton->IsEnabled())
        acceptButton->SetFocus();
    else if (acceptAllButton->IsShown() && acceptAllButton->IsEnabled())
        acceptAllButton->SetFocus();
    else
        cancelButton->SetFocus();
}

StandardPopupDialog::~StandardPopupDialog()
{
    alertTimer_.Stop();
    taskbar_.reset(); // gives the taskbar back what it showed before
}

// The locked button is enabled exactly while the box is unchecked. Cancel as the locked answer
// means that no button is locked.
void StandardPopupDialog::refreshLockedAnswer()
{
    wxButton* locked = nullptr;
    switch (answerLockedByCheck_)
    {
        case ConfirmationButton::cancel:
            return;
        case ConfirmationButton::accept:
            locked = acceptButton;
            break;
        case ConfirmationButton::acceptAll:
            locked = acceptAllButton;
            break;
        case ConfirmationButton::decline:
            locked = declineButton;
            break;
    }
    locked->Enable(!optionCheckBox->GetValue());
}

// On cancel the checkbox's state is discarded and the caller's value stays as it was.
void StandardPopupDialog::endWith(ConfirmationButton answer)
{
    if (answer != ConfirmationButton::cancel && checkValue_)
        *checkValue_ = optionCheckBox->GetValue();
    // EndModal is valid only while ShowModal runs. Shown otherwise, the dialog keeps the answer as
    // its return code and is hidden, not destroyed.
    if (IsModal())
        EndModal(static_cast<int>(answer));
    else
    {
        SetReturnCode(static_cast<int>(answer));
        Hide();
    }
}

// The event is not skipped, so the window system's close leads to an ordinary cancel and does not
// destroy the dialog, which showPopup keeps on its stack.
void StandardPopupDialog::onCloseWindow(wxCloseEvent&)
{
    endWith(ConfirmationButton::cancel);
}

void StandardPopupDialog::onCancelClicked(wxCommandEvent&)
{
    endWith(ConfirmationButton::cancel);
}

void StandardPopupDialog::onCheckClicked(wxCommandEvent& event)
{
    refreshLockedAnswer();
    event.Skip();
}

void StandardPopupDialog::onAcceptClicked(wxCommandEvent&)
{
    endWith(ConfirmationButton::accept);
}

void StandardPopupDialog::onAcceptAllClicked(wxCommandEvent&)
{
    endWith(ConfirmationButton::acceptAll);
}

void StandardPopupDialog::onDeclineClicked(wxCommandEvent&)
{
    endWith(ConfirmationButton::decline);
}

void StandardPopupDialog::onAlertTimer()
{
    {
        // Log messages raised while the sound plays go to standard error, so a sound that cannot
        // be played does not open a log window at each alert. The previous target must be back
        // before this local one is destroyed.
        wxLogStderr toStandardError;
        wxLog* previous = wxLog::SetActiveTarget(&toStandardError);
        playSound(wxString::FromUTF8(toStdString(pendingAlertSound_)));
        wxLog::SetActiveTarget(previous);
    }
    RequestUserAttention(wxUSER_ATTENTION_INFO);
    if (wxWindow* outer = GetParent())
    {
        // Climbs to the outermost ancestor so that the main window asks for attention along with
        // the dialog; the cast is checked because that ancestor need not be a top-level window.
        while (outer->GetParent())
            outer = outer->GetParent();
        if (auto* topLevel = dynamic_cast<wxTopLevelWindow*>(outer))
            topLevel->RequestUserAttention(wxUSER_ATTENTION_INFO);
    }
}

namespace
{
// The cast reverses the one in endWith. The dialog is destroyed on return, so the taskbar state is
// given back before the caller acts on the answer.
ConfirmationButton showPopup(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                             const wxString& labelAcceptAll, const wxString& labelDecline, const PopupImages& images)
{
    StandardPopupDialog dialog(parent, type, cfg, labelAccept, labelAcceptAll, labelDecline, images);
    return static_cast<ConfirmationButton>(dialog.ShowModal());
}
}

// The three empty labels select the Close form; there is only one thing to answer, so the result
// is dropped.
void showNotificationDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const PopupImages& images)
{
    showPopup(parent, type, cfg, {}, {}, {}, images);
}

// labelAccept must not be empty here or in the functions below, or the question turns into a
// notification with just a Close button.
ConfirmationButton showConfirmationDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                          const PopupImages& images)
{
    return showPopup(parent, type, cfg, labelAccept, {}, {}, images);
}

ConfirmationButton showConfirmationDialog3(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                           const wxString& labelAcceptAll, const PopupImages& images)
{
    return showPopup(parent, type, cfg, labelAccept, labelAcceptAll, {}, images);
}

// Decline is an answer of its own, distinct from cancel: it stores the checkbox's state, which
// cancel does not.
ConfirmationButton showQuestionDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                      const wxString& labelDecline, const PopupImages& images)
{
    return showPopup(parent, type, cfg, labelAccept, {}, labelDecline, images);
}

// Offers up to four buttons, with the error type fixed, which also sets the default title, image
// and taskbar state.
ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                           const wxString& labelAcceptAll, const wxString& labelDecline, const PopupImages& images)
{
    return showPopup(parent, DialogInfoType::error, cfg, labelAccept, labelAcceptAll, labelDecline, images);
}
}
