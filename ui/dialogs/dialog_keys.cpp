#include "ui/dialogs/dialog_keys.h"

#include "ui/view/item_dialog_rules.h"

namespace mrq
{
void bindMainButtonKey(wxDialog& dialog, wxButton& mainButton)
{
    // The char hook sees a key before the focused control does.
    dialog.Bind(wxEVT_CHAR_HOOK, [&mainButton](wxKeyEvent& event) {
        if (!clicksMainButton(event.GetKeyCode(), event.ControlDown()))
        {
            event.Skip();
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, mainButton.GetId());
        click.SetEventObject(&mainButton);
        mainButton.Command(click);
    });
}
}
