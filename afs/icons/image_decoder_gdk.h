// The gdk-pixbuf side of the image decoder, shared by the icon lookup: a pixbuf into ImageHolder, the
// fitting of a pixbuf into a square box, an owner of one GObject reference, and a failed GLib call's
// GError as SysError.
#pragma once

#include "kiv/image_holder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

namespace mrq::impl
{
template <class T>
struct GObjectUnref
{
    void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Frees the error (which may be null: no message then) and throws SysError naming the function.
[[noreturn]] void throwGError(const char* functionName, GError* error);

kiv::ImageHolder copyPixbufToImage(GdkPixbuf* pixbuf); // throw SysError

// A new reference: the pixbuf itself when it already fits, else a scaled copy.
GdkPixbuf* fitPixbufIntoBox(GdkPixbuf* pixbuf, int boxSize); // throw SysError
}
