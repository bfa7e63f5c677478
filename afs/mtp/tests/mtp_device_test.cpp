// ctest-labels: tsan
#include "afs/mtp/mtp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <tuple>

#include "afs/icons/image_decoder.h"
#include "afs/native/native.h"
#include "afs/mtp/tests/mtp_emulator_testutil.h"
#include "kiv/extra_log.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using kiv::test::exists;
using kiv::test::readFile;
using kiv::test::TempFolder;
using kiv::test::writeFile;

// Returns the text of a thrown kiv::FileError as UTF-8, and a fixed text when nothing was thrown,
// so that a missing error shows as a readable mismatch in EXPECT_EQ. An exception of another type
// passes through and fails the test.
std::string errorText(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const kiv::FileError& e)
    {
        return kiv::utfConvert<std::string>(e.toString());
    }
    return "(no error)";
}

// Goes through the phrase parser, so the device tests below rest on the parsing that the MtpPhrase
// tests check first.
AbstractPath mtpPath(const std::string& phrase) { return createMtpItemPath(PathString(phrase.c_str())); }

TEST(MtpPhrase, PhrasesNameDeviceAndPath)
{
    struct Case
    {
        const char* phrase;
        const char* deviceName;
        const char* relPath;
    };
    for (const Case& c : {Case{"MTP:\\Phone\\Internal storage\\DCIM", "Phone", "Internal storage/DCIM"},
                          Case{"mtp:Phone/Internal storage", "Phone", "Internal storage"},
                          Case{"mtp:\\\\\\Phone", "Phone", ""},
                          Case{"  mtp:///Phone/a\\b/  ", "Phone", "a/b"},
                          Case{"mtp:/Phone/Card/a /", "Phone", "Card/a "},
                          Case{"mtp:", "", ""}})
    {
        const MtpPath path = parseMtpPathPhrase(PathString(c.phrase));
        EXPECT_EQ(path.deviceName, PathString(c.deviceName)) << c.phrase;
        EXPECT_EQ(path.relPath.value, PathString(c.relPath)) << c.phrase;
    }
    // The scheme has to stand at the start, apart from leading blanks; further along in a native
    // path it means nothing.
    EXPECT_TRUE(isMtpPathPhrase(" Mtp:/Phone"));
    EXPECT_FALSE(isMtpPathPhrase("/data/mtp:/Phone"));
    EXPECT_FALSE(isMtpPathPhrase("ftp://host"));
}

TEST(MtpPhrase, WrittenPhraseParsesBackToTheSamePath)
{
    // The empty path stands for the device root, and "Card/a " ends in a blank that parsing would
    // trim if the phrase did not protect it.
    for (const char* relPath : {"", "Card", "Card/a ", "Card/dir/x.txt"})
    {
        const AbstractPath ap(kiv::makeSharedRef<MtpFileSystem>(PathString("My Phone")), AfsPath(PathString(relPath)));
        const PathString phrase = AFS::getPathPhrase(ap);
        EXPECT_EQ(createMtpItemPath(phrase), ap) << phrase.c_str();
    }
    // The phrase is made for parsing and gets a closing slash after the trailing blank; the
    // display path is made for reading and goes without it.
    const AbstractPath blank(kiv::makeSharedRef<MtpFileSystem>(PathString("Phone")), AfsPath(PathString("Card/a ")));
    EXPECT_EQ(AFS::getPathPhrase(blank), PathString("mtp:/Phone/Card/a /"));
    EXPECT_EQ(AFS::getDisplayPath(blank), L"mtp:/Phone/Card/a ");
}

TEST(MtpPhrase, DevicesDifferingInCaseAreOneAndTheEmptyNameIsTheNullDevice)
{
    EXPECT_EQ(mtpPath("mtp:/Phone/Card"), mtpPath("mtp:/PHONE/Card"));
    EXPECT_FALSE(mtpPath("mtp:/Phone/Card") == mtpPath("mtp:/Phone/CARD")); // relative paths compare exactly
    EXPECT_TRUE(AFS::isNullDevice(mtpPath("mtp:")));
    EXPECT_FALSE(AFS::isNullDevice(mtpPath("mtp:/Phone")));
    // Devices of two different file systems still need an order between them. Only the sign is
    // checked: MTP sorts after native.
    EXPECT_TRUE(AFS::compareDevice(mtpPath("mtp:/Phone").afsDevice.ref(), createNativeItemPath("/data").afsDevice.ref()) > 0);
}

