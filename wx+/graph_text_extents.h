// GraphTextExtents: the sizes of a graph's texts in one font, measured once and then looked up, for a
// graph that repaints ten or twenty times a second with mostly the same labels: asking the toolkit
// for a text's size lays the text out anew each time. The owner calls forFont before each paint; a
// new font forgets every size. The store is bounded (an axis that rescales for hours keeps meeting new
// labels): when it is full it starts over. Nothing throws beyond allocation.
//
//   extent(L"10 sec", measure) twice                 => measure called once
//   forFont(other font); extent(L"10 sec", measure)  => measured again
#pragma once

#include "kiv/function_ref.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace kiv
{
class GraphTextExtents
{
public:
    static constexpr size_t maxStored = 256;

    // Forgets the sizes when the font differs from the one they were measured in.
    void forFont(const wxFont& font);
    wxSize extent(const std::wstring& text, FunctionRef<wxSize(const std::wstring&)> measure);
    int charHeight(FunctionRef<int()> measure);

    size_t storedCount() const { return extents_.size(); }

private:
    wxFont font_;
    std::unordered_map<std::wstring, wxSize> extents_;
    std::optional<int> charHeight_;
};
}
