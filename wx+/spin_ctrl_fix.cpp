#include "wx+/spin_ctrl_fix.h"

#include "kiv/dpi_scale.h"

namespace kiv
{
void fixSpinCtrl(wxSpinCtrl& spinCtrl)
{
    spinCtrl.SetMinSize({dipToPixels(60), -1});
    spinCtrl.Bind(wxEVT_SPINCTRL, [&spinCtrl](wxSpinEvent& event) {
        spinCtrl.SetSelection(-1, -1);
        event.Skip();
    });
}
}
