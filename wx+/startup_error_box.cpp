/*
 * Puts the error text into a popup without a parent and shows it, either at once or only after
 * checking that standard error reaches no one.
 */
#include "wx+/startup_error_box.h"

#include "wx+/popup_dialog.h"

namespace kiv
{
PopupDialogCfg makeStartupErrorCfg(const std::wstring& text) { return PopupDialogCfg().setDetailText(text); }

void showStartupErrorBox(const std::wstring& text)
{
    showNotificationDialog(nullptr, DialogInfoType::error, makeStartupErrorCfg(text));
}

void showStartupErrorBoxIfUnread(const std::wstring& text)
{
    if (standardErrorReachesNoOne())
        showStartupErrorBox(text);
}
}
