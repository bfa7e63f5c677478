/*
 * Checks the part of the file system layer that is common to the back ends: path normalisation,
 * the order and identity of devices, the texts of unsupported operations and the check of listed
 * names. StubDevice supplies the operations a back end must have, and three classes derived from
 * it differ in kind and in how they compare with their own kind. Operations that no test should
 * reach throw std::logic_error, which the tests do not catch, so a call that gets too far fails
 * the test. Most tests run a table of cases, with SCOPED_TRACE naming the failing row.
 */
#include "afs/abstract.h"
#include "afs/listed_name.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace mrq
{
namespace
{
using kiv::PathString;

// Every operation a back end must supply, doing nothing useful: the defaults of the interface show.
class StubDevice : public AbstractFileSystem
{
public:
    explicit StubDevice(DeviceKind kind = DeviceKind::memory) : AbstractFileSystem(kind) {}
    // Widens byte by byte, which gives the right text for ASCII alone, so the tests that compare
    // messages keep to ASCII paths.
    std::wstring getDisplayPath(const AfsPath& afsPath) const override { return L"stub:" + std::wstring(afsPath.value.begin(), afsPath.value.end()); }
    PathString getPathPhrase(const AfsPath& afsPath) const override { return "stub:" + afsPath.value; }
    void authenticateAccess(const RequestPasswordFun&) const override {}
    ItemType getItemType(const AfsPath&) const override { throw std::logic_error("unused"); }
    std::optional<ItemType> getItemTypeIfExists(const AfsPath&) const override { throw std::logic_error("unused"); }
    // Records the path and does not throw, so a test can see which folders were created;
    // createdFolders is mutable because the method is const.
    void createFolderPlain(const AfsPath& afsPath) const override { createdFolders.push_back(afsPath.value); }
    void removeFilePlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    void removeSymlinkPlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    void removeFolderPlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    std::unique_ptr<InputStream> openInputStream(const AfsPath&) const override { throw std::logic_error("no stream may be opened"); }
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath&, std::optional<uint64_t>, std::optional<int64_t>) const override
    {
        throw std::logic_error("no stream may be opened");
    }
    void traverseFolders(const TraverserWorkload&, size_t) const override { throw std::logic_error("unused"); }
    bool isNullDevice() const override { return false; }
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem&) const override { return std::weak_ordering::equivalent; }

    mutable std::vector<PathString> createdFolders;

protected:
    void moveAndRenameItemForSameAfsType(const AfsPath&, const AbstractPath&) const override { throw std::logic_error("unused"); }
};

// Stand-ins of the back ends: the order between kinds goes by the kind.
class FtpFileSystem : public StubDevice
{
public:
    FtpFileSystem(std::string server, int port, std::string user) : StubDevice(DeviceKind::ftp), server_(std::move(server)), port_(port), user_(std::move(user)) {}
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override
    {
        // The cast relies on the caller having compared the kinds first, so that other is of this
        // class too. The two classes below rely on the same.
        const auto& rhs = static_cast<const FtpFileSystem&>(other);
        // The last argument is the default port: 0 or a negative port stands for it, so 0 equals
        // 21 here. The server name is compared without regard to case, the user name exactly.
        return compareServerIdentity(server_, port_, user_, rhs.server_, rhs.port_, rhs.user_, 21);
    }

private:
    std::string server_;
    int port_;
    std::string user_;
};

class SftpFileSystem : public StubDevice
{
public:
    SftpFileSystem(std::string server, int port) : StubDevice(DeviceKind::sftp), server_(std::move(server)), port_(port) {}
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override
    {
        const auto& rhs = static_cast<const SftpFileSystem&>(other);
        // Empty user names on both sides take the user out of the comparison.
        return compareServerIdentity(server_, port_, "", rhs.server_, rhs.port_, "", 22);
    }

private:
    std::string server_;
    int port_;
};

class NativeFileSystem : public StubDevice
{
public:
    explicit NativeFileSystem(PathString root) : StubDevice(DeviceKind::native), root_(std::move(root)) {}
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override
    {
        return root_ <=> static_cast<const NativeFileSystem&>(other).root_;
    }

private:
    PathString root_;
};

std::string show(const std::optional<AfsPath>& path) { return path ? "[" + std::string(path->value.view()) + "]" : "none"; }

AbstractPath makePath(const AfsDevice& device, const char* relPath) { return AbstractPath(device, AfsPath(relPath)); }
}

