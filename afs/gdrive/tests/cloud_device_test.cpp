// ctest-labels: tsan net
#include "afs/gdrive/gdrive_device.h"
#include "afs/gdrive/gdrive_oauth.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/native/native.h"
#include "kiv/file_access.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace mrq::test
{
namespace
{
// Runs the device's operations against a fake account and checks them from three sides: the result
// or error text, the requests the service logged, and the items it holds afterwards. The fixture
// loads this tree before each test, so a test may change it freely. The tree has the special cases
// the tests rely on: multi.txt lies in two folders, theirs.txt belongs to someone else, and link
// and dirlink are shortcuts to f.txt and dir. The last part copies a local tree up and back,
// follows a change made elsewhere and compares devices.
const char* const accountTree = R"({"drives": [{"id": "T1", "name": "Team"}], "items": {
    "D": {"name": "dir", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
    "i": {"name": "in.txt", "mimeType": "text/plain", "parents": ["D"], "content": "inner"},
    "f": {"name": "f.txt", "mimeType": "text/plain", "parents": ["root-1"], "content": "hello", "modifiedTime": "2024-05-06T07:08:09Z"},
    "m": {"name": "multi.txt", "mimeType": "text/plain", "parents": ["root-1", "D"]},
    "o": {"name": "theirs.txt", "mimeType": "text/plain", "parents": ["root-1"], "ownedByMe": false},
    "s": {"name": "link", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "f"},
    "t": {"name": "dirlink", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "D"},
    "E": {"name": "empty", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
    "T1": {"name": "Team", "mimeType": "application/vnd.google-apps.folder", "parents": [], "driveId": "T1"}}})";

class CloudDeviceTest : public CloudAccountTest
{
protected:
    void SetUp() override
    {
        CloudAccountTest::SetUp();
        startAccount(accountTree);
    }

    // Each call makes a new device object; the tests can mix them because devices are matched by
    // login. An empty location is the account's own drive, "Team" the shared drive T1.
    AbstractPath at(const std::string& relPath, const std::string& location = "") const
    {
        return AbstractPath(kiv::makeSharedRef<GdriveFileSystem>(GdriveLogin{email, PathString(location), 10}), AfsPath(PathString(relPath)));
    }

    // Turns a FileError into its text. An exception of an unrelated type passes through and fails
    // the test.
    static std::string errorText(const std::function<void()>& operation)
    {
        try
        {
            operation();
        }
        catch (const kiv::FileError& e)
        {
            return kiv::utfConvert<std::string>(e.toString());
        }
        return "<no error>";
    }

    // "METHOD path" of every request since the last clearLog.
    std::vector<std::string> requests()
    {
        std::vector<std::string> lines;
        for (const kiv::JsonValue& entry : service().log().items)
            lines.push_back(entry.getChildText("method").value_or("") + " " + entry.getChildText("path").value_or(""));
        return lines;
    }
    // Counts by prefix, so the end of the prefix matters: "GET /drive/v3/files/f?" leaves out
    // "/files/f/copy" and ids that merely begin with f.
    size_t countRequests(const std::string& start)
    {
        size_t n = 0;
        for (const std::string& line : requests())
            n += line.starts_with(start);
        return n;
    }
    // Asks the service for its present items and copies one out before the response is destroyed.
    // An unknown id gives an empty value, so a deleted item shows as one without a "name".
    kiv::JsonValue fakeItem(const std::string& id) { return service().steer("/__test/items").getChild(id) ? *service().steer("/__test/items").getChild(id) : kiv::JsonValue(); }
};

// Names are matched without regard to letter case, which is why "LINK" and "In.txt" collide with
// link and in.txt. For a missing path the message names the first level that does not exist: "mid"
// for dir/mid/new.
TEST_F(CloudDeviceTest, FailuresNameTheItemAndTheCause)
{
    const std::string root = "\"gdrive:/anna@example.com\"";
    // The quotation mark is left open; each case adds the relative path and the closing mark.
    const std::string at_ = "\"gdrive:/anna@example.com/";
    // The cases run in order on one account, so a failing operation must leave f.txt, dir and link
    // as they were for the cases after it.
    const struct
    {
        const char* name;
        std::function<void()> operation;
        std::string expected;
    } cases[] = {
        {"create the root", [&] { AFS::createFolderPlain(at("")); }, "Cannot create directory " + root + ".\n\nItem is device root"},
        {"delete the root", [&] { AFS::removeFilePlain(at("")); }, "Cannot delete file " + root + ".\n\nItem is device root"},
        {"write the root", [&] { AFS::openOutputStream(at(""), 1, std::nullopt); }, "Cannot write file " + root + ".\n\nItem is device root"},
        {"folder as file", [&] { AFS::removeFilePlain(at("dir")); }, "Cannot delete file " + at_ + "dir\".\n\nItem is not a file"},
        {"file as link", [&] { AFS::removeSymlinkPlainAt(at("f.txt")); }, "Cannot delete symbolic link " + at_ + "f.txt\".\n\nItem is not a shortcut"},
        {"folder with content", [&] { AFS::removeFolderPlainAt(at("dir")); }, "Cannot delete directory " + at_ + "dir\".\n\nThe folder is not empty."},
        {"recycle a missing item", [&] { AFS::recycleItemAt(at("nope/x")); },
         "Unable to move " + at_ + "nope/x\" to the Trash.\n\n\"nope\" does not exist."},
        {"missing middle level", [&] { AFS::createFolderPlain(at("dir/mid/new")); },
         "Cannot create directory " + at_ + "dir/mid/new\".\n\n\"mid\" does not exist."},
        {"type of a missing item", [&] { AFS::getItemType(at("nope")); },
         "Cannot read file attributes of " + at_ + "nope\".\n\n\"nope\" does not exist."},
        {"final path of a file", [&] { at("f.txt").afsDevice.ref().getSymlinkTargetPath(at("f.txt").afsPath); },
         "Cannot determine final path for " + at_ + "f.txt\".\n\nNot a Google Drive Shortcut."},
        {"file as link content", [&] { AFS::equalSymlinkContent(at("f.txt"), at("link")); },
         "Cannot resolve symbolic link " + at_ + "f.txt\".\n\nNot a Google Drive Shortcut."},
        {"copy with permissions", [&] { AFS::copyFileViaTemp(at("f.txt"), {}, at("c.txt"), true, false, nullptr, nullptr); },
         "Cannot write permissions of " + at_ + "c.txt\".\n\nOperation not supported by device."},
        {"copy onto a name in use", [&] { AFS::copyFileViaTemp(at("f.txt"), {}, at("LINK"), false, false, nullptr, nullptr); },
         "Cannot copy file \n" + at_ + "f.txt\" to \n" + at_ + "LINK\".\n\nThe name \"LINK\" is already used by another item."},
        {"move onto another item", [&] { AFS::moveAndRenameItem(at("f.txt"), at("dir/In.txt")); },
         "Cannot move \n" + at_ + "f.txt\" to \n" + at_ + "dir/In.txt\".\n\nThe name \"In.txt\" is already used by another item."},
        {"folder url of a file", [&] { static_cast<const GdriveFileSystem&>(at("").afsDevice.ref()).getFolderUrl(AfsPath(PathString("f.txt"))); },
         "Cannot read directory " + at_ + "f.txt\".\n\n\"f.txt\" is not a folder."},
        {"signed in already", [&] { at("").afsDevice.ref().authenticateAccess(nullptr); }, "<no error>"},
        {"another account", [&] { GdriveFileSystem(GdriveLogin{"bob@example.com", {}, 10}).authenticateAccess(nullptr); },
         "Unable to connect to \"gdrive:/bob@example.com\".\n\nPlease add a connection to user account bob@example.com first."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.operation), c.expected) << c.name;

    // Taken names are existing targets for the callers that replace them.
    EXPECT_THROW(AFS::openOutputStream(at("F.TXT"), 1, std::nullopt), kiv::ErrorTargetExisting);
    // The name in use belongs to a folder here, and the error type is the same as for a file.
    EXPECT_THROW(AFS::moveAndRenameItem(at("f.txt"), at("empty")), kiv::ErrorTargetExisting);
    // The account's own drive and "Team" are separate locations, so this move is refused with a
    // type of its own, distinct from a name that is taken.
    EXPECT_THROW(AFS::moveAndRenameItem(at("f.txt"), at("f.txt", "Team")), kiv::ErrorMoveUnsupported);
    EXPECT_EQ(fakeItem("f").getChildText("name"), "f.txt"); // nothing changed on the drive
    EXPECT_EQ(fakeItem("D").getChildText("name"), "dir");
}

// Removal has three outcomes. A missing item is accepted silently, an item with another parent or
// another owner loses its parent entry, and an owned item with a single parent is trashed or
// deleted.
TEST_F(CloudDeviceTest, RemovalTakesSharedAndForeignItemsOnlyOutOfTheFolder)
{
    // Neither a missing file nor a missing parent folder is an error here, unlike recycleItemAt,
    // which reports the missing level.
    AFS::removeFilePlain(at("missing.txt"));
    AFS::removeFolderPlainAt(at("missing/deeper"));
    EXPECT_TRUE(countRequests("PATCH") + countRequests("DELETE") == 0);

    AFS::removeFilePlain(at("multi.txt"));
    AFS::recycleItemAt(at("theirs.txt"));
    // multi.txt had the parents root-1 and D and was removed from the root, so D remains.
    // theirs.txt had the root alone, so its list ends up empty and it is not trashed.
    EXPECT_EQ(kiv::serializeJson(*fakeItem("m").getChild("parents"), "", ""), R"(["D"])");
    EXPECT_EQ(kiv::serializeJson(*fakeItem("o").getChild("parents"), "", ""), "[]");
    EXPECT_FALSE(fakeItem("o").getChild("trashed"));
    EXPECT_EQ(countRequests("DELETE"), 0u);

    AFS::recycleItemAt(at("f.txt"));
    EXPECT_EQ(fakeItem("f").getChildText("trashed"), "true");
    AFS::removeFolderPlainAt(at("empty"));
    AFS::removeFolderIfExistsRecursion(at("dir"), nullptr, nullptr, nullptr);
    // One request is for the folder "empty" and one for "dir". Recycling f.txt added none, because
    // trashing is not sent as a DELETE.
    EXPECT_EQ(countRequests("DELETE"), 2u); // one request for the folder with its content
    EXPECT_FALSE(fakeItem("i").getChild("name"));

    // The tree knows: nothing is listed again.
    service().clearLog();
    // The removals above must have updated the cached tree as well as the drive; otherwise these
    // lookups would find the old items or send requests.
    EXPECT_FALSE(AFS::getItemTypeIfExists(at("dir/in.txt")));
    EXPECT_FALSE(AFS::getItemTypeIfExists(at("multi.txt")));
    EXPECT_FALSE(AFS::getItemTypeIfExists(at("theirs.txt")));
    EXPECT_FALSE(AFS::getItemTypeIfExists(at("f.txt")));
    EXPECT_TRUE(requests().empty());
}

// The original has to keep its place until it is replaced, so the session makes a copy and trashes
// that copy.
TEST_F(CloudDeviceTest, FileKeptBeforeItsReplacementIsACopyInTheTrash)
{
    const std::unique_ptr<AFS::RecycleSession> session = AFS::createRecyclerSession(at(""));
    session->recycleFileCopyIfExists(at("f.txt"), PathString("f.txt"));
    session->recycleFileCopyIfExists(at("missing.txt"), PathString("missing.txt")); // gone already: no error

    EXPECT_FALSE(fakeItem("f").getChild("trashed")); // the file stays where it is
    std::vector<std::string> trashedNames;
    // The copy's id is chosen by the service, so the copy is found by its trashed flag.
    for (const auto& [id, item] : service().steer("/__test/items").members)
        if (item.getChildText("trashed") == "true")
            trashedNames.push_back(item.getChildText("name").value_or(""));
    // ASSERT stops the test here if the list is empty, before element 0 is read.
    ASSERT_EQ(trashedNames.size(), 1u);
    // The copy's name is built from the original's stem: "f.txt" gives "f-", a middle part that is
    // not checked, and the temporary ending.
    EXPECT_TRUE(trashedNames[0].starts_with("f-") && trashedNames[0].ends_with(".mwr_tmp")) << trashedNames[0];
    EXPECT_EQ(AFS::getItemTypeIfExists(at("f.txt")), AFS::ItemType::file);
}

TEST_F(CloudDeviceTest, CopiesWithinAnAccountAreMadeByTheDrive)
{
    int64_t progress = 0;
    // The source is the shortcut, but the result describes its target f: "hello" has 5 bytes,
    // 2024-05-06T07:08:09Z is 1714979289 in Unix seconds, and the file print comes from the id
    // "f", not from the shortcut's "s".
    const AFS::FileCopyResult mine = AFS::copyFileViaTemp(at("link"), {}, at("dir/copy.txt"), false, true, nullptr,
                                                          [&](int64_t delta) { progress += delta; });
    EXPECT_EQ(mine.fileSize, 5u);
    EXPECT_EQ(mine.modTime, 1714979289);
    EXPECT_EQ(mine.sourceFilePrint, getGdriveFilePrint("f"));
    EXPECT_EQ(progress, 5);
    // Unlike a move, a copy from the account's own drive to the shared one works, and the drive
    // makes it with the same kind of request.
    AFS::copyFileViaTemp(at("f.txt"), {}, at("f.txt", "Team"), false, false, nullptr, nullptr);
    EXPECT_EQ(countRequests("POST /drive/v3/files/f/copy"), 2u);
    EXPECT_EQ(countRequests("GET /drive/v3/files/f?"), 0u) << "no download";
    EXPECT_EQ(AFS::getItemType(at("f.txt", "Team")), AFS::ItemType::file);

    // The copy is a new shortcut to the same target, so it resolves to dir itself and not to
    // dirlink.
    AFS::copySymlink(at("dirlink"), at("dir/again"), false);
    EXPECT_TRUE(AFS::equalSymlinkContent(at("dirlink"), at("dir/again")));
    EXPECT_EQ(AFS::getSymlinkTargetPath(at("dir/again")), at("dir"));
    EXPECT_EQ(AFS::getItemType(at("dirlink")), AFS::ItemType::symlink);
    // The URL of a folder shortcut carries the target's id D, not the shortcut's own id.
    EXPECT_EQ(static_cast<const GdriveFileSystem&>(at("").afsDevice.ref()).getFolderUrl(AfsPath(PathString("dirlink"))),
              kiv::utfConvert<std::wstring>("https://" + service().host() + "/drive/folders/D"));

    // A letter-case rename is one request; a move onto the item's own path none.
    service().clearLog();
    // The only item that matches "DIR" is the one being renamed, so the name does not count as
    // taken.
    AFS::moveAndRenameItem(at("dir"), at("DIR"));
    AFS::moveAndRenameItem(at("DIR/copy.txt"), at("DIR/copy.txt"));
    EXPECT_EQ(countRequests("PATCH"), 1u);
    EXPECT_EQ(fakeItem("D").getChildText("name"), "DIR");

    EXPECT_EQ(AFS::getFreeDiskSpace(at("")), 900);
    // The 900 free bytes belong to the account; for a shared drive the result is -1.
    EXPECT_EQ(AFS::getFreeDiskSpace(at("", "Team")), -1);
}

// First two threads race to create one folder, then an open upload blocks the operations that want
// its name.
TEST_F(CloudDeviceTest, WritersOfOneNameTakeTurnsAndAnUploadHoldsItsName)
{
    std::atomic<int> ready{0};
    std::vector<std::string> outcomes(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            // Each thread waits until both have started, so that the two calls are likely to
            // overlap. Each writes its own element of outcomes, which needs no lock.
            while (ready < 2)
                std::this_thread::yield();
            outcomes[t] = errorText([&] { AFS::createFolderPlain(at("new")); });
        });
    for (std::thread& thread : threads)
        thread.join();
    // Either thread may win. '<' sorts before 'C', so the success text comes first whatever the
    // order.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes[0], "<no error>");
    EXPECT_EQ(outcomes[1], "Cannot create directory \"gdrive:/anna@example.com/new\".\n\nThe name \"new\" is already used by another item.");
    // The loser learned from the cached tree that the name was taken, without sending a create
    // request of its own.
    EXPECT_EQ(countRequests("POST /drive/v3/files?"), 1u);

    // The name stays reserved while the stream is open, although the drive has no such file yet.
    // The message shows the spelling the caller asked for, "BUSY.txt", which also proves that the
    // reservation ignores letter case.
    auto upload = AFS::openOutputStream(at("busy.txt"), 3, std::nullopt);
    const std::string inUse = "\n\nThe item \"BUSY.txt\" is currently in use.";
    for (const auto& operation : std::initializer_list<std::function<void()>>{
             [&] { AFS::createFolderPlain(at("BUSY.txt")); },
             [&] { AFS::copyFileViaTemp(at("f.txt"), {}, at("BUSY.txt"), false, false, nullptr, nullptr); },
             [&] { AFS::moveAndRenameItem(at("dir/in.txt"), at("BUSY.txt")); },
             [&] { AFS::openOutputStream(at("BUSY.txt"), 3, std::nullopt); },
         })
    {
        // The four operations begin their messages differently, so the comparison covers the
        // common ending.
        const std::string text = errorText(operation);
        EXPECT_TRUE(text.ends_with(inUse)) << text;
    }
    upload->write("abc", 3, nullptr);
    upload->finalize(nullptr);
    // Destroying the finished stream ends the upload before the item is looked up.
    upload.reset();
    EXPECT_EQ(AFS::getItemType(at("busy.txt")), AFS::ItemType::file);
}

