// tests-on-vfat: ShortNameClashOnVfat.*
#include "kiv/short_name_clash.h"

#include "kiv/extra_log.h"
#include "kiv/file_copy.h"
#include "kiv/file_error.h"
#include "kiv/file_move.h"
#include "kiv/folder_create.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::fileErrorText;
using kiv::test::native;

// The stem is cut to four characters to make room for the four given ones, and the extension to
// three: FILEWI~1.TXT with 3fa2 gives FILE3fa2.TXT. A shorter stem is used whole, its tilde
// included, as X~1 in X~13fa2.JPE. Characters count, not bytes: Ä takes two bytes in UTF-8 but is
// one of the four in ÄPFE.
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
TEST(ShortNameClashOnVfat, aNameThatIsOnlyAnotherItemsAliasIsFree)
{
    // The mount point must exist before the mount; the volume's image lies beside it, outside the
    // mounted folder.
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const std::string fat = tmp / "mnt";
    // A folder listing has no promised order, so names are sorted before they are compared. In
    // byte order FILEWI~1.TXT comes before FileWithLongName.txt.
    const auto sortedNames = [&] {
        std::vector<std::string> names = test::listFolderNames(fat);
        std::sort(names.begin(), names.end());
        return names;
    };
    // The body runs in a forked child, where a failed gtest assertion would not reach this
    // process. It therefore returns its failures as text.
    EXPECT_CHILD_PASSES(test::runWithVfat(tmp / "fat.img", fat, [&]() -> std::string {
        const std::string other = fat + "/FileWithLongName.txt";
        const std::string alias = fat + "/FILEWI~1.TXT";
        const auto check = [&](const std::string& operation) -> std::string {
            // The other file is written first, into an empty volume, so that the driver gives it
            // the alias FILEWI~1.TXT that the operation then wants as a name.
            test::writeFile(other, "theirs");
            // A rename needs its source on the same volume, while the copy reads from outside it;
            // either way only the two expected names may remain on the volume.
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
            // findShortNameClash gives the path of the item that a mere alias belongs to. With
            // FILEWI~1.TXT taken by the new file, the other file must have come back with the next
            // number, and the lookup must lead to its long name.
            if (findShortNameClash(native(fat + "/FILEWI~2.TXT")) != native(other)) // the other file's new alias
                return "the other file has no alias of its own";
            return "";
        };
        std::string failures;
        // The volume is emptied after each operation: a file left over could hold FILEWI~1.TXT,
        // and the next round's other file would get a different alias.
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
        // The alias leaves out the blanks: "Long folder name" becomes LONGFO~1. Creating a folder
        // of that name must succeed although the driver finds the existing folder under it.
        if (const std::string error = fileErrorText([&] { createDirectory(native(fat + "/LONGFO~1")); }); error != "no error")
            return "folder: " + error;
        // Two entries show that a second folder was made and the existing one was not taken for
        // it.
        if (test::listFolderNames(fat).size() != 2)
            return "folder: " + testing::PrintToString(sortedNames());

        // the item's own name in other letter case is that name to FAT, and stays taken
        test::writeFile(other, "theirs");
        test::writeFile(fat + "/mine", "mine");
        // A FileError of another type would come back with "other error type: " in front, so the
        // prefix test below checks the type as well as the text. It also catches a rename that
        // went through, which gives "no error".
        const std::string error = fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(fat + "/mine"), native(fat + "/filewithlongname.TXT"), false); });
        if (error.rfind("Cannot rename ", 0) != 0)
            return "own name in other case: " + error;
        return test::readFile(other) == "theirs" ? "" : "own name in other case: content lost";
    }));
}

