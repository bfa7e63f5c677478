/*
 * Starts from the defaults of the look, which suit the idle state, and changes only what the given
 * busy state takes away or shows.
 */
#include "ui/view/operation_busy_look.h"

namespace mrq
{
OperationControlsLook getOperationControlsLook(OperationBusy busy)
{
    OperationControlsLook look;
    if (busy == OperationBusy::idle)
        return look;

    look.closeButtonEnabled = false;
    look.menusEnabled = false;
    look.panesEnabled = false;
    if (busy == OperationBusy::cancellable)
    {
        look.cancelShown = true;
        look.compareShown = false;
        // In the other busy state this flag stays true, since the disabled top panel already
        // covers the buttons.
        look.topButtonsEnabled = false;
    }
    else
        look.topPanelEnabled = false;
    return look;
}
}
