#include "ui/view/selection_walks.h"

#include "afs/device_factory.h"

#include <algorithm>

using namespace mrq;

namespace
{
class NonEqualSearch : public FSObjectVisitor
{
public:
    bool found = false;

    void visit(FilePair& file) override { found = file.getSyncOperation() != SyncOperation::equal; }
    void visit(SymlinkPair& symlink) override { found = symlink.getSyncOperation() != SyncOperation::equal; }
    void visit(FolderPair& folder) override
    {
        if (folder.getSyncOperation() != SyncOperation::equal)
        {
            found = true;
            return;
        }
        searchChildren(folder);
    }

    void searchChildren(ContainerObject& con)
    {
        for (const auto& file : con.files())
            if (visit(*file), found)
                return;
        for (const auto& symlink : con.symlinks())
            if (visit(*symlink), found)
                return;
        for (const auto& folder : con.subfolders())
            if (visit(*folder), found)
                return;
    }
};

bool isMoveOperation(SyncOperation op)
{
    return op == SyncOperation::moveLeftFrom || op == SyncOperation::moveLeftTo || op == SyncOperation::moveRightFrom ||
           op == SyncOperation::moveRightTo;
}

class PartialSyncCollector : public FSObjectVisitor
{
public:
    PartialSyncItems items;

    void visit(FilePair& file) override
    {
        items.files.push_back(&file);
        if (isMoveOperation(file.getSyncOperation()))
            if (FilePair* partner = file.getMovePartner())
                items.files.push_back(partner);
    }
    void visit(SymlinkPair& symlink) override { items.symlinks.push_back(&symlink); }
    void visit(FolderPair& folder) override
    {
        items.folders.push_back(&folder);
        for (const auto& file : folder.files())
            visit(*file);
        for (const auto& symlink : folder.symlinks())
            visit(*symlink);
        for (const auto& subfolder : folder.subfolders())
            visit(*subfolder);
    }
};

template <class T>
void removeDuplicates(std::vector<T*>& items)
{
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}
}

bool mrq::selectionIncludesNonEqualItem(const std::vector<FileSystemObject*>& selection)
{
    NonEqualSearch search;
    for (FileSystemObject* item : selection)
        if (item->accept(search), search.found)
            return true;
    return false;
}

PartialSyncItems mrq::expandSelectionForPartialSync(const std::vector<FileSystemObject*>& selection)
{
    PartialSyncCollector collector;
    for (FileSystemObject* item : selection)
        item->accept(collector);
    removeDuplicates(collector.items.folders);
    removeDuplicates(collector.items.files);
    removeDuplicates(collector.items.symlinks);
    return std::move(collector.items);
}

template <SelectSide side>
std::optional<FileDescriptor> mrq::extractFileDescriptor(const FileSystemObject& item)
{
    const auto file = dynamic_cast<const FilePair*>(&item);
    if (!file || file->isEmpty<side>())
        return std::nullopt;
    return FileDescriptor{file->getAbstractPath<side>(), file->getAttributes<side>()};
}

template <SelectSide side>
PathString mrq::getTempLocalPath(const FileSystemObject& item, const TempFileBuffer& buffer)
{
    if (const std::optional<FileDescriptor> descr = extractFileDescriptor<side>(item))
        return buffer.getTempPath(*descr);
    return {};
}

template <SelectSide side>
void mrq::collectNonNativeFiles(const std::vector<FileSystemObject*>& selection, const TempFileBuffer& buffer,
                                std::set<FileDescriptor>& workLoad)
{
    for (const FileSystemObject* item : selection)
        if (std::optional<FileDescriptor> descr = extractFileDescriptor<side>(*item))
            // the null device has no native path: its files are collected like a server's
            if (getLocalPath(descr->path).empty() && buffer.getTempPath(*descr).empty())
                workLoad.insert(std::move(*descr));
}

template std::optional<FileDescriptor> mrq::extractFileDescriptor<SelectSide::left>(const FileSystemObject&);
template std::optional<FileDescriptor> mrq::extractFileDescriptor<SelectSide::right>(const FileSystemObject&);
template PathString mrq::getTempLocalPath<SelectSide::left>(const FileSystemObject&, const TempFileBuffer&);
template PathString mrq::getTempLocalPath<SelectSide::right>(const FileSystemObject&, const TempFileBuffer&);
template void mrq::collectNonNativeFiles<SelectSide::left>(const std::vector<FileSystemObject*>&, const TempFileBuffer&,
                                                           std::set<FileDescriptor>&);
template void mrq::collectNonNativeFiles<SelectSide::right>(const std::vector<FileSystemObject*>&, const TempFileBuffer&,
                                                            std::set<FileDescriptor>&);
