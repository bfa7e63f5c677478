// What a standard popup shows and what the user answered: the kind of popup, its texts, an optional
// check box bound to a flag of the caller, and the alert sound played while it waits. Plain values
// without any widget, so that code deciding what to ask can be built and tested without a display.
//
//   setDetailText(L"  ") => shown as an empty detail view; setDetailText(L"") => no detail view
//   setCheckBox(flag, L"&Don't show this warning again", ConfirmationButton::decline)
//       => the decline button is disabled while the box is ticked
#pragma once

#include "kiv/path_string.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace kiv
{
enum class DialogInfoType : int32_t
{
    info = 0,
    warning, // title "Warning" unless the configuration sets one
    error,   // title "Error" unless the configuration sets one
};

// The button that closed a popup; a popup offers only the buttons it was given a label for.
enum class ConfirmationButton : int32_t
{
    cancel = 0,
    accept,
    acceptAll,
    decline,
};

struct PopupDialogCfg
{
    PopupDialogCfg& setTitle(const std::wstring& text)
    {
        title = text;
        return *this;
    }
    PopupDialogCfg& setMainText(const std::wstring& text)
    {
        mainText = text;
        return *this;
    }
    PopupDialogCfg& setDetailText(const std::wstring& text)
    {
        detailText = text; // trimmed where it is shown: blank details still show their view
        return *this;
    }
    // Accept, accept-all and decline start disabled when listed; cancel never is.
    PopupDialogCfg& disableAnswer(ConfirmationButton answer)
    {
        disabledAnswers.insert(answer);
        return *this;
    }
    // value is read before the popup shows and written back unless it closes with cancel.
    PopupDialogCfg& setCheckBox(bool& value, const std::wstring& label, ConfirmationButton disabledWhenChecked = ConfirmationButton::cancel)
    {
        checkBoxValue = &value;
        checkBoxLabel = label;
        buttonDisabledWhenChecked = disabledWhenChecked;
        return *this;
    }
    PopupDialogCfg& alertWhenPending(const PathString& soundFilePath)
    {
        soundFileAlertPending = soundFilePath;
        return *this;
    }

    std::wstring title;
    std::wstring mainText;
    std::wstring detailText;
    std::wstring checkBoxLabel;
    bool* checkBoxValue = nullptr; // no check box without it
    ConfirmationButton buttonDisabledWhenChecked = ConfirmationButton::cancel; // cancel: none is disabled
    PathString soundFileAlertPending;
    std::unordered_set<ConfirmationButton> disabledAnswers;
};
}
