/*
 * Sets an item's kind in whichever lambda visitFSObject calls for the item's concrete type.
 */
#include "ui/view/item_kind.h"

namespace mrq
{
ItemKind getItemKind(const FileSystemObject& item)
{
    ItemKind kind = ItemKind::file;
    visitFSObject(item, [&](const FolderPair&) { kind = ItemKind::folder; }, [&](const FilePair&) { kind = ItemKind::file; },
                  [&](const SymlinkPair&) { kind = ItemKind::symlink; });
    return kind;
}
}
