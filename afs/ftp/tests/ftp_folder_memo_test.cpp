#include "afs/ftp/ftp_folder_memo.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mrq::test
{
namespace
{
using ItemType = AbstractFileSystem::ItemType;

FtpItem item(const char* name, ItemType type = ItemType::file)
{
    FtpItem i;
    i.itemName = PathString(name);
    i.type = type;
    return i;
}

std::optional<std::optional<ItemType>> known(std::optional<ItemType> type) { return type; }

// What the device itself changes in a folder while a listing of it is on its way stays known,
// whether the listing saw the change or not; a clear or the folder's removal meanwhile keeps nothing.
TEST(FtpFolderMemo, ChangesNotedDuringAListingAreLaidOverIt)
{
    FtpFolderMemo memo;
    const AfsPath folder("d");
    const uint64_t listing = memo.beginListing(folder);
    memo.noteCreated(AfsPath("d/made"), ItemType::folder);
    memo.noteRemoved(AfsPath("d/gone"));
    memo.noteCreated(AfsPath("elsewhere/x"), ItemType::file);
    memo.rememberListing(listing, {item("gone"), item("old")});
    EXPECT_EQ(memo.find(AfsPath("d/made")), known(ItemType::folder));
    EXPECT_EQ(memo.find(AfsPath("d/gone")), known(std::nullopt));
    EXPECT_EQ(memo.find(AfsPath("d/old")), known(ItemType::file));
    EXPECT_EQ(memo.find(AfsPath("d/x")), known(std::nullopt));
    EXPECT_EQ(memo.find(AfsPath("elsewhere/x")), std::nullopt); // never listed

    // created, then removed again: the order of the changes holds
    const uint64_t again = memo.beginListing(folder);
    memo.noteCreated(AfsPath("d/brief"), ItemType::file);
    memo.noteRemoved(AfsPath("d/brief"));
    memo.rememberListing(again, {item("brief")});
    EXPECT_EQ(memo.find(AfsPath("d/brief")), known(std::nullopt));

    for (const auto& drop : std::vector<std::function<void()>>{[&] { memo.clear(); }, [&] { memo.noteRemoved(AfsPath("d")); }})
    {
        memo.clear();
        const uint64_t dropped = memo.beginListing(AfsPath("d/sub"));
        drop();
        memo.rememberListing(dropped, {item("f")});
        EXPECT_EQ(memo.find(AfsPath("d/sub/f")), std::nullopt);
    }

    const uint64_t abandoned = memo.beginListing(folder);
    memo.abandonListing(abandoned);
    memo.rememberListing(abandoned, {item("late")});
    EXPECT_EQ(memo.find(AfsPath("d/late")), std::nullopt); // a failed listing leaves the folder unknown
}

// A folder known to exist stays known until it, a folder above it or the whole memo goes; a name that
// merely begins like it is another folder.
TEST(FtpFolderMemo, FoldersKnownToExistGoWithTheirFolder)
{
    FtpFolderMemo memo;
    for (const char* path : {"a", "a/b", "a/b/c", "ab", "x"})
        memo.noteFolderExists(AfsPath(path));
    memo.noteRemoved(AfsPath("a/b"));
    EXPECT_TRUE(memo.isKnownFolder(AfsPath("a")));
    EXPECT_FALSE(memo.isKnownFolder(AfsPath("a/b")));
    EXPECT_FALSE(memo.isKnownFolder(AfsPath("a/b/c")));
    EXPECT_TRUE(memo.isKnownFolder(AfsPath("ab")));
    EXPECT_FALSE(memo.isKnownFolder(AfsPath("y")));
    memo.clear();
    EXPECT_FALSE(memo.isKnownFolder(AfsPath("x")));
}
}
}
