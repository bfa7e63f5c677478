// The background of a toggle button's active image: the window colour framed in blue, the frame as
// thick as the display scale makes 2 pixels (rounded: 3 at 125 %). Owners lay their content centred
// over it. GUI thread only; nothing fails.
#pragma once

#include <wx/image.h>

namespace mrq
{
int activeButtonBorderWidth(double dpiScale);
wxImage createActiveButtonBackground(wxSize size);
}
