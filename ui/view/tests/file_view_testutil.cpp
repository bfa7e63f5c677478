/*
 * Builds a comparison tree from a table and gives tests the means to look up, remove and compare
 * what is in it. makeTree walks the rows once, adds each item below its parent and records it
 * under its path, so a folder's row has to come before the rows inside it. The recorded pointers
 * are plain ones: the items belong to the tree, and destroyItem leaves the map as it was, so a
 * path whose item was destroyed must not be looked up again.
 */
#include "ui/view/tests/file_view_testutil.h"

#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

namespace mrq::test
{
FileSystemObject& Tree::operator[](const std::string& path) const
{
    // Unlike std::map's own operator[], an unknown path throws instead of adding a null entry, so
    // a typing error in a test shows up at once.
    auto it = items.find(path);
    if (it == items.end())
        throw std::logic_error("no test item " + path);
    return *it->second;
}

Tree makeTree(const std::vector<TreeItem>& table, const std::string& volumeLeft, const std::string& volumeRight)
{
    Tree tree;
    std::map<std::string, FolderPair*> folders; // a file of the same path does not hide its folder
    tree.base = makeBaseFolderPair(CompareVariant::timeAndSize, 2, {}, volumeLeft, volumeRight);
    for (const TreeItem& row : table)
    {
        const size_t slash = row.path.rfind('/');
        ContainerObject* parent = tree.base.get();
        // at() throws std::out_of_range when the parent folder has no earlier row. For "sub/a/x"
        // the key is "sub/a" and the item's name is "x".
        if (slash != std::string::npos)
            parent = folders.at(row.path.substr(0, slash));
        const PathString name(row.path.substr(slash == std::string::npos ? 0 : slash + 1));
        const PathString nameRight = row.rightName.empty() ? name : PathString(row.rightName);
        // An empty name stands for the side on which the item does not exist. A rightName given
        // with 'L' therefore has no effect.
        const PathString left = row.sides == 'R' ? PathString() : name;
        const PathString right = row.sides == 'L' ? PathString() : nameRight;
        // Any negative sizeRight means "as on the left", while 0 is a real size: size 10 with
        // sizeRight 0 gives 10 bytes against none.
        const uint64_t sizeRight = row.sizeRight < 0 ? row.size : static_cast<uint64_t>(row.sizeRight);

        FileSystemObject* item = nullptr;
        switch (row.kind)
        {
            case 'd':
                item = folders[row.path] = &parent->addFolder(left, {}, right, {});
                break;
            case 'f':
            {
                FilePair& file = parent->addFile(left, fileAttr(row.time, row.size), right, fileAttr(row.time, sizeRight));
                file.setContentResult(row.content);
                item = &file;
                break;
            }
            case 'l':
            {
                SymlinkPair& link = parent->addSymlink(left, {row.time}, right, {row.time});
                link.setContentResult(row.content);
                item = &link;
                break;
            }
            default:
                throw std::logic_error("bad test item kind");
        }
        item->setSyncDir(row.dir);
        // When two rows share a path the later one is found here, while the folders map still
        // leads children to the folder.
        tree.items[row.path] = item;
    }
    return tree;
}

void destroyItem(FileSystemObject& item)
{
    // The parent is fetched first because the item may no longer exist once removeEmptyItems has
    // run. Clearing both sides of the item and of everything below it is what makes it count as
    // empty.
    ContainerObject& parent = item.parent();
    visitFSObject(item, [](FolderPair& folder)
    {
        folder.removeLeftSideRecursively();
        folder.removeRightSideRecursively();
    }, [](FilePair& file)
    {
        file.removeLeftSide();
        file.removeRightSide();
    }, [](SymlinkPair& link)
    {
        link.removeLeftSide();
        link.removeRightSide();
    });
    parent.removeEmptyItems();
}

std::vector<std::string> namesOf(const std::vector<FileView::RowRef>& rows, SelectSide side)
{
    std::vector<std::string> names;
    for (const FileView::RowRef& row : rows)
    {
        // The lock keeps the item alive while its name is read.
        const std::shared_ptr<FileSystemObject> item = row.lock();
        names.push_back(!item ? std::string("-")
                              : kiv::toStdString(side == SelectSide::left ? item->getItemName<SelectSide::left>()
                                                                          : item->getItemName<SelectSide::right>()));
    }
    return names;
}

void expectSameStatistics(const SyncStatistics& actual, const SyncStatistics& expected, const std::string& what)
{
    for (const SelectSide side : {SelectSide::left, SelectSide::right})
    {
        EXPECT_EQ(actual.createCount(side), expected.createCount(side)) << what;
        EXPECT_EQ(actual.updateCount(side), expected.updateCount(side)) << what;
        EXPECT_EQ(actual.deleteCount(side), expected.deleteCount(side)) << what;
    }
    EXPECT_EQ(actual.getBytesToProcess(), expected.getBytesToProcess()) << what;
    EXPECT_EQ(actual.rowCount(), expected.rowCount()) << what;
    EXPECT_EQ(actual.conflictCount(), expected.conflictCount()) << what;
    EXPECT_EQ(actual.getConflictsPreview(), expected.getConflictsPreview()) << what;
}
}
