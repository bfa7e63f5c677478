#include "base/direction_rules.h"

#include "base/model_update.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
std::optional<SyncDirection> leftoverDirection(const FileSystemObject& item)
{
    if (item.getCategory() == CompareCategory::leftOnly && isTemporaryItemName(item.getItemName<SelectSide::left>()))
        return SyncDirection::left;
    if (item.getCategory() == CompareCategory::rightOnly && isTemporaryItemName(item.getItemName<SelectSide::right>()))
        return SyncDirection::right;
    return std::nullopt;
}
}

bool isTemporaryItemName(const PathString& itemName)
{
    return itemName.ends_with(".mwr_tmp");
}

std::optional<SyncDirection> getLeftoverDirection(const FilePair& file) { return leftoverDirection(file); }
std::optional<SyncDirection> getLeftoverDirection(const FolderPair& folder) { return leftoverDirection(folder); }

void setSyncDirectionRec(SyncDirection dir, FileSystemObject& item)
{
    if (item.getCategory() != CompareCategory::equal)
        item.setSyncDir(dir);
    visitFSObject(item, [&](FolderPair& folder) { setSyncDirectionRecursive(dir, folder); }, [](FilePair&) {}, [](SymlinkPair&) {});
}

Utf8String getDirectionConflictText(const wchar_t* reason)
{
    return kiv::utfConvert<Utf8String>(kiv::translate(L"Cannot determine sync-direction:") + L"\n    " + kiv::translate(reason));
}
}
