/*
 * Fills a rectangle of the requested size with the window colour and frames it, scaling the
 * frame's thickness with the display.
 */
#include "ui/widgets/active_button_background.h"

#include "kiv/dpi_scale.h"
#include "wx+/color_theme.h"
#include "wx+/image_tools.h"

#include <cmath>

namespace mrq
{
int activeButtonBorderWidth(double dpiScale)
{
    // Halves round away from zero: 1.75 gives 3.5, so 4.
    return static_cast<int>(std::round(dpiScale * 2));
}

wxImage createActiveButtonBackground(wxSize size)
{
    return kiv::createRectangleImage(size, kiv::getSysColor(wxSYS_COLOUR_WINDOW), wxColour(17, 121, 254),
                                     activeButtonBorderWidth(kiv::getDpiScaleFactor()));
}
}