TEST(AbstractPath, NormalisationParentAndName)
{
    const struct
    {
        // Slashes are stripped at both ends, however many, but kept inside: a//b stays, its parent
        // is a/ and its name b. A path of slashes alone becomes the root, which has no parent.
        const char* text;
        const char* normalised;
        const char* parent; // "none": the root
        const char* itemName;
    } cases[] = {
        {"/a/b/", "a/b", "[a]", "b"},
        {"//", "", "none", ""},
        {"", "", "none", ""},
        {"a//b", "a//b", "[a/]", "b"},
        {"a", "a", "[]", "a"},
        {"///a/b/c///", "a/b/c", "[a/b]", "c"},
        {"a\\b", "a\\b", "[]", "a\\b"},          // '\' is part of the name
        {"\\a\\", "\\a\\", "[]", "\\a\\"},
        {"x y/ z ", "x y/ z ", "[x y]", " z "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const AfsPath path = normalizeAfsPath(c.text);
        EXPECT_EQ(path.value, c.normalised);
        EXPECT_EQ(show(getParentAfsPath(path)), c.parent);
        EXPECT_EQ(getAfsItemName(path), c.itemName);
    }

    // The separator is added only between two non-empty parts, so an empty side leaves no leading
    // or trailing slash.
    EXPECT_EQ(appendAfsPath(AfsPath(), "b/c").value, "b/c");
    EXPECT_EQ(appendAfsPath(AfsPath("a"), "b/c").value, "a/b/c");
    EXPECT_EQ(appendAfsPath(AfsPath("a"), "").value, "a");
}

TEST(AbstractPath, DeviceOrderAndIdentity)
{
    const AfsDevice ftp21 = kiv::makeSharedRef<FtpFileSystem>("Example.org", 21, "me");
    const AfsDevice ftpNoPort = kiv::makeSharedRef<FtpFileSystem>("example.ORG", 0, "me");
    const AfsDevice ftpOtherUser = kiv::makeSharedRef<FtpFileSystem>("example.org", 21, "Me");
    const AfsDevice ftp2121 = kiv::makeSharedRef<FtpFileSystem>("example.org", 2121, "me");
    const AfsDevice native1 = kiv::makeSharedRef<NativeFileSystem>("/");
    const AfsDevice native2 = kiv::makeSharedRef<NativeFileSystem>("/");
    const AfsDevice nativeOther = kiv::makeSharedRef<NativeFileSystem>("/mnt");
    const AfsDevice sftp22 = kiv::makeSharedRef<SftpFileSystem>("host", 22);
    const AfsDevice sftpNoPort = kiv::makeSharedRef<SftpFileSystem>("HOST", -1);
    const AfsDevice sftp21 = kiv::makeSharedRef<SftpFileSystem>("host", 21);

    // me sorts after Me because m (0x6D) is greater than M (0x4D), hence the 1 in the user row.
    // Port 21 is the default for ftp but not for sftp, so there it stays below 22.
    const struct
    {
        const char* name;
        AfsDevice lhs;
        AfsDevice rhs;
        int expected; // -1 less, 0 same device, 1 greater
    } cases[] = {
        {"ftp default port", ftp21, ftpNoPort, 0},
        {"ftp user is exact", ftp21, ftpOtherUser, 1},
        {"ftp port", ftp21, ftp2121, -1},
        {"native before ftp", native1, ftp2121, -1},
        {"ftp after native", ftp21, native1, 1},
        {"native before sftp", native1, sftp22, -1},
        {"ftp before sftp", ftpOtherUser, sftp21, -1},
        {"native separate objects", native1, native2, 0},
        {"native other root", native1, nativeOther, -1},
        {"sftp default port", sftp22, sftpNoPort, 0},
        {"sftp 21 is no default", sftp21, sftp22, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::weak_ordering cmp = AFS::compareDevice(c.lhs.ref(), c.rhs.ref());
        EXPECT_EQ(cmp < 0 ? -1 : cmp > 0 ? 1 : 0, c.expected);
        // Swapping the sides must turn the sign and leave 0 as it is; an order that fails this
        // would break sorted containers keyed by device.
        const std::weak_ordering reverse = AFS::compareDevice(c.rhs.ref(), c.lhs.ref());
        EXPECT_EQ(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -c.expected);
    }

    EXPECT_EQ(makePath(native1, "x"), makePath(native2, "x"));
    EXPECT_FALSE(makePath(native1, "x") == makePath(native1, "X"));
    EXPECT_FALSE(makePath(native1, "x") == makePath(nativeOther, "x"));
    EXPECT_TRUE(makePath(native1, "z") < makePath(ftp21, "a")); // device first
    // The bytes have to be compared as unsigned: the slash is 0x2F and the byte against it 0xC3.
    // As a signed value 0xC3 would be negative and sort first.
    EXPECT_TRUE(makePath(native1, "a/b") < makePath(native2, "a\xC3\xA4"));
    EXPECT_TRUE(makePath(native1, "a") < makePath(native2, "a/b")); // a prefix first

    // Devices that compare as the same share one key, so native2 overwrites the entry of native1
    // and ftp21 that of ftpNoPort: two entries remain, holding 2 and 4.
    std::map<AfsDevice, int, DeviceLess> parallelOps;
    parallelOps[native1] = 1;
    parallelOps[native2] = 2;
    parallelOps[ftpNoPort] = 3;
    parallelOps[ftp21] = 4;
    EXPECT_EQ(parallelOps.size(), 2u);
    EXPECT_EQ(parallelOps[native1], 2);
    EXPECT_EQ(parallelOps[ftpNoPort], 4);

    EXPECT_EQ(show(AFS::getParentPath(makePath(native1, "a/b")) ? std::optional(AFS::getParentPath(makePath(native1, "a/b"))->afsPath) : std::nullopt), "[a]");
    EXPECT_FALSE(AFS::getParentPath(makePath(native1, "")));
    EXPECT_EQ(AFS::appendRelPath(makePath(native1, "a"), "b").afsPath.value, "a/b");
    EXPECT_EQ(AFS::getItemName(makePath(native1, "a/b")), "b");
}

TEST(AbstractFileSystem, TextsOfTheUnsupportedDefaults)
{
    // The shared_ptr is kept beside the device because the test reads createdFolders from the same
    // object at the end.
    const auto stub = std::make_shared<StubDevice>();
    const AfsDevice device(stub);
    const AbstractPath link = makePath(device, "dir/link");
    const AbstractPath target = makePath(device, "other/target");

    // Turns the outcome into text that the table can compare. RecycleBinUnavailable is caught
    // first and gets a prefix, so it stays recognisable even if it also counts as a FileError. A
    // logic_error from the stub passes through and fails the test.
    const auto errorText = [](const std::function<void()>& operation) -> std::wstring {
        try
        {
            operation();
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            return L"RecycleBinUnavailable: " + e.toString();
        }
        catch (const kiv::FileError& e)
        {
            return e.toString();
        }
        return L"(no error)";
    };

    // The operations are stored as lambdas and run in the loop below. The file copies have to fail
    // before a stream is opened, since opening one on the stub throws logic_error. The folder copy
    // creates its folder first and fails afterwards, which is why just one path is recorded in the
    // end.
    const struct
    {
        const char* name;
        std::function<void()> operation;
        std::wstring expected;
    } cases[] = {
        {"final path", [&] { AFS::getSymlinkTargetPath(link); },
         L"Cannot determine final path for \"stub:dir/link\".\n\nOperation not supported by device."},
        {"link content", [&] { AFS::equalSymlinkContent(link, target); },
         L"Cannot resolve symbolic link \"stub:dir/link\".\n\nOperation not supported by device."},
        {"copy link", [&] { AFS::copySymlink(link, target, false); },
         L"Cannot copy symbolic link \n\"stub:dir/link\" to \n\"stub:other/target\".\n\nOperation not supported by device."},
        {"recycle session", [&] { AFS::createRecyclerSession(link); },
         L"RecycleBinUnavailable: The Trash is not available for \"stub:dir/link\"."},
        {"recycle item", [&] { AFS::recycleItemAt(link); },
         L"RecycleBinUnavailable: The Trash is not available for \"stub:dir/link\"."},
        {"copy file with permissions", [&] { AFS::copyFileViaTemp(link, {}, target, true, false, nullptr, nullptr); },
         L"Cannot write permissions of \"stub:other/target\".\n\nOperation not supported by device."},
        {"copy folder with permissions", [&] { AFS::copyNewFolder(link, target, true); },
         L"Cannot write permissions of \"stub:other/target\".\n\nOperation not supported by device."},
        {"fail-safe copy to the root", [&] { AFS::copyFileViaTemp(link, {}, makePath(device, ""), false, true, nullptr, nullptr); },
         L"Cannot write file \"stub:\".\n\nPath is device root."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorText(c.operation), c.expected);
    }
    // The folder of the permission failure stays created.
    EXPECT_EQ(stub->createdFolders, std::vector<PathString>{"other/target"});

    // Unlike the operations above, these queries have defaults that answer without an error: no
    // icon, no thumbnail, -1 as free space, and the device's own phrase as the single alias.
    EXPECT_FALSE(AFS::getItemIcon(link, 16));
    EXPECT_FALSE(AFS::getItemThumbnail(link, 128));
    EXPECT_EQ(AFS::getCapabilities(link), DeviceCapabilities{});
    EXPECT_EQ(AFS::getFreeDiskSpace(link), -1);
    EXPECT_FALSE(AFS::copiesFilesAtomically(link));
    EXPECT_FALSE(AFS::supportsPermissions(link));
    EXPECT_EQ(AFS::getPathPhraseAliases(link), std::vector<PathString>{"stub:dir/link"});
}

TEST(AbstractFileSystem, MovesBetweenDeviceClassesAreRefusedBeforeAnyDeviceCall)
{
    const AfsDevice ftp = kiv::makeSharedRef<FtpFileSystem>("host", 21, "me");
    const AfsDevice native = kiv::makeSharedRef<NativeFileSystem>("/");

    try
    {
        AFS::moveAndRenameItem(makePath(native, "a/x"), makePath(ftp, "b/x")); // the stubs would throw logic_error
        FAIL();
    }
    catch (const kiv::ErrorMoveUnsupported& e)
    {
        EXPECT_EQ(e.toString(), L"Cannot move \n\"stub:a/x\" to \n\"stub:b/x\".\n\nOperation not supported between different devices.");
    }
    try
    {
        AFS::copySymlink(makePath(native, "l"), makePath(ftp, "l"), false);
        FAIL();
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"Cannot copy symbolic link \n\"stub:l\" to \n\"stub:l\".\n\nOperation not supported between different devices.");
    }
    EXPECT_THROW(AFS::copyFileViaTemp(makePath(native, "f"), {}, makePath(ftp, "f"), true, true, nullptr, nullptr), kiv::FileError);
    // Links on different kinds of device count as unequal. On the same kind of device the default
    // throws, as the link content row above shows.
    EXPECT_FALSE(AFS::equalSymlinkContent(makePath(native, "l"), makePath(ftp, "l")));
}

TEST(AbstractFileSystem, MoveErrorMessages)
{
    const AfsDevice device = kiv::makeSharedRef<StubDevice>();
    // With the same parent on both sides the text speaks of a rename and shows just the new name;
    // x and y share the root as parent. With different parents it is a move with both paths. The
    // device root has no parent, so its row reads as a move.
    const struct
    {
        const char* from;
        const char* to;
        std::wstring expected;
    } cases[] = {
        {"a/x", "a/y", L"Cannot rename \"stub:a/x\" to \"y\"."},
        {"x", "y", L"Cannot rename \"stub:x\" to \"y\"."},
        {"a/x", "b/x", L"Cannot move \n\"stub:a/x\" to \n\"stub:b/x\"."},
        {"x", "b/x", L"Cannot move \n\"stub:x\" to \n\"stub:b/x\"."},
        {"", "x", L"Cannot move \n\"stub:\" to \n\"stub:x\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(generateMoveErrorMessage(device.ref(), AfsPath(c.from), makePath(device, c.to)), c.expected);
    }
}

TEST(ListedName, OneCheckForEveryTraverser)
{
    // Of the names made of dots, . and .. are refused, while three dots or a leading dot pass, and
    // so does a backslash. A slash is refused wherever it stands, also alone. In the message a NUL
    // shows as the visible symbol U+2400.
    const struct
    {
        // A string_view, so that the row with an embedded NUL can carry its length of 3; built
        // from the literal alone it would end at the NUL and be the accepted name a.
        std::string_view name;
        const wchar_t* details; // nullptr: accepted
    } cases[] = {
        {"a.txt", nullptr},
        {"a\\b", nullptr},
        {" ", nullptr},
        {"...", nullptr},
        {".hidden", nullptr},
        {"", L"Folder contains an item without name."},
        {".", L"Invalid item name \".\"."},
        {"..", L"Invalid item name \"..\"."},
        {"a/b", L"Invalid item name \"a/b\"."},
        {"/", L"Invalid item name \"/\"."},
        {std::string_view("a\0b", 3), L"Invalid item name \"a\u2400b\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name));
        // Both functions have to agree on each row: one gives the yes or no, the other the error
        // to report.
        EXPECT_EQ(isValidListedName(c.name), c.details == nullptr);
        const std::optional<kiv::FileError> error = checkListedName(c.name, L"/base");
        if (!c.details)
            EXPECT_FALSE(error);
        else
        {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->toString(), L"Cannot read directory \"/base\".\n\n" + std::wstring(c.details));
        }
    }
}
}
