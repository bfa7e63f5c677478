// Items the user may not touch, on local folders, run as an unprivileged user (as root: uid and gid
// 65534 in a child process): a source file that cannot be read, a target folder that cannot be
// written, an item that cannot be deleted. Each error names its item and the cause; with every error
// ignored the run goes on, the failed items keep their operations and still count as work to do.
#include "base/sync/tests/local_run_testutil.h"

#include "base/sync/sync_statistics.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// One time for all files: each of them exists on one side only, so the plan does not depend on
// times.
constexpr time_t T1 = 1'600'000'000;

// Changes a link itself and not its target. A failure returns -1, which stops the nftw walk and
// makes its ASSERT fail.
int chownToUnprivileged(const char* path, const struct stat*, int, FTW*)
{
    return ::lchown(path, kiv::test::unprivilegedUid(), kiv::test::unprivilegedGid());
}

// Searches the files of a folder before its subfolders and returns null if there is no match. The
// left path is compared even for a file that is on the right only, such as locked/old. The result
// points into the tree and lives no longer than the comparison.
const FilePair* findFile(const ContainerObject& con, const PathString& relPath)
{
    for (const auto& file : con.files())
        if (file->getRelativePath<SelectSide::left>() == relPath)
            return file;
    for (const auto& folder : con.subfolders())
        if (const FilePair* found = findFile(*folder, relPath))
            return found;
    return nullptr;
}

std::string narrow(const std::wstring& text) { return kiv::utfConvert<std::string>(text); }
}

TEST(AccessErrors, EachErrorNamesItsItemAndCauseAndTheRunGoesOn)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    // Both folders exist on both sides, so the plan holds file operations only: three files to
    // create and one to delete.
    for (const kiv::test::TempFolder* side : {&left, &right})
        for (const char* folder : {"/ro", "/locked"})
            ASSERT_EQ(::mkdir((side->path() + folder).c_str(), 0755), 0);
    writeFileAt(left / "fine", "copied all the same", T1);
    writeFileAt(left / "secret", "nobody may read this", T1);
    writeFileAt(left / "ro/new", "no room for this", T1);
    writeFileAt(right / "locked/old", "here to stay", T1);
    for (const kiv::test::TempFolder* side : {&left, &right})
    {
        // The unprivileged user has to own the whole tree. If the right folder stayed root's,
        // "fine" could not be copied either, and the test would lose its one success.
        ASSERT_EQ(::nftw(side->path().c_str(), chownToUnprivileged, 16, FTW_PHYS), 0);
    }
    // modes that bind the owner too
    ASSERT_EQ(::chmod((left / "secret").c_str(), 0200), 0);
    ASSERT_EQ(::chmod((right / "ro").c_str(), 0555), 0);
    // Deleting a file needs write permission on its folder, not on the file, so this mode alone
    // keeps locked/old in place.
    ASSERT_EQ(::chmod((right / "locked").c_str(), 0555), 0);

    // The checks return their failures as text, since an EXPECT failing in a child process would
    // not reach the parent's result. Empty text means passed.
    EXPECT_CHILD_PASSES(kiv::test::runAsNobody([&]() -> std::string
    {
        if (::access((left / "secret").c_str(), R_OK) == 0)
            return "SKIP: this user reads files whatever their mode";

        LocalRun run(left.path(), right.path(), getDefaultDirections(SyncVariant::mirror));
        FolderComparison folderCmp = run.compare();
        // Taken before the run, because synchronizing changes the operations in folderCmp that the
        // statistics count.
        const ProgressStats totalBefore{SyncStatistics(folderCmp).getUpdateCount(), SyncStatistics(folderCmp).getBytesToProcess()};
        run.synchronize(folderCmp);
        const RecordingCallback& rec = run.callback.rec;

        std::string failures;
        auto expect = [&failures](bool condition, const std::string& what)
        {
            if (!condition)
                failures += what + "\n";
        };
        expect(rec.fatalErrors.empty(), "no fatal error");
        expect(kiv::test::readFile(right / "fine") == "copied all the same", "the run goes on after an error");

        struct Case
        {
            const char* relPath;
            std::string namedPath;
            SyncOperation keptOperation;
        };
        // The path expected in the error depends on the step that fails: the source for the file
        // that cannot be read, the target for the one that cannot be created and the one that
        // cannot be deleted.
        const Case cases[] = {
            {"secret", left / "secret", SyncOperation::createNewRight},
            {"ro/new", right / "ro/new", SyncOperation::createNewRight},
            {"locked/old", right / "locked/old", SyncOperation::deleteRight},
        };
        expect(rec.errors.size() == std::size(cases), "one error per item, got " + std::to_string(rec.errors.size()));
        for (const Case& c : cases)
        {
            bool named = false;
            for (const PhaseCallback::ErrorInfo& error : rec.errors)
            {
                const std::string msg = narrow(error.msg);
                // Path and cause must stand in the same message. The quotes belong to the search,
                // so a longer path that merely begins with this one does not match.
                named |= msg.find("\"" + c.namedPath + "\"") != std::string::npos && msg.find("Permission denied") != std::string::npos;
            }
            expect(named, std::string("an error names ") + c.namedPath + " and the cause");
            const FilePair* item = findFile(*folderCmp[0], PathString(c.relPath));
            expect(item && item->getSyncOperation() == c.keptOperation, std::string(c.relPath) + " keeps its operation");
        }
        expect(kiv::test::exists(right / "locked/old") && !kiv::test::exists(right / "secret") && !kiv::test::exists(right / "ro/new"),
               "the storage as the errors leave it");
        // A failed copy could leave its temporary beside the target, so the right folder and both
        // of its subfolders are listed.
        for (const std::string& folder : {right.path(), right / "ro", right / "locked"})
            for (const std::string& name : kiv::test::listFolderNames(folder))
                expect(!name.ends_with(".mwr_tmp"), "no temporary left: " + name);

        // Counted anew from the tree after the run: 4 planned operations less the one copied file
        // leave 3.
        const SyncStatistics remaining(folderCmp);
        expect(remaining.getUpdateCount() == 3, "three items still to do, got " + std::to_string(remaining.getUpdateCount()));
        expect(rec.total == totalBefore, "the failed items stay in the total");
        // The 19 bytes are the length of "copied all the same", the content of "fine".
        expect(rec.processed == ProgressStats{1, 19}, "only the copied file counts as processed, got " + std::to_string(rec.processed.items) +
                                                          " items, " + std::to_string(rec.processed.bytes) + " bytes");
        // The messages are added only to an existing failure, as any text returned here would make
        // a good run fail.
        if (!failures.empty())
            for (const PhaseCallback::ErrorInfo& error : rec.errors)
                failures += "error: " + narrow(error.msg) + "\n";
        return failures;
    }));

    ::chmod((right / "ro").c_str(), 0755); // for the clean-up
    ::chmod((right / "locked").c_str(), 0755);
}
