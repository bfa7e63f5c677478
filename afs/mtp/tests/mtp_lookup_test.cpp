/*
 * Tests the steps from a device name and a path to an object id, and the primitives that then act
 * on that id. Plain functions are called with literal values; the rest runs against an emulated
 * device over a temporary folder, where quirks and options are set just before the call they
 * should disturb. Failures are compared as text through sysErrorText, so the wording of messages
 * is part of what is checked.
 */
#include "afs/mtp/mtp_access.h"
#include "afs/mtp/mtp_errors.h"
#include "afs/mtp/mtp_lookup.h"
#include "afs/mtp/mtp_transfer.h"
#include "afs/mtp/tests/mtp_emulator_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <string_view>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using kiv::test::TempFolder;
using kiv::test::writeFile;
using namespace std::literals;

std::string text(const kiv::SysError& e) { return kiv::utfConvert<std::string>(e.toString()); }

// Returns a marker when nothing is thrown, so a missing error shows up as a text mismatch.
// Exceptions of other types pass through and fail the test.
template <class Function>
std::string sysErrorText(Function fun)
{
    try
    {
        fun();
    }
    catch (const kiv::SysError& e)
    {
        return text(e);
    }
    return "(no error)";
}

TEST(MtpErrors, ResponseCodesAreExplainedWithTheCall)
{
    EXPECT_EQ(formatMtpError("LIBMTP_Get_File_To_Handler", 0x2007),
              L"Incomplete Transfer: The transfer did not complete, and any data transferred should be discarded. "
              L"This response does not correspond to a cancelled transaction. [LIBMTP_Get_File_To_Handler]");
    // With an empty call name the bracketed suffix is left out.
    EXPECT_EQ(formatMtpError("", 0x201F), L"Transaction Cancelled: The operation was interrupted due to manual cancellation.");
    EXPECT_EQ(formatMtpError("open", EACCES), kiv::describeSystemError("open", EACCES)); // a system error number
}

TEST(MtpLookup, PersistentIdHashIsBitExact)
{
    EXPECT_EQ(hashPersistentId(u""), 0xCBF29CE484222325u);
    EXPECT_EQ(hashPersistentId(u"abc"), 0xCD633E45B8FBEC8Cu);
    // The sv suffix keeps the embedded NUL as a fifth code unit. A plain literal read up to its
    // terminator would end after "abcd" and equal the other operand.
    EXPECT_NE(hashPersistentId(u"abcd"), hashPersistentId(u"abcd\0"sv)); // a full word and one more code unit
    // 0 stands for "no print". The hash of empty text is not 0, so absent and empty ids need a
    // check ahead of the hashing.
    EXPECT_EQ(getMtpFilePrint(std::nullopt), 0u); // never the hash of the empty text
    EXPECT_EQ(getMtpFilePrint(""), 0u);
    EXPECT_EQ(getMtpFilePrint("abc"), 0xCD633E45B8FBEC8Cu);
}

TEST(MtpLookup, DetailsTakeTheCreationTimeWhenTheModificationTimeIsMissing)
{
    struct Case
    {
        std::optional<int64_t> modTime, createdTime;
        int64_t expected;
    };
    // The modification time wins when both are there (100, not 200), the creation time is the
    // fallback, and with neither the result is 0 instead of an error.
    for (const Case& c : {Case{100, 200, 100}, Case{std::nullopt, 200, 200}, Case{std::nullopt, std::nullopt, 0}})
    {
        MtpProperties props;
        props.size = 3;
        props.modTime = c.modTime;
        props.createdTime = c.createdTime;
        EXPECT_EQ(parseItemDetails(props, false).modTime, c.expected);
    }
    // Unlike a missing time, a missing size has no fallback and throws.
    MtpProperties noSize;
    EXPECT_THROW(parseItemDetails(noSize, false), kiv::SysError);
}

