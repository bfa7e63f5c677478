/*
 * Supplies the extension lookup and the folder pair ranking that the comparators use. The ranking
 * is computed once, when a comparator is built, so that comparing rows only looks up numbers.
 */
#include "ui/view/sorting.h"

#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
// The result points into itemName, whose text must outlive it.
std::string_view getExtension(std::string_view itemName)
{
    const size_t pos = itemName.rfind('.');
    return pos == std::string_view::npos ? std::string_view() : itemName.substr(pos + 1);
}

template <SelectSide side, bool ascending>
LessFullPath<side, ascending>::LessFullPath(std::vector<FileView::FolderPairEntry> folderPairs) : shared_(std::make_shared<Shared>())
{
    // the display paths only while the short list of folder pairs is sorted, never per row
    std::vector<std::pair<std::string, const BaseFolderPair*>> byPath;
    byPath.reserve(folderPairs.size());
    for (const FileView::FolderPairEntry& entry : folderPairs)
        byPath.emplace_back(kiv::utfConvert<std::string>(AbstractFileSystem::getDisplayPath(
                                side == SelectSide::left ? entry.folderPathLeft : entry.folderPathRight)),
                            entry.baseFolder);
    // Releases the entries before the sort, which needs only the converted paths and the base
    // folder pointers.
    folderPairs.clear();
    std::sort(byPath.begin(), byPath.end(), [](const auto& a, const auto& b) { return kiv::compareNatural(a.first, b.first) < 0; });
    // Ranks run upwards in both directions; lessByPath reverses their comparison for a descending
    // sort.
    for (size_t i = 0; i < byPath.size(); ++i)
        shared_->rankByBaseFolder[byPath[i].second] = i;
}

// The constructor is defined here, so each combination in use needs its instantiation.
template class LessFullPath<SelectSide::left, true>;
template class LessFullPath<SelectSide::left, false>;
template class LessFullPath<SelectSide::right, true>;
template class LessFullPath<SelectSide::right, false>;
}
