// The path filters on arbitrary phrases and relative paths. The input is NUL-separated: an include
// phrase, an exclude phrase, a further exclude phrase, then relative paths (empty steps dropped, so they
// read as a traversal hands them over). Checked, on each path:
// - every single mask of the include phrase matches, alone and with its parents, exactly as the
//   matching rules read literally (a small table-driven reference), and so do the mask groups;
// - the filter passes the files and folders that the phrase rules of the header, read literally with
//   that reference matcher, let pass;
// - a mask that matches a path below a folder makes that folder's "might a child match" answer yes;
// - a file or folder that passes never has a parent folder that the traversal would skip;
// - adding an exclusion only ever removes items, a null filter passes everything, and the combined
//   filter of two phrase pairs passes what both of their own filters pass.
#include "base/path_filter.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using mrq::PathString;
constexpr char sep = kiv::FILE_NAME_SEPARATOR;

// '*' takes any run of characters, '?' one character other than the separator, every other character
// itself; orParent: the mask may also end where a parent folder's name ends.
bool matchesByTheRules(std::string_view path, std::string_view mask, bool orParent)
{
    const size_t m = mask.size();
    const size_t n = path.size();
    std::vector<char> next(n + 1); // row i + 1: does mask[i + 1..] match path[j..]?
    std::vector<char> row(n + 1);
    for (size_t j = 0; j <= n; ++j)
        next[j] = j == n || (orParent && path[j] == sep);
    for (size_t i = m; i-- > 0;)
    {
        for (size_t j = n + 1; j-- > 0;)
            if (mask[i] == '*')
                row[j] = next[j] || (j < n && row[j + 1]);
            else
                row[j] = j < n && (mask[i] == '?' ? path[j] != sep : mask[i] == path[j]) && next[j + 1];
        std::swap(row, next);
    }
    return next[0];
}

std::vector<std::string_view> splitAt(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> parts;
    for (;;)
    {
        const size_t end = text.find_first_of(separators);
        parts.push_back(text.substr(0, end));
        if (end == text.npos)
            return parts;
        text = text.substr(end + 1);
    }
}

std::string normalizedPath(std::string_view raw)
{
    std::string path;
    for (const std::string_view step : splitAt(raw, std::string_view(&sep, 1)))
        if (!step.empty())
            path += (path.empty() ? "" : std::string(1, sep)) + std::string(step);
    return path;
}

// The folders above the path: "A/B/C" => "A", "A/B"
std::vector<std::string_view> parentFolders(std::string_view path)
{
    std::vector<std::string_view> parents;
    for (size_t pos = path.find(sep); pos != path.npos; pos = path.find(sep, pos + 1))
        parents.push_back(path.substr(0, pos));
    return parents;
}

bool traversalReaches(const mrq::PathFilter& filter, std::string_view folder)
{
    bool childItemMightMatch = false;
    return filter.passDirFilter(PathString(folder), &childItemMightMatch) || childItemMightMatch;
}

void checkMasks(std::string_view phrase, const std::vector<std::string>& paths)
{
    mrq::NameFilter::MaskGroup group;
    std::vector<std::string_view> masks;
    for (const std::string_view mask : splitAt(phrase, "|\n"))
        if (!mask.empty())
        {
            group.insert(mask);
            masks.push_back(mask);
        }

    size_t budget = 1 << 20; // reference steps per input: the reference takes mask times path length
    for (const std::string& path : paths)
    {
        bool anyMatches = false;
        bool anyMatchesOrParent = false;
        for (const std::string_view mask : masks)
        {
            const size_t cost = (mask.size() + 1) * (path.size() + 1);
            if (cost > budget)
                return;
            budget -= cost;
            const bool matches = matchesByTheRules(path, mask, false);
            const bool matchesOrParent = matchesByTheRules(path, mask, true);
            if (mrq::matchesMask(path, mask) != matches || mrq::matchesMaskOrParent(path, mask) != matchesOrParent)
                std::abort();
            anyMatches |= matches;
            anyMatchesOrParent |= matchesOrParent;
            if (matches)
                for (const std::string_view folder : parentFolders(path))
                    if (!mrq::WildcardMask(mask).matchesBeginning(folder) || !group.matchesBeginning(folder))
                        std::abort();
        }
        if (group.matchesPath(path) != anyMatches || group.matchesPathOrParent(path) != anyMatchesOrParent)
            std::abort();
    }
}

// The phrase rules of the filter header, read literally, with the reference matcher.
class ReferenceFilter
{
public:
    ReferenceFilter(const PathString& include, const PathString& exclude)
    {
        parse(include, includeFile_, includeFolder_);
        parse(exclude, excludeFile_, excludeFolder_);
    }