TEST(MtpLookup, ItemTypeOfFunctionalObjectsDependsOnTheirPlace)
{
    EXPECT_EQ(getMtpItemType(MtpContentKind::storage, true), MtpItemType::folder);
    // The same kind gives unsupported with the flag set and an ordinary file without it.
    EXPECT_EQ(getMtpItemType(MtpContentKind::functionalObject, true), MtpItemType::unsupported);
    EXPECT_EQ(getMtpItemType(MtpContentKind::functionalObject, false), MtpItemType::file);
    EXPECT_EQ(getMtpItemType(MtpContentKind::folder, false), MtpItemType::folder);
}

class MtpDeviceFixture : public testing::Test
{
protected:
    MtpDeviceFixture()
    {
        ::mkdir((tmp_ / "Card").c_str(), 0755);
        ::mkdir((tmp_ / "Card/dir").c_str(), 0755);
        writeFile(tmp_ / "Card/dir/a.txt", "abc");
        writeFile(tmp_ / "Card/b.txt", "b");
        device_ = emulator_->addDevice(tmp_.path(), {.friendlyName = "Phone", .description = "Maker Model"});
    }

    // Takes a path relative to the device, so its first part is a storage such as "Card" and an
    // empty path is the device root.
    MtpItemLocation locate(const std::string& relPath) { return locateMtpItem(*device_, AfsPath(PathString(relPath.c_str()))); }

    // Members are destroyed in reverse order, so the device and the emulator go before the folder
    // they serve.
    TempFolder tmp_;
    ScopedMtpEmulator emulator_;
    std::shared_ptr<MtpEmulatedDevice> device_;
};

TEST_F(MtpDeviceFixture, LocateResolvesPathsAndReportsTheMissingRest)
{
    for (const char* root : {"", "//"})
    {
        const MtpItemLocation loc = locate(root);
        EXPECT_EQ(loc.objectId, MTP_ROOT_OBJECT_ID);
        EXPECT_TRUE(loc.missingNames.empty());
    }
    EXPECT_EQ(locate("card//DIR/A.TXT").itemType, MtpItemType::file); // case and doubled separators ignored
    EXPECT_EQ(locate("Card").itemType, MtpItemType::folder);        // a storage

    // The walk stops at "x", the first name not found. The result then carries the id and path of
    // the deepest existing folder, "Card/dir", and both remaining names, "x" and "y".
    const MtpItemLocation missing = locate("Card/dir/x/y");
    EXPECT_EQ(missing.objectId, device_->idOfPath("Card/dir"));
    EXPECT_EQ(missing.existingPath.value, PathString("Card/dir"));
    ASSERT_EQ(missing.missingNames.size(), 2u);
    EXPECT_EQ(missing.missingNames[0], PathString("x"));
}

TEST_F(MtpDeviceFixture, LocateRefusesAmbiguousNamesAndPathsBelowFiles)
{
    // Needs a case-sensitive file system, where this is a second file beside b.txt. Lookup ignores
    // case, so even the exact spelling "b.txt" matches two items and is refused.
    writeFile(tmp_ / "Card/B.TXT", "B");
    EXPECT_EQ(sysErrorText([&] { locate("Card/b.txt"); }), "The name \"b.txt\" is used by more than one item in the folder.");
    EXPECT_EQ(sysErrorText([&] { locate("Card/dir/a.txt/x"); }), "The name \"a.txt\" is already used by another item.");
}

TEST_F(MtpDeviceFixture, AnUnreadableSiblingMattersOnlyWhenTheNameIsMissing)
{
    // "dir" is found although its sibling cannot be read. For "missing" the unreadable child might
    // be the one sought, so the lookup must fail instead of reporting the name as absent.
    device_->setQuirks("Card/b.txt", {.failRead = true});
    EXPECT_EQ(locate("Card/dir").itemType, MtpItemType::folder);
    const std::string error = sysErrorText([&] { locate("Card/missing"); });
    EXPECT_TRUE(error.starts_with("Cannot read directory \"Card\".\nInvalid_ObjectProp_Value")) << error;
}

