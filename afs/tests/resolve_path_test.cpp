#include "afs/resolve_path.h"

#include "afs/tests/fake_volumes.h"
#include "kiv/file_access.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mrq
{
namespace
{
using kiv::PathString;
using test::FakeVolumes;

const FakeVolumes someVolumes({
    {"/", "root", 1},
    {"/mnt/backup", "BACKUP", 2},
    {"/mnt/twin1", "Twin", 3},
    {"/mnt/twin2", "TWIN", 4},
    {"/mnt/bracket", "a]b", 5},
    {"", "Unmounted root", 6},
    {"/mnt/nas", "", 7},
    {"/srv/backup-again", "BACKUP", 2}, // one volume mounted twice is still one volume
});

PathString currentFolder()
{
    char buffer[4096];
    return PathString(::getcwd(buffer, sizeof(buffer)));
}

TEST(ResolvePath, PhrasesToFullPaths)
{
    const struct
    {
        const char* phrase;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"   \t", ""},
        {"  /data/x/ ", "/data/x"},
        {"/data//x/./y/../z", "/data/x/z"},
        {"/..", "/"},
        {"/", "/"},
        {"/a\\b", "/a\\b"}, // a backslash is part of a Linux name
        {"[backup]/Photos", "/mnt/backup/Photos"},
        {"[Backup]:/Photos", "/mnt/backup/Photos"},
        {"[BACKUP]\\Photos", "/mnt/backup/Photos"},
        {"[Backup]:\\Photos", "/mnt/backup/Photos"},
        {"[Backup]", "/mnt/backup"},
        {"[Backup]Photos", "/mnt/backup/Photos"},
        {"  [Backup]/Photos/ ", "/mnt/backup/Photos"},
        {"[Backup]/a/../b", "/mnt/backup/b"},
        {"[root]/etc", "/etc"},
        {"[a]b]/x", "/mnt/bracket/x"},
        {"[Missing]/Photos", "/proc/unresolved/[Missing]\\Photos"},
        {"[]/Photos", "/proc/unresolved/[]\\Photos"},
        {"[Back/up]", "/proc/unresolved/[Back\\up]"},
        {"[Twin]/x", "/proc/unresolved/[Twin]\\x"},         // two volumes carry it: no guess
        {"[Unmounted root]/x", "/proc/unresolved/[Unmounted root]\\x"},
        {"  C:/Data/Sub ", "/proc/unresolved/C:\\Data\\Sub"}, // see EveryWindowsFormIsUnresolved
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvePathPhrase(PathString(c.phrase), someVolumes), c.expected) << c.phrase;
}

// A phrase written on Windows names no Linux folder, whatever its form: the system would take it as a
// name below the current folder (or as a folder "?" or "." at the root), and a job run from cron would
// create it there. It names the folder that never exists.
TEST(ResolvePath, EveryWindowsFormIsUnresolved)
{
    const char* phrases[] = {
        // drive letters, with or without a separator after the colon
        "c:\\Data", "C:\\", "d:", "  C:/Data/Sub ", "C:foo", "C:foo\\bar", "z:..\\x",
        // the root of the current drive
        "\\", "\\Data", "\\Data\\x", "\\..\\..\\etc",
        // UNC
        "\\\\", "\\\\server", "\\\\server\\", "\\\\server\\share\\x", "\\\\server/share/x", "\\/server/share",
        // device and volume paths, in every spelling
        "\\\\?\\", "\\\\?\\UNC\\srv", "\\\\?\\unc\\srv\\share\\x", "\\\\?\\C:\\x", "\\\\?\\Volume{1234}\\Data",
        "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", "\\\\.\\C:\\x", "\\??\\C:\\x", "//?/C:/x", "//./C:/x", "/\\?\\UNC\\srv",
        // the placeholder of a label that named no drive there
        "?:\\[Backup]\\Photos",
    };
    for (const char* phrase : phrases)
    {
        const PathString expected = getUnresolvedFolderPath(phrase);
        EXPECT_EQ(resolvePathPhrase(phrase, someVolumes), expected) << phrase;
        EXPECT_EQ(expected.rfind('/'), std::strlen(UNRESOLVED_FOLDER_ROOT)) << phrase; // one name below the root
    }

    kiv::test::ScopedEnv env("MW_TEST_DRIVE", "c:");
    EXPECT_EQ(resolvePathPhrase("%MW_TEST_DRIVE%foo", someVolumes), "/proc/unresolved/c:foo");
}

// After its label a phrase is read in one form: written on Windows when its first separator is a
// backslash (every backslash separates, as it did there), else written here (a backslash is a
// character of a name). The path never leaves the volume.
TEST(ResolvePath, PhrasesAfterALabel)
{
    const struct
    {
        const char* phrase;
        const char* expected;
    } cases[] = {
        {"[Backup]\\Photos\\2024", "/mnt/backup/Photos/2024"},
        {"[Backup]:\\Photos\\2024\\", "/mnt/backup/Photos/2024"},
        {"[Backup]Photos\\2024", "/mnt/backup/Photos/2024"},
        {"[Backup]\\\\Photos\\/2024", "/mnt/backup/Photos/2024"},
        {"[Backup]\\Photos/2024\\x", "/mnt/backup/Photos/2024/x"},
        {"[Backup]/Photos\\2024", "/mnt/backup/Photos\\2024"},
        {"[Backup]:/a\\b/c", "/mnt/backup/a\\b/c"},
        {"[Backup]Photos/a\\b", "/mnt/backup/Photos/a\\b"},
        {"[Backup]\\Photos]\\x", "/mnt/backup/Photos]/x"},   // the label ends before the first separator
        {"[Back\\up]", "/proc/unresolved/[Back\\up]"},
        {"[Back\\up]\\x", "/proc/unresolved/[Back\\up]\\x"},
        {"[Backup]\\..\\..\\etc", "/mnt/backup/etc"},
        {"[Backup]/../../etc", "/mnt/backup/etc"},
        {"[Backup]\\Photos\\..", "/mnt/backup"},
        {"[root]\\etc\\x", "/etc/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvePathPhrase(PathString(c.phrase), someVolumes), c.expected) << c.phrase;
}

TEST(ResolvePath, RelativePhrasesBelowTheCurrentFolder)
{
    EXPECT_EQ(resolvePathPhrase("Data", someVolumes), currentFolder() + "/Data");
    EXPECT_EQ(resolvePathPhrase("./a/../Data/", someVolumes), currentFolder() + "/Data");
    EXPECT_EQ(resolvePathPhrase("a\\b", someVolumes), currentFolder() + "/a\\b");   // a backslash inside a name
    EXPECT_EQ(resolvePathPhrase("CC:x", someVolumes), currentFolder() + "/CC:x"); // no drive letter
    EXPECT_EQ(resolvePathPhrase("1:x", someVolumes), currentFolder() + "/1:x");
    // a macro-like name that no macro expands is a name like any other
    EXPECT_EQ(resolvePathPhrase("%MW_TEST_UNSET_NAME%\\x", someVolumes), currentFolder() + "/%MW_TEST_UNSET_NAME%\\x");
}

TEST(ResolvePath, TildeIsTheHomeFolder)
{
    const kiv::test::ScopedEnv home("HOME", "/home/me");
    EXPECT_EQ(resolvePathPhrase("~", someVolumes), "/home/me");
    EXPECT_EQ(resolvePathPhrase(" ~/Backup/ ", someVolumes), "/home/me/Backup");
    EXPECT_EQ(resolvePathPhrase("~other/x", someVolumes), currentFolder() + "/~other/x");
    EXPECT_EQ(resolvePathPhrase("x/~", someVolumes), currentFolder() + "/x/~");
}

TEST(ResolvePath, MacrosComeFirst)
{
    kiv::test::ScopedEnv env("MW_TEST_LABEL", "backup");
    env.set("MW_TEST_DRIVE", "c:");
    EXPECT_EQ(resolvePathPhrase("[%MW_TEST_LABEL%]/x", someVolumes), "/mnt/backup/x");
    EXPECT_EQ(resolvePathPhrase("%MW_TEST_DRIVE%\\x", someVolumes), "/proc/unresolved/c:\\x");
}

TEST(ResolvePath, TheUnresolvedFolderNeverExistsAndCannotBeCreated)
{
    const PathString path = resolvePathPhrase("[Missing]/Photos", someVolumes);
    ASSERT_TRUE(isUnresolvedFolderPath(path));
    EXPECT_FALSE(kiv::getItemTypeIfExists(path));
    EXPECT_FALSE(kiv::getItemTypeIfExists(UNRESOLVED_FOLDER_ROOT));
    EXPECT_NE(::mkdir(UNRESOLVED_FOLDER_ROOT, 0700), 0); // also as root
    EXPECT_NE(::mkdir(path.c_str(), 0700), 0);

    EXPECT_EQ(getUnresolvedFolderPath(".."), UNRESOLVED_FOLDER_ROOT);
    EXPECT_EQ(getUnresolvedFolderPath("../../etc"), "/proc/unresolved/..\\..\\etc");
    EXPECT_FALSE(isUnresolvedFolderPath("/proc/unresolvedx"));
}

TEST(ResolvePath, LabelLookUp)
{
    EXPECT_EQ(getPathByVolumeName("backup", someVolumes), "/mnt/backup");
    EXPECT_EQ(getPathByVolumeName("twin", someVolumes), "");
    EXPECT_EQ(getPathByVolumeName("", someVolumes), "");
    EXPECT_EQ(expandVolumeName("  /x", someVolumes), "/x");
}

// ---- the system's volumes

TEST(VolumeLabels, MountTableLines)
{
    const std::vector<MountEntry> entries = parseMountInfo(
        "36 28 8:17 / /media/me/My\\040Disk rw,relatime shared:1 - ext4 /dev/sdb1 rw\n"
        "37 28 0:44 /@home /home rw - btrfs /dev/sda2 rw,subvol=/@home\n"
        "38 28 0:50 / /mnt/nas rw master:2 unbindable - nfs4 nas:/export rw\n"
        "broken line\n"
        "39 28 x:1 / /bad rw - ext4 /dev/sdc rw\n"
        "40 28 7:0 / /back\\134slash rw - vfat /dev/loop0 rw\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (MountEntry{makedev(8, 17), "/", "/media/me/My Disk", "ext4", "/dev/sdb1"}));
    EXPECT_EQ(entries[1].fsRoot, "/@home");
    EXPECT_EQ(entries[2].fsType, "nfs4");
    EXPECT_EQ(entries[2].source, "nas:/export");
    EXPECT_EQ(entries[3].mountPoint, "/back\\slash");
}

TEST(VolumeLabels, NetworkAndOpticalFileSystems)
{
    for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "ceph", "9p"})
        EXPECT_TRUE(isNetworkFileSystem(type)) << type;
    for (const char* type : {"ext4", "vfat", "btrfs", "fuse", "fuseblk", "tmpfs"})
        EXPECT_FALSE(isNetworkFileSystem(type)) << type;
    EXPECT_TRUE(isOpticalFileSystem("iso9660"));
    EXPECT_TRUE(isOpticalFileSystem("udf"));
    EXPECT_FALSE(isOpticalFileSystem("ext4"));
}

TEST(VolumeLabels, VolumesOfAMountTable)
{
    const std::vector<MountEntry> mounts = {
        {makedev(8, 1), "/", "/", "ext4", "/dev/sda1"},
        {makedev(0, 40), "/@home", "/home", "btrfs", "/dev/sdb1"},     // a subvolume first
        {makedev(0, 40), "/", "/mnt/pool", "btrfs", "/dev/sdb1"},      // then the root of the same file system
        {makedev(8, 1), "/srv", "/var/srv", "ext4", "/dev/sda1"},      // a bind mount
        {makedev(0, 50), "/", "/mnt/nas", "nfs4", "/dev/sdz"},         // never probed, whatever its source
        {makedev(11, 0), "/", "/media/cd", "iso9660", "/dev/sr0"},
        {makedev(0, 60), "/", "/tmp", "tmpfs", "tmpfs"},
        {makedev(8, 33), "/data", "/data", "ext4", "/dev/sdc1"},       // only a part of the volume mounted
    };
    const auto blockDevice = [](const PathString& source) -> std::optional<uint64_t> {
        if (source == "/dev/sda1") return 1;
        if (source == "/dev/sdb1") return 2;
        if (source == "/dev/sdc1") return 3;
        if (source == "/dev/sdz" || source == "/dev/sr0") return 9;
        return std::nullopt;
    };
    std::atomic<int> probes = 0;
    const auto readLabel = [&probes](const PathString& device) -> Utf8String {
        ++probes;
        if (device == "/dev/sdz" || device == "/dev/sr0")
            return "NEVER";
        return "L" + device.substr(5);
    };

    const std::vector<MountedVolume> volumes = collectMountedVolumes(mounts, blockDevice, readLabel);
    EXPECT_EQ(volumes, (std::vector<MountedVolume>{
                           {"/", "Lsda1", 1},
                           {"/mnt/pool", "Lsdb1", 2},
                           {"/mnt/nas", "", makedev(0, 50)},
                           {"/media/cd", "", makedev(11, 0)},
                           {"/tmp", "", makedev(0, 60)},
                           {"", "Lsdc1", 3},
                       }));
    EXPECT_EQ(probes, 3);
}

TEST(VolumeLabels, TheRootFolderIsMounted)
{
    bool rootFound = false;
    for (const MountedVolume& volume : getSystemVolumes().getMountedVolumes())
        rootFound |= volume.mountPath == "/";
    EXPECT_TRUE(rootFound);
}

// Runs a program; its exit code, or -1 when it cannot be started.
int runProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loop device on the image that goes away with its last mount (or its last close, before one).
struct LoopDevice
{
    std::string path;
    int fd = -1;
};

LoopDevice attachLoopDevice(const std::string& imagePath)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int image = ::open(imagePath.c_str(), O_RDWR | O_CLOEXEC);
    LoopDevice loop;
    for (int attempt = 0; control >= 0 && image >= 0 && attempt < 20 && loop.fd < 0; ++attempt)
    {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0)
            break;
        const std::string path = "/dev/loop" + std::to_string(number);
        const int device = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (device < 0)
            break;
        loop_config config{};
        config.fd = static_cast<uint32_t>(image);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(device, LOOP_CONFIGURE, &config) == 0) // EBUSY: another process took it first
            loop = {path, device};
        else
            ::close(device);
    }
    if (control >= 0)
        ::close(control);
    if (image >= 0)
        ::close(image);
    return loop;
}

