#include "ui/view/file_view.h"
#include "ui/view/sorting.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using Names = std::vector<std::string>;
}

TEST(Extension, textAfterTheLastFullStop)
{
    const std::pair<const char*, const char*> cases[] = {
        {"backup.tar.gz", "gz"}, {".profile", "profile"}, {"notes.", ""}, {"notes", ""}, {"", ""}, {"a.JPG", "JPG"}};
    for (const auto& [name, ext] : cases)
        EXPECT_EQ(getExtension(name), ext) << name;
}

TEST(ExtensionOrder, filesAndLinksByExtensionThenFoldersAbsentAndExpired)
{
    const Tree tree = makeTree({{'d', "photos.2020"}, {'f', "song.mp10"}, {'f', "photo.JPG"}, {'f', "README"}, {'l', "tune.mp3"},
                                {'f', "left.aaa", 'L'}, {'f', "scan.jpg"}, {'f', "gone.a"}, {'d', "Alpha"}});
    FileView view(FolderComparison{tree.base});
    destroyItem(tree["gone.a"]);

    // item name first: the stable sort then lists each extension by name
    view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, true, true);
    view.sortRows(ColumnTypeRim::extension, ItemPathFormat::itemName, true, true);
    EXPECT_EQ(namesOf(view.getSortedRows()),
              (Names{"README", "left.aaa", "photo.JPG", "scan.jpg", "tune.mp3", "song.mp10", "Alpha", "photos.2020", "-"}));
    view.sortRows(ColumnTypeRim::extension, ItemPathFormat::itemName, true, false);
    EXPECT_EQ(namesOf(view.getSortedRows()),
              (Names{"song.mp10", "tune.mp3", "photo.JPG", "scan.jpg", "left.aaa", "README", "Alpha", "photos.2020", "-"}));

    // on the right, left.aaa is absent: after the folders
    view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, false, false);
    view.sortRows(ColumnTypeRim::extension, ItemPathFormat::itemName, false, true);
    const Names once = namesOf(view.getSortedRows(), SelectSide::right);
    EXPECT_EQ(once, (Names{"README", "scan.jpg", "photo.JPG", "tune.mp3", "song.mp10", "photos.2020", "Alpha", "left.aaa", "-"}));
    view.sortRows(ColumnTypeRim::extension, ItemPathFormat::itemName, false, true);
    EXPECT_EQ(namesOf(view.getSortedRows(), SelectSide::right), once); // a stable sort repeated changes nothing
}

TEST(CategoryOrder, equalLastAscendingFirstDescendingAndStableWithin)
{
    const Tree tree = makeTree({{'f', "e2", 'B', 1}, {'f', "c8", 'B', 1, 0, ContentResult::conflict}, {'f', "l2", 'L'},
                                {'f', "e1", 'B', 1}, {'f', "n1", 'B', 1, 0, ContentResult::equal, SyncDirection::none, "N1"},
                                {'f', "d7", 'B', 1, 0, ContentResult::different}, {'f', "gone", 'B', 1}, {'f', "r3", 'R'}});
    FileView view(FolderComparison{tree.base});
    destroyItem(tree["gone"]);

    view.sortRows(ColumnTypeRim::path, ItemPathFormat::itemName, true, false); // names descending
    view.sortRows(ColumnTypeCenter::category, true);
    EXPECT_EQ(namesOf(view.getSortedRows()), (Names{"n1", "l2", "r3", "d7", "c8", "e2", "e1", "-"}));
    view.sortRows(ColumnTypeCenter::category, false);
    EXPECT_EQ(namesOf(view.getSortedRows()), (Names{"e2", "e1", "c8", "d7", "r3", "l2", "n1", "-"}));
}

TEST(SyncOperationOrder, byOperationValueAndStableWithin)
{
    const Tree tree = makeTree({{'f', "b-createRight", 'L', 0, 0, ContentResult::equal, SyncDirection::right},
                                {'f', "a-equal", 'B'},
                                {'f', "c-createLeft", 'R', 0, 0, ContentResult::equal, SyncDirection::left},
                                {'f', "d-equal", 'B'},
                                {'f', "e-nothing", 'B', 0, 0, ContentResult::different},
                                {'f', "f-createRight", 'L', 0, 0, ContentResult::equal, SyncDirection::right}});
    FileView view(FolderComparison{tree.base});
    view.sortRows(ColumnTypeCenter::action, true);
    EXPECT_EQ(namesOf(view.getSortedRows()), (Names{"c-createLeft", "b-createRight", "f-createRight", "e-nothing", "a-equal", "d-equal"}));
    view.sortRows(ColumnTypeCenter::action, false);
    EXPECT_EQ(namesOf(view.getSortedRows()), (Names{"a-equal", "d-equal", "e-nothing", "b-createRight", "f-createRight", "c-createLeft"}));
}