TEST_F(MtpDeviceFixture, FunctionalObjectBelowTheRootIsUnsupported)
{
    ::mkdir((tmp_ / "Sync").c_str(), 0755);
    // options() returns a reference to the device's own options, so this takes effect although the
    // device was added earlier.
    device_->options().functionalObjects = {"Sync"};
    EXPECT_EQ(locate("Sync").itemType, MtpItemType::unsupported);
    EXPECT_EQ(sysErrorText([&] { locate("Sync/x"); }), "The name \"Sync\" is already used by another item.");
}

TEST_F(MtpDeviceFixture, DevicesAreFoundByFriendlyNameElseDescription)
{
    MtpEmulator& layer = *emulator_;
    EXPECT_EQ(getMtpDeviceId(layer, "PHONE"), "emu-0");
    // An empty friendly name makes the description the name to match. Ids follow the order of
    // adding, hence "emu-1".
    layer.addDevice(tmp_.path(), {.friendlyName = "", .description = "Cam Era"});
    EXPECT_EQ(getMtpDeviceId(layer, "cam era"), "emu-1");
    EXPECT_EQ(sysErrorText([&] { getMtpDeviceId(layer, "Tablet"); }), "Cannot find device \"Tablet\".");

    // "phone" and the fixture's "Phone" differ only in case, so they count as the same name and
    // neither device is chosen.
    layer.addDevice(tmp_.path(), {.friendlyName = "phone"});
    EXPECT_EQ(sysErrorText([&] { getMtpDeviceId(layer, "Phone"); }), "Cannot find device \"Phone\".\nMore than one device has this name.");
}

TEST(MtpDiscovery, WithoutDevicesOrWithAnUnreadableOneTheCauseIsReported)
{
    ScopedMtpEmulator emulator;
    EXPECT_EQ(sysErrorText([&] { getMtpDeviceId(*emulator, "Phone"); }), "Cannot find device \"Phone\".");
    // The failed search asked for the device list once and did not repeat it.
    EXPECT_EQ(emulator->deviceLists, 1u);

    TempFolder tmp;
    emulator->addDevice(tmp.path(), {.friendlyName = "Other", .failFriendlyName = true});
    EXPECT_EQ(sysErrorText([&] { getMtpDeviceId(*emulator, "Phone"); }), "Cannot find device \"Phone\".") << "an empty description is no error";

    // With both names unreadable the device cannot be ruled out, so its own error is reported in
    // place of "Cannot find device". The first 16 characters are exactly "Session Not Open".
    emulator->addDevice(tmp.path(), {.friendlyName = "Phone2", .failFriendlyName = true, .failDescription = true});
    EXPECT_EQ(sysErrorText([&] { getMtpDeviceId(*emulator, "Phone"); }).substr(0, 16), "Session Not Open"); // it may be the one sought
}

TEST_F(MtpDeviceFixture, PrimitivesCheckStatusAndTransferSize)
{
    // The device reports a refused delete as a status value; deleteMtpObject has to turn it into
    // an exception.
    device_->setQuirks("Card/b.txt", {.deleteStatus = 0x2012});
    EXPECT_EQ(sysErrorText([&] { deleteMtpObject(*device_, device_->idOfPath("Card/b.txt"), false); }).substr(0, 16), "Partial Deletion");

    device_->options().renameTakesFileNameOnly = true;
    renameMtpObject(*device_, device_->idOfPath("Card/b.txt"), "c.txt"); // the display name refused: still renamed
    EXPECT_EQ(locate("Card/c.txt").missingNames.size(), 0u);

    // A block size of 0 is refused while the stream is being obtained, before anything is read.
    device_->options().blockSize = 0;
    EXPECT_EQ(sysErrorText([&] { getMtpInputStream(*device_, device_->idOfPath("Card/c.txt")); }), "Assertion failed: \"optimalBlockSize > 0\"");
}
}
}
