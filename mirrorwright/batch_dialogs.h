// The popups a batch run may show: the questions of the status handler on warnings and errors, the
// error notice of the run, the password prompt of a comparison, and the sounds. A window build
// implements them over the widget library; a headless run has none (the handler and the run are given
// no dialogs and never ask). Every call is modal and returns the button that closed the popup.
#pragma once

#include "kiv/path_string.h"
#include "wx+/popup_dialog_cfg.h"

#include <string>

class wxWindow;

namespace mrq
{
class BatchDialogs
{
public:
    virtual ~BatchDialogs() = default;

    // A parent of null places the popup on its own, with the program's name before its title.
    // Buttons: accept, decline and cancel.
    virtual kiv::ConfirmationButton showQuestionDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                       const std::wstring& labelAccept, const std::wstring& labelDecline) = 0;
    // An error popup with accept, accept-all, decline and cancel.
    virtual kiv::ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring& labelAccept,
                                                            const std::wstring& labelAcceptAll, const std::wstring& labelDecline) = 0;
    // Accept, accept-all and cancel.
    virtual kiv::ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                            const std::wstring& labelAccept, const std::wstring& labelAcceptAll) = 0;
    // A single close button.
    virtual void showNotificationDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg) = 0;

    // password is the pre-filled text and, after accept, the entered one. Buttons: accept, cancel.
    virtual kiv::ConfirmationButton showPasswordPrompt(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg,
                                                       std::wstring& password) = 0;

    // Starts playing asynchronously; returns what the widget library reported while starting it
    // (empty when it started without a word).
    virtual std::wstring playSound(const kiv::PathString& soundFilePath) = 0;
};
}
