/*
 * Chooses a picture's form; invalid images bypass ConvertToDisabled, which needs pixels.
 */
#include "ui/grids/cell_drawing.h"

namespace mrq
{
wxImage imageForGrid(const wxImage& image, bool gridEnabled)
{
    return gridEnabled || !image.IsOk() ? image : image.ConvertToDisabled(255);
}
}
