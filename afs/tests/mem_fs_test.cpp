// ctest-labels: tsan
#include "afs/tests/device_contract_suite.h"
#include "afs/tests/mem_fs_testutil.h"

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
// The closures copy name and options, because the suite runs them long after this function has
// returned. Each makeTestFolder call asks uniqueVolumeName for a fresh number, so one test does
// not meet the items of another.
DeviceContractParam makeMemFsParam(const std::string& name, const MemFsOptions& options)
{
    DeviceContractParam param;
    param.name = name;
    param.makeTestFolder = [name, options] {
        const AbstractPath folder = MemFs::makePath(uniqueVolumeName(name + '-'), "work/folder");
        MemFs::of(folder).setOptions(options);
        // Creates "work" and then "work/folder". Set-up calls like this one bypass the call log,
        // so a test starts with nothing counted.
        MemFs::of(folder).addFolder(folder.afsPath.value);
        // Volumes are registered by weak pointer, so the items last only while a device object or
        // stream still holds the volume; the device handed out here does that for the test.
        return DeviceTestFolder{folder, folder.afsDevice.ptr()};
    };
    param.createSymlink = [](const AbstractPath& linkPath, const AbstractPath& targetPath, bool toFolder) {
        MemFs::of(linkPath).addSymlink(linkPath.afsPath.value, targetPath.afsPath.value, toFolder);
    };
    // A different volume name makes a different device, which is what lets the suite try
    // operations across devices.
    param.otherStorage = [name] { return MemFs::makeRoot(uniqueVolumeName(name + "-other-")); };
    return param;
}

// The full device with one capability taken away (or, for atomic writes and free space, added).
DeviceContractParam makeVariant(const std::string& name, bool DeviceCapabilities::*capability)
{
    MemFsOptions options;
    // Flips whatever default MemFsOptions has, so one helper both takes away and adds. If a
    // default changes, the variant silently comes to mean the opposite and its name no longer
    // fits.
    options.capabilities.*capability = !(options.capabilities.*capability);
    // Set for all variants, since getFreeDiskSpace returns this number without looking at the
    // capability.
    options.freeDiskSpace = 1'000'000;
    return makeMemFsParam(name, options);
}

// "mem:<volume>/<path>" phrases name the in-memory device in this program.
const BackEnd memFsPhrases = registerBackEnd({DeviceKind::memory,
                                              {[](const PathString& phrase) { return phrase.starts_with("mem:"); },
                                               [](const PathString& phrase) {
                                                   // Skips the four characters of "mem:", which the
                                                   // check above has already matched.
                                                   const PathString rest = phrase.substr(4);
                                                   const size_t slash = rest.find('/');
                                                   // "mem:vol/a/b" gives volume "vol" and path "a/b".
                                                   // "mem:vol" has no slash, so find returns npos, the
                                                   // whole rest is the volume name and the path is
                                                   // empty, the root.
                                                   return MemFs::makePath(std::string(rest.substr(0, slash).c_str()),
                                                                          slash == PathString::npos ? PathString() : rest.substr(slash + 1));
                                               }},
                                              {},
                                              {}});

MemFsOptions bareOptions()
{
    MemFsOptions options;
    // Replaces the whole struct: capabilities not named here take the defaults of
    // DeviceCapabilities, not those of MemFsOptions.
    options.capabilities = {.modTimes = true, .atomicWrites = true};
    // Small sizes that do not divide each other force short transfers: a request for 7 bytes
    // yields at most 3, and a write of 7 takes only 5, so callers that do not loop lose data.
    options.inputBlockSize = 7;
    options.outputBlockSize = 5;
    options.maxReadPerCall = 3;
    options.attributesFast = false;
    return options;
}
}

// Building these values creates no volume yet; that happens when a test calls makeTestFolder or
// otherStorage.
INSTANTIATE_TEST_SUITE_P(MemFs, DeviceContract,
                         testing::Values(makeMemFsParam("MemFs", {}), makeMemFsParam("MemFsBare", bareOptions()),
                                         makeVariant("MemFsWithoutLinks", &DeviceCapabilities::symlinks),
                                         makeVariant("MemFsWithoutRecycleBin", &DeviceCapabilities::recycleBin),
                                         makeVariant("MemFsWithoutMoves", &DeviceCapabilities::moves),
                                         makeVariant("MemFsWithoutTimes", &DeviceCapabilities::modTimes),
                                         makeVariant("MemFsAtomic", &DeviceCapabilities::atomicWrites),
                                         makeVariant("MemFsFreeSpace", &DeviceCapabilities::freeSpace),
                                         makeVariant("MemFsHardLinks", &DeviceCapabilities::hardLinks)),
                         deviceContractName);

TEST(MemFs, OneNameIsOneDeviceWithOneVolume)
{
    const AbstractPath a = MemFs::makePath("shared", "x");
    const AbstractPath b = MemFs::makePath("shared", "x");
    const AbstractPath other = MemFs::makePath("other", "x");
    // Two separate device objects still compare equal, because the comparison looks only at the
    // volume name.
    EXPECT_NE(&a.afsDevice.ref(), &b.afsDevice.ref());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == other);
    EXPECT_EQ(AFS::getDisplayPath(a), L"mem:shared/x");
    EXPECT_EQ(AFS::getDisplayPath(MemFs::makeRoot("shared")), L"mem:shared");

    // Added through one device and read through the other: both hold the same Volume.
    MemFs::of(a).addFile("x", "content");
    EXPECT_EQ(MemFs::of(b).getContent("x"), "content");
    EXPECT_FALSE(MemFs::of(other).exists("x"));

    EXPECT_TRUE(AFS::isNullDevice(MemFs::makeRoot("")));
    EXPECT_FALSE(AFS::isNullDevice(a));

    // Moves between two devices of the class are refused as such.
    MemFs::of(a).setOptions({});
    try
    {
        // The devices are compared before either item is looked up, so it does not matter that
        // "other" holds no items.
        AFS::moveAndRenameItem(a, other);
        FAIL();
    }
    catch (const kiv::ErrorMoveUnsupported& e)
    {
        EXPECT_EQ(e.toString(), L"Cannot rename \"mem:shared/x\" to \"x\".\n\nOperation not supported between different devices.");
    }
}

