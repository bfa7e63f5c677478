// The update check that the main window starts by itself at its first idle moment, at most once a
// week, and the reminder menu it adds while a newer version is known. The query runs on a worker; what
// it found is evaluated and shown on the GUI thread. A failed check changes neither stored value. A
// build that names no update service has neither, nor the menu entry of the manual check.
#include "ui/main/main_dialog.h"

#include "base/build_info.h"
#include "kiv/i18n.h"
#include "ui/dialogs/update_check.h"
#include "ui/view/update_check_rules.h"

#include <wx/menu.h>

namespace mrq
{
void MainDialog::onStartupUpdateCheck(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &MainDialog::onStartupUpdateCheck, this);
    event.Skip();

    switch (getStartupUpdateStep(hasUpdateService(), globalConfig.lastUpdateCheck, updateCheckClock(), getVersionTextUtf8(), getMachineNumberOrZero))
    {
        case StartupUpdateStep::nothing: return;
        case StartupUpdateStep::reminderOnly: return showNewVersionMenu();
        case StartupUpdateStep::query: break;
    }

    showTemporaryStatus(getUpdateSearchStatus());
    const std::shared_ptr<const UpdateCheckResultPrep> prep = prepareUpdateCheck();
    guiQueue.processAsync([prep] { return runUpdateCheck(prep); },
                          [this](const std::shared_ptr<const UpdateCheckResult>& result) { onStartupUpdateCheckDone(result); });
}

void MainDialog::onStartupUpdateCheckDone(const std::shared_ptr<const UpdateCheckResult>& result)
{
    const int64_t lastCheckBefore = globalConfig.lastUpdateCheck;
    evaluateUpdateCheck(this, globalConfig.lastUpdateCheck, globalConfig.lastOnlineVersion, result, updateCheckClock());
    showNewVersionMenu();
    if (const std::optional<std::wstring> status = getUpdateCheckResultStatus(lastCheckBefore, globalConfig.lastUpdateCheck))
        showTemporaryStatus(*status);
}

void MainDialog::removeUpdateCheckItemWithoutService()
{
    if (hasUpdateService())
        return;
    // With the separator above it, so that no two separators meet.
    size_t position = 0;
    helpMenu->FindChildItem(checkUpdatesItem->GetId(), &position);
    helpMenu->Destroy(checkUpdatesItem);
    checkUpdatesItem = nullptr;
    if (position > 0 && helpMenu->FindItemByPosition(position - 1)->IsSeparator())
        helpMenu->Destroy(helpMenu->FindItemByPosition(position - 1));
}

void MainDialog::showNewVersionMenu()
{
    if (!shouldShowNewVersionMenu(getVersionTextUtf8(), globalConfig.lastOnlineVersion))
        return;
    auto* menu = new wxMenu;
    wxMenuItem* details = menu->Append(wxID_ANY, kiv::translate(L"&Show details"));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { checkForUpdateNow(this, globalConfig.lastOnlineVersion); }, details->GetId());
    menuBar->Append(menu, getNewVersionMenuTitle(globalConfig.lastOnlineVersion));
}
}
