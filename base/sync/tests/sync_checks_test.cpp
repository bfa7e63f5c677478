/*
 * Runs the checks made before a synchronization on small hand-built folder pairs and pins down
 * which pairs are skipped and how the warnings and fatal errors are worded. Most tests fill a
 * Checks object with pairs, give their items a sync direction, adjust settings where needed, call
 * run() and then read what the recording callback collected. Directions have to be set before
 * run(), because the statistics handed to the checks are computed there. Pairs, settings and skip
 * flags belong together by index.
 */
#include "base/sync/tests/sync_testutil.h"

#include "afs/native/tests/native_paths.h"
#include "base/sync/sync_checks.h"
#include "kiv/format_unit.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// Bundles the input of one check run with the callback that records its outcome. Use a new object
// for a second scenario, because pairs and recorded messages pile up in it.
struct Checks
{
    std::vector<bool> run()
    {
        // Pads the settings with defaults up to the number of pairs, so a test only fills in those
        // it cares about. Settings already there are kept, and the list is never shortened.
        if (configs.size() < folderCmp.size())
            configs.resize(folderCmp.size());
        // Built here from the current state of the trees, one entry per pair in the same order; a
        // direction changed after this point would not show in the counts.
        std::vector<SyncStatistics> stats;
        for (const auto& base : folderCmp)
            stats.emplace_back(*base);
        return runPreSyncChecks(folderCmp, configs, stats, warnings, callback);
    }
    FolderComparison folderCmp;
    std::vector<FolderPairSyncCfg> configs;
    SyncWarnings warnings;
    RecordingCallback callback;
};

// Adds count items present on both sides with differing times and marks each as a conflict.
// Numbering from 100 gives names of equal length, such as c100 to c129 for a count of 30.
void addConflicts(BaseFolderPair& base, int count)
{
    for (int i = 0; i < count; ++i)
        base.addFile(PathString("c" + std::to_string(100 + i)), fileAttr(1, 1), PathString("c" + std::to_string(100 + i)), fileAttr(2, 1))
            .setSyncDirConflict(Utf8String("x"));
}

// Picks out the one warning that was reported and not merely logged. A wrong count is noted as a
// failure without ending the test, and with no warning at all the result is an empty string, so
// the caller's text checks fail instead of reading past the end of the list.
std::wstring onlyReportedWarning(const RecordingCallback& callback)
{
    std::vector<std::wstring> shown;
    // reportWarning calls are those warnings not logged as messages
    for (const std::wstring& w : callback.warnings)
        if (std::none_of(callback.logMessages.begin(), callback.logMessages.end(), [&](const auto& m) { return m.first == w; }))
            shown.push_back(w);
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? std::wstring() : shown[0];
}
}

TEST(PreSyncChecks, EmptyFolderInputIsFatalAndSkipsThatPair)
{
    Checks c;
    MemVolume right("r");
    // The left side is built from an empty path. The error text shows it as "<empty>" next to the
    // right folder's path, and the pair is skipped.
    c.folderCmp.push_back(makeFolderPair(MemFs::makeRoot(""), right.root));
    const std::vector<bool> skip = c.run();
    ASSERT_EQ(c.callback.fatalErrors.size(), 1u);
    EXPECT_TRUE(c.callback.fatalErrors[0].ends_with(L"\n<empty> | " + AFS::getDisplayPath(right.root)));
    EXPECT_TRUE(skip[0]);
}

