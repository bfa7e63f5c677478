#include "wx+/spin_ctrl_fix.h"

#include "kiv/dpi_scale.h"

#include <algorithm>

namespace kiv
{
void fixSpinCtrl(wxSpinCtrl& spinCtrl)
{
    // Never below the toolkit's own width: a narrower GTK spin button loses its arrow buttons.
    spinCtrl.SetMinSize({std::max(dipToPixels(60), spinCtrl.GetBestSize().x), -1});
    spinCtrl.Bind(wxEVT_SPINCTRL, [&spinCtrl](wxSpinEvent& event) {
        spinCtrl.SetSelection(-1, -1);
        event.Skip();
    });
}
}