// Each test gets a fresh temporary folder that plays the phone's content, with "Card" as its one
// storage. Tests work on the same item from two sides: at() gives the path seen through the device
// layer, onDisk() the file behind it, which shows what really happened or changes it behind the
// program's back.
class MtpDeviceTest : public testing::Test
{
protected:
    MtpDeviceTest()
    {
        ::mkdir((tmp_ / "Card").c_str(), 0755);
        ::mkdir((tmp_ / "Card/dir").c_str(), 0755);
        writeFile(tmp_ / "Card/a.txt", "abc");
        device_ = emulator_->addDevice(tmp_.path(), {.friendlyName = "Phone", .description = "Maker Model"});
    }

    AbstractPath at(const std::string& relPath) { return mtpPath("mtp:/Phone/" + relPath); }
    std::string onDisk(const std::string& relPath) { return tmp_ / relPath; }

    // Members are destroyed in reverse order, so the emulator is taken out as device layer before
    // the folder it serves disappears. device_ is the very object the emulator hands out on
    // opening, which is why options, quirks and counters changed in the middle of a test take
    // effect at once.
    TempFolder tmp_;
    ScopedMtpEmulator emulator_;
    std::shared_ptr<MtpEmulatedDevice> device_;
};

TEST_F(MtpDeviceTest, RemovalOfMissingItemsIsNoErrorButOfTheWrongKindIs)
{
    // These two calls pass by not throwing: an item that is already gone counts as removed.
    AFS::removeFilePlain(at("Card/missing.txt"));
    AFS::removeFolderPlainAt(at("Card/missing"));
    EXPECT_EQ(errorText([&] { AFS::removeFilePlain(at("Card/dir")); }), "Cannot delete file \"mtp:/Phone/Card/dir\".\n\nItem is not a file");
    EXPECT_EQ(errorText([&] { AFS::removeFolderPlainAt(at("Card/a.txt")); }), "Cannot delete directory \"mtp:/Phone/Card/a.txt\".\n\nItem is not a folder");
    EXPECT_EQ(errorText([&] { AFS::removeSymlinkPlainAt(at("Card/a.txt")); }),
              "Cannot delete symbolic link \"mtp:/Phone/Card/a.txt\".\n\nOperation not supported by device.");
    EXPECT_TRUE(exists(onDisk("Card/a.txt")));
}

TEST_F(MtpDeviceTest, ItemTypesOfMissingUnknownAndUnsupportedItems)
{
    // A missing parent answers the "if exists" question with nullopt just as a missing item does.
    // The plain getItemType has to throw instead, and names the first missing part of the path:
    // for Card/x/y that is "x", not "y".
    EXPECT_EQ(AFS::getItemTypeIfExists(at("No/such/path")), std::nullopt);
    // Names are looked up without regard to case, although two AbstractPaths that differ in case
    // compare as different.
    EXPECT_EQ(AFS::getItemType(at("card/A.TXT")), AFS::ItemType::file);
    EXPECT_EQ(AFS::getItemType(at("")), AFS::ItemType::folder);
    EXPECT_EQ(errorText([&] { AFS::getItemType(at("Card/x/y")); }), "Cannot read file attributes of \"mtp:/Phone/Card/x/y\".\n\n\"x\" does not exist.");

    ::mkdir(onDisk("Apps").c_str(), 0755);
    // "Apps" exists but is neither file nor folder to the program, so even the "if exists" lookup
    // throws; nullopt would claim that the name is free.
    device_->options().functionalObjects = {"Apps"};
    EXPECT_EQ(errorText([&] { AFS::getItemTypeIfExists(at("Apps")); }), "Cannot read file attributes of \"mtp:/Phone/Apps\".\n\nUnsupported item type.");
    EXPECT_EQ(errorText([&] { AFS::getItemType(mtpPath("mtp:/Tablet/Card")); }),
              "Cannot read file attributes of \"mtp:/Tablet/Card\".\n\nCannot find device \"Tablet\".");
}

