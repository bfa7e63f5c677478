// The kind of a comparison item and the folder item behind a container, as the file view's rebuild and
// orders need them: an explicit kind instead of type tests at each use. Nothing here fails.
//
//   container of a FolderPair   => that FolderPair
//   a BaseFolderPair            => null
#pragma once

#include "base/file_hierarchy.h"

#include <cstdint>

namespace mrq
{
enum class ItemKind : uint8_t
{
    folder,
    file,
    symlink,
};

ItemKind getItemKind(const FileSystemObject& item);

// A container is the container part of a folder item unless it is its own base.
inline const FolderPair* getFolderOfContainer(const ContainerObject& container)
{
    return &container == &container.getBase() ? nullptr : static_cast<const FolderPair*>(&container);
}
inline FolderPair* getFolderOfContainer(ContainerObject& container)
{
    return &container == &container.getBase() ? nullptr : static_cast<FolderPair*>(&container);
}
}
