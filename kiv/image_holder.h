// One picture as width, height, an RGB buffer (3 bytes per pixel, rows top to bottom) and an optional
// separate alpha buffer (1 byte per pixel). A default-constructed holder is empty: the valid result
// "no image". Allocation failure throws BadAllocWithSize.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "kiv/allocation.h"

namespace kiv
{
class ImageHolder
{
public:
    ImageHolder() = default;
    ImageHolder(int width, int height, bool withAlpha) :
        width_(width), height_(height),
        rgb_(allocate(static_cast<size_t>(width) * height * 3)),
        alpha_(withAlpha ? allocate(static_cast<size_t>(width) * height) : nullptr) {}

    explicit operator bool() const { return rgb_ != nullptr; }

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    unsigned char* getRgb() { return rgb_.get(); }
    unsigned char* getAlpha() { return alpha_.get(); }
    const unsigned char* getRgb() const { return rgb_.get(); }
    const unsigned char* getAlpha() const { return alpha_.get(); }

    // Hand the malloc'ed buffers to a new owner (which frees them with std::free).
    unsigned char* releaseRgb() { return rgb_.release(); }
    unsigned char* releaseAlpha() { return alpha_.release(); }

private:
    struct FreeDeleter
    {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

    static Buffer allocate(size_t size)
    {
        if (size == 0)
            return nullptr;
        auto p = static_cast<unsigned char*>(std::malloc(size));
        if (!p)
            throw BadAllocWithSize(size);
        return Buffer(p);
    }

    int width_ = 0;
    int height_ = 0;
    Buffer rgb_;
    Buffer alpha_;
};
}
