// The one modal popup for messages, warnings, errors and questions: the caller describes the content
// (wx+/popup_dialog_cfg.h, plus images), picks the kind and names up to three buttons; the labels
// decide which of accept, accept-all and decline show (no accept label: a notification with "Close"
// alone), cancel always shows, and the answer is the button that closed it. The close box and Esc
// answer cancel and leave the caller's check value alone. Warnings and errors flag the taskbar while
// open. GUI thread only; nothing reports an error (missing images stay empty, a silent sound is silent).
//
//   popupTitle(warning, L"", parentShown=false, L"Mirrorwright") => L"Mirrorwright – Warning"
//   fitTextView: one 600-pixel line in 500 => two rows, width 500
#pragma once

#include "kiv/path_string.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/popup_dialog_layout.h"
#include "wx+/taskbar.h"

#include <wx/image.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace kiv
{
// The pictures of a popup: iconImage replaces the kind's image; a button with an image shows it.
struct PopupImages
{
    PopupImages& setIconImage(const wxImage& image)
    {
        iconImage = image;
        return *this;
    }
    // The first image given for an answer stays.
    PopupImages& setAnswerImage(ConfirmationButton answer, const wxImage& image)
    {
        answerImages.try_emplace(answer, image);
        return *this;
    }

    wxImage iconImage;
    std::unordered_map<ConfirmationButton, wxImage> answerImages;
};

// The title: the caption, else the kind's; before it the program's name when the popup has no parent
// on screen.
std::wstring popupTitle(DialogInfoType type, const std::wstring& caption, bool parentShown, const std::wstring& displayName);

// The least size of a view showing the text within maxWidth x maxHeight, with room for a scroll bar
// (scrollBarWidth) and, once a line wraps, extraWidthWhenWrapping more; nothing when maxWidth leaves no
// room for text. measure gives a line's width and height in the view's font.
std::optional<wxSize> fitTextView(const std::wstring& text, int maxWidth, int maxHeight, int scrollBarWidth,
                                  const std::function<int()>& extraWidthWhenWrapping,
                                  const std::function<wxSize(const std::wstring& line)>& measure);
void fitRichTextToText(wxRichTextCtrl& view, const std::wstring& text, int maxWidth, int maxHeight);

class StandardPopupDialog : public PopupDialogGenerated
{
public:
    StandardPopupDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                        const wxString& labelAcceptAll, const wxString& labelDecline, const PopupImages& images = {});
    ~StandardPopupDialog() override;

    // The timer of the alert sound; stopped when the popup has none.
    wxTimer& getAlertTimer() { return alertTimer_; }

    static constexpr int alertIntervalMs = 60'000;

private:
    void onCloseWindow(wxCloseEvent& event) override;
    void onCheckClicked(wxCommandEvent& event) override;
    void onAcceptClicked(wxCommandEvent& event) override;
    void onAcceptAllClicked(wxCommandEvent& event) override;
    void onDeclineClicked(wxCommandEvent& event) override;
    void onCancelClicked(wxCommandEvent& event) override;

    void endWith(ConfirmationButton answer);
    void refreshLockedAnswer();
    void onAlertTimer();

    bool* checkValue_;
    ConfirmationButton answerLockedByCheck_;
    std::optional<Taskbar> taskbar_;
    wxTimer alertTimer_;
    PathString pendingAlertSound_;
};

void showNotificationDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const PopupImages& images = {});
ConfirmationButton showConfirmationDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                          const PopupImages& images = {});
ConfirmationButton showConfirmationDialog3(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                           const wxString& labelAcceptAll, const PopupImages& images = {});
ConfirmationButton showQuestionDialog(wxWindow* parent, DialogInfoType type, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                      const wxString& labelDecline, const PopupImages& images = {});
ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const PopupDialogCfg& cfg, const wxString& labelAccept,
                                           const wxString& labelAcceptAll, const wxString& labelDecline, const PopupImages& images = {});
}
