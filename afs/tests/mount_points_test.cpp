#include "afs/mount_points.h"

#include "afs/native/native.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mrq::test
{
TEST(MountPoints, aPathBelongsToTheDeepestMountThatHoldsItsComponents)
{
    const std::vector<kiv::PathString> mounts = {"/", "/mnt/usb", "/mnt/usb/inner", "/media/me/My Disk", "/etc/hosts"};
    const struct
    {
        const char* root;
        const char* relPath;
        const char* expectedRoot;
        const char* expectedRel;
    } cases[] = {
        {"/", "mnt/usb/a/b", "/mnt/usb", "a/b"},
        {"/", "mnt/usb", "/mnt/usb", ""},
        {"/", "mnt/usb/inner/x", "/mnt/usb/inner", "x"},
        {"/", "mnt/usbx/a", "/", "mnt/usbx/a"}, // a whole component, not a prefix of one
        {"/", "mnt", "/", "mnt"},
        {"/", "media/me/My Disk/f", "/media/me/My Disk", "f"},
        {"/", "", "/", ""},
        {"/", "etc/hosts", "/etc/hosts", ""},
        {"C:", "Data/x", "C:", "Data/x"}, // not below "/": unchanged
    };
    for (const auto& c : cases)
    {
        const kiv::PathComponents split = splitAtMountPoint({c.root, c.relPath}, mounts);
        EXPECT_EQ(split, (kiv::PathComponents{c.expectedRoot, c.expectedRel})) << c.root << " " << c.relPath;
    }
    EXPECT_EQ(splitAtMountPoint({"/", "a/b"}, {}), (kiv::PathComponents{"/", "a/b"})); // no table: one device at "/"
}

// The process's own table: "/" is always there, and /proc is a volume of its own on every Linux.
TEST(MountPoints, theLocalDeviceIsOnePerVolume)
{
    const std::vector<kiv::PathString> mounts = getMountPoints();
    ASSERT_NE(std::find(mounts.begin(), mounts.end(), kiv::PathString("/")), mounts.end());
    if (std::find(mounts.begin(), mounts.end(), kiv::PathString("/proc")) == mounts.end())
        GTEST_SKIP() << "/proc is not a mount point here";

    const AbstractPath procSelf = createNativeItemPath("/proc/self");
    EXPECT_EQ(static_cast<const NativeFileSystem&>(procSelf.afsDevice.ref()).getRootPath(), "/proc");
    EXPECT_EQ(procSelf.afsPath.value, "self");
    // reached from the mount point's own phrase or from below it: one path
    EXPECT_EQ(AFS::appendRelPath(createNativeItemPath("/proc"), "self"), procSelf);
    // another volume, another device
    EXPECT_FALSE(AFS::compareDevice(procSelf.afsDevice.ref(), createNativeItemPath("/").afsDevice.ref()) == 0);
}
}
