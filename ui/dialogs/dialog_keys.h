// The shortcut every item dialog shares: Ctrl+Enter (main keys or keypad) anywhere in the dialog acts
// as a click on its main button, handled by the button's own click handling (also while the button is
// disabled: the dialog's handler decides). Every other key goes on unchanged, so plain Enter keeps its
// meaning in text fields and for the default button. GUI thread only; nothing fails.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>

namespace mrq
{
void bindMainButtonKey(wxDialog& dialog, wxButton& mainButton);
}
