// Renaming many items through one text: the parts all names share are written out, the parts in which
// they differ become placeholder characters ❶ to ❿ (U+2776 + k). Every name is rebuilt from an edited
// text by putting its own differing part in place of each placeholder. Pure computation on wide texts,
// compared character by character and case-sensitively; nothing fails.
//
//   "IMG_001.jpg", "IMG_002.jpg"  => "IMG_00❶.jpg";  resolving "Photo ❶.jpg" => "Photo 1.jpg", "Photo 2.jpg"
//   "a.txt", "b"                  => "❶❷";           resolving "❶_new❷"      => "a_new.txt", "b_new"
//   a single name, or equal names => the name itself, without placeholders
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
constexpr wchar_t firstPlaceholder = L'\u2776';
constexpr size_t placeholderCount = 10;

inline bool isPlaceholder(wchar_t c) { return firstPlaceholder <= c && c < firstPlaceholder + static_cast<wchar_t>(placeholderCount); }

// One place in the names: their differing parts (none, or one per name in name order), then the text
// every name has right after them.
struct RenameSegment
{
    std::vector<std::wstring_view> diffParts;
    std::wstring_view commonPart;
};

// The texts split at their longest common substring (leftmost in the first shortest text), recursively
// before and after it; every text empty => no segment.
std::vector<RenameSegment> splitCommonParts(const std::vector<std::wstring_view>& texts);

// The analysis of the old names: the segments of all stems (before the last '.'), then those of all
// extensions (from the last '.'). Its views point into its own copies of the names, so it is neither
// copied nor moved.
class RenameBuf
{
public:
    explicit RenameBuf(const std::vector<std::wstring>& oldNames);
    RenameBuf(const RenameBuf&) = delete;
    RenameBuf& operator=(const RenameBuf&) = delete;

    const std::vector<std::wstring>& oldNames() const { return oldNames_; }
    const std::vector<RenameSegment>& segments() const { return segments_; }

private:
    const std::vector<std::wstring> oldNames_;
    std::vector<RenameSegment> segments_;
};

struct PlaceholderText
{
    std::wstring text;
    std::shared_ptr<const RenameBuf> renameBuf;
};

// At most ten placeholders: the tenth stands for the rest of every name, and the text ends with it.
PlaceholderText getPlaceholderText(const std::vector<std::wstring>& oldNames);

// One new name per old name. The text may be a piece of the edited text: pieces resolve separately and
// concatenate per name. A placeholder beyond the names' differing places stays a literal character.
std::vector<std::wstring> resolvePlaceholders(std::wstring_view text, const RenameBuf& renameBuf);
}
