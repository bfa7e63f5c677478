#include "kiv/short_name_clash.h"

#include "kiv/file_copy.h"
#include "kiv/file_move.h"
#include "kiv/folder_create.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::fileErrorText;
using kiv::test::native;

TEST(ShortNameClash, itemSetAsideGetsAName8dot3Allows)
{
    const struct
    {
        const char* alias;
        const char* tempName;
    } cases[] = {
        {"FILEWI~1.TXT", "FILE3fa2.TXT"}, {"LONGFO~1", "LONG3fa2"}, {"AB~1", "AB~13fa2"}, {"X~1.JPEG", "X~13fa2.JPE"}, {"\xC3\x84PFEL~1.TXT", "\xC3\x84PFE3fa2.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeTemp8dot3Name(c.alias, "3fa2"), PathString(c.tempName)) << c.alias;
}

// What the vfat driver does (Linux 6.1): a name that is only another item's alias finds that item;
// open(O_EXCL), mkdir and a rename without replacing refuse it as existing, and a replacing rename
// gives the other item's long name to the moved file, whose content replaces that item's.
TEST(ShortNameClash, onFatANameThatIsOnlyAnotherItemsAliasIsFree)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const std::string fat = tmp / "mnt";
    const auto sortedNames = [&] {
        std::vector<std::string> names = test::listFolderNames(fat);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_CHILD_PASSES(test::runWithVfat(tmp / "fat.img", fat, [&]() -> std::string {
        const std::string other = fat + "/FileWithLongName.txt";
        const std::string alias = fat + "/FILEWI~1.TXT";
        const auto check = [&](const std::string& operation) -> std::string {
            test::writeFile(other, "theirs");
            test::writeFile(operation == "copy" ? tmp / "mine" : fat + "/mine", "mine");
            const std::string error = fileErrorText([&] {
                if (operation == "copy")
                    copyNewFile(native(tmp / "mine"), native(alias), nullptr);
                else
                    moveAndRename(native(fat + "/mine"), native(alias), operation == "rename replacing");
            });
            if (error != "no error")
                return error;
            if (sortedNames() != std::vector<std::string>{"FILEWI~1.TXT", "FileWithLongName.txt"})
                return "names after it: " + testing::PrintToString(sortedNames());
            if (test::readFile(other) != "theirs")
                return "the other file's content is lost";
            if (findShortNameClash(native(alias))) // FILEWI~1.TXT is a name of its own now
                return "the new file still counts as an alias";
            if (findShortNameClash(native(fat + "/FILEWI~2.TXT")) != native(other)) // the other file's new alias
                return "the other file has no alias of its own";
            return "";
        };
        std::string failures;
        for (const std::string operation : {"rename", "rename replacing", "copy"})
        {
            if (const std::string failure = check(operation); !failure.empty())
                failures += operation + ": " + failure + "\n";
            for (const std::string& name : test::listFolderNames(fat))
                ::unlink((fat + "/" + name).c_str());
        }
        if (!failures.empty())
            return failures;

        ::mkdir((fat + "/Long folder name").c_str(), 0755);
        if (const std::string error = fileErrorText([&] { createDirectory(native(fat + "/LONGFO~1")); }); error != "no error")
            return "folder: " + error;
        if (test::listFolderNames(fat).size() != 2)
            return "folder: " + testing::PrintToString(sortedNames());

        // the item's own name in other letter case is that name to FAT, and stays taken
        test::writeFile(other, "theirs");
        test::writeFile(fat + "/mine", "mine");
        const std::string error = fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(fat + "/mine"), native(fat + "/filewithlongname.TXT"), false); });
        if (error.rfind("Cannot rename ", 0) != 0)
            return "own name in other case: " + error;
        return test::readFile(other) == "theirs" ? "" : "own name in other case: content lost";
    }));
}
