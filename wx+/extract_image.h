// A picture of the pixel-buffer world (icons, thumbnails, scaler results) made into a display image
// without copying: the image takes over the holder's malloc'ed buffers. Nothing fails.
//
//   holder with RGB, no alpha => opaque image          empty holder => invalid image
#pragma once

#include "kiv/image_holder.h"

#include <wx/image.h>

namespace kiv
{
wxImage extractWxImage(ImageHolder&& holder); // the holder is empty afterwards
}