// Folders and files below source, recreated below target through the device interface alone.
void copyTree(const AbstractPath& source, const AbstractPath& target)
{
    // The listing is collected completely before anything is copied, so no copy or recursion runs
    // inside a traversal callback. The target folder must exist already.
    std::vector<AFS::FileInfo> files;
    std::vector<PathString> folders;
    AFS::traverseFolderFlat(source, [&](const AFS::FileInfo& fi) { files.push_back(fi); },
                            [&](const AFS::FolderInfo& fi) { folders.push_back(fi.itemName); }, nullptr);
    // Size, time and file print come from the listing and are passed on as the attributes the
    // source is expected to have.
    for (const AFS::FileInfo& fi : files)
        AFS::copyFileViaTemp(AFS::appendRelPath(source, fi.itemName), {fi.modTime, fi.fileSize, fi.filePrint},
                             AFS::appendRelPath(target, fi.itemName), false, true, nullptr, nullptr);
    for (const PathString& name : folders)
    {
        // The folder has to exist before the recursion fills it. One without content is created
        // too, so empty folders survive the copy.
        AFS::createFolderPlain(AFS::appendRelPath(target, name));
        copyTree(AFS::appendRelPath(source, name), AFS::appendRelPath(target, name));
    }
}

// Every item as "relative path" and for files ": time, size, hash of the content", in name order.
std::string describeLocalTree(const std::filesystem::path& root)
{
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        // A folder gets a line with its path alone, so a missing empty folder shows up in the
        // comparison.
        std::string line = std::filesystem::relative(entry.path(), root).string();
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            // Whole seconds: the drive keeps no fraction.
            const auto time = std::chrono::floor<std::chrono::seconds>(entry.last_write_time().time_since_epoch()).count();
            // A hash stands in for the content, so a mismatch prints one short line instead of up
            // to 200,000 bytes.
            line += ": " + std::to_string(time) + ", " + std::to_string(content.str().size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>()(content.str()));
        }
        lines.push_back(line);
    }
    // Directory iteration has no defined order; without sorting, equal trees could give different
    // texts.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST_F(CloudDeviceTest, ATreeCopiedUpAndBackIsEqual)
{
    const std::filesystem::path base = std::filesystem::path(kiv::getTempFolderPath().c_str()) / "cloud-tree";
    // Leftovers of an earlier run that stopped halfway would otherwise appear in the comparison.
    std::filesystem::remove_all(base);
    // The fixed seed gives the same file contents on every run.
    std::mt19937 random(7);
    // The set includes an empty file, nested folders, and a name with a space and a non-ASCII
    // letter in UTF-8.
    const std::vector<std::pair<std::string, size_t>> files{{"a.bin", 200'000}, {"empty", 0}, {"sub/b.txt", 17},
                                                            {"sub/deeper/c.bin", 70'000}, {"sub/na\xC3\xAFve name", 3}};
    for (const auto& [name, size] : files)
    {
        std::filesystem::create_directories((base / "up" / name).parent_path());
        std::string content(size, '\0');
        for (char& c : content)
            c = static_cast<char>(random());
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the upload reads it.
        std::ofstream(base / "up" / name, std::ios::binary) << content;
    }
    std::filesystem::create_directories(base / "up" / "no files");
    // copyTree creates what lies below its target but not the target itself, so "back" is made
    // here and "tree" on the drive.
    std::filesystem::create_directories(base / "back");

    AFS::createFolderPlain(at("tree"));
    copyTree(createNativeItemPath(PathString((base / "up").string())), at("tree"));
    copyTree(at("tree"), createNativeItemPath(PathString((base / "back").string())));
    // Equality covers paths, sizes, contents and whole-second times, so both directions must
    // preserve the modification time.
    EXPECT_EQ(describeLocalTree(base / "back"), describeLocalTree(base / "up"));
    std::filesystem::remove_all(base);
}

// An item's state is what the listing reports, and an edit made by another client shows once the
// change tracking has brought the account's tree up to date.
TEST_F(CloudDeviceTest, ItemStatesFollowChangesMadeElsewhere)
{
    ASSERT_TRUE(AFS::hasItemStates(at("")));
    std::optional<AFS::ItemState> listed;
    AFS::traverseFolderFlat(at(""), [&](const AFS::FileInfo& fi)
    {
        if (fi.itemName == PathString("f.txt"))
            listed = AFS::ItemState{AFS::ItemType::file, fi.fileSize, fi.modTime, fi.filePrint};
    }, nullptr, nullptr);
    ASSERT_TRUE(listed);
    EXPECT_EQ(AFS::getItemStateIfExists(at("f.txt"), false), listed);
    EXPECT_EQ(listed->fileSize, 5u);
    EXPECT_NE(listed->filePrint, 0u);
    // With true the shortcut is followed, so the state equals that of f.txt; with false it is the
    // state of the shortcut itself.
    EXPECT_EQ(AFS::getItemStateIfExists(at("link"), true), listed);
    EXPECT_EQ(AFS::getItemStateIfExists(at("link"), false)->type, AFS::ItemType::symlink);
    // A folder's state carries its type alone; size, time and file print keep their defaults.
    EXPECT_EQ(AFS::getItemStateIfExists(at("dirlink"), true), AFS::ItemState{.type = AFS::ItemType::folder});
    EXPECT_EQ(AFS::getItemStateIfExists(at("dir/gone"), false), std::nullopt);

    // The queued change moves f.txt from 07:08:09 to 07:08:19 and from 5 to 6 bytes, hence the 10
    // seconds expected below.
    service().steer("/__test/changes", R"({"pages": [{"kind": "drive#changeList", "newStartPageToken": "t9", "changes": [
        {"kind": "drive#change", "changeType": "file", "removed": false, "fileId": "f", "file": {"trashed": false, "mimeType": "text/plain",
         "modifiedTime": "2024-05-06T07:08:19Z", "size": "6", "parents": ["root-1"], "name": "f.txt"}}]}]})");
    // Marking the tree stale makes the next access fetch the changes; a tree still taken as
    // current would answer with the old state.
    accessGdriveFileState(GdriveLogin{email, PathString(), 10}, [](GdriveFileStateAtLocation& location) { location.fileState.markStale(); });
    const std::optional<AFS::ItemState> edited = AFS::getItemStateIfExists(at("f.txt"), false);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->fileSize, 6u);
    EXPECT_EQ(edited->modTime, listed->modTime + 10);
    // The file print is derived from the item's id, so an edit of the content leaves it alone.
    EXPECT_EQ(edited->filePrint, listed->filePrint);
}

// Letter case of account and location does not count, and neither does the timeout: 5 and 10 still
// give one device. "example.co" is a prefix of "example.com" and so sorts first.
TEST_F(CloudDeviceTest, DevicesOfOneAccountAndLocationAreOne)
{
    const GdriveFileSystem a(GdriveLogin{"Anna@Example.COM", PathString("team"), 5});
    const GdriveFileSystem b(GdriveLogin{"anna@example.com", PathString("Team"), 10});
    const GdriveFileSystem c(GdriveLogin{"anna@example.co", PathString("Team"), 10});
    EXPECT_EQ(a.compareDeviceSameType(b), std::weak_ordering::equivalent);
    EXPECT_EQ(c.compareDeviceSameType(b), std::weak_ordering::less);
    EXPECT_TRUE(GdriveFileSystem(GdriveLogin{}).isNullDevice());
}
}
}
