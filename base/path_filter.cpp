/*
 * Decides whether files and folders pass include and exclude phrases. A phrase is split into masks
 * that go to a file group, a folder group or both; masks without wildcards are looked up directly,
 * the others are compiled and grouped by the last character they demand. An item passes when no
 * exclude mask hits it or a folder above it and an include mask does. For a rejected folder, a
 * flag tells whether something inside might still pass. Two filters combine by requiring both, and
 * filters are ordered by their parsed masks, not by their phrases.
 */
#include "base/path_filter.h"

#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace mrq
{
namespace
{
constexpr char sep = kiv::FILE_NAME_SEPARATOR;

// '?' takes one character other than the separator; anything else must be equal.
bool segmentMatchesAt(std::string_view segment, std::string_view path, size_t pos)
{
    // Comes before any indexing, so callers may pass a pos at which the segment no longer fits.
    if (pos + segment.size() > path.size())
        return false;
    for (size_t i = 0; i < segment.size(); ++i)
    {
        const char c = segment[i];
        const char p = path[pos + i];
        if (c == '?' ? p == sep : c != p)
            return false;
    }
    return true;
}

// The leftmost position at or after pos where the segment matches. Candidates are found with the
// library's fast search: for the whole segment when it holds no '?', else for its first other character.
std::optional<size_t> findSegment(std::string_view segment, std::string_view path, size_t pos)
{
    const size_t anchor = segment.find_first_not_of('?');
    if (anchor == segment.npos) // '?' only
    {
        for (; pos + segment.size() <= path.size(); ++pos)
            if (segmentMatchesAt(segment, path, pos))
                return pos;
        return std::nullopt;
    }
    if (segment.find('?', anchor) == segment.npos && anchor == 0)
    {
        const size_t found = path.find(segment, pos);
        return found == path.npos ? std::nullopt : std::optional<size_t>(found);
    }
    for (;;)
    {
        // Searching from pos + anchor keeps the start, found - anchor, at or after pos. With "?B"
        // on "/BAB" the first B gives start 0, where '?' meets the separator; the next search
        // finds the B at 3, and start 2 matches.
        const size_t found = path.find(segment[anchor], pos + anchor);
        // Later hits start further right, so once the segment runs past the end no other one can
        // fit.
        if (found == path.npos || found - anchor + segment.size() > path.size())
            return std::nullopt;
        if (segmentMatchesAt(segment, path, found - anchor))
            return found - anchor;
        pos = found - anchor + 1;
    }
}

std::strong_ordering compareMaskSets(const std::set<PathString>& lhs, const std::set<PathString>& rhs)
{
    // The sets are sorted, so equal masks compare equal in whatever order they were typed.
    return std::lexicographical_compare_three_way(lhs.begin(), lhs.end(), rhs.begin(), rhs.end());
}

bool endsWith(std::string_view str, std::string_view end)
{
    return str.size() >= end.size() && str.substr(str.size() - end.size()) == end;
}
}

WildcardMask::WildcardMask(std::string_view mask) : mask_(mask)
{
    // Segments are kept as offset and length within mask_, not as views, so they stay valid when a
    // compiled mask is moved into a vector. "A*B?" gives (0, 1) and (2, 2).
    size_t pos = 0;
    leadingStar_ = !mask.empty() && mask[0] == '*';
    trailingStar_ = !mask.empty() && mask.back() == '*';
    while (pos < mask.size())
    {
        const size_t star = mask.find('*', pos);
        const size_t end = star == mask.npos ? mask.size() : star;
        // Neighbouring stars have nothing between them; skipping the empty piece makes "A**B"
        // equivalent to "A*B" and keeps segments non-empty.
        if (end > pos)
            segments_.emplace_back(pos, end - pos);
        pos = end + 1;
    }
}

// '*' matches any run of characters, so only where the segments between the stars land matters:
// the first segment is anchored at the start (without a leading star), the last one at the end (without
// a trailing star), and the ones between are placed leftmost, which leaves the most room for the rest.
bool WildcardMask::matches(std::string_view path, bool orParent) const
{
    // an end of the mask is fine where the path ends, or (orParent) where a parent folder's name ends
    const auto endFits = [&](size_t end) { return end == path.size() || (orParent && path[end] == sep); };

    if (segments_.empty()) // stars alone match everything; the empty mask only where the path ends
        return leadingStar_ || endFits(0);
    // "DOC" on "DOC/A" ends at 3, before the separator, which fits only with orParent.
    if (!leadingStar_ && !trailingStar_ && segments_.size() == 1) // no '*': one segment over the whole path
        return segmentMatchesAt(segment(0), path, 0) && endFits(segment(0).size());

    size_t pos = 0;
    size_t first = 0;
    size_t last = segments_.size(); // one past the segments that are placed leftmost
    if (!leadingStar_)
    {
        if (!segmentMatchesAt(segment(0), path, 0))
            return false;
        pos = segment(0).size();
        first = 1;
    }
    if (!trailingStar_)
    {
        --last;
        const std::string_view tail = segment(last);
        // The length check keeps the tail from overlapping the first segment: "AB*BA" fails on
        // "ABA" because 2 + 2 > 3. With orParent the tail may end at a parent instead, so it is
        // left to the loop at the end.
        if (!orParent && (path.size() < pos + tail.size() || !segmentMatchesAt(tail, path, path.size() - tail.size())))
            return false; // cheap test first: most masks are a name ending
    }

    for (size_t i = first; i < last; ++i)
    {
        const std::optional<size_t> found = findSegment(segment(i), path, pos);
        if (!found)
            return false;
        pos = *found + segment(i).size();
    }
    if (trailingStar_)
        return true;

    const std::string_view tail = segment(last);
    // The middle segments have moved pos since the early test, so the tail might overlap them:
    // "*AB*B" on "XAB" leaves pos at 3, and 3 is less than 3 + 1.
    if (!orParent)
        return path.size() >= pos + tail.size(); // the tail itself was tested above
    // Starting at pos + tail.size() passes over ends that leave no room for the tail, so the
    // subtraction below cannot underflow. "*.D" on "X.D/Y" first tries end 3 and finds ".D" at 1.
    for (size_t end = path.find(sep, pos + tail.size());; end = path.find(sep, end + 1)) // the parents' ends, then the path's
    {
        if (end == path.npos)
            return path.size() >= pos + tail.size() && segmentMatchesAt(tail, path, path.size() - tail.size());
        if (segmentMatchesAt(tail, path, end - tail.size()))
            return true;
    }
}

// Tells whether a path below folderPath could match, erring towards yes: the first star ends the
// comparison, because it may take any remainder.
bool WildcardMask::matchesBeginning(std::string_view folderPath) const
{
    size_t i = 0;
    for (const char p : folderPath)
    {
        if (i == mask_.size())
            return false;
        const char c = mask_[i++];
        if (c == '*')
            return true;
        if (c == '?' ? p == sep : c != p)
            return false;
    }
    // The folder path fits the start of the mask, so an item inside can match only if the mask
    // goes on with a star, or with a separator and more. For folder "A/B", "A/B/C" gives true and
    // "A/B" false.
    return i < mask_.size() && (mask_[i] == '*' || (mask_[i] == sep && i + 1 < mask_.size()));
}

std::optional<char> WildcardMask::lastChar() const
{
    // No value means that a match is not bound to one last character.
    if (mask_.empty() || trailingStar_ || mask_.back() == '?')
        return std::nullopt;
    return mask_.back();
}

bool matchesMask(std::string_view path, std::string_view mask)
{
    return WildcardMask(mask).matches(path);
}

bool matchesMaskOrParent(std::string_view path, std::string_view mask)
{
    return WildcardMask(mask).matchesOrParent(path);
}

// ---- mask groups

void NameFilter::MaskGroup::insert(std::string_view mask)
{
    // An empty mask, left for example when ":" loses its suffix, is dropped.
    if (mask.empty())
        return;
    if (mask.find_first_of("*?") == mask.npos)
    {
        // Both containers hold the same masks and have to be filled together; exactMasks_ serves
        // the lookups by path.
        exactMasks_.emplace(mask);
        exactMasksSorted_.emplace(mask);
    }
    else if (wildcardMasks_.emplace(mask).second)
    {
        WildcardMask compiled(mask);
        if (const std::optional<char> last = compiled.lastChar())
        {
            // The cast keeps bytes above 127 from becoming negative where char is signed.
            const size_t key = static_cast<unsigned char>(*last);
            // lastCharMasks_ stays grouped by last byte, group k running from lastCharBegin_[k] up
            // to lastCharBegin_[k + 1]. A new mask goes to the end of its group, and the starts of
            // all later groups move up by one. With one mask each for A (65) and C (67), a mask
            // ending in B goes in at index 1, and C's group then starts at 2.
            lastCharMasks_.insert(lastCharMasks_.begin() + lastCharBegin_[key + 1], std::move(compiled));
            for (size_t i = key + 1; i < lastCharBegin_.size(); ++i)
                ++lastCharBegin_[i];
        }
        else
            anyEndMasks_.push_back(std::move(compiled));
    }
}

template <class Test>
bool NameFilter::MaskGroup::anyMaskEndingWith(char last, Test test) const
{
    const size_t key = static_cast<unsigned char>(last);
    return std::any_of(lastCharMasks_.begin() + lastCharBegin_[key], lastCharMasks_.begin() + lastCharBegin_[key + 1], test);
}

bool NameFilter::MaskGroup::matchesPath(std::string_view path) const
{
    if (!exactMasks_.empty() && exactMasks_.find(path) != exactMasks_.end())
        return true;
    const auto test = [&](const WildcardMask& mask) { return mask.matches(path); };
    // back() needs a non-empty path, and an empty one cannot match a mask that demands a last
    // character.
    return std::any_of(anyEndMasks_.begin(), anyEndMasks_.end(), test) || (!path.empty() && anyMaskEndingWith(path.back(), test));
}

bool NameFilter::MaskGroup::matchesPathOrParent(std::string_view path) const
{
    // Looks up the path and then its parents, so "A/B/C" is followed by "A/B" and "A".
    if (!exactMasks_.empty())
        for (std::string_view prefix = path;;)
        {
            if (exactMasks_.find(prefix) != exactMasks_.end())
                return true;
            const size_t pos = prefix.rfind(sep);
            if (pos == prefix.npos)
                break;
            prefix = prefix.substr(0, pos);
        }
    const auto test = [&](const WildcardMask& mask) { return mask.matchesOrParent(path); };
    if (std::any_of(anyEndMasks_.begin(), anyEndMasks_.end(), test))
        return true;
    if (lastCharMasks_.empty())
        return false;
    // the characters where the path or one of its parents ends, each tried once
    uint64_t tried[4] = {};
    // The test itself covers the path and all its parents, so repeating it for the same last
    // character adds nothing. In "A/AB/B" the ends give A, B and B, and the masks ending in B run
    // once.
    for (size_t end = path.find(sep);; end = path.find(sep, end + 1))
    {
        if (end == path.npos)
            end = path.size();
        if (end > 0)
        {
            const auto c = static_cast<unsigned char>(path[end - 1]);
            // One bit for each byte value in four 64-bit words: B is 66, which is bit 2 of word 1.
            if (!(tried[c / 64] & (uint64_t{1} << c % 64)))
            {
                tried[c / 64] |= uint64_t{1} << c % 64;
                if (anyMaskEndingWith(path[end - 1], test))
                    return true;
            }
        }
        if (end == path.size())
            return false;
    }
}

bool NameFilter::MaskGroup::matchesBeginning(std::string_view folderPath) const
{
    // The groups by last character do not help here: the folder is only the start of a possible
    // match, so its end says nothing about the mask's end.
    const auto test = [&](const WildcardMask& mask) { return mask.matchesBeginning(folderPath); };
    if (std::any_of(anyEndMasks_.begin(), anyEndMasks_.end(), test) || std::any_of(lastCharMasks_.begin(), lastCharMasks_.end(), test))
        return true;
    return std::any_of(exactMasks_.begin(), exactMasks_.end(), [&](const PathString& mask) {
        // The size test keeps the index in range and asks for at least one character after the
        // separator.
        return mask.size() > folderPath.size() + 1 && mask.view()[folderPath.size()] == sep && mask.view().substr(0, folderPath.size()) == folderPath;
    });
}

// ---- name filter

NameFilter::NameFilter(const PathString& includePhrase, const PathString& excludePhrase)
{
    parseMasks(includePhrase, includeFile_, includeFolder_);
    parseMasks(excludePhrase, excludeFile_, excludeFolder_);
}

void NameFilter::parseMasks(const PathString& phrase, MaskGroup& fileGroup, MaskGroup& folderGroup)
{
    std::string text(kiv::getUpperCase(phrase).view());
    std::replace(text.begin(), text.end(), '\\', sep); // a phrase written on Windows

    size_t begin = 0;
    while (begin <= text.size())
    {
        // npos is the largest size_t, so the minimum is the nearer delimiter, or npos when neither
        // is left.
        const size_t end = std::min(text.find('|', begin), text.find('\n', begin));
        const std::string_view segment =
            kiv::trimCopy(std::string_view(text).substr(begin, end == text.npos ? text.npos : end - begin));
        if (!segment.empty())
        {
            if (segment[0] == sep) // masks match from the start anyway
                addMask(segment.substr(1), fileGroup, folderGroup);
            else
            {
                addMask(segment, fileGroup, folderGroup);
                if (segment.size() >= 2 && segment[0] == '*' && segment[1] == sep) // "*/name" also at the top level
                    addMask(segment.substr(2), fileGroup, folderGroup);
            }
        }
        if (end == text.npos)
            break;
        begin = end + 1;
    }
}

void NameFilter::addMask(std::string_view mask, MaskGroup& fileGroup, MaskGroup& folderGroup)
{
    if (endsWith(mask, ":"))
        fileGroup.insert(mask.substr(0, mask.size() - 1));
    else if (endsWith(mask, std::string_view(&sep, 1)))
        folderGroup.insert(mask.substr(0, mask.size() - 1));
    else if (mask.size() >= 2 && mask[mask.size() - 2] == sep && mask.back() == '*') // everything inside the folder
        folderGroup.insert(mask.substr(0, mask.size() - 2));
    else
    {
        fileGroup.insert(mask);
        folderGroup.insert(mask);
    }
}

bool NameFilter::passFileFilter(const PathString& relPath) const
{
    const std::string_view path = relPath.view();
    const size_t pos = path.rfind(sep);
    const std::string_view parent = pos == path.npos ? std::string_view() : path.substr(0, pos);

    // Exclusion is tested first and so wins over inclusion. File masks see only the full path,
    // while folder masks see the parent and the folders above it.
    if (excludeFile_.matchesPath(path))
        return false;
    if (!parent.empty() && excludeFolder_.matchesPathOrParent(parent))
        return false;
    if (includeFile_.matchesPath(path))
        return true;
    return !parent.empty() && includeFolder_.matchesPathOrParent(parent);
}

bool NameFilter::passDirFilter(const PathString& relPath, bool* childItemMightMatch) const
{
    const std::string_view path = relPath.view();
    if (excludeFolder_.matchesPathOrParent(path))
    {
        // Whatever lies below has this folder among its parents and is excluded with it, so there
        // is no need to look inside.
        if (childItemMightMatch)
            *childItemMightMatch = false;
        return false;
    }
    // The flag is not written when the folder passes, so it keeps the caller's value.
    if (includeFolder_.matchesPathOrParent(path))
        return true;
    if (childItemMightMatch)
        *childItemMightMatch = includeFile_.matchesBeginning(path) || includeFolder_.matchesBeginning(path);
    return false;
}

bool NameFilter::isNull() const
{
    // Compares parsed masks, so the include phrase "*|*" counts as null here, while
    // isNullPhrasePair looks only at the trimmed text and says no.
    static const NameFilter nullFilter(PathString("*"), PathString());
    return compareSameType(nullFilter) == 0;
}

FilterRef NameFilter::copyFilterAddingExclusion(const PathString& excludePhrase) const
{
    auto copy = std::make_shared<NameFilter>(*this);
    // The new masks join the exclusions the copy already has; its include masks stay unchanged.
    parseMasks(excludePhrase, copy->excludeFile_, copy->excludeFolder_);
    return copy;
}

bool NameFilter::isNullPhrasePair(const PathString& includePhrase, const PathString& excludePhrase)
{
    return kiv::trimCopy(includePhrase.view()) == "*" && kiv::trimCopy(excludePhrase.view()).empty();
}

std::strong_ordering NameFilter::compareSameType(const PathFilter& other) const
{
    // The cast needs a NameFilter on the other side; operator<=> makes sure of it by comparing the
    // dynamic types first.
    const auto& rhs = static_cast<const NameFilter&>(other);
    const MaskGroup* const groups[][2] = {
        {&includeFile_, &rhs.includeFile_},
        {&includeFolder_, &rhs.includeFolder_},
        {&excludeFile_, &rhs.excludeFile_},
        {&excludeFolder_, &rhs.excludeFolder_},
    };
    for (const auto& [lhsGroup, rhsGroup] : groups)
    {
        if (const auto cmp = compareMaskSets(lhsGroup->wildcardMasks(), rhsGroup->wildcardMasks()); cmp != 0)
            return cmp;
        if (const auto cmp = compareMaskSets(lhsGroup->exactMasks(), rhsGroup->exactMasks()); cmp != 0)
            return cmp;
    }
    return std::strong_ordering::equal;
}

// ---- the other filters

FilterRef NullFilter::copyFilterAddingExclusion(const PathString& excludePhrase) const
{
    auto filter = std::make_shared<NameFilter>(PathString("*"), excludePhrase);
    // A blank phrase adds no mask, so the result stays a NullFilter.
    if (filter->isNull())
        return std::make_shared<NullFilter>();
    return filter;
}

bool CombinedFilter::passFileFilter(const PathString& relPath) const
{
    return first_.passFileFilter(relPath) && second_.passFileFilter(relPath);
}

bool CombinedFilter::passDirFilter(const PathString& relPath, bool* childItemMightMatch) const
{
    // Once the first filter lets the folder through, the second alone settles the result and the
    // flag.
    if (first_.passDirFilter(relPath, childItemMightMatch))
        return second_.passDirFilter(relPath, childItemMightMatch);
    // The folder is already rejected, and the second filter can only turn the flag off. With the
    // includes "A/B" and "C", folder A gets true from the first and false from the second, as no
    // item can pass both.
    if (childItemMightMatch && *childItemMightMatch)
        second_.passDirFilter(relPath, childItemMightMatch);
    return false;
}

bool CombinedFilter::isNull() const
{
    return first_.isNull() && second_.isNull();
}

FilterRef CombinedFilter::copyFilterAddingExclusion(const PathString& excludePhrase) const
{
    // Adding the exclusion to one filter is enough, since an item has to pass both. The cast holds
    // because NameFilter's version of this method creates a NameFilter.
    const FilterRef first = first_.copyFilterAddingExclusion(excludePhrase);
    return std::make_shared<CombinedFilter>(static_cast<const NameFilter&>(*first), second_);
}

std::strong_ordering CombinedFilter::compareSameType(const PathFilter& other) const
{
    const auto& rhs = static_cast<const CombinedFilter&>(other);
    if (const auto cmp = first_ <=> rhs.first_; cmp != 0)
        return cmp;
    return second_ <=> rhs.second_;
}

std::strong_ordering operator<=>(const PathFilter& lhs, const PathFilter& rhs)
{
    // The order of types is up to the implementation and may change between program runs, so it
    // suits sorting in memory but not stored data.
    if (typeid(lhs) != typeid(rhs))
        return typeid(lhs).before(typeid(rhs)) ? std::strong_ordering::less : std::strong_ordering::greater;
    return lhs.compareSameType(rhs);
}

FilterRef combineFilters(const PathString& globalInclude, const PathString& globalExclude, const PathString& localInclude,
                         const PathString& localExclude)
{
    // parseMasks splits at the line break, so the last global mask and the first local one do not
    // run together.
    const PathString exclude = globalExclude + "\n" + localExclude;
    // A global include of "*" restricts nothing, so one filter with the local include does the
    // whole job.
    if (NameFilter::isNullPhrasePair(globalInclude, PathString()))
    {
        auto filter = std::make_shared<NameFilter>(localInclude, exclude);
        if (filter->isNull())
            return std::make_shared<NullFilter>();
        return filter;
    }
    if (NameFilter::isNullPhrasePair(localInclude, PathString()))
        return std::make_shared<NameFilter>(globalInclude, exclude);
    // Include masks within one filter are alternatives, but here an item has to match both
    // phrases, which takes two filters. The exclusions go into the first alone, because failing
    // one filter is enough.
    return std::make_shared<CombinedFilter>(NameFilter(globalInclude, exclude), NameFilter(localInclude, PathString()));
}

PathString normalizeFilterPhrase(const PathString& phrase)
{
    if (phrase.view().find('\\') == std::string_view::npos)
        return phrase;
    std::string text(phrase.view());
    // Only the separators change; case, blanks and delimiters stay as typed.
    std::replace(text.begin(), text.end(), '\\', sep);
    return PathString(text);
}
}
