// The contract every device must keep, written once against the device interface: item types and
// existence, folder creation, listing, streams, copy, move, rename, delete, and the errors with their
// texts, phrases, device identity, copies to and from another kind of device, and use from many threads
// at once. What a device can do comes from its capability record: a missing capability is checked for
// its refusal, a promised one for working. A back end's test file includes this header once and
// instantiates the suite with a factory of fresh test folders, inside namespace mrq::test (the macro
// takes no qualified names); its phrases must be registered with the device factory:
//
//   INSTANTIATE_TEST_SUITE_P(Native, DeviceContract, testing::Values(DeviceContractParam{
//       "Native", [] { return DeviceTestFolder{...}; }, createSymlinkFunction, otherStorageFunction}),
//       deviceContractName);
//
// The tests are defined in this header (not in a helper library, whose unreferenced tests the linker
// would drop), so each back end's test executable registers them.
#pragma once

#include "afs/abstract.h"
#include "afs/device_factory.h"
#include "afs/tests/mem_fs_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace mrq::test
{
// Runs one set of tests against whatever device a back end supplies. The fixture takes a fresh
// folder from the parameter's makeTestFolder in SetUp and drops it in TearDown; in between, tests
// address items by paths relative to root() and use small helpers that write, read and list
// through the device interface. Where devices may differ, a test branches on caps() or on a flag
// of the parameter, and it checks the refusal as strictly as the success. Items are created by the
// test that needs them, so no test depends on another.
struct DeviceTestFolder
{
    AbstractPath path;            // an existing, empty folder for one test, named by its final path (no links on the way)
    // A shared_ptr to const void keeps the deleter of the object it was made from, so a back end
    // can hand over a guard of its own type. Members are destroyed in reverse order: the owner
    // goes while path still exists.
    std::shared_ptr<const void> owner;  // released after the test: removes what the folder holds
};

// What a back end tells the suite about itself. The flags default to false, which selects the
// strict check; setting one relaxes a single expectation. createSymlink is called without a test
// for emptiness wherever the capability record promises symbolic links, and an empty std::function
// throws when called, so such a back end must set it. otherStorage may stay empty: DeviceIdentity
// then leaves out its second half.
struct DeviceContractParam
{
    // Becomes part of the test names through deviceContractName, so it must be unique within an
    // instantiation and keep to characters that GoogleTest accepts in names, such as letters and
    // digits.
    std::string name;
    std::function<DeviceTestFolder()> makeTestFolder;
    // Creates a symbolic link to the target on the same device; may be empty when the device has none.
    std::function<void(const AbstractPath& linkPath, const AbstractPath& targetPath, bool toFolder)> createSymlink;
    // A folder of another storage of the same kind (another volume, server or account).
    std::function<AbstractPath()> otherStorage;
    // What some devices of a kind do that the record cannot know in advance:
    bool ignoresGivenTimes = false;          // keeps the time of the write, not the one given (some phones)
    // When set, DeleteFilesLinksAndTrees removes the missing file a second time and expects no
    // error, instead of expecting one that names the file.
    bool removesMissingFilesSilently = false; // removeFilePlain of a missing file succeeds (portable devices)
    // When set, PathPhrasesRoundTrip leaves out the name that holds a backslash, as the phrase
    // would come back as a path with one more level.
    bool phrasesSplitAtBackslash = false;     // '\' separates in the back end's phrases: no name in a phrase holds one
    // When set on a device without atomic writes, CapabilitiesAreKept does not ask whether an
    // unfinished file exists: both answers would be right.
    bool createsFilesInBackground = false;    // an unfinished write may not have reached the device yet (background uploads)
    // When set, DeleteFilesLinksAndTrees expects one notification for the whole tree instead of
    // one per item.
    bool removesTreesWhole = false;           // a folder goes with its content in one step: only the folder is announced
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it, a
// failure would show the raw bytes of the struct.
inline void PrintTo(const DeviceContractParam& param, std::ostream* os) { *os << param.name; }

// Passed as the last argument of INSTANTIATE_TEST_SUITE_P, so that tests are named after the
// device and not by the index of the parameter.
inline std::string deviceContractName(const testing::TestParamInfo<DeviceContractParam>& info) { return info.param.name; }

class DeviceContract : public testing::TestWithParam<DeviceContractParam>
{
protected:
    using ItemType = AFS::ItemType;

    // A folder per test lets the tests reuse plain names such as "f" and "dir" and expect exact
    // listings.
    void SetUp() override { folder_ = GetParam().makeTestFolder(); }
    // Runs after the locals of the test body are gone, so streams opened there are already closed
    // when the owner removes the folder.
    void TearDown() override { folder_.reset(); }

    DeviceCapabilities caps() const { return AFS::getCapabilities(root()); }
    // Both the record and the parameter must agree before a test compares times. Otherwise the
    // time checks are left out and the rest of the test still runs.
    bool keepsTimes() const { return caps().modTimes && !GetParam().ignoresGivenTimes; }
    AbstractPath at(const PathString& relPath) const { return AFS::appendRelPath(root(), relPath); }

    // Creates a new file; an existing one makes openOutputStream throw. The size is announced
    // first and must match what is written, or finalize fails. The result of finalize, with its
    // possible time error, is ignored, so the helper also serves devices that cannot set times.
    void writeFile(const PathString& relPath, const std::string& content, int64_t modTime = 1'600'000'000)
    {
        auto stream = AFS::openOutputStream(at(relPath), content.size(), modTime);
        stream->write(content.data(), content.size(), nullptr);
        stream->finalize(nullptr);
    }

    // Reads in the stream's own block size until tryRead returns 0. A block may come back short:
    // only the bytes counted are appended, so 100 bytes read into a larger buffer add exactly 100.
    std::string readFile(const PathString& relPath)
    {
        auto stream = AFS::openInputStream(at(relPath));
        const size_t blockSize = stream->getBlockSize();
        EXPECT_GE(blockSize, 1u);
        std::string content;
        std::vector<char> buffer(blockSize);
        while (const size_t count = stream->tryRead(buffer.data(), blockSize, nullptr))
            content.append(buffer.data(), count);
        return content;
    }

    // The direct children of one folder by kind, in a form that can be compared as a whole. A
    // failed comparison of files shows names and sizes at once, as in "a.txt 2".
    struct Listing
    {
        std::vector<std::string> files;   // "name size"
        std::vector<std::string> folders;
        std::vector<std::string> links;

        bool operator==(const Listing&) const = default;
    };
    Listing list(const PathString& relPath)
    {
        Listing listing;
        AFS::traverseFolderFlat(at(relPath),
                                [&](const AFS::FileInfo& fi) { listing.files.push_back(std::string(fi.itemName.view()) + ' ' + std::to_string(fi.fileSize)); },
                                [&](const AFS::FolderInfo& fi) { listing.folders.emplace_back(fi.itemName.view()); },
                                [&](const AFS::SymlinkInfo& si) { listing.links.emplace_back(si.itemName.view()); });
        // Devices may report items in any order; sorting lets tests compare with fixed lists.
        std::sort(listing.files.begin(), listing.files.end());
        std::sort(listing.folders.begin(), listing.folders.end());
        std::sort(listing.links.begin(), listing.links.end());
        return listing;
    }

    // Gives nullopt for an item that does not exist, where AFS::getItemType throws.
    std::optional<ItemType> typeOf(const PathString& relPath) { return AFS::getItemTypeIfExists(at(relPath)); }

    // The message part of an error names the item by its quoted display path.
    static bool namesItem(const kiv::FileError& e, const AbstractPath& ap)
    {
        return e.toString().find(kiv::quotePath(AFS::getDisplayPath(ap))) != std::wstring::npos;
    }

    // Valid from SetUp to TearDown; outside that span folder_ is empty and must not be
    // dereferenced.
    const AbstractPath& root() const { return folder_->path; }

private:
    std::optional<DeviceTestFolder> folder_;
};

TEST_P(DeviceContract, ItemTypesAndExistence)
{
    AFS::createFolderPlain(at("dir"));
    writeFile("dir/file.txt", "abc");

    // The root is asked as well, since it is the one item here that the test did not create
    // itself.
    EXPECT_EQ(AFS::getItemType(root()), ItemType::folder);
    EXPECT_EQ(AFS::getItemType(at("dir")), ItemType::folder);
    EXPECT_EQ(AFS::getItemType(at("dir/file.txt")), ItemType::file);
    EXPECT_EQ(typeOf("dir/file.txt"), ItemType::file);
    EXPECT_EQ(typeOf("missing"), std::nullopt);
    EXPECT_EQ(typeOf("missing/below"), std::nullopt); // a missing parent is no failure
    try
    {
        // The throwing variant must name the item in its text, so that a user can tell which path
        // failed.
        AFS::getItemType(at("missing"));
        ADD_FAILURE() << "getItemType of a missing item";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_TRUE(namesItem(e, at("missing"))) << kiv::utfConvert<std::string>(e.toString());
    }
    EXPECT_FALSE(AFS::isNullDevice(root()));
    // Compares the path within the device: the parent of "dir/file.txt" must be the same path that
    // at("dir") builds.
    EXPECT_EQ(AFS::getParentPath(at("dir/file.txt"))->afsPath, at("dir").afsPath);
}

TEST_P(DeviceContract, CreateFolderPlainMakesExactlyOneLevel)
{
    AFS::createFolderPlain(at("a"));
    EXPECT_EQ(typeOf("a"), ItemType::folder);
    EXPECT_THROW(AFS::createFolderPlain(at("a")), kiv::FileError); // exists
    EXPECT_THROW(AFS::createFolderPlain(at("x/y")), kiv::FileError); // parent missing
    // The failed attempt at "x/y" must not have made "x" on the way.
    EXPECT_EQ(typeOf("x"), std::nullopt);

    // Unlike createFolderPlain, this makes each missing level and accepts a folder that is already
    // there.
    AFS::createMissingFolders(at("b/c/d"));
    EXPECT_EQ(typeOf("b/c/d"), ItemType::folder);
    AFS::createMissingFolders(at("b/c/d")); // already there: no error

    writeFile("f", "");
    try
    {
        AFS::createMissingFolders(at("f/g"));
        ADD_FAILURE() << "a file in the way";
    }
    catch (const kiv::FileError& e)
    {
        // An error text has two parts with a blank line between them. The first names the folder
        // asked for, "f/g"; the second names the item in the way, "f". Cutting at the first "\n\n"
        // checks the first part exactly.
        EXPECT_EQ(e.toString().substr(0, e.toString().find(L"\n\n")), L"Cannot create directory " + kiv::quotePath(AFS::getDisplayPath(at("f/g"))) + L".");
        EXPECT_NE(e.toString().find(L"The name \"f\" is already used by another item."), std::wstring::npos);
    }
}

TEST_P(DeviceContract, StreamsRoundTripWithSizeAndTime)
{
    // i * 7 runs through all 256 byte values in each stretch of 256 bytes, and i / 256 shifts the
    // next stretch by one: byte 0 is 0, byte 256 is 1792 + 1, which is 1 as a byte. Neighbouring
    // stretches thus differ, and a block lost, repeated or swapped there shows up. The length, 390
    // * 256 + 160, also leaves an incomplete stretch at the end.
    std::string content(100'000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 256);

    // Sums the deltas from both write and finalize. The total must be the 100,000 bytes of the
    // content: nothing counted twice, nothing left out.
    int64_t notified = 0;
    {
        // the progress of a device that sends in the background is known in full only at the end
        const auto notify = [&](int64_t delta) { notified += delta; };
        auto stream = AFS::openOutputStream(at("big.bin"), content.size(), 1'500'000'000);
        EXPECT_GE(stream->getBlockSize(), 1u);
        stream->write(content.data(), content.size(), notify);
        const AFS::FinalizeResult result = stream->finalize(notify);
        if (keepsTimes())
        {
            // A device that keeps times must not report a failure to set the one given at opening.
            EXPECT_FALSE(result.errorModTime);
        }
    }
    EXPECT_EQ(notified, static_cast<int64_t>(content.size()));
    EXPECT_EQ(readFile("big.bin"), content);

    auto input = AFS::openInputStream(at("big.bin"));
    // A device may have no attributes at hand when it opens a stream; then there is nothing to
    // compare, and the listing below still checks size and time.
    if (const std::optional<AFS::StreamAttributes> attr = input->tryGetAttributesFast())
    {
        EXPECT_EQ(attr->fileSize, content.size());
        if (keepsTimes())
        {
            EXPECT_EQ(attr->modTime, 1'500'000'000);
        }
    }
    // The expectations inside the callback prove nothing if it is never called, so the flag
    // records that the file was reported.
    bool listed = false;
    AFS::traverseFolderFlat(root(), [&](const AFS::FileInfo& fi) {
        listed = true;
        EXPECT_EQ(fi.itemName, "big.bin");
        EXPECT_EQ(fi.fileSize, content.size());
        if (keepsTimes())
        {
            EXPECT_EQ(fi.modTime, 1'500'000'000);
        }
        EXPECT_FALSE(fi.isFollowedSymlink);
    }, nullptr, nullptr);
    EXPECT_TRUE(listed);

    // With no bytes at all, the file must still come into being, and its first read must return 0.
    writeFile("empty", "");
    EXPECT_EQ(readFile("empty"), "");
}

TEST_P(DeviceContract, UnfinishedOrWrongSizedOutputLeavesNoItem)
{
    {
        // The stream is destroyed with 5 of 10 announced bytes written and without finalize. That
        // must discard the file, so a broken transfer does not leave a half-written item under the
        // final name.
        auto stream = AFS::openOutputStream(at("half"), 10, std::nullopt);
        stream->write("12345", 5, nullptr);
    }
    EXPECT_EQ(typeOf("half"), std::nullopt);

    {
        // Here finalize is called, but 5 bytes against the 10 announced must make it throw, with
        // both numbers in the text, and the file must not stay either.
        auto stream = AFS::openOutputStream(at("short"), 10, std::nullopt);
        stream->write("12345", 5, nullptr);
        try
        {
            stream->finalize(nullptr);
            ADD_FAILURE() << "finalize after fewer bytes than announced";
        }
        catch (const kiv::FileError& e)
        {
            EXPECT_EQ(e.toString(), L"Cannot write file " + kiv::quotePath(AFS::getDisplayPath(at("short"))) +
                                        L".\n\nUnexpected size of data stream: 5\nExpected: 10");
        }
    }
    EXPECT_EQ(typeOf("short"), std::nullopt);

    writeFile("existing", "old");
    // The refusal comes at opening, before a byte is written, so the old content is untouched. The
    // type of the error matters: callers can tell an existing target from other failures.
    EXPECT_THROW(AFS::openOutputStream(at("existing"), 3, std::nullopt), kiv::ErrorTargetExisting);
    EXPECT_EQ(readFile("existing"), "old");
    EXPECT_THROW(AFS::openOutputStream(at("missing/file"), 3, std::nullopt), kiv::FileError);
    EXPECT_THROW(AFS::openInputStream(at("missing")), kiv::FileError);
}

TEST_P(DeviceContract, ListingReportsEveryKindOnTheCallingThread)
{
    AFS::createFolderPlain(at("sub"));
    AFS::createFolderPlain(at("sub/deeper"));
    writeFile("a.txt", "12");
    writeFile("sub/b.txt", "123");
    writeFile("sub/deeper/c.txt", "1234");
    // Links are made last and point to items that exist by now. From here on the expected lists
    // depend on whether the device has links.
    if (caps().symlinks)
    {
        GetParam().createSymlink(at("linkToFile"), at("a.txt"), false);
        GetParam().createSymlink(at("linkToFolder"), at("sub"), true);
    }

    // A flat listing reports the direct children: neither "sub/b.txt" nor "sub/deeper" may appear,
    // and links are listed as links, not as their targets.
    const Listing top = list("");
    EXPECT_EQ(top.files, std::vector<std::string>{"a.txt 2"});
    EXPECT_EQ(top.folders, std::vector<std::string>{"sub"});
    EXPECT_EQ(top.links, !caps().symlinks ? std::vector<std::string>{} : std::vector<std::string>({"linkToFile", "linkToFolder"}));

    // Recursion as the callbacks ask, links followed, every call on this thread.
    struct Recorder : AFS::TraverserCallback
    {
        // Recorders of all levels append to the same vector without a lock. That is sound because
        // the callbacks come on one thread, which check() verifies.
        Recorder(std::vector<std::string>& items, std::string prefix) : items_(items), prefix_(std::move(prefix)) {}
        void onFile(const AFS::FileInfo& fi) override
        {
            check();
            items_.push_back(prefix_ + std::string(fi.itemName.view()) + (fi.isFollowedSymlink ? " (followed) " : " ") + std::to_string(fi.fileSize));
        }
        // After this answer the link is reported again as what it points to: through onFile or
        // onFolder, with isFollowedSymlink set.
        HandleLink onSymlink(const AFS::SymlinkInfo&) override
        {
            check();
            return HandleLink::follow;
        }
        // The returned recorder receives the content of this folder. Its prefix grows by one level
        // each time: "sub" gives "sub/", and "deeper" inside it gives "sub/deeper/".
        std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
        {
            check();
            const std::string path = prefix_ + std::string(fi.itemName.view());
            items_.push_back(path + (fi.isFollowedSymlink ? "/ (followed)" : "/"));
            return std::make_shared<Recorder>(items_, path + '/');
        }
        // No error is expected in this tree, so a report is thrown on and fails the test instead
        // of leaving a gap in the items.
        HandleError reportFolderError(const ErrorInfo& e) override { throw kiv::FileError(e.msg); }
        HandleError reportItemError(const ErrorInfo& e, const PathString&) override { throw kiv::FileError(e.msg); }
        void check() const { EXPECT_EQ(std::this_thread::get_id(), thread_); }

        std::vector<std::string>& items_;
        const std::string prefix_;
        // Taken when the recorder is made. Those for subfolders are made inside onFolder, after
        // check() has passed there, so the id stays that of the test's thread.
        const std::thread::id thread_ = std::this_thread::get_id();
    };
    std::vector<std::string> items;
    root().afsDevice.ref().traverseFolders({{root().afsPath, std::make_shared<Recorder>(items, "")}}, 4);
    std::sort(items.begin(), items.end());

    std::vector<std::string> expected = {"a.txt 2", "sub/", "sub/b.txt 3", "sub/deeper/", "sub/deeper/c.txt 4"};
    // The followed file link has the size of its target, 2. The followed folder link brings the
    // content of "sub" a second time under the link's own name.
    if (caps().symlinks)
        expected.insert(expected.end(), {"linkToFile (followed) 2", "linkToFolder/ (followed)", "linkToFolder/b.txt 3",
                                         "linkToFolder/deeper/", "linkToFolder/deeper/c.txt 4"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(items, expected);
}

TEST_P(DeviceContract, ListingErrorsGoToTheCallback)
{
    struct Callback : AFS::TraverserCallback
    {
        void onFile(const AFS::FileInfo&) override { ++items; }
        HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::skip; }
        std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo&) override { return nullptr; }
        // Asks for one retry and then gives up: report number 0 is answered with retry, report
        // number 1 with ignore. The callback therefore sees two reports, and retries ends as {0,
        // 1}.
        HandleError reportFolderError(const ErrorInfo& e) override
        {
            errors.push_back(e.msg);
            retries.push_back(e.retryNumber);
            return e.retryNumber < 1 ? HandleError::retry : HandleError::ignore;
        }
        HandleError reportItemError(const ErrorInfo&, const PathString&) override { return HandleError::ignore; }
        int items = 0;
        std::vector<std::wstring> errors;
        std::vector<size_t> retries;
    };
    const auto callback = std::make_shared<Callback>();
    root().afsDevice.ref().traverseFolders({{at("missing").afsPath, callback}}, 1);
    // A folder that cannot be read must not deliver items, on the first attempt or on the second.
    EXPECT_EQ(callback->items, 0);
    EXPECT_EQ(callback->retries, (std::vector<size_t>{0, 1}));
    // ASSERT stops the test here if the count is wrong, before errors[0] is accessed.
    ASSERT_EQ(callback->errors.size(), 2u);
    EXPECT_NE(callback->errors[0].find(kiv::quotePath(AFS::getDisplayPath(at("missing")))), std::wstring::npos);

    // The flat listing turns the report into its error.
    EXPECT_THROW(list("missing"), kiv::FileError);
}

TEST_P(DeviceContract, CopyFileToNewAndOverExistingTarget)
{
    writeFile("source.txt", "new content", 1'400'000'000);
    // The attributes the caller already knows of the source: its time and its size, 11 bytes for
    // "new content".
    const AFS::StreamAttributes attr{1'400'000'000, 11, 0};

    int64_t progress = 0;
    // A plain copy to a free name: no existing target, so there is no callback to delete one. The
    // progress deltas must add up to the size of the file.
    const AFS::FileCopyResult result = AFS::copyFileViaTemp(at("source.txt"), attr, at("copy.txt"), false, false, nullptr,
                                                            [&](int64_t delta) { progress += delta; });
    EXPECT_EQ(result.fileSize, 11u);
    EXPECT_EQ(progress, 11);
    EXPECT_EQ(readFile("copy.txt"), "new content");
    if (keepsTimes())
    {
        EXPECT_EQ(result.modTime, 1'400'000'000);
        EXPECT_FALSE(result.errorModTime);
    }

    // Fail-safe over an existing target: replaced only once complete, no temporary file left. A device
    // that neither writes atomically nor moves cannot do that: the copy fails and the target stays.
    writeFile("target.txt", "old");
    if (!caps().moves && !caps().atomicWrites)
    {
        // The callback does nothing here, so the old target can only vanish through the copy
        // itself. The listing after it shows that the failed copy left no temporary file.
        EXPECT_THROW(AFS::copyFileViaTemp(at("source.txt"), attr, at("target.txt"), false, true, [] {}, nullptr), kiv::ErrorMoveUnsupported);
        EXPECT_EQ(readFile("target.txt"), "old");
        EXPECT_EQ(list("").files, (std::vector<std::string>{"copy.txt 11", "source.txt 11", "target.txt 3"}));
        return;
    }
    bool deleted = false;
    // The callback is where the old target goes, and the copy leaves its removal to the caller.
    // Reading "old" inside it shows that the target was intact up to that moment.
    AFS::copyFileViaTemp(at("source.txt"), attr, at("target.txt"), false, true, [&] {
        EXPECT_EQ(readFile("target.txt"), "old");
        AFS::removeFilePlain(at("target.txt"));
        deleted = true;
    }, nullptr);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(readFile("target.txt"), "new content");
    const Listing listing = list("");
    // The exact list catches a temporary file left behind: three names, each of 11 bytes.
    EXPECT_EQ(listing.files, (std::vector<std::string>{"copy.txt 11", "source.txt 11", "target.txt 11"}));

    // The same call as the first copy, but the name is taken now. It must fail without touching
    // the file that is there.
    EXPECT_THROW(AFS::copyFileViaTemp(at("source.txt"), attr, at("copy.txt"), false, false, nullptr, nullptr), kiv::ErrorTargetExisting);
    EXPECT_EQ(readFile("copy.txt"), "new content");
}

TEST_P(DeviceContract, MoveAndRename)
{
    writeFile("a.txt", "a");
    AFS::createFolderPlain(at("dir"));
    writeFile("dir/inner.txt", "inner");
    writeFile("taken.txt", "taken");

    // A change of name within one folder is worded as a rename and shows just the new name; a
    // change of folder is worded as a move and shows both full paths.
    const std::wstring renameMessage = L"Cannot rename " + kiv::quotePath(AFS::getDisplayPath(at("a.txt"))) + L" to \"b.txt\".";
    const std::wstring moveMessage = L"Cannot move \n" + kiv::quotePath(AFS::getDisplayPath(at("a.txt"))) + L" to \n" +
                                     kiv::quotePath(AFS::getDisplayPath(at("dir/a.txt"))) + L".";
    if (!caps().moves)
    {
        // Both wordings are checked on a device without moves. Only the start of the text is
        // compared, as the details after it differ between devices.
        for (const auto& [to, message] : {std::pair{"b.txt", renameMessage}, std::pair{"dir/a.txt", moveMessage}})
            try
            {
                AFS::moveAndRenameItem(at("a.txt"), at(to));
                ADD_FAILURE() << "a move on a device that has none";
            }
            catch (const kiv::ErrorMoveUnsupported& e)
            {
                EXPECT_EQ(e.toString().substr(0, message.size()), message);
            }
        // The refusal must leave the source where it was.
        EXPECT_EQ(readFile("a.txt"), "a");
        return;
    }

    // Three cases in turn: a new name in the same folder, a move into another folder, and a folder
    // renamed together with its content.
    AFS::moveAndRenameItem(at("a.txt"), at("b.txt"));
    EXPECT_EQ(typeOf("a.txt"), std::nullopt);
    EXPECT_EQ(readFile("b.txt"), "a");

    AFS::moveAndRenameItem(at("b.txt"), at("dir/b.txt"));
    EXPECT_EQ(readFile("dir/b.txt"), "a");

    AFS::moveAndRenameItem(at("dir"), at("renamed"));
    EXPECT_EQ(readFile("renamed/inner.txt"), "inner");
    EXPECT_EQ(typeOf("dir"), std::nullopt);

    try
    {
        // An existing target is refused, not replaced, and both files keep their content. Source
        // and target lie in different folders, so the message is that of a move.
        AFS::moveAndRenameItem(at("renamed/b.txt"), at("taken.txt"));
        ADD_FAILURE() << "an existing target";
    }
    catch (const kiv::ErrorTargetExisting& e)
    {
        const std::wstring expected = L"Cannot move \n" + kiv::quotePath(AFS::getDisplayPath(at("renamed/b.txt"))) + L" to \n" +
                                      kiv::quotePath(AFS::getDisplayPath(at("taken.txt"))) + L".";
        EXPECT_EQ(e.toString().substr(0, expected.size()), expected);
    }
    EXPECT_EQ(readFile("taken.txt"), "taken");
    EXPECT_EQ(readFile("renamed/b.txt"), "a");

    try
    {
        // Both names lie in the root folder, so this failure is worded as a rename.
        AFS::moveAndRenameItem(at("missing.txt"), at("other.txt"));
        ADD_FAILURE() << "a missing source";
    }
    catch (const kiv::FileError& e)
    {
        const std::wstring expected = L"Cannot rename " + kiv::quotePath(AFS::getDisplayPath(at("missing.txt"))) + L" to \"other.txt\".";
        EXPECT_EQ(e.toString().substr(0, expected.size()), expected);
    }
}

TEST_P(DeviceContract, DeleteFilesLinksAndTrees)
{
    writeFile("f", "x");
    AFS::removeFilePlain(at("f"));
    EXPECT_EQ(typeOf("f"), std::nullopt);
    if (GetParam().removesMissingFilesSilently)
        AFS::removeFilePlain(at("f"));
    else
        try
        {
            AFS::removeFilePlain(at("f"));
            ADD_FAILURE() << "removeFilePlain of a missing file";
        }
        catch (const kiv::FileError& e)
        {
            EXPECT_TRUE(namesItem(e, at("f")));
        }
    // Unlike removeFilePlain, this accepts a missing file on any device, whatever the flag above
    // says.
    AFS::removeFileIfExists(at("f")); // already gone: no error

    AFS::createFolderPlain(at("tree"));
    AFS::createFolderPlain(at("tree/sub"));
    writeFile("tree/sub/file", "1");
    writeFile("tree/file", "2");
    // The plain removal takes empty folders only; a tree needs the recursive call further down.
    EXPECT_THROW(AFS::removeFolderPlainAt(at("tree")), kiv::FileError); // not empty
    if (caps().symlinks)
    {
        // The link inside the tree points to a folder outside it. Were the removal to follow the
        // link, it would delete "keep/precious".
        AFS::createFolderPlain(at("keep"));
        writeFile("keep/precious", "3");
        GetParam().createSymlink(at("tree/link"), at("keep"), true);
    }

    std::vector<std::wstring> notified;
    // Makes a callback that stores the path with its kind in front, so one vector holds files,
    // links and folders in the order they were announced. The kind is captured by value because
    // the parameter is gone once record returns.
    const auto record = [&](const wchar_t* kind) {
        return [&notified, kind](const std::wstring& displayPath) { notified.push_back(kind + displayPath); };
    };
    AFS::removeFolderIfExistsRecursion(at("tree"), record(L"file "), record(L"link "), record(L"folder "));
    EXPECT_EQ(typeOf("tree"), std::nullopt);
    if (caps().symlinks)
    {
        EXPECT_EQ(readFile("keep/precious"), "3"); // links are removed, never followed
    }
    // The folder itself comes last, after its content, since a folder can be removed only once it
    // is empty.
    EXPECT_EQ(notified.back(), L"folder " + AFS::getDisplayPath(at("tree")));
    // Four items: tree/sub/file, tree/file, tree/sub and tree. The link makes five. A device that
    // removes trees whole announces just the top folder.
    EXPECT_EQ(notified.size(), GetParam().removesTreesWhole ? 1u : !caps().symlinks ? 4u : 5u);

    notified.clear();
    // The tree is gone already: no error, but the folder is still announced once.
    AFS::removeFolderIfExistsRecursion(at("tree"), record(L"file "), record(L"link "), record(L"folder "));
    EXPECT_EQ(notified, std::vector<std::wstring>{L"folder " + AFS::getDisplayPath(at("tree"))});

    AFS::createFolderPlain(at("empty"));
    AFS::removeFolderPlainAt(at("empty"));
    EXPECT_EQ(typeOf("empty"), std::nullopt);
}

TEST_P(DeviceContract, SymbolicLinks)
{
    if (!caps().symlinks)
        GTEST_SKIP() << "the device has no symbolic links";

    writeFile("target.txt", "t");
    GetParam().createSymlink(at("link"), at("target.txt"), false);
    GetParam().createSymlink(at("link2"), at("target.txt"), false);
    // A link may point to nothing. It still counts as a link, since the item type is asked of the
    // link and not of its target.
    GetParam().createSymlink(at("dangling"), at("missing"), false);

    EXPECT_EQ(AFS::getItemType(at("link")), ItemType::symlink);
    EXPECT_EQ(AFS::getItemType(at("dangling")), ItemType::symlink);
    EXPECT_EQ(AFS::getSymlinkTargetPath(at("link")), at("target.txt"));
    EXPECT_EQ(readFile("link"), "t"); // streams follow links
    // Two links are equal when they point to the same place; their own names do not matter.
    EXPECT_TRUE(AFS::equalSymlinkContent(at("link"), at("link2")));
    EXPECT_FALSE(AFS::equalSymlinkContent(at("link"), at("dangling")));

    AFS::copySymlink(at("link"), at("copied"), false);
    EXPECT_EQ(AFS::getItemType(at("copied")), ItemType::symlink);
    EXPECT_TRUE(AFS::equalSymlinkContent(at("link"), at("copied")));

    // Removes the link and leaves its target. The reverse is checked too: a plain file is refused,
    // so a wrong path cannot delete data.
    AFS::removeSymlinkPlainAt(at("link"));
    EXPECT_EQ(typeOf("link"), std::nullopt);
    EXPECT_EQ(readFile("target.txt"), "t");
    EXPECT_THROW(AFS::removeSymlinkPlainAt(at("target.txt")), kiv::FileError); // not a link
}

// One item reached by two paths (through a link to its folder) is the same item; a link is an item
// of its own, never the one it points to.
TEST_P(DeviceContract, SameItemThroughAFolderLink)
{
    if (!caps().symlinks)
        GTEST_SKIP() << "the device has no symbolic links";

    AFS::createFolderPlain(at("dir"));
    writeFile("dir/a", "a");
    writeFile("b", "b");
    GetParam().createSymlink(at("self"), at("dir"), true);
    GetParam().createSymlink(at("dir/linkToA"), at("dir/a"), false);
    // The folder part of a path is resolved through links, the last name is not. "self/a" and
    // "dir/a" thus meet in the same folder with the same name, while "self" and "dir" stay two
    // items. A folder part that does not exist gives false, not an error.
    const struct
    {
        const char* lhs;
        const char* rhs;
        bool same;
    } cases[] = {
        {"self/a", "dir/a", true},
        {"dir/a", "dir/a", true},
        {"self/new", "dir/new", true}, // not there yet: the same place all the same
        {"dir/a", "b", false},
        {"dir/linkToA", "dir/a", false},
        {"self", "dir", false},
        {"missing/a", "dir/a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AFS::isSameItem(at(c.lhs), at(c.rhs)), c.same) << c.lhs << " vs " << c.rhs;
}

TEST_P(DeviceContract, RecycleBin)
{
    writeFile("gone.txt", "x");
    if (!caps().recycleBin)
    {
        try
        {
            AFS::recycleItemAt(at("gone.txt"));
            ADD_FAILURE() << "recycling without a recycle bin";
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            EXPECT_TRUE(e.toString().starts_with(L"The Trash is not available for ")) << e.toString();
        }
        // A session must be refused at creation, before items are handed to it, and the file must
        // still be there afterwards.
        EXPECT_THROW(AFS::createRecyclerSession(root()), kiv::RecycleBinUnavailable);
        EXPECT_EQ(readFile("gone.txt"), "x");
        return;
    }
    AFS::recycleItemAt(at("gone.txt"));
    EXPECT_EQ(typeOf("gone.txt"), std::nullopt);

    writeFile("later.txt", "y");
    // The second way to recycle is a session that takes several items. The outcome is checked
    // after tryCleanup, so a session may finish its work there.
    auto session = AFS::createRecyclerSession(root());
    AFS::recycleItemIfExists(*session, at("later.txt"), "later.txt");
    AFS::recycleItemIfExists(*session, at("never.txt"), "never.txt"); // missing: nothing to do
    session->tryCleanup(nullptr);
    EXPECT_EQ(typeOf("later.txt"), std::nullopt);
}

// A phrase names its item again: odd characters of names survive the way through the phrase.
TEST_P(DeviceContract, PathPhrasesRoundTrip)
{
    // Percent signs would suffer from a careless percent-decoding, outer blanks and dots from
    // trimming. The byte escapes give one name in valid UTF-8 with characters of two and three
    // bytes, and one whose bytes are not valid UTF-8 and must survive unchanged.
    const char* names[] = {"with blanks", "100% sure", "a%b", "back\\slash", "na\xC3\xAFve \xE4\xB8\xAD", "bad\xFF\xFE utf8",
                           "trailing ", " leading", "dots..."};
    EXPECT_EQ(createAbstractPath(AFS::getPathPhrase(root())), root());
    for (const char* name : names)
        if (!(GetParam().phrasesSplitAtBackslash && std::strchr(name, '\\')))
            for (const PathString& relPath : {PathString(name), PathString("sub/") + name + "/deeper"})
            {
                // Nothing is created on the device: a phrase must lead back to an equal path even
                // when the item does not exist. Each name is tried as the last part and in the
                // middle of a path.
                const AbstractPath path = at(relPath);
                EXPECT_EQ(createAbstractPath(AFS::getPathPhrase(path)), path) << relPath.c_str() << " => " << AFS::getPathPhrase(path).c_str();
            }
}

// Two separately made devices for one storage are one key; another storage is another.
TEST_P(DeviceContract, DeviceIdentity)
{
    const AbstractPath again = createAbstractPath(AFS::getPathPhrase(root()));
    // The map takes two keys as one when DeviceLess orders neither before the other. The second
    // assignment must then replace the value 1 by 2 instead of adding an entry.
    std::map<AfsDevice, int, DeviceLess> keys;
    keys[root().afsDevice] = 1;
    keys[again.afsDevice] = 2;
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[root().afsDevice], 2);
    if (GetParam().otherStorage)
    {
        // A device for another storage must become a second key, and its path must differ from
        // root().
        const AbstractPath other = GetParam().otherStorage();
        keys[other.afsDevice] = 3;
        EXPECT_EQ(keys.size(), 2u);
        EXPECT_FALSE(other == root());
    }
}

// A file copied from the in-memory device and back keeps its content, and its time where both
// devices promise times.
TEST_P(DeviceContract, CopyToAndFromAnotherDevice)
{
    const MemVolume mem("contract-copy");
    const int64_t modTime = 1'300'000'000;
    mem.device.addFile("in.txt", "from memory", modTime);

    // The attributes describe the file in memory: "from memory" has 11 bytes.
    const AFS::FileCopyResult in = AFS::copyFileViaTemp(mem.at("in.txt"), {modTime, 11, 0}, at("in.txt"), false, false, nullptr, nullptr);
    EXPECT_EQ(in.fileSize, 11u);
    EXPECT_EQ(readFile("in.txt"), "from memory");

    const auto input = AFS::openInputStream(at("in.txt"));
    const std::optional<AFS::StreamAttributes> fast = input->tryGetAttributesFast();
    // Uses what the device reports about the file, or the known values if it reports nothing. On a
    // device that does not keep times, the reported time may differ, so the time of the copy back
    // is then not checked.
    AFS::StreamAttributes attr{modTime, 11, 0};
    if (fast)
        attr = *fast;
    if (keepsTimes() && fast)
    {
        EXPECT_EQ(fast->modTime, modTime);
    }
    const AFS::FileCopyResult out = AFS::copyFileViaTemp(at("in.txt"), attr, mem.at("out.txt"), false, false, nullptr, nullptr);
    EXPECT_EQ(out.fileSize, 11u);
    EXPECT_EQ(mem.device.getContent("out.txt"), "from memory");
    if (keepsTimes())
    {
        EXPECT_EQ(mem.device.getNode("out.txt")->modTime, modTime);
    }
}

// Every operation may run on any number of threads: eight of them write, list, read and remove
// items of their own on one device at once.
TEST_P(DeviceContract, EightThreadsAtOnce)
{
    constexpr int threadCount = 8;
    constexpr int filesPerThread = 12;
    // One slot per thread, all made before the first thread starts: each thread writes to its own
    // element, so no lock is needed.
    std::vector<std::string> failures(threadCount);
    std::vector<std::thread> threads;
    // t is captured by value, as the loop goes on changing it while the threads run.
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            try
            {
                const PathString folder = PathString("t") + std::to_string(t).c_str();
                AFS::createFolderPlain(at(folder));
                // Size and letter depend on thread and file: t = 2 and i = 3 give 123 times 'c'.
                // Sizes can coincide between threads (t = 0, i = 10 and t = 1, i = 0 both give
                // 110), but then the letters differ, so mixed-up content is noticed.
                for (int i = 0; i < filesPerThread; ++i)
                    writeFile(folder + "/f" + std::to_string(i).c_str(), std::string(100 + t * 10 + i, 'a' + t));
                if (list(folder).files.size() != filesPerThread)
                    failures[t] = "listing";
                for (int i = 0; i < filesPerThread; ++i)
                    if (readFile(folder + "/f" + std::to_string(i).c_str()) != std::string(100 + t * 10 + i, 'a' + t))
                        failures[t] = "content";
                // One file goes singly and the rest with the folder, so both kinds of removal run
                // beside the work of the other threads.
                AFS::removeFilePlain(at(folder + "/f0"));
                AFS::removeFolderIfExistsRecursion(at(folder), nullptr, nullptr, nullptr);
                if (AFS::getItemTypeIfExists(at(folder)))
                    failures[t] = "removal";
            }
            catch (const kiv::FileError& e)
            {
                // An exception that leaves a thread's function ends the process, so the error is
                // kept as text and compared after the join.
                failures[t] = kiv::utfConvert<std::string>(e.toString());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // An empty string stands for success. The joins above come first, as the slots may not be read
    // while threads still write.
    EXPECT_EQ(failures, std::vector<std::string>(threadCount));
    // Each thread has removed its own folder, so the shared root must be empty again.
    EXPECT_EQ(list(""), Listing{});
}

// What the record promises works; what it leaves out is refused with the interface's texts.
// The state of one item is what the listing reports of it, so that a synchronisation can tell an
// item changed since its comparison.
TEST_P(DeviceContract, ItemStatesAreWhatTheListingReports)
{
    writeFile("f", "data");
    AFS::createFolderPlain(at("dir"));
    if (!caps().itemStates)
    {
        try
        {
            AFS::getItemStateIfExists(at("f"), false);
            ADD_FAILURE() << "no error";
        }
        catch (const kiv::FileError& e)
        {
            EXPECT_TRUE(e.toString().ends_with(L"Operation not supported by device.")) << kiv::utfConvert<std::string>(e.toString());
        }
        return;
    }
    if (caps().symlinks)
        GetParam().createSymlink(at("link"), at("f"), false);
    // The root holds one file and at most one link, so each callback fills its variable once.
    std::optional<AFS::FileInfo> listedFile;
    std::optional<AFS::SymlinkInfo> listedLink;
    AFS::traverseFolderFlat(root(), [&](const AFS::FileInfo& fi) { listedFile = fi; }, nullptr,
                            [&](const AFS::SymlinkInfo& si) { listedLink = si; });
    ASSERT_TRUE(listedFile);

    // The expected state is built from the listing itself: the size is the 4 bytes of "data",
    // while time and print are taken as reported. Both ways of asking must agree exactly, or an
    // unchanged item would look changed.
    const AFS::ItemState fileState{ItemType::file, 4, listedFile->modTime, listedFile->filePrint};
    EXPECT_EQ(AFS::getItemStateIfExists(at("f"), false), fileState);
    // A folder's state is its type alone; the other fields keep their defaults.
    EXPECT_EQ(AFS::getItemStateIfExists(at("dir"), false), AFS::ItemState{.type = ItemType::folder});
    EXPECT_EQ(AFS::getItemStateIfExists(at("missing"), false), std::nullopt);
    EXPECT_EQ(AFS::getItemStateIfExists(at("missing/below"), false), std::nullopt);
    if (caps().symlinks)
    {
        ASSERT_TRUE(listedLink);
        // With false the link itself is described: size 0, its own time and no print. With true
        // the link is followed, and the state equals that of "f".
        EXPECT_EQ(AFS::getItemStateIfExists(at("link"), false), (AFS::ItemState{ItemType::symlink, 0, listedLink->modTime, 0}));
        EXPECT_EQ(AFS::getItemStateIfExists(at("link"), true), fileState);
    }
}

TEST_P(DeviceContract, CapabilitiesAreKept)
{
    const DeviceCapabilities c = caps();
    // Turns an operation into its error text. An operation that succeeds gives "no error", which
    // matches none of the expected texts, so a missing refusal fails the check.
    const auto errorText = [](const std::function<void()>& operation) {
        try
        {
            operation();
        }
        catch (const kiv::FileError& e)
        {
            return e.toString();
        }
        return std::wstring(L"no error");
    };
    const auto endsWith = [](const std::wstring& text, const std::wstring& tail) { return text.ends_with(tail); };
    writeFile("f", "data");
    AFS::createFolderPlain(at("dir"));

    // Without this capability the answer is -1 and not an exception, so callers can tell "unknown"
    // from a full disk, which gives 0.
    if (c.freeSpace)
        EXPECT_GE(AFS::getFreeDiskSpace(root()), 0);
    else
        EXPECT_EQ(AFS::getFreeDiskSpace(root()), -1);

    if (c.permissions)
        AFS::copyNewFolder(at("dir"), at("dirWithPermissions"), true);
    else
        EXPECT_EQ(errorText([&] { AFS::copyNewFolder(at("dir"), at("dirWithPermissions"), true); }).find(L"Cannot write permissions of"), 0u);
    // Holds in both branches: even when the permissions cannot be copied, the folder has been
    // created before the error is thrown.
    EXPECT_EQ(typeOf("dirWithPermissions"), ItemType::folder);

    if (!c.symlinks)
        for (const std::function<void()>& operation : std::initializer_list<std::function<void()>>{
                 [&] { AFS::getSymlinkTargetPath(at("f")); },
                 [&] { AFS::copySymlink(at("f"), at("g"), false); },
                 [&] { AFS::equalSymlinkContent(at("f"), at("f")); },
             })
        {
            const std::wstring text = errorText(operation);
            EXPECT_TRUE(endsWith(text, L"Operation not supported by device.")) << kiv::utfConvert<std::string>(text);
        }

    {
        auto stream = AFS::openOutputStream(at("w"), 1, std::nullopt);
        stream->write("x", 1, nullptr);
        if (c.atomicWrites || !GetParam().createsFilesInBackground)
        {
            // Looks at the file between write and finalize: an atomic write keeps it hidden until
            // the end, any other shows it already. A background upload without atomic writes
            // promises neither and is not asked.
            EXPECT_EQ(typeOf("w").has_value(), !c.atomicWrites);
        }
        stream->finalize(nullptr);
    }
    EXPECT_EQ(readFile("w"), "x");

    writeFile("old", "old");
    if (c.replacingFileRename)
    {
        // "w" holds "x" from the step before. After the rename, "old" has that content and the
        // name "w" is free; no separate removal of the old file is needed.
        AFS::renameFileReplacing(at("w"), at("old"));
        EXPECT_EQ(readFile("old"), "x");
        EXPECT_EQ(typeOf("w"), std::nullopt);
    }
    else
    {
        EXPECT_TRUE(endsWith(errorText([&] { AFS::renameFileReplacing(at("w"), at("old")); }), L"Operation not supported by device."));
        // A refused rename must leave the target as it was.
        EXPECT_EQ(readFile("old"), "old");
    }

    if (c.hardLinks)
    {
        AFS::createHardLink(at("old"), at("second"));
        // Compares with what "old" holds now, not with a fixed text: its content is "x" or "old",
        // depending on the branch taken above.
        EXPECT_EQ(readFile("second"), readFile("old"));
        // The name is taken by the link just made, so a second attempt must fail as an existing
        // target.
        EXPECT_THROW(AFS::createHardLink(at("old"), at("second")), kiv::ErrorTargetExisting);
    }
    else
    {
        EXPECT_TRUE(endsWith(errorText([&] { AFS::createHardLink(at("old"), at("second")); }), L"Operation not supported by device."));
        EXPECT_EQ(typeOf("second"), std::nullopt);
    }
}
}