TEST(MemFs, CountsLogsAndInjects)
{
    const AbstractPath root = MemFs::makeRoot("inject");
    const MemFs& device = MemFs::of(root);
    device.addFolder("a");

    // Fails the next two calls for exactly this path; after that the entry is used up and stays
    // without effect.
    device.failOn("createFolderPlain", "a/b", 2);
    EXPECT_THROW(AFS::createFolderPlain(AFS::appendRelPath(root, "a/b")), kiv::FileError);
    try
    {
        AFS::createFolderPlain(AFS::appendRelPath(root, "a/b"));
        FAIL();
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"Cannot create directory \"mem:inject/a/b\".\n\nInjected failure.");
    }
    AFS::createFolderPlain(AFS::appendRelPath(root, "a/b")); // the third call succeeds
    // The two failed calls count as well, since enter records a call before it throws.
    EXPECT_EQ(device.getCallCount("createFolderPlain"), 3u);
    EXPECT_EQ(device.getCallLog().back(), "createFolderPlain a/b");

    std::vector<std::string> seen;
    device.setHook([&](const std::string& operation, const AfsPath& afsPath) { seen.push_back(operation + ':' + std::string(afsPath.value.view())); });
    AFS::getItemTypeIfExists(AFS::appendRelPath(root, "a"));
    EXPECT_EQ(seen, std::vector<std::string>{"getItemTypeIfExists:a"});
    // The hook refers to the local vector, so it must be gone before that vector is.
    device.setHook(nullptr);

    MemFsOptions options;
    options.latency = std::chrono::milliseconds(20);
    device.setOptions(options);
    const auto start = std::chrono::steady_clock::now();
    AFS::getItemType(AFS::appendRelPath(root, "a"));
    // Only a lower bound is checked, as a busy machine may take any amount of time longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));

    device.clearCalls();
    EXPECT_EQ(device.getTotalCallCount(), 0u);
}

TEST(MemFs, WritesAreVisibleWhileWrittenUnlessAtomic)
{
    const AbstractPath root = MemFs::makeRoot("visibility");
    const MemFs& device = MemFs::of(root);
    {
        auto stream = AFS::openOutputStream(AFS::appendRelPath(root, "f"), 3, 7);
        stream->write("abc", 3, nullptr);
        // Without atomic writes the item exists from the moment the stream is opened, before
        // finalize.
        EXPECT_TRUE(device.exists("f"));
        stream->finalize(nullptr);
    }
    EXPECT_EQ(device.getNode("f")->modTime, 7);

    MemFsOptions options;
    // Affects only streams opened from here on, as each stream keeps the options it was opened
    // with.
    options.capabilities.atomicWrites = true;
    device.setOptions(options);
    EXPECT_TRUE(AFS::copiesFilesAtomically(root));
    auto stream = AFS::openOutputStream(AFS::appendRelPath(root, "g"), 3, std::nullopt);
    stream->write("abc", 3, nullptr);
    // The content still sits in the stream; finalize is what enters the item into the volume.
    EXPECT_FALSE(device.exists("g"));
    stream->finalize(nullptr);
    EXPECT_EQ(device.getContent("g"), "abc");

    // finalize enters "setModTime" as an operation of its own, so this failure spares the content:
    // the file is stored and the error comes back in the result instead of being thrown.
    device.failOn("setModTime");
    auto timeless = AFS::openOutputStream(AFS::appendRelPath(root, "h"), 0, 5);
    const AFS::FinalizeResult result = timeless->finalize(nullptr);
    ASSERT_TRUE(result.errorModTime);
    EXPECT_EQ(result.errorModTime->toString(), L"Cannot write modification time of \"mem:visibility/h\".\n\nInjected failure.");
    EXPECT_TRUE(device.exists("h"));
}
TEST(MemFs, ReplacingRenameOnlyWithItsOptionAndSnapshotsRestoreTheItems)
{
    const MemVolume vol("replace");
    vol.device.addFile("new", "new");
    vol.device.addFile("db", "old");
    EXPECT_FALSE(AFS::supportsReplacingRename(vol.root));
    EXPECT_THROW(AFS::renameFileReplacing(vol.at("new"), vol.at("db")), kiv::ErrorMoveUnsupported);
    // Taken after the refused rename, so it still holds both files with their first contents.
    const MemFs::Snapshot before = vol.device.getSnapshot();

    MemFsOptions options;
    options.capabilities.replacingFileRename = true;
    vol.device.setOptions(options);
    AFS::renameFileReplacing(vol.at("new"), vol.at("db"));
    EXPECT_EQ(vol.device.listAll(), std::vector<PathString>{"db"});
    EXPECT_EQ(vol.device.getContent("db"), "new");
    // The refused attempt above never reached the device, so only the successful one is counted
    // here.
    EXPECT_EQ(vol.device.getCallCount("renameFileReplacing"), 1u);
    EXPECT_THROW(AFS::renameFileReplacing(vol.at("missing"), vol.at("db")), kiv::FileError);

    // Brings back the items alone; the options set above and the call counts stay as they are.
    vol.device.restoreSnapshot(before);
    EXPECT_EQ(vol.device.getContent("db"), "old");
    EXPECT_EQ(vol.device.getContent("new"), "new");
}
}
