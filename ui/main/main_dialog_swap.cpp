// Swapping the left and right sides of all folder pairs: the folder phrases, the view filter's side
// buttons and, when there is a comparison result, its items, with the sync directions computed anew
// for the sides they now stand on (an "Update" pair still copies from its new left to its new right).
// The directions' computation in the progress pane is the one that a changed direction setting runs.
#include "ui/main/main_dialog.h"

#include "base/algorithm.h"
#include "base/db/last_sync_state.h"
#include "kiv/i18n.h"
#include "ui/main/folder_pair.h"
#include "wx+/popup_dialog.h"
#include "wx+/window_layout.h"

namespace mrq
{
namespace
{
void swapPhrases(LocalPairConfig& pair)
{
    std::swap(pair.folderPhraseLeft, pair.folderPhraseRight);
}

void swapPressedStates(kiv::ToggleButton& a, kiv::ToggleButton& b)
{
    const bool aActive = a.isActive();
    a.setActive(b.isActive());
    b.setActive(aActive);
}
}

void MainDialog::swapSides()
{
    if (operationInProgress)
        return;
    const OperationInProgress operation(operationInProgress);
    const kiv::FocusPreserver focusPreserver;

    if (!comparisonResult.empty() && globalConfig.confirmDlgs.confirmSwapSides)
    {
        bool dontShowAgain = false;
        if (kiv::showConfirmationDialog(this, kiv::DialogInfoType::info,
                                        kiv::PopupDialogCfg()
                                            .setMainText(kiv::translate(L"Please confirm you want to swap sides."))
                                            .setCheckBox(dontShowAgain, kiv::translate(L"&Don't show this dialog again")),
                                        kiv::translate(L"&Swap")) != kiv::ConfirmationButton::accept)
            return;
        globalConfig.confirmDlgs.confirmSwapSides = !dontShowAgain;
    }

    // Only the phrases change places: local settings, and the directions in them, stay with their pair.
    LocalPairConfig firstPair = firstFolderPair->getValues();
    swapPhrases(firstPair);
    firstFolderPair->setValues(firstPair);
    for (FolderPairPanel* panel : additionalFolderPairs)
    {
        LocalPairConfig pair = panel->getValues();
        swapPhrases(pair);
        panel->setValues(pair);
    }

    swapPressedStates(*leftOnlyToggle, *rightOnlyToggle);
    swapPressedStates(*leftNewerToggle, *rightNewerToggle);

    if (!comparisonResult.empty())
    {
        for (const std::shared_ptr<BaseFolderPair>& baseFolder : comparisonResult)
            baseFolder->swapSides();
        recomputeSyncDirections();
    }

    updateGui();
    showTemporaryStatus(kiv::translate(L"Left and right sides have been swapped"));
}

void MainDialog::recomputeSyncDirections()
{
    const BusyGuiGuard busyGuard = disableGuiForOperation(true);
    const MainConfiguration mainCfg = getCurrentGuiConfig().mainCfg;

    StatusHandlerTemporaryPanel statusHandler(*this, std::chrono::system_clock::now(), false /*ignoreErrors*/, mainCfg.retryCount,
                                              std::chrono::seconds(mainCfg.retryDelay), PathString() /*no alert sound*/);
    try
    {
        statusHandler.initNewPhase(-1, -1, ProcessPhase::none);
        determineSyncDirections(extractDirectionConfigs(comparisonResult, mainCfg), mainCfg.deviceParallelOps, statusHandler,
                                loadLastSynchronousState);
    }
    catch (CancelProcess&)
    {
    }
    const StatusHandlerTemporaryPanel::Result result = statusHandler.makeResult();
    setLastOperationLog(result.summary, result.errorLog.ptr());
}
}
