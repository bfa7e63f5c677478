// The gdk-pixbuf side of the image decoder, shared by the icon lookup: a pixbuf into ImageHolder, and
// the fitting of a pixbuf into a square box.
#pragma once

#include "kiv/image_holder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace mrq::impl
{
kiv::ImageHolder copyPixbufToImage(GdkPixbuf* pixbuf); // throw SysError

// A new reference: the pixbuf itself when it already fits, else a scaled copy.
GdkPixbuf* fitPixbufIntoBox(GdkPixbuf* pixbuf, int boxSize); // throw SysError
}