namespace
{
// The names in the folder, sorted.
std::vector<std::string> sortedNames(const std::string& folder)
{
    std::vector<std::string> names = test::listFolderNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// The body's failures, or "" once every item of the FAT volume is removed again.
std::string emptyAfter(const std::string& fat, const std::string& failures)
{
    // The items must go between cases because a leftover would change which names and aliases are
    // free. The failures are passed in as finished text, so messages that list the folder are
    // built before it is emptied.
    for (const std::string& name : test::listFolderNames(fat))
    {
        const std::string path = fat + "/" + name;
        // One level is enough for the folders made here. For a plain file the listing is empty and
        // the loop does nothing.
        for (const std::string& inner : test::listFolderNames(path))
            ::unlink((path + "/" + inner).c_str());
        // unlink refuses a folder, which by now is empty and can go with rmdir.
        if (::unlink(path.c_str()) != 0)
            ::rmdir(path.c_str());
    }
    return failures;
}
}

// The vfat driver drops trailing dots and ignores ASCII letter case when it looks a name up: such a
// name finds the user's own item, which is no alias; the operation fails as existing and touches
// nothing. A rename that changes only the letter case still works.
TEST(ShortNameClashOnVfat, theItemsOwnNameWrittenOtherwiseIsNoClash)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const std::string fat = tmp / "mnt";
    test::writeFile(tmp / "mine", "mine");
    EXPECT_CHILD_PASSES(test::runWithVfat(tmp / "fat.img", fat, [&]() -> std::string {
        // Each target names an existing item once trailing dots and letter case are ignored:
        // "Report.Txt.." is report.txt, "PHOTOS" is photos. Some cases cross the kinds, such as a
        // folder made on a file's name or a file copied onto a folder's.
        const struct
        {
            const char* operation;
            const char* target;
        } cases[] = {
            {"copy", "report.txt."},   {"copy", "REPORT.TXT"},     {"rename", "report.txt."}, {"rename", "Report.Txt.."},
            {"folder", "report.txt."}, {"folder", "photos."},      {"folder", "PHOTOS"},      {"copy", "photos."},
        };
        std::string failures;
        for (const auto& c : cases)
        {
            const std::string what = std::string(c.operation) + " " + c.target + ": ";
            test::writeFile(fat + "/report.txt", "theirs");
            ::mkdir((fat + "/photos").c_str(), 0755);
            test::writeFile(fat + "/photos/a.jpg", "a");
            test::writeFile(fat + "/new", "mine");
            const std::string target = fat + "/" + c.target;
            // The lookup must give nothing here: if the item counted as a clash, the operation
            // would move it aside and take its name instead of failing.
            if (findShortNameClash(native(target)))
                failures += what + "counts as a clash\n";
            const std::string error = fileErrorText<ErrorTargetExisting>([&] {
                if (c.operation == std::string("copy"))
                    copyNewFile(native(tmp / "mine"), native(target), nullptr);
                else if (c.operation == std::string("rename"))
                    moveAndRename(native(fat + "/new"), native(target), false);
                else
                    createDirectory(native(target));
            });
            // This one prefix rules out both a success, which reads "no error", and a FileError of
            // the wrong type.
            if (!error.starts_with("Cannot "))
                failures += what + error + "\n";
            // The source "new" must survive the refused rename too, so the same three names are
            // expected in every case. Contents are compared only when the names are right.
            if (sortedNames(fat) != std::vector<std::string>{"new", "photos", "report.txt"})
                failures += what + "names after it: " + testing::PrintToString(sortedNames(fat)) + "\n";
            else if (test::readFile(fat + "/report.txt") != "theirs" || test::listFolderNames(fat + "/photos") != std::vector<std::string>{"a.jpg"})
                failures += what + "the user's items changed\n";
            emptyAfter(fat, "");
        }

        test::writeFile(fat + "/Report.txt", "theirs");
        // Without replacing, an existing target is an error, yet here the target found under the
        // new name is the source itself. The rename must go through and the listing must show the
        // new spelling.
        if (const std::string error = fileErrorText([&] { moveAndRename(native(fat + "/Report.txt"), native(fat + "/report.TXT"), false); }); error != "no error")
            failures += "case-only rename: " + error + "\n";
        else if (sortedNames(fat) != std::vector<std::string>{"report.TXT"} || test::readFile(fat + "/report.TXT") != "theirs")
            failures += "case-only rename: " + testing::PrintToString(sortedNames(fat)) + "\n";
        return emptyAfter(fat, failures);
    }));
}

