/*
 * Finds the leftover temporary items that one side alone has, spreads a given direction over a
 * subtree and builds the translated conflict text. Both getLeftoverDirection overloads run the
 * same template and differ just in the name test they pass in. An item present on both sides gets
 * no leftover direction, whatever its name.
 */
#include "base/direction_rules.h"

#include "afs/fail_safe_temp_name.h"
#include "base/model_update.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
template <class IsTemporaryName>
std::optional<SyncDirection> leftoverDirection(const FileSystemObject& item, IsTemporaryName isTemporaryName)
{
    if (item.getCategory() == CompareCategory::leftOnly && isTemporaryName(item.getItemName<SelectSide::left>().view()))
        return SyncDirection::left;
    if (item.getCategory() == CompareCategory::rightOnly && isTemporaryName(item.getItemName<SelectSide::right>().view()))
        return SyncDirection::right;
    return std::nullopt;
}
}

bool isTemporaryFilePath(const PathString& relativePath)
{
    return isOwnTempFileName(getAfsItemName(AfsPath(relativePath)).view());
}

std::optional<SyncDirection> getLeftoverDirection(const FilePair& file) { return leftoverDirection(file, isOwnTempFileName); }
std::optional<SyncDirection> getLeftoverDirection(const FolderPair& folder) { return leftoverDirection(folder, isOwnTempFolderName); }

void setSyncDirectionRec(SyncDirection dir, FileSystemObject& item)
{
    // An equal folder keeps its own direction, but the walk still goes on to its children, which
    // may differ.
    if (item.getCategory() != CompareCategory::equal)
        item.setSyncDir(dir);
    visitFSObject(item, [&](FolderPair& folder) { setSyncDirectionRecursive(dir, folder); }, [](FilePair&) {}, [](SymlinkPair&) {});
}

Utf8String getDirectionConflictText(const wchar_t* reason)
{
    return kiv::utfConvert<Utf8String>(kiv::translate(L"Cannot determine sync-direction:") + L"\n    " + kiv::translate(reason));
}
}
