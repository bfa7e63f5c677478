#include "kiv/private_folder.h"

#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kiv
{
namespace
{
mode_t modeOf(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode;
}

TEST(PrivateFolder, isOwnerOnlyWhateverTheUmask)
{
    test::TempFolder temp;
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)})
    {
        const std::string path = temp / ("f" + std::to_string(mask));
        const mode_t oldMask = ::umask(mask);
        createPrivateDirectory(PathString(path));
        ::umask(oldMask);
        EXPECT_TRUE(S_ISDIR(modeOf(path)));
        EXPECT_EQ(modeOf(path) & 07777, 0700u) << mask;
    }
}

TEST(PrivateFolder, anythingAtTheNameIsRefusedAndLeftAlone)
{
    test::TempFolder temp;
    ASSERT_EQ(::mkdir((temp / "dir").c_str(), 0777), 0);
    ASSERT_EQ(::chmod((temp / "dir").c_str(), 0777), 0);
    test::writeFile(temp / "file", "x", 0666);
    ASSERT_EQ(::mkdir((temp / "elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "link").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "nowhere").c_str(), (temp / "dangling").c_str()), 0);

    for (const char* name : {"dir", "file", "link", "dangling"})
        EXPECT_THROW(createPrivateDirectory(PathString(temp / name)), ErrorTargetExisting) << name;

    EXPECT_EQ(modeOf(temp / "dir") & 07777, 0777u);
    EXPECT_EQ(modeOf(temp / "elsewhere") & 07777, 0755u);
    EXPECT_FALSE(test::exists(temp / "nowhere"));
}

TEST(PrivateFolder, missingParentIsAnError)
{
    test::TempFolder temp;
    try
    {
        createPrivateDirectory(PathString(temp / "missing/sub"));
        FAIL();
    }
    catch (const ErrorTargetExisting&) { FAIL(); }
    catch (const FileError& e)
    {
        EXPECT_NE(e.toString().find(L"ENOENT"), std::wstring::npos) << e.toString();
    }
}

TEST(PrivateFolder, readOnlyClearsEveryWriteBit)
{
    test::TempFolder temp;
    test::writeFile(temp / "f", "x", 0666);
    ::chmod((temp / "f").c_str(), 0666);
    setFileReadOnly(PathString(temp / "f"));
    EXPECT_EQ(modeOf(temp / "f") & 07777, 0444u);
    setFileReadOnly(PathString(temp / "missing")); // best effort: no error
}
}
}