// A copy onto another item's alias writes to a temporary name first: a stop or a kill during the copy
// leaves the other item under its long name, and a stop leaves nothing of the copy.
TEST(ShortNameClashOnVfat, theOtherItemKeepsItsNameWhileTheCopyRuns)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const std::string fat = tmp / "mnt";
    // 24 << 20 is 25,165,824 bytes: small enough for the 64 MiB volume, large enough for progress
    // to be reported while the copy is still under way.
    test::writeFile(tmp / "big", std::string(24 << 20, 'x')); // several blocks of the stream copy
    EXPECT_CHILD_PASSES(test::runWithVfat(tmp / "fat.img", fat, [&]() -> std::string {
        const std::string other = fat + "/FileWithLongName.txt";
        test::writeFile(other, "theirs");
        // A type of its own, unrelated to std::exception, keeps the planned stop apart from the
        // runtime_error that reports a finding.
        struct Stop
        {
        };
        try
        {
            // The callback looks at the folder in the middle of the copy: it must hold the other
            // file under its long name and one more item, the unfinished copy. It then throws to
            // end the copy at that point.
            copyNewFile(native(tmp / "big"), native(fat + "/FILEWI~1.TXT"), [&](int64_t) {
                if (sortedNames(fat).size() != 2 || !test::exists(other))
                    throw std::runtime_error("set aside during the copy: " + testing::PrintToString(sortedNames(fat)));
                throw Stop();
            });
            return "the stop did not end the copy";
        }
        catch (const Stop&)
        {
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        // After an exception the copy has to remove its temporary file itself, so only the other
        // file may be left.
        if (sortedNames(fat) != std::vector<std::string>{"FileWithLongName.txt"})
            return "after a stop: " + testing::PrintToString(sortedNames(fat));

        // The pipe tells the parent that the child is in the middle of its copy, which makes the
        // moment of the kill certain without any sleeping.
        int ready[2];
        if (::pipe(ready) != 0)
            return "no pipe";
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(ready[0]);
            try
            {
                // After its byte the child sleeps inside the progress callback, so the copy cannot
                // finish before the signal arrives.
                copyNewFile(native(tmp / "big"), native(fat + "/FILEWI~1.TXT"), [&](int64_t) {
                    if (::write(ready[1], "1", 1) == 1)
                        ::pause(); // until the kill
                });
            }
            catch (...)
            {
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so a child that ends without any progress makes
        // read return 0 here and the test cannot hang.
        const bool copying = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        // The child is waited for before the volume is examined, so that nothing of it still runs.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!copying)
            return "the copy reported no progress";
        // Only the other file is checked: a killed process cannot clean up, and its temporary file
        // may remain until the volume is emptied.
        if (!test::exists(other) || test::readFile(other) != "theirs")
            return "after a kill: " + testing::PrintToString(sortedNames(fat));
        return emptyAfter(fat, "");
    }));
}

// The step may take the other item's name meanwhile (another program, or an operation that went
// wrong): the item then keeps the temporary name, and the error says which.
TEST(ShortNameClashOnVfat, aFailedMoveBackIsAnErrorNamingTheItemsNameNow)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const std::string fat = tmp / "mnt";
    EXPECT_CHILD_PASSES(test::runWithVfat(tmp / "fat.img", fat, [&]() -> std::string {
        const std::string other = fat + "/FileWithLongName.txt";
        std::string failures;
        // The move back fails in both rounds; in the second the step throws as well, and the one
        // error must then carry both causes.
        for (const bool stepFails : {false, true})
        {
            test::writeFile(other, "theirs");
            (void)impl::fetchExtraLogEntries();
            std::string tempName;
            const std::string error = fileErrorText([&] {
                // The other file is moved to a temporary name, the step runs, and the file is to
                // move back afterwards. The step prevents that by putting a new file in its place.
                runWithOtherItemAside(native(fat + "/FILEWI~1.TXT"), native(other), [&] {
                    // While the step runs, the item set aside is the only one on the volume, so
                    // the name found here is its temporary one.
                    for (const std::string& name : test::listFolderNames(fat))
                        if (name != "FileWithLongName.txt")
                            tempName = name;
                    test::writeFile(other, "someone else's");
                    if (stepFails)
                        throw FileError(L"The step failed.", L"details");
                }, L"The operation failed.");
            });
            const std::string what = stepFails ? "failing step: " : "step: ";
            // Twelve characters are the 8.3 form in full: FILE, four characters that vary, the dot
            // and TXT.
            if (tempName.size() != 12 || !tempName.starts_with("FILE") || !tempName.ends_with(".TXT"))
                failures += what + "temporary name " + tempName + "\n";
            const std::string expected = "The operation failed.\n\n\"" + other + "\" now has the name \"" + tempName + "\".\nCannot rename ";
            if (!error.starts_with(expected))
                failures += what + error + "\n";
            // The two sides must agree: the step's own error appears in the text exactly when the
            // step failed.
            if (stepFails != (error.find("The step failed.\n\ndetails") != std::string::npos))
                failures += what + "the step's own error: " + error + "\n";
            if (!test::exists(fat + "/" + tempName) || test::readFile(fat + "/" + tempName) != "theirs")
                failures += what + "the item is not under its temporary name\n";
            bool logged = false;
            // One info entry with the temporary name is enough. Earlier entries were fetched
            // before the step, so a match belongs to this round.
            for (const LogEntry& entry : impl::fetchExtraLogEntries())
                logged |= entry.type == MessageType::info && entry.message.view().find(tempName) != std::string::npos;
            if (!logged)
                failures += what + "no log line names the temporary name\n";
            // The next round needs the alias FILEWI~1.TXT to belong to its own new file again.
            emptyAfter(fat, "");
        }
        return failures;
    }));
}
