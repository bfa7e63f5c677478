/*
 * Renames the selected rows, left side first, by pairing each row with the new name at the same
 * index. renameItemsOneSide checks the name against the tree, moves the item on the device within
 * its folder, and only then changes the name and direction in the model. Refused names end the
 * row's unit by a plain return after reportFatalError, so the retry around it is not involved.
 */
#include "base/ops/rename_items.h"

#include "afs/listed_name.h"
#include "base/item_progress.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"

#include <string_view>

namespace mrq
{
namespace
{
using StatReporter = ItemStatReporter<PhaseCallback>;

// Another item of the same folder (or the item itself) already has the name on that side.
template <SelectSide side>
bool isNameInUse(const ContainerObject& folder, const PathString& normalName)
{
    const auto usesName = [&](const auto& items)
    {
        // An item missing on this side may carry the other side's name, which does not occupy
        // anything here. Both names are normalised, so a composed and a decomposed "é" count as
        // the same name.
        for (const auto& item : items)
            if (!item->template isEmpty<side>() && kiv::getUnicodeNormalForm(item->template getItemName<side>()) == normalName)
                return true;
        return false;
    };
    return usesName(folder.files()) || usesName(folder.symlinks()) || usesName(folder.subfolders());
}

template <SelectSide side>
void renameItemsOneSide(const std::vector<FileSystemObject*>& rowsToRename, std::span<const PathString> newNames,
                        const DirectionMap& directions, PhaseCallback& callback)
{
    // The loop indexes both lists with the same i, so a shorter list of names would be read past
    // its end.
    KIV_CHECK_CONTRACT(rowsToRename.size() == newNames.size());

    const std::wstring txtRenamingFile = kiv::translate(L"Renaming file %x to %y");
    const std::wstring txtRenamingSymlink = kiv::translate(L"Renaming symbolic link %x to %y");
    const std::wstring txtRenamingFolder = kiv::translate(L"Renaming folder %x to %y");

    for (size_t i = 0; i < rowsToRename.size(); ++i)
        runWithErrorRetry([&, fsObj = rowsToRename[i], &newName = newNames[i]]
        {
            StatReporter statReporter(1, 0, callback);

            // the path on an empty side is made of the other side's name: it may well name an
            // unrelated item there, which must not be renamed
            if (fsObj->isEmpty<side>())
                return;

            const PathString newNameNormal = kiv::getUnicodeNormalForm(newName);
            // The item itself is among those compared, so for a.txt -> a.txt this is true; the
            // result may be used only after the unchanged name has returned below.
            const bool nameInUse = isNameInUse<side>(fsObj->parent(), newNameNormal);

            const std::wstring displayPath = kiv::quotePath(AFS::getDisplayPath(fsObj->getAbstractPath<side>()));
            const std::wstring quotedNewName = kiv::quotePath(newName);
            const std::wstring* statusText = nullptr;
            visitFSObject(*fsObj, [&](const FolderPair&) { statusText = &txtRenamingFolder; },
                          [&](const FilePair&) { statusText = &txtRenamingFile; },
                          [&](const SymlinkPair&) { statusText = &txtRenamingSymlink; });
            logAndShowStatus(callback, kiv::replaceCopy(kiv::replaceCopy(*statusText, L"%x", displayPath), L"%y", quotedNewName));

            if (kiv::getUnicodeNormalForm(fsObj->getItemName<side>()) == newNameNormal)
                return; // nothing to do

            const auto reportNotRenamed = [&](const std::wstring& reason)
            {
                callback.reportFatalError(kiv::replaceCopy(kiv::replaceCopy(kiv::translate(L"Cannot rename %x to %y."), L"%x", displayPath),
                                                           L"%y", quotedNewName) + L"\n\n" + reason);
            };
            // Has to come before the path is built: "x/y" would lead into a subfolder, and an
            // empty name would leave the folder's own path.
            if (!isValidListedName(std::string_view(newName.c_str(), newName.size())))
                return reportNotRenamed(kiv::replaceCopy(kiv::translate(L"Invalid name %x."), L"%x", quotedNewName));
            if (nameInUse)
                return reportNotRenamed(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x", quotedNewName));

            // Both paths are read from the tree now, so a parent folder renamed earlier in the
            // list is already found under its new name.
            AFS::moveAndRenameItem(fsObj->getAbstractPath<side>(), AFS::appendRelPath(fsObj->parent().getAbstractPath<side>(), newName));
            statReporter.addProgress(1, 0);

            // the model follows only once the device has renamed the item; the children keep their directions
            const CompareCategory categoryBefore = fsObj->getCategory();
            // Can change the row's category, which is why the old one was read first.
            fsObj->setItemName<side>(newName);

            // With a.txt on both sides, renaming the left one to b.txt ends the equality, and the
            // row gets the direction configured for a left change.
            if (categoryBefore == CompareCategory::equal)
            {
                if (const std::optional<SyncDirection> dir = directions.afterUpdate<side>(*fsObj))
                    fsObj->setSyncDir(*dir);
            }
            else if (fsObj->getCategory() == CompareCategory::equal)
                fsObj->setSyncDir(SyncDirection::none);
        }, callback);
}
}

void renameItems(const std::vector<FileSystemObject*>& rowsToRenameOnLeft, std::span<const PathString> newNamesLeft,
                 const std::vector<FileSystemObject*>& rowsToRenameOnRight, std::span<const PathString> newNamesRight,
                 const FolderPairDirections& directCfgs, ProcessCallback& callback)
{
    callback.initNewPhase(static_cast<int>(rowsToRenameOnLeft.size() + rowsToRenameOnRight.size()), 0, ProcessPhase::none);

    const DirectionMap directions(directCfgs);
    // The order shows when both sides of an equal row get the same new name: the left pass sets a
    // direction, then the right pass makes the row equal again and clears it.
    renameItemsOneSide<SelectSide::left>(rowsToRenameOnLeft, newNamesLeft, directions, callback);
    renameItemsOneSide<SelectSide::right>(rowsToRenameOnRight, newNamesRight, directions, callback);
}
}