// Images in a temporary folder, mounted in a child's mount namespace below the small tmpfs "mnt".
class LoopVolumes : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(::mkdir(mountRoot().c_str(), 0700), 0); }

    std::string mountRoot() const { return folder_ / "mnt"; }

    // An ext4 image with the label; "" where mkfs.ext4 is not there.
    std::string makeImage(const std::string& name, const std::string& label)
    {
        const std::string path = folder_ / name;
        const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 || ::ftruncate(fd, 8 << 20) != 0)
            return "";
        ::close(fd);
        return runProgram({"mkfs.ext4", "-q", "-F", "-L", label, path}) == 0 ? path : "";
    }

    // Mounts the image at a new folder; "SKIP: ..." or the mount point.
    std::string mountImage(const std::string& imagePath, const std::string& name)
    {
        const std::string mountPoint = mountRoot() + "/" + name;
        ::mkdir(mountPoint.c_str(), 0700);
        const LoopDevice device = attachLoopDevice(imagePath);
        if (device.fd < 0)
            return std::string("SKIP: no loop device: ") + std::strerror(errno);
        const int mountResult = ::mount(device.path.c_str(), mountPoint.c_str(), "ext4", 0, nullptr);
        const std::string error = std::strerror(errno);
        ::close(device.fd);
        if (mountResult != 0)
            return "SKIP: loop mount not permitted: " + error;
        return mountPoint;
    }

    kiv::test::TempFolder folder_;
};

