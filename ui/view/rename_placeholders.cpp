/*
 * Turns a list of names into one editable text and an edited text back into a list of names. Stems
 * and extensions are each split into segments of differing and common parts; the text shows one
 * placeholder per differing segment, numbered in segment order, and resolving counts them in the
 * same order. The two directions are tied together by the RenameBuf, so a text must be resolved
 * with the one returned beside it.
 */
#include "ui/view/rename_placeholders.h"

#include <algorithm>

namespace mrq
{
namespace
{
// The longest substring of texts[shortest] that every other text contains; empty when none. A part
// holding a placeholder character is never common: written out in the text it would read as a
// placeholder, and the unedited text would no longer give the old names.
std::wstring_view findLongestCommonPart(const std::vector<std::wstring_view>& texts, size_t shortest)
{
    const std::wstring_view candidates = texts[shortest];
    // Goes from long to short and from left to right, so the first hit is the longest and
    // leftmost. Candidates come from the shortest text because no common part can be longer than
    // it.
    for (size_t length = candidates.size(); length >= 1; --length)
        for (size_t pos = 0; pos + length <= candidates.size(); ++pos)
        {
            const std::wstring_view candidate = candidates.substr(pos, length);
            bool common = std::none_of(candidate.begin(), candidate.end(), isPlaceholder);
            for (size_t i = 0; i < texts.size() && common; ++i)
                if (i != shortest && texts[i].find(candidate) == std::wstring_view::npos)
                    common = false;
            if (common)
                return candidate;
        }
    return {};
}
}

std::vector<RenameSegment> splitCommonParts(const std::vector<std::wstring_view>& texts)
{
    // Ends the recursion, and also covers an empty list, for which min_element below would give
    // nothing to dereference.
    if (std::all_of(texts.begin(), texts.end(), [](std::wstring_view text) { return text.empty(); }))
        return {};

    const size_t shortest = static_cast<size_t>(
        std::min_element(texts.begin(), texts.end(), [](std::wstring_view a, std::wstring_view b) { return a.size() < b.size(); }) - texts.begin());
    const std::wstring_view common = findLongestCommonPart(texts, shortest);
    // Nothing shared: the texts become one differing segment, and the recursion stops here too.
    if (common.empty())
        return {RenameSegment{texts, {}}};

    std::vector<std::wstring_view> before;
    std::vector<std::wstring_view> after;
    before.reserve(texts.size());
    after.reserve(texts.size());
    for (std::wstring_view text : texts)
    {
        const size_t pos = text.find(common);
        before.push_back(text.substr(0, pos));
        after.push_back(text.substr(pos + common.size()));
    }

    // "a1b", "a2b" split at "a" first: nothing lies before it, and the rest "1b", "2b" splits at
    // "b" into the differing "1", "2" followed by "b".
    std::vector<RenameSegment> segments = splitCommonParts(before);
    if (segments.empty())
        segments.push_back({{}, common});
    else
        segments.back().commonPart = common;

    std::vector<RenameSegment> tail = splitCommonParts(after);
    segments.insert(segments.end(), tail.begin(), tail.end());
    return segments;
}

RenameBuf::RenameBuf(const std::vector<std::wstring>& oldNames) : oldNames_(oldNames)
{
    std::vector<std::wstring_view> stems;
    std::vector<std::wstring_view> extensions;
    for (const std::wstring& name : oldNames_)
    {
        // Views the member's copy, not the argument, because the segments outlive the constructor
        // call.
        const std::wstring_view view = name;
        // Without a dot rfind gives npos, the largest value, so min picks the size and the whole
        // name is the stem. For ".profile" the stem is empty.
        const size_t dot = std::min(view.rfind(L'.'), view.size());
        stems.push_back(view.substr(0, dot));
        extensions.push_back(view.substr(dot)); // empty, yet pointing at the name's end
    }
    segments_ = splitCommonParts(stems);
    std::vector<RenameSegment> extensionSegments = splitCommonParts(extensions);
    segments_.insert(segments_.end(), extensionSegments.begin(), extensionSegments.end());
}

PlaceholderText getPlaceholderText(const std::vector<std::wstring>& oldNames)
{
    auto renameBuf = std::make_shared<const RenameBuf>(oldNames);
    std::wstring text;
    size_t placeholder = 0;
    for (const RenameSegment& segment : renameBuf->segments())
    {
        if (!segment.diffParts.empty())
        {
            text += static_cast<wchar_t>(firstPlaceholder + placeholder);
            // Leaves before the common part is added: resolving the tenth placeholder already
            // brings in everything after it, which would otherwise appear twice.
            if (++placeholder == placeholderCount)
                break;
        }
        text += segment.commonPart;
    }
    return {std::move(text), std::move(renameBuf)};
}

std::vector<std::wstring> resolvePlaceholders(std::wstring_view text, const RenameBuf& renameBuf)
{
    // Segments without differing parts have no placeholder, so they are skipped to make index k
    // match the k-th placeholder of the text.
    std::vector<const RenameSegment*> differing;
    for (const RenameSegment& segment : renameBuf.segments())
        if (!segment.diffParts.empty())
            differing.push_back(&segment);

    const std::vector<std::wstring>& oldNames = renameBuf.oldNames();
    std::vector<std::wstring> newNames(oldNames.size());
    for (size_t i = 0; i < oldNames.size(); ++i)
    {
        std::wstring& newName = newNames[i];
        for (wchar_t c : text)
        {
            const size_t k = static_cast<size_t>(c - firstPlaceholder);
            if (!isPlaceholder(c) || k >= differing.size())
                newName += c;
            else if (k == placeholderCount - 1) // the rest of the name from its tenth differing part on
            {
                const std::wstring_view part = differing[k]->diffParts[i];
                // The part is a view into this very name, so the pointer difference is its offset:
                // part "c" of "abc.txt" starts at 2 and "c.txt" is appended. This holds for empty
                // parts as well, as long as they point into the name.
                newName += std::wstring_view(oldNames[i]).substr(static_cast<size_t>(part.data() - oldNames[i].data()));
            }
            else
                newName += differing[k]->diffParts[i];
        }
    }
    return newNames;
}
}
