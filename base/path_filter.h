// Path filters: which items of a folder pair take part in a comparison, decided by the relative path
// alone. A filter phrase is a list of masks separated by '|' or line feeds; '*' matches any run of
// characters (separators included), '?' one character other than the separator. Relative paths reach
// a filter already upper-cased (kiv::getUpperCase) and separated by '/'; phrases are upper-cased when
// parsed, and both '/' and '\' in a phrase read as the separator (phrases written on Windows). Filters
// are immutable once built, shared as pointers to const and read by many threads at once. Nothing fails.
//
//   exclude "*.tmp"      => "A.TMP" and "SUB/DIR/A.TMP" excluded
//   exclude "\temp\"     => folder "TEMP" and all inside it, not "SUB/TEMP";  "*\temp\" => at any depth
//   exclude "file.txt:"  => the file "FILE.TXT" at the top level only, not a folder of that name
//   "a;b"                => one mask "A;B";  "a|b" => two masks
#pragma once

#include "kiv/path_string.h"
#include "kiv/string_hash.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mrq
{
using kiv::PathString;

class PathFilter;
using FilterRef = std::shared_ptr<const PathFilter>;

class PathFilter
{
public:
    virtual ~PathFilter() = default;

    // relPath: a file's or symbolic link's upper-cased relative path
    virtual bool passFileFilter(const PathString& relPath) const = 0;
    // childItemMightMatch (may be null): false when nothing below the folder can pass, so a traversal
    // may skip the subtree.
    virtual bool passDirFilter(const PathString& relPath, bool* childItemMightMatch) const = 0;
    // Lets every item pass.
    virtual bool isNull() const = 0;
    virtual FilterRef copyFilterAddingExclusion(const PathString& excludePhrase) const = 0;

    // A total order: equal filters share one traversal. Different types are ordered by their type.
    friend std::strong_ordering operator<=>(const PathFilter& lhs, const PathFilter& rhs);
    friend bool operator==(const PathFilter& lhs, const PathFilter& rhs) { return (lhs <=> rhs) == 0; }

private:
    // Only ever called with a filter of the same concrete type.
    virtual std::strong_ordering compareSameType(const PathFilter& other) const = 0;
};

class NullFilter : public PathFilter
{
public:
    bool passFileFilter(const PathString&) const override { return true; }
    bool passDirFilter(const PathString&, bool*) const override { return true; }
    bool isNull() const override { return true; }
    FilterRef copyFilterAddingExclusion(const PathString& excludePhrase) const override;

private:
    std::strong_ordering compareSameType(const PathFilter&) const override { return std::strong_ordering::equal; }
};

// A mask split at its '*' runs into the segments between them ('?' stays inside the segments).
class WildcardMask
{
public:
    explicit WildcardMask(std::string_view mask);

    bool matches(std::string_view path) const { return matches(path, false); }
    bool matchesOrParent(std::string_view path) const { return matches(path, true); }
    bool matchesBeginning(std::string_view folderPath) const;

    // The character a matching path (or parent) must end with; none after a trailing '*' or '?'.
    std::optional<char> lastChar() const;

private:
    bool matches(std::string_view path, bool orParent) const;
    std::string_view segment(size_t i) const { return std::string_view(mask_).substr(segments_[i].first, segments_[i].second); }

    std::string mask_;
    std::vector<std::pair<size_t, size_t>> segments_; // offset and length in mask_
    bool leadingStar_ = false;
    bool trailingStar_ = false;
};

class NameFilter : public PathFilter
{
public:
    NameFilter(const PathString& includePhrase, const PathString& excludePhrase);

    bool passFileFilter(const PathString& relPath) const override;
    bool passDirFilter(const PathString& relPath, bool* childItemMightMatch) const override;
    bool isNull() const override;
    FilterRef copyFilterAddingExclusion(const PathString& excludePhrase) const override;

    // Decided on the texts alone: include trimmed is "*", exclude trimmed is empty.
    //   ("  *\n", "") => true      ("*|*", "") => false (its filter is null all the same)
    static bool isNullPhrasePair(const PathString& includePhrase, const PathString& excludePhrase);

    class MaskGroup
    {
    public:
        void insert(std::string_view mask); // an empty mask is ignored

        bool matchesPath(std::string_view path) const;
        bool matchesPathOrParent(std::string_view path) const;
        // Could an item below the folder match?
        bool matchesBeginning(std::string_view folderPath) const;

        const std::set<PathString>& wildcardMasks() const { return wildcardMasks_; }
        const std::set<PathString>& exactMasks() const { return exactMasksSorted_; }

    private:
        template <class Test>
        bool anyMaskEndingWith(char last, Test test) const;

        std::set<PathString> wildcardMasks_;
        std::unordered_set<PathString, kiv::StringHash, kiv::StringEqual> exactMasks_;
        std::set<PathString> exactMasksSorted_; // the same as exactMasks_, for the order of filters
        // wildcardMasks_ ready to match: those that need a certain last character grouped by it, so a
        // path is tried only against masks that can end where it (or a parent) ends
        std::vector<WildcardMask> anyEndMasks_;
        std::vector<WildcardMask> lastCharMasks_; // ordered by lastChar()
        std::vector<uint32_t> lastCharBegin_ = std::vector<uint32_t>(257, 0); // index into lastCharMasks_ per byte value
    };

private:
    std::strong_ordering compareSameType(const PathFilter& other) const override;

    static void parseMasks(const PathString& phrase, MaskGroup& fileGroup, MaskGroup& folderGroup);
    static void addMask(std::string_view mask, MaskGroup& fileGroup, MaskGroup& folderGroup);

    MaskGroup includeFile_;
    MaskGroup includeFolder_;
    MaskGroup excludeFile_;
    MaskGroup excludeFolder_;
};

// Both name filters must pass.
class CombinedFilter : public PathFilter
{
public:
    CombinedFilter(const NameFilter& first, const NameFilter& second) : first_(first), second_(second) {}

    bool passFileFilter(const PathString& relPath) const override;
    bool passDirFilter(const PathString& relPath, bool* childItemMightMatch) const override;
    bool isNull() const override;
    FilterRef copyFilterAddingExclusion(const PathString& excludePhrase) const override;

private:
    std::strong_ordering compareSameType(const PathFilter& other) const override;

    NameFilter first_;
    NameFilter second_;
};

// A folder pair's hard filter from the global and the local phrases; the two excludes are joined by a
// line feed. Two null phrase pairs give a NullFilter.
FilterRef combineFilters(const PathString& globalInclude, const PathString& globalExclude, const PathString& localInclude,
                         const PathString& localExclude);

// The form a filter phrase is written to configuration files in: every '\' becomes '/'.
PathString normalizeFilterPhrase(const PathString& phrase);

// One mask against a whole path, or (orParent) against the path or one of its parent folders.
// Never backtracks exponentially: the time is at most path length times mask length.
//   ("A/B.TXT", "*.TXT") => true      ("A/B", "?")      => false
//   orParent: ("A/B/C", "A/B") => true  ("A/BC", "A/B") => false
bool matchesMask(std::string_view path, std::string_view mask);
bool matchesMaskOrParent(std::string_view path, std::string_view mask);
}