TEST_F(MtpDeviceTest, MoveAndRenameCases)
{
    // Only the case differs: the same object, renamed in place.
    AFS::moveAndRenameItem(at("Card/a.txt"), at("Card/A.txt"));
    EXPECT_TRUE(exists(onDisk("Card/A.txt")));
    EXPECT_EQ(device_->counts().moves, 0u);

    // Another folder on a device without moves: refused before anything is renamed.
    device_->options().capabilities.moveObjects = false;
    // The rename above has been counted already; without the reset the check for zero renames
    // below would fail.
    device_->counts().reset();
    try
    {
        AFS::moveAndRenameItem(at("Card/A.txt"), at("Card/dir/b.txt"));
        ADD_FAILURE() << "a move without the capability";
    }
    catch (const kiv::ErrorMoveUnsupported& e)
    {
        EXPECT_NE(e.toString().find(L"\n\nOperation not supported by device."), std::wstring::npos);
    }
    EXPECT_EQ(device_->counts().renames, 0u);
    EXPECT_TRUE(exists(onDisk("Card/A.txt")));

    // The move fails after the rename: the old name comes back.
    device_->options().capabilities.moveObjects = true;
    // The emulator looks quirks up by the object's current path. By the time of the move the item
    // has been renamed inside its source folder, from A.txt to b.txt, so the failure has to be set
    // for Card/b.txt; set for Card/A.txt it would not strike.
    device_->setQuirks("Card/b.txt", {.moveStatus = 0x2013});
    const std::string error = errorText([&] { AFS::moveAndRenameItem(at("Card/A.txt"), at("Card/dir/b.txt")); });
    EXPECT_NE(error.find("Store Not Available"), std::string::npos) << error;
    EXPECT_TRUE(exists(onDisk("Card/A.txt")));
    EXPECT_FALSE(exists(onDisk("Card/b.txt")));

    // A target on another device is refused as unsupported, although no "Tablet" is connected: the
    // missing device is not what gets reported.
    EXPECT_THROW(AFS::moveAndRenameItem(at("Card/A.txt"), mtpPath("mtp:/Tablet/Card/A.txt")), kiv::ErrorMoveUnsupported);
    EXPECT_NE(errorText([&] { AFS::moveAndRenameItem(at(""), at("Card/x")); }).find("\n\nSource is device root"), std::string::npos);
}