TEST_F(LoopVolumes, LabelsOfLoopMountedVolumes)
{
    const std::string backupImage = makeImage("backup.img", "BACKUP");
    const std::string twinImage = makeImage("twin.img", "backup");
    if (backupImage.empty() || twinImage.empty())
        GTEST_FAIL() << "mkfs.ext4 is not available";

    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(mountRoot(), "size=64k", [&]() -> std::string {
        const std::string mountPoint = mountImage(backupImage, "backup");
        if (mountPoint.starts_with("SKIP:"))
            return mountPoint;

        std::string failures;
        const auto expectEqual = [&](const PathString& actual, const std::string& expected) {
            if (actual.view() != expected)
                failures += "got " + std::string(actual.view()) + ", expected " + expected + "\n";
        };
        expectEqual(resolvePathPhrase("[backup]/Photos"), mountPoint + "/Photos");
        expectEqual(resolvePathPhrase("[Backup]"), mountPoint);
        expectEqual(resolvePathPhrase("[Backup]\\Photos\\2024"), mountPoint + "/Photos/2024");
        expectEqual(resolvePathPhrase("[Backup]/Photos\\2024"), mountPoint + "/Photos\\2024");
        expectEqual(resolvePathPhrase("[NoSuchLabelAnywhere]/Photos"), "/proc/unresolved/[NoSuchLabelAnywhere]\\Photos");

        // a second volume of the same label, in other letter case: neither is taken
        const std::string twinPoint = mountImage(twinImage, "twin");
        if (twinPoint.starts_with("SKIP:"))
            return failures + twinPoint;
        expectEqual(resolvePathPhrase("[backup]/Photos"), "/proc/unresolved/[backup]\\Photos");
        return failures;
    }));
}
}
}
