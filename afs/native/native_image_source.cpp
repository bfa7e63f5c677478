/*
 * Keeps the installed icon and thumbnail functions in two separate process-wide atomics, so any
 * thread can install or read them without a mutex.
 */
#include "afs/native/native_image_source.h"

#include <atomic>

namespace mrq
{
namespace
{
constinit std::atomic<NativeImageFunction> iconFunction{nullptr};
constinit std::atomic<NativeImageFunction> thumbnailFunction{nullptr};
}

void setNativeImageSource(const NativeImageSource& source)
{
    iconFunction = source.icon;
    thumbnailFunction = source.thumbnail;
}

NativeImageSource getNativeImageSource()
{
    return {iconFunction.load(), thumbnailFunction.load()};
}
}
