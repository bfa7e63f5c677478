// The busy look of the main window while an operation runs in one of its handlers, and the guard that
// ends it, also when an exception leaves the operation.
#include "ui/main/main_dialog.h"

#include "ui/view/operation_busy_look.h"

#include <wx/app.h>
#include <wx/wupdlock.h>

#include <initializer_list>

namespace mrq
{
namespace
{
void applyOperationControlsLook(MainDialogGenerated& window, const OperationControlsLook& look)
{
    window.EnableCloseButton(look.closeButtonEnabled);
    for (size_t pos = 0; pos < window.menuBar->GetMenuCount(); ++pos)
        window.menuBar->EnableTop(pos, look.menusEnabled);

    window.cancelButton->Enable(look.cancelShown);
    window.cancelButton->Show(look.cancelShown);
    window.compareButton->Enable(look.compareShown);
    window.compareButton->Show(look.compareShown);
    window.topButtonsPanel->Layout();
    for (wxWindow* button : std::initializer_list<wxWindow*>{window.compareSettingsButton, window.compareMenuButton, window.filterButton,
                                                             window.filterMenuButton, window.syncSettingsButton, window.syncMenuButton,
                                                             window.syncButton})
        button->Enable(look.topButtonsEnabled);
    window.topButtonsPanel->Enable(look.topPanelEnabled);

    for (wxWindow* pane : std::initializer_list<wxWindow*>{window.folderPairsPanel, window.overviewGrid, window.centerPanel, window.searchPanel,
                                                           window.logPanel, window.configPanel, window.viewSettingsPanel})
        pane->Enable(look.panesEnabled);
    window.Refresh();
}
}

MainDialog::BusyGuiGuard::~BusyGuiGuard()
{
    if (!dismissed_)
        window_.enableGuiAfterOperation();
}

MainDialog::BusyGuiGuard MainDialog::disableGuiForOperation(bool cancellable)
{
    applyOperationControlsLook(*this, getOperationControlsLook(cancellable ? OperationBusy::cancellable : OperationBusy::notCancellable));
    if (cancellable)
        cancelButton->SetFocus();
    return BusyGuiGuard(*this);
}

void MainDialog::enableGuiAfterOperation()
{
    // Clicks made while the controls were off are handled now, while they still are. Frozen, the wait
    // paints nothing: the window's new content and its controls coming back are painted once, after
    // the handler, and the relayout the changed texts cause does not force a paint of every pane.
    wxWindowUpdateLocker freeze(this);
    wxTheApp->Yield(true);
    applyOperationControlsLook(*this, getOperationControlsLook(OperationBusy::idle));
}
}
