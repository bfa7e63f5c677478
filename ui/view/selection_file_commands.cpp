/*
 * Filters the two grid selections by existence, then derives texts and names from the filtered
 * lists. getExistingSelection comes first, since the other two functions read each item's path or
 * name on its list's side without testing that it exists there.
 */
#include "ui/view/selection_file_commands.h"

#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
bool isAscii(std::string_view text)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and pass as
    // ASCII.
    return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

std::wstring getShownName(const PathString& name)
{
    // ASCII is valid and already normalized, so it skips both steps below.
    if (isAscii(name.view()))
        return kiv::utfConvert<std::wstring>(name.view());
    // Invalid code points are replaced before normalizing, which then works on valid text.
    return kiv::utfConvert<std::wstring>(kiv::getUnicodeNormalFormNonAscii(kiv::replaceInvalidCodePoints(name), false).view());
}
}

ExistingSelection getExistingSelection(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight)
{
    ExistingSelection existing;
    // An item selected in both grids and existing on both sides enters both lists and counts
    // twice.
    for (FileSystemObject* item : selectionLeft)
        if (!item->isEmpty<SelectSide::left>())
            existing.left.push_back(item);
    for (FileSystemObject* item : selectionRight)
        if (!item->isEmpty<SelectSide::right>())
            existing.right.push_back(item);
    return existing;
}

std::wstring getItemListText(const ExistingSelection& selection)
{
    std::wstring text;
    for (const FileSystemObject* item : selection.left)
        text += AbstractFileSystem::getDisplayPath(item->getAbstractPath<SelectSide::left>()) + L'\n';
    for (const FileSystemObject* item : selection.right)
        text += AbstractFileSystem::getDisplayPath(item->getAbstractPath<SelectSide::right>()) + L'\n';
    return text;
}

std::vector<std::wstring> getRenameOldNames(const ExistingSelection& selection)
{
    std::vector<std::wstring> names;
    // Left before right is a fixed order: new names are matched to items by position, the first
    // left.size() belonging to the left.
    for (const FileSystemObject* item : selection.left)
        names.push_back(getShownName(item->getItemName<SelectSide::left>()));
    for (const FileSystemObject* item : selection.right)
        names.push_back(getShownName(item->getItemName<SelectSide::right>()));
    return names;
}
}
