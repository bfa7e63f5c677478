/*
 * Looks sizes up by text alone, so forFont has to run before them whenever the font may have
 * changed; the caller's measure function runs only for a size that is not stored yet.
 */
#include "wx+/graph_text_extents.h"

namespace kiv
{
void GraphTextExtents::forFont(const wxFont& font)
{
    if (font_ == font)
        return;
    font_ = font;
    extents_.clear();
    charHeight_.reset();
}

wxSize GraphTextExtents::extent(const std::wstring& text, FunctionRef<wxSize(const std::wstring&)> measure)
{
    if (const auto it = extents_.find(text); it != extents_.end())
        return it->second;
    if (extents_.size() >= maxStored)
        extents_.clear();
    const wxSize size = measure(text);
    extents_.emplace(text, size);
    return size;
}

int GraphTextExtents::charHeight(FunctionRef<int()> measure)
{
    if (!charHeight_)
        charHeight_ = measure();
    return *charHeight_;
}
}