TEST(PreSyncChecks, SkipRulesAndTheirFatalErrors)
{
    Checks c;
    MemVolume a("a");
    MemVolume b("b");
    // same folder twice (with work to do, so that only its own rule skips it); nothing to do; source
    // missing with deletions; versioning without folder
    c.folderCmp.push_back(makeFolderPair(a.root, a.root));
    c.folderCmp[0]->addFileLeftOnly("y", fileAttr(1, 1)).setSyncDir(SyncDirection::right);
    c.folderCmp.push_back(makeFolderPair(a.root, b.root));
    c.folderCmp.push_back(makeFolderPair(a.at("gone"), b.root, FolderAvailability::missing));
    c.folderCmp[2]->addFileRightOnly("x", fileAttr(1, 1)).setSyncDir(SyncDirection::right);
    // Pairs 2 and 3 share volume b, so this one file backs the right-only item "x" that both trees
    // plan to delete.
    b.device.addFile("x", "1");
    c.folderCmp.push_back(makeFolderPair(a.root, b.root));
    c.folderCmp[3]->addFileRightOnly("x", fileAttr(1, 1)).setSyncDir(SyncDirection::right);
    c.configs.resize(4);
    c.configs[0].keepDatabase = true;
    c.configs[3].deletionPolicy = DeletionPolicy::versioning;

    const std::vector<bool> skip = c.run();
    EXPECT_EQ(skip, (std::vector<bool>{true, true, true, true}));
    // Four pairs are skipped but only two errors appear: the pair with the same folder on both
    // sides and the pair with nothing to do are passed over without a fatal error.
    ASSERT_EQ(c.callback.fatalErrors.size(), 2u);
    EXPECT_EQ(c.callback.fatalErrors[0], L"Source folder \"" + AFS::getDisplayPath(a.at("gone")) + L"\" not found.");
    EXPECT_EQ(c.callback.fatalErrors[1], L"Please enter a target folder.");
}

TEST(PreSyncChecks, RecheckTexts)
{
    MemVolume a("a");
    MemVolume b("b");
    a.device.addFolder("appeared");
    RecordingCallback callback;
    // The folder is there on the device while the pair still records it as missing, so the recheck
    // returns false and reports the contradiction.
    EXPECT_FALSE(recheckBaseFolder<SelectSide::left>(*makeFolderPair(a.at("appeared"), b.root, FolderAvailability::missing), callback));
    EXPECT_FALSE(recheckBaseFolder<SelectSide::left>(*makeFolderPair(a.at("x"), b.root, FolderAvailability::checkFailed), callback));
    // Missing during comparison and still missing now is a consistent state: the result is true
    // and no third error is added.
    EXPECT_TRUE(recheckBaseFolder<SelectSide::left>(*makeFolderPair(a.at("still-missing"), b.root, FolderAvailability::missing), callback));
    ASSERT_EQ(callback.fatalErrors.size(), 2u);
    EXPECT_EQ(callback.fatalErrors[0], L"The folder \"" + AFS::getDisplayPath(a.at("appeared")) + L"\" is already existing, but was not found earlier during comparison.");
    EXPECT_EQ(callback.fatalErrors[1], L"Skipping folder pair because \"" + AFS::getDisplayPath(a.at("x")) + L"\" could not be accessed during comparison.");
}

TEST(PreSyncChecks, ConflictPreviewsAreChosenRoundByRound)
{
    Checks c;
    MemVolume a1("a"), b1("b"), a2("a"), b2("b");
    c.folderCmp.push_back(makeFolderPair(a1.root, b1.root));
    c.folderCmp.push_back(makeFolderPair(a2.root, b2.root));
    // One item to copy per pair, so that neither pair is passed over for having nothing to do.
    for (const auto& base : c.folderCmp)
        base->addFileLeftOnly("work", fileAttr(1, 1)).setSyncDir(SyncDirection::right);
    // With 30 and 2 conflicts the message shows 23 and 2, which is 25 in all. Taking one from each
    // pair per round, the second pair runs out after two rounds and the first fills the rest;
    // served pair by pair, the first would have used up all 25.
    addConflicts(*c.folderCmp[0], 30);
    addConflicts(*c.folderCmp[1], 2);
    c.run();

    const std::wstring msg = onlyReportedWarning(c.callback);
    EXPECT_EQ(msg.rfind(L"The following items have unresolved conflicts and will not be synchronized:", 0), 0u);
    // The inner find locates the first heading and the outer one starts a character after it, so
    // this is the position of the second pair's heading and the text before it belongs to the
    // first pair.
    const size_t secondPair = msg.find(L"Folder pair:", msg.find(L"Folder pair:") + 1);
    const std::wstring first = msg.substr(0, secondPair);
    // Counts line breaks: one for each of the 23 previews, one for the "[...]" line and four for
    // the spacing around them, 28 in total.
    EXPECT_EQ(std::count(first.begin(), first.end(), L'\n'), 2 + 23 + 1 + 2) << "23 previews of the first pair";
    EXPECT_NE(first.find(L"\n  [...]  Showing 23 of 30 items"), std::wstring::npos);
    EXPECT_EQ(msg.substr(secondPair).find(L"[...]"), std::wstring::npos) << "both of the second pair shown";
}