    bool passFile(std::string_view path) const
    {
        const size_t pos = path.rfind(sep);
        const std::string_view parent = pos == path.npos ? std::string_view() : path.substr(0, pos);
        if (any(excludeFile_, path, false) || (!parent.empty() && any(excludeFolder_, parent, true)))
            return false;
        return any(includeFile_, path, false) || (!parent.empty() && any(includeFolder_, parent, true));
    }

    bool passDir(std::string_view path) const { return !any(excludeFolder_, path, true) && any(includeFolder_, path, true); }

private:
    static bool any(const std::vector<std::string>& masks, std::string_view path, bool orParent)
    {
        for (const std::string& mask : masks)
            if (matchesByTheRules(path, mask, orParent))
                return true;
        return false;
    }

    static void parse(const PathString& phrase, std::vector<std::string>& fileMasks, std::vector<std::string>& folderMasks)
    {
        std::string text(kiv::getUpperCase(phrase).view());
        for (char& c : text)
            if (c == '\\')
                c = sep;
        for (const std::string_view part : splitAt(text, "|\n"))
        {
            const std::string_view mask = kiv::trimCopy(part);
            if (mask.empty())
                continue;
            if (mask[0] == sep)
                add(mask.substr(1), fileMasks, folderMasks);
            else
            {
                add(mask, fileMasks, folderMasks);
                if (mask.starts_with(std::string{'*', sep}))
                    add(mask.substr(2), fileMasks, folderMasks);
            }
        }
    }

    static void add(std::string_view mask, std::vector<std::string>& fileMasks, std::vector<std::string>& folderMasks)
    {
        const auto keep = [](std::vector<std::string>& masks, std::string_view m) {
            if (!m.empty())
                masks.emplace_back(m);
        };
        if (mask.ends_with(':'))
            keep(fileMasks, mask.substr(0, mask.size() - 1));
        else if (mask.ends_with(sep))
            keep(folderMasks, mask.substr(0, mask.size() - 1));
        else if (mask.ends_with(std::string{sep, '*'}))
            keep(folderMasks, mask.substr(0, mask.size() - 2));
        else
        {
            keep(fileMasks, mask);
            keep(folderMasks, mask);
        }
    }

    std::vector<std::string> includeFile_, includeFolder_, excludeFile_, excludeFolder_;
};

void checkFilter(const PathString& include, const PathString& exclude, const PathString& moreExclude,
                 const std::vector<std::string>& rawPaths)
{
    const mrq::NameFilter filter(include, exclude);
    const mrq::NameFilter second(exclude, moreExclude);
    const mrq::FilterRef narrowed = filter.copyFilterAddingExclusion(moreExclude);
    const mrq::FilterRef combined = mrq::combineFilters(include, exclude, exclude, moreExclude);
    const bool isNull = filter.isNull();
    const ReferenceFilter reference(include, exclude);
    // the reference takes phrase length times path length per path and mask: long ones are left out
    const bool referenceIsCheap = (include.size() + exclude.size() + 1) * (rawPaths.size() + 1) < 1 << 14;
    if (filter != mrq::NameFilter(include, exclude))
        std::abort();
    if (mrq::NameFilter::isNullPhrasePair(include, exclude) && !isNull)
        std::abort();

    for (const std::string& rawPath : rawPaths)
    {
        const PathString path = kiv::getUpperCase(PathString(rawPath));
        const bool passesFile = filter.passFileFilter(path);
        const bool passesDir = filter.passDirFilter(path, nullptr);
        if (isNull && !(passesFile && passesDir))
            std::abort();
        if (referenceIsCheap && path.size() < 256 && (passesFile != reference.passFile(path.view()) || passesDir != reference.passDir(path.view())))
            std::abort();
        if ((narrowed->passFileFilter(path) && !passesFile) || (narrowed->passDirFilter(path, nullptr) && !passesDir))
            std::abort();
        if (combined->passFileFilter(path) != (passesFile && second.passFileFilter(path)) ||
            combined->passDirFilter(path, nullptr) != (passesDir && second.passDirFilter(path, nullptr)))
            std::abort();
        for (const mrq::PathFilter* f : {static_cast<const mrq::PathFilter*>(&filter), narrowed.get(), combined.get()})
            if (f->passFileFilter(path) || f->passDirFilter(path, nullptr))
                for (const std::string_view folder : parentFolders(path.view()))
                    if (!traversalReaches(*f, folder))
                        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string_view> parts = splitAt(std::string_view(reinterpret_cast<const char*>(data), size), std::string_view("\0", 1));
    const auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
    std::vector<std::string> paths;
    for (size_t i = 3; i < parts.size(); ++i)
        if (std::string path = normalizedPath(parts[i]); !path.empty())
            paths.push_back(std::move(path));

    checkMasks(part(0), paths);
    checkFilter(PathString(part(0)), PathString(part(1)), PathString(part(2)), paths);
    return 0;
}