// The target's name is taken in the source folder: that item stays, the moved one arrives under the
// target's name, and no temporary name is left in either folder.
TEST_F(MtpDeviceTest, MoveWithANewNameNeverReplacesAnItemOfEitherFolder)
{
    // Both short ways are blocked. Renaming first would make a.txt collide with Card/b.txt, and
    // moving first would make it collide with Card/dir/a.txt. The emulator renames with rename(),
    // which silently replaces an existing file, so a wrong order shows up here as lost content and
    // not as an error.
    writeFile(onDisk("Card/b.txt"), "stays");
    writeFile(onDisk("Card/dir/a.txt"), "stays too");
    AFS::moveAndRenameItem(at("Card/a.txt"), at("Card/dir/b.txt"));
    EXPECT_EQ(readFile(onDisk("Card/b.txt")), "stays");
    EXPECT_EQ(readFile(onDisk("Card/dir/a.txt")), "stays too");
    EXPECT_EQ(readFile(onDisk("Card/dir/b.txt")), "abc");
    // Folder listings come in no fixed order, hence the sorting. Comparing whole lists also
    // catches a leftover temporary name.
    const auto sortedNames = [&](const std::string& folder) {
        std::vector<std::string> names = kiv::test::listFolderNames(onDisk(folder));
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(sortedNames("Card"), (std::vector<std::string>{"b.txt", "dir"}));
    EXPECT_EQ(sortedNames("Card/dir"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A file is never asked for children (a device may refuse the question for it); a folder removed
// without its content is checked for emptiness first, also on a device whose delete takes the content.
TEST_F(MtpDeviceTest, OnlyAFolderIsListedBeforeItsRemoval)
{
    // With this quirk listChildren throws for the file, so the removal succeeds only if that
    // question is not asked.
    device_->setQuirks("Card/a.txt", {.refuseChildListing = true});
    AFS::removeFilePlain(at("Card/a.txt"));
    EXPECT_FALSE(exists(onDisk("Card/a.txt")));

    // The emulator now deletes a folder with its content even when asked for a plain delete. The
    // refusal checked below must therefore come from the program's own look at the children, not
    // from the device.
    device_->options().deletesFolderContent = true;
    writeFile(onDisk("Card/dir/kept.txt"), "kept");
    EXPECT_EQ(errorText([&] { AFS::removeFolderPlainAt(at("Card/dir")); }),
              "Cannot delete directory \"mtp:/Phone/Card/dir\".\n\nThe folder is not empty. [MtpDevice::deleteObject]");
    EXPECT_TRUE(exists(onDisk("Card/dir/kept.txt")));
    // Taken away directly on disk, so that the same folder is now empty and its plain removal goes
    // through.
    std::filesystem::remove(onDisk("Card/dir/kept.txt"));
    AFS::removeFolderPlainAt(at("Card/dir"));
    EXPECT_FALSE(exists(onDisk("Card/dir")));
}

// A device without partial reads: two files of it read by turns, as a content comparison reads them,
// each larger than what a transfer may hold back for its reader. Neither transfer waits for the other.
TEST_F(MtpDeviceTest, TwoWholeObjectReadsOfOneDeviceNeverWaitOnEachOther)
{
    // In this mode the emulator pushes a whole file through a sink and holds the device's session
    // lock until the transfer ends. A reader that stops fetching from the first stream while it
    // opens or reads the second would block for good if the first transfer waited for it.
    device_->options().wholeObjectReads = true;
    const auto content = [](char seed) {
        // 3 MiB and 17 bytes end in a short block: twelve reads of 256 KiB, if filled, leave 17
        // bytes. The pattern repeats every 251 bytes, which does not divide the block size, so
        // lost or swapped blocks change the content. The two seeds tell the files apart.
        std::string text(3 * 1024 * 1024 + 17, '\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>(seed + i % 251);
        return text;
    };
    const std::string left = content('l');
    const std::string right = content('r');
    writeFile(onDisk("Card/left.bin"), left);
    writeFile(onDisk("Card/dir/right.bin"), right);

    // Runs on its own thread so that the test can give up after a time limit instead of hanging
    // along with it.
    std::future<std::pair<std::string, std::string>> readByTurns = std::async(std::launch::async, [&] {
        const std::unique_ptr<AFS::InputStream> streamLeft = AFS::openInputStream(at("Card/left.bin"));
        const std::unique_ptr<AFS::InputStream> streamRight = AFS::openInputStream(at("Card/dir/right.bin"));
        std::pair<std::string, std::string> texts;
        std::vector<char> buffer(256 * 1024);
        // One read from each unfinished stream per round. A count of zero marks the end of a
        // stream; a short count does not, and the loop simply goes on.
        for (bool leftDone = false, rightDone = false; !leftDone || !rightDone;)
            for (auto [stream, text, done] : {std::tuple{streamLeft.get(), &texts.first, &leftDone}, std::tuple{streamRight.get(), &texts.second, &rightDone}})
                if (!*done)
                {
                    const size_t count = stream->tryRead(buffer.data(), buffer.size(), nullptr);
                    text->append(buffer.data(), count);
                    *done = count == 0;
                }
        return texts;
    });
    // The future of std::async waits for its thread when destroyed, so a failed expectation and a
    // normal return would hang as well. Ending the process is the way out.
    if (readByTurns.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        std::fprintf(stderr, "the two reads wait on each other\n");
        std::_Exit(1); // the blocked threads cannot be joined
    }
    const auto [readLeft, readRight] = readByTurns.get();
    // Compared inside EXPECT_TRUE so that a failure prints the length and not 3 MiB of text.
    EXPECT_TRUE(readLeft == left) << readLeft.size();
    EXPECT_TRUE(readRight == right) << readRight.size();

    // A stream given up in the middle of its transfer ends it.
    std::vector<char> buffer(1000);
    // The temporary stream dies at the end of this statement, with most of left.bin still unread.
    // If its transfer kept the session lock, the read in the next line could not finish.
    EXPECT_EQ(AFS::openInputStream(at("Card/left.bin"))->tryRead(buffer.data(), buffer.size(), nullptr), 1000u);
    EXPECT_EQ(AFS::openInputStream(at("Card/a.txt"))->tryRead(buffer.data(), buffer.size(), nullptr), 3u);
}

// An edit made on the device after a listing shows in the item's state, which stays what the listing
// reports; objects the program cannot handle are refused as by the type lookup.
TEST_F(MtpDeviceTest, ItemStatesFollowEditsOnTheDevice)
{
    // Builds the state of a.txt from a listing, field by field, so that it can be compared with
    // the answer of the single lookup; it stays nullopt if the listing lacks the file.
    const auto listed = [&]
    {
        std::optional<AFS::ItemState> state;
        AFS::traverseFolderFlat(at("Card"), [&](const AFS::FileInfo& fi)
        {
            if (fi.itemName == PathString("a.txt"))
                state = AFS::ItemState{AFS::ItemType::file, fi.fileSize, fi.modTime, fi.filePrint};
        }, nullptr, nullptr);
        return state;
    };
    ASSERT_TRUE(AFS::hasItemStates(at("Card")));
    const std::optional<AFS::ItemState> before = AFS::getItemStateIfExists(at("Card/a.txt"), false);
    ASSERT_TRUE(before);
    // The equality takes in size, time and file print, so a listing and a single lookup must
    // derive the print in the same way.
    EXPECT_EQ(before, listed());
    EXPECT_NE(before->filePrint, 0u);

    device_->setFileTime("Card/a.txt", before->modTime + 60);
    // Asked for in another case and right after the change, so an answer kept from the earlier
    // lookup would show the old time.
    EXPECT_EQ(AFS::getItemStateIfExists(at("card/A.TXT"), false)->modTime, before->modTime + 60);
    // Size and time both change here: "edited" has 6 bytes where "abc" had 3.
    writeFile(onDisk("Card/a.txt"), "edited");
    const std::optional<AFS::ItemState> after = AFS::getItemStateIfExists(at("Card/a.txt"), false);
    EXPECT_EQ(after->fileSize, 6u);
    EXPECT_EQ(after, listed());

    // A folder's state carries its type alone; the other fields keep their defaults.
    EXPECT_EQ(AFS::getItemStateIfExists(at("Card/dir"), false), AFS::ItemState{.type = AFS::ItemType::folder});
    EXPECT_EQ(AFS::getItemStateIfExists(at("Card/gone.txt"), false), std::nullopt);
    ::mkdir(onDisk("Apps").c_str(), 0755);
    device_->options().functionalObjects = {"Apps"};
    EXPECT_EQ(errorText([&] { AFS::getItemStateIfExists(at("Apps"), false); }), "Cannot read file attributes of \"mtp:/Phone/Apps\".\n\nUnsupported item type.");
}

TEST_F(MtpDeviceTest, FreeSpaceIsThatOfThePathsStorage)
{
    device_->options().freeSpace = 12345;
    // The answer comes from the storage "Card", so the rest of the path need not exist yet. The
    // storage itself must: "Lost" below is an error.
    EXPECT_EQ(AFS::getFreeDiskSpace(at("Card/dir/not-yet")), 12345);
    EXPECT_EQ(AFS::getFreeDiskSpace(at("")), -1); // the device object has no such property
    EXPECT_NE(errorText([&] { AFS::getFreeDiskSpace(at("Lost/x")); }).find("\"Lost\" does not exist."), std::string::npos);
}

TEST_F(MtpDeviceTest, RecursiveDeleteWhereTheDeviceHasIt)
{
    writeFile(onDisk("Card/dir/x"), "x");
    device_->options().capabilities.recursiveDelete = true;
    std::vector<std::wstring> notified;
    // One recorder serves as all three callbacks, so the single entry expected below shows that
    // none of them was called for the file inside.
    const auto record = [&](const std::wstring& displayPath) { notified.push_back(displayPath); };
    AFS::removeFolderIfExistsRecursion(at("Card/dir"), record, record, record);
    EXPECT_EQ(notified, std::vector<std::wstring>{L"mtp:/Phone/Card/dir"});
    // One request removes the folder together with x; deleting them one by one would count two.
    EXPECT_EQ(device_->counts().deletes, 1u);
    EXPECT_FALSE(exists(onDisk("Card/dir")));
}

TEST_F(MtpDeviceTest, WritersOfOnePathExcludeEachOther)
{
    // An open writer reserves its path before any byte is written. The reservation ignores case,
    // as the device's names do, and also keeps a folder from being created there.
    auto first = AFS::openOutputStream(at("Card/new.txt"), 2, std::nullopt);
    EXPECT_EQ(errorText([&] { AFS::openOutputStream(at("Card/NEW.txt"), 2, std::nullopt); }),
              "Cannot write file \"mtp:/Phone/Card/NEW.txt\".\n\nThe item \"NEW.txt\" is currently in use.");
    EXPECT_EQ(errorText([&] { AFS::createFolderPlain(at("Card/new.txt")); }),
              "Cannot create directory \"mtp:/Phone/Card/new.txt\".\n\nThe item \"new.txt\" is currently in use.");
    first->write("ab", 2, nullptr);
    first->finalize(nullptr);
    // Free again while the finalised stream still exists.
    EXPECT_THROW(AFS::openOutputStream(at("Card/new.txt"), 2, std::nullopt), kiv::ErrorTargetExisting);
    // A writer of a different path is not held up, and this one is left unfinalised on purpose.
    auto other = AFS::openOutputStream(at("Card/other.txt"), 0, std::nullopt);
}

TEST_F(MtpDeviceTest, ExistingTargetFailsBeforeAnythingIsCreated)
{
    // The target differs from a.txt in case alone and still counts as existing. The check has to
    // come before the creation request, hence the zero creations in the next line.
    EXPECT_THROW(AFS::openOutputStream(at("Card/A.TXT"), 3, 1'600'000'000), kiv::ErrorTargetExisting);
    EXPECT_EQ(device_->counts().fileCreations, 0u);
    EXPECT_EQ(readFile(onDisk("Card/a.txt")), "abc");
    EXPECT_NE(errorText([&] { AFS::openOutputStream(at("Card/x/y/z"), 3, std::nullopt); }).find("\"x\" does not exist."), std::string::npos);
}

TEST_F(MtpDeviceTest, UnknownSizeIsSentAtFinalize)
{
    {
        // Creating an object requires its size, so a stream opened without one has to keep its
        // data until finalize, when the size is known. An empty file takes the same way.
        auto stream = AFS::openOutputStream(at("Card/empty"), std::nullopt, std::nullopt);
        EXPECT_EQ(stream->getBlockSize(), 262'144u);
        stream->finalize(nullptr);
    }
    EXPECT_EQ(readFile(onDisk("Card/empty")), "");
    {
        auto stream = AFS::openOutputStream(at("Card/later"), std::nullopt, std::nullopt);
        stream->write("123", 3, nullptr);
        // The one creation counted is that of Card/empty; Card/later has not reached the device
        // yet.
        EXPECT_EQ(device_->counts().fileCreations, 1u) << "nothing sent before finalize";
        stream->finalize(nullptr);
    }
    EXPECT_EQ(readFile(onDisk("Card/later")), "123");
    EXPECT_EQ(device_->counts().fileCreationsWithTime, 0u) << "without a time no date is sent";
    {
        auto abandoned = AFS::openOutputStream(at("Card/abandoned"), std::nullopt, std::nullopt);
        // Going out of scope without finalize drops the collected bytes, so no object appears.
        abandoned->write("123", 3, nullptr);
    }
    EXPECT_FALSE(exists(onDisk("Card/abandoned")));
}

TEST_F(MtpDeviceTest, TimesReadBackWithinTwoSecondsAreAccepted)
{
    struct Case
    {
        int64_t skew;
        bool ignores;
        bool error;
    };
    int n = 0;
    // The emulator adds the skew to the time it is told to set: with 3 the file gets 1500000003,
    // three seconds off and over the limit, while 2 and -2 still pass. When times are ignored, the
    // file keeps the moment of its writing, far from the requested one.
    for (const Case& c : {Case{2, false, false}, Case{-2, false, false}, Case{3, false, true}, Case{0, true, true}})
    {
        device_->options().timeSkew = c.skew;
        device_->options().ignoresTimes = c.ignores;
        // A new name per case, since an existing target would be refused.
        const std::string name = "Card/t" + std::to_string(++n);
        auto stream = AFS::openOutputStream(at(name), 1, 1'500'000'000);
        stream->write("x", 1, nullptr);
        // A time that does not stick is handed back in the result and not thrown, because the
        // content has arrived and the caller must not take the file for missing.
        const AFS::FinalizeResult result = stream->finalize(nullptr);
        EXPECT_EQ(result.errorModTime.has_value(), c.error) << c.skew;
        if (result.errorModTime)
        {
            const std::string text = kiv::utfConvert<std::string>(result.errorModTime->toString());
            EXPECT_TRUE(text.starts_with("Cannot write modification time of \"mtp:/Phone/" + name + "\".\n\nSetting the modification time (")) << text;
        }
        EXPECT_EQ(readFile(onDisk(name)), "x"); // the file itself counts as written
        EXPECT_NE(result.filePrint, 0u);
    }
}

TEST_F(MtpDeviceTest, AbandonedWriterLeavesNoObjectAndAFailedCleanupOnlyALogEntry)
{
    {
        // Ten bytes are announced and five are written. The stream's destructor then has to remove
        // the object that was created at opening.
        auto stream = AFS::openOutputStream(at("Card/half"), 10, std::nullopt);
        stream->write("12345", 5, nullptr);
    }
    EXPECT_FALSE(exists(onDisk("Card/half")));

    // The result is dropped: entries from earlier tests must not count in the size check below.
    kiv::impl::fetchExtraLogEntries();
    // The emulator now answers the deletion with this status and leaves the file in place. The
    // cleanup runs while the stream is destroyed, where no caller is left to receive an error, so
    // it goes to the log.
    device_->setQuirks("Card/stuck", {.deleteStatus = 0x2012});
    {
        auto stream = AFS::openOutputStream(at("Card/stuck"), 10, std::nullopt);
        stream->write("12345", 5, nullptr);
    }
    const std::vector<kiv::LogEntry> log = kiv::impl::fetchExtraLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].message.view().starts_with("Cannot delete file \"mtp:/Phone/Card/stuck\".\n\nPartial Deletion")) << log[0].message.c_str();
}

TEST_F(MtpDeviceTest, BlockSizeZeroIsRefusedBeforeAnyByte)
{
    device_->options().blockSize = 0;
    EXPECT_EQ(errorText([&] { AFS::openOutputStream(at("Card/z"), 3, std::nullopt); }),
              "Cannot write file \"mtp:/Phone/Card/z\".\n\nAssertion failed: \"optimalBlockSize > 0\"");
    // The emulator creates its file as soon as a write stream is requested, so a refusal after
    // that point has to take the file away again.
    EXPECT_FALSE(exists(onDisk("Card/z")));
    EXPECT_EQ(errorText([&] { AFS::openInputStream(at("Card/a.txt")); }),
              "Cannot open file \"mtp:/Phone/Card/a.txt\".\n\nAssertion failed: \"optimalBlockSize > 0\"");
}

TEST_F(MtpDeviceTest, StreamAttributesTakeTheCreationTimeWhenTheModificationTimeIsMissing)
{
    device_->setQuirks("Card/a.txt", {.noModTime = true, .createdTime = 1'234'567'890});
    EXPECT_EQ(AFS::openInputStream(at("Card/a.txt"))->tryGetAttributesFast()->modTime, 1'234'567'890);
    // setQuirks replaces the earlier set for this path, so the created time given above is gone
    // too. With neither time the result is 0, and the size is still reported.
    device_->setQuirks("Card/a.txt", {.noModTime = true, .noCreatedTime = true});
    const std::optional<AFS::StreamAttributes> attr = AFS::openInputStream(at("Card/a.txt"))->tryGetAttributesFast();
    EXPECT_EQ(attr->modTime, 0);
    EXPECT_EQ(attr->fileSize, 3u);
}

TEST_F(MtpDeviceTest, CopiesBetweenTheLocalDeviceAndThePhone)
{
    writeFile(tmp_ / "local.txt", "from the computer");
    const AbstractPath local = createNativeItemPath(PathString((tmp_ / "local.txt").c_str()));
    // The size is that of the text above, "from the computer", 17 bytes.
    const AFS::StreamAttributes attrLocal{1'500'000'000, 17, 0};
    const AFS::FileCopyResult toPhone = AFS::copyFileViaTemp(local, attrLocal, at("Card/dir/copy.txt"), false, true, nullptr, nullptr);
    EXPECT_FALSE(toPhone.errorModTime);
    EXPECT_EQ(readFile(onDisk("Card/dir/copy.txt")), "from the computer");
    EXPECT_NE(toPhone.targetFilePrint, 0u);

    const AbstractPath back = createNativeItemPath(PathString((tmp_ / "back.txt").c_str()));
    // The way back names the file print returned by the first copy as that of its source, so the
    // print has to be one the device reports again.
    AFS::copyFileViaTemp(at("Card/dir/copy.txt"), {1'500'000'000, 17, toPhone.targetFilePrint}, back, false, true, nullptr, nullptr);
    EXPECT_EQ(readFile(tmp_ / "back.txt"), "from the computer");
}
// The picture's string is built with an explicit length because its data holds zero bytes, at
// which a plain C string would end.
TEST_F(MtpDeviceTest, ThumbnailsOfPicturesAreDecodedInMemory)
{
    // 1x1 RGBA PNG
    const std::string png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89"
                          "\x00\x00\x00\x0dIDAT\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80\xeb\x47\xba\x92"
                          "\x00\x00\x00\x00IEND\xae\x42\x60\x82", 70);
    writeFile(onDisk("Card/pic.png"), png);
    writeFile(onDisk("Card/song.mp3"), "ID3");
    writeFile(onDisk("Card/noext"), "x");
    writeFile(onDisk("Card/fake.jpg"), "not a picture");

    // Without a decoder a picture file gives an empty image and no error.
    EXPECT_FALSE(AFS::getItemThumbnail(at("Card/pic.png"), 64)) << "no decoder put in: no picture";
    // The decoder is one setting for the whole process, so it is taken out again at the end of the
    // test.
    setMtpImageDecoder(decodeImageData);
    const kiv::ImageHolder image = AFS::getItemThumbnail(at("Card/pic.png"), 64);
    EXPECT_EQ(image.getWidth(), 1);
    EXPECT_EQ(image.getHeight(), 1);

    // Counts from here on belong to the two names that are no pictures. Zero listings mean that
    // the name alone decided, before the path was looked up on the device.
    device_->counts().reset();
    EXPECT_FALSE(AFS::getItemThumbnail(at("Card/song.mp3"), 64));
    EXPECT_FALSE(AFS::getItemThumbnail(at("Card/noext"), 64));
    EXPECT_EQ(device_->counts().childListings, 0u) << "no device access for other names";
    // A picture's extension lets the file through to the decoder, so bad content is an error here
    // and not an empty image. The first 44 characters are exactly the leading sentence with the
    // path; the reason after it is not compared.
    EXPECT_EQ(errorText([&] { AFS::getItemThumbnail(at("Card/fake.jpg"), 64); }).substr(0, 44), "Cannot read file \"mtp:/Phone/Card/fake.jpg\".");
    setMtpImageDecoder(nullptr);
}
}
}
