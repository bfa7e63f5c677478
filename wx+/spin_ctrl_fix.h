// Spin controls that read well and are quick to retype: wide enough for their numbers, and the whole
// number selected after every change (an arrow click, a wheel turn), so that typing replaces it. GUI
// thread only; nothing fails.
#pragma once

#include <wx/spinctrl.h>

namespace kiv
{
// A minimum width of 60 DIP (or the toolkit's own, when wider) and the selecting handler; the change
// event goes on to other handlers.
void fixSpinCtrl(wxSpinCtrl& spinCtrl);
}