TEST(PreSyncChecks, StrikingDifferenceAndFreeSpace)
{
    Checks c;
    MemFsOptions small;
    // Free space has to be switched on as a capability as well as given a value; the volumes in
    // the second half of this test do neither and bring no space warning.
    small.capabilities.freeSpace = true;
    small.freeDiskSpace = 10;
    MemVolume a("a");
    MemVolume b("b", small);
    c.folderCmp.push_back(makeFolderPair(a.root, b.root));
    // Twelve one-byte deletions against a single copy and no unchanged item make the folders look
    // strikingly different.
    for (int i = 0; i < 12; ++i)
        c.folderCmp[0]->addFileRightOnly(PathString("d" + std::to_string(i)), fileAttr(1, 1)).setSyncDir(SyncDirection::right);
    c.folderCmp[0]->addFileLeftOnly("big", fileAttr(1, 100)).setSyncDir(SyncDirection::right);
    c.run();

    ASSERT_EQ(std::count(c.callback.callOrder.begin(), c.callback.callOrder.end(), "warning"), 2);
    EXPECT_EQ(c.callback.warnings[0].rfind(L"The following folders are significantly different.", 0), 0u);
    // The required space is a net figure: 100 bytes for "big" less the 12 x 1 byte freed by the
    // deletions leaves 88, which is more than the 10 available.
    EXPECT_EQ(c.callback.warnings[1], L"Not enough free disk space available in:\n\n" + AFS::getDisplayPath(b.root) + L"\n    Required: " +
                                          kiv::formatFileSize(88) + L"\n    Available: " + kiv::formatFileSize(10));

    // unknown free space: nothing
    Checks unknown;
    MemVolume c1("a");
    MemVolume c2("b");
    unknown.folderCmp.push_back(makeFolderPair(c1.root, c2.root));
    unknown.folderCmp[0]->addFileLeftOnly("big", fileAttr(1, 100)).setSyncDir(SyncDirection::right);
    unknown.run();
    EXPECT_TRUE(unknown.callback.warnings.empty());
}

TEST(PreSyncChecks, DependentPairsListWriteAndReadAccess)
{
    Checks c;
    MemVolume a("a");
    MemVolume b("b");
    MemVolume d("d");
    c.folderCmp.push_back(makeFolderPair(a.root, b.root));
    // The device has "Sub" while the tree of the first pair says "sub", and the files are "f" and
    // "F". The overlap is therefore only found if paths are matched without regard to case.
    a.device.addFolder("Sub");
    c.folderCmp.push_back(makeFolderPair(a.at("Sub"), d.root));
    FolderPair& sub = c.folderCmp[0]->addFolder("sub", {}, "sub", {});
    FilePair& outer = sub.addFile("f", fileAttr(2, 1), "f", fileAttr(1, 1));
    // The left file is newer, yet the direction is left, so the older right file replaces it. That
    // makes the first pair a writer on volume a, the volume both pairs share.
    outer.setContentResult(ContentResult::leftNewer);
    outer.setSyncDir(SyncDirection::left); // pair 1 writes a/sub/f
    // An equal item is not going to be changed, but it still counts as read access and is listed
    // against the other pair's write.
    c.folderCmp[1]->addFile("F", fileAttr(2, 1), "F", fileAttr(2, 1)).setContentResult(ContentResult::equal);
    c.folderCmp[1]->addFileLeftOnly("elsewhere", fileAttr(1, 1)).setSyncDir(SyncDirection::right); // pair 2 has work too
    c.run();

    const std::wstring msg = onlyReportedWarning(c.callback);
    EXPECT_EQ(msg.rfind(L"Some files will be synchronized as part of multiple folder pairs.\n", 0), 0u);
    // Each line shows the item as its own pair sees it, that pair's base folder followed by the
    // relative path, so one file appears here under two spellings.
    EXPECT_NE(msg.find(AFS::getDisplayPath(a.root) + L" \U0001F4BE sub/f\n"), std::wstring::npos);
    EXPECT_NE(msg.find(AFS::getDisplayPath(a.at("Sub")) + L" \U0001F453 F\n"), std::wstring::npos);
    EXPECT_TRUE(msg.ends_with(L"\n\U0001F4BE: Write access  \U0001F453: Read access"));
}

// The list is grouped by item, an empty line between two: the same relative path on another device
// is another item.
TEST(PreSyncChecks, DependentPairsAreGroupedByItemOnItsDevice)
{
    Checks c;
    // Held through pointers so that the references taken in the loop stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<MemVolume>> volumes;
    for (const char* name : {"a", "b"})
    {
        const MemVolume& shared = *volumes.emplace_back(std::make_unique<MemVolume>(name));
        for (const char* other : {"x", "y"})
        {
            const MemVolume& otherVolume = *volumes.emplace_back(std::make_unique<MemVolume>(other));
            c.folderCmp.push_back(makeFolderPair(shared.root, otherVolume.root));
        }
        // The last two pairs are those just added for this shared volume. The first of them writes
        // "f" to the shared left side, and the second only reads it there.
        FilePair& written = c.folderCmp[c.folderCmp.size() - 2]->addFile("f", fileAttr(1, 1), "f", fileAttr(2, 1));
        written.setContentResult(ContentResult::rightNewer);
        written.setSyncDir(SyncDirection::left);
        c.folderCmp.back()->addFile("f", fileAttr(2, 1), "f", fileAttr(2, 1)).setContentResult(ContentResult::equal);
        c.folderCmp.back()->addFileLeftOnly("elsewhere", fileAttr(1, 1)).setSyncDir(SyncDirection::right); // work of its own
    }
    c.run();

    const std::wstring a = AFS::getDisplayPath(volumes[0]->root);
    // Each round adds three volumes, the shared one first: index 0 is "a", 1 and 2 are its
    // partners, and 3 is "b".
    const std::wstring b = AFS::getDisplayPath(volumes[3]->root);
    const std::wstring msg = onlyReportedWarning(c.callback);
    EXPECT_NE(msg.find(L"\n\n" + a + L" \U0001F4BE f\n" + a + L" \U0001F453 f\n\n" + b + L" \U0001F4BE f\n" + b + L" \U0001F453 f\n\n\U0001F4BE: "),
              std::wstring::npos)
        << msg;
}

TEST(PreSyncChecks, VersioningFolderInsideASyncedFolderAdvisesTheExclusion)
{
    kiv::test::TempFolder data;
    kiv::test::TempFolder other;
    Checks c;
    c.folderCmp.push_back(makeFolderPair(nativePath(data.path()), nativePath(other.path())));
    c.folderCmp[0]->addFileLeftOnly("x", fileAttr(1, 1)).setSyncDir(SyncDirection::right);
    c.configs.resize(1);
    c.configs[0].deletionPolicy = DeletionPolicy::versioning;
    // Lies directly below the left folder of the pair, which is what triggers the warning. The
    // test itself does not create it, so the path is all there is to go by.
    c.configs[0].versioningFolder = PathString(data / "Versions");
    c.run();

    const std::wstring msg = onlyReportedWarning(c.callback);
    EXPECT_EQ(msg.rfind(L"The versioning folder must not be part of the synchronization. The folder should be excluded via filter.\n\nSelected folder: \t", 0), 0u);
    // The advice gives the folder as a filter phrase relative to the pair's base folder, with a
    // slash at both ends, instead of the full path.
    EXPECT_TRUE(msg.ends_with(L"\n\u21D2 Exclude: \t/Versions/"));
}

TEST(PreSyncChecks, LimitedVersioningFoldersDifferingInCase)
{
    kiv::test::TempFolder root;
    Checks c;
    // Both pairs keep old versions below the same temporary folder, in paths that differ in the
    // case of one letter. That must bring a single warning about the spelling.
    for (const char* spelling : {"/Versions", "/versions"})
    {
        MemVolume a("a");
        MemVolume b("b");
        c.folderCmp.push_back(makeFolderPair(a.root, b.root));
        c.folderCmp.back()->addFileLeftOnly("x", fileAttr(1, 1)).setSyncDir(SyncDirection::right);
        FolderPairSyncCfg cfg;
        cfg.deletionPolicy = DeletionPolicy::versioning;
        cfg.versioningFolder = PathString(root.path() + spelling);
        cfg.versionStyle = VersioningStyle::timestampFolder;
        cfg.maxVersionCount = 3;
        // Settings are added in step with the pairs, so the indexes match and run() has nothing to
        // pad.
        c.configs.push_back(cfg);
    }
    c.run();
    const std::wstring msg = onlyReportedWarning(c.callback);
    EXPECT_EQ(msg.rfind(L"The following folder paths differ in case. Please use a single form in order to avoid duplicate accesses.\n\n", 0), 0u);
}
