#include "base/sync/tests/sync_testutil.h"
#include "base/sync/tests/local_run_testutil.h"

#include "afs/native/tests/native_paths.h"
#include "base/path_filter.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
const std::string OLD_CONTENT = "old content";
const std::string NEW_CONTENT = "the new content";

// One file "a" overwritten left to right; the right side's old file goes by the policy, to a
// versioning folder on the right volume itself or on a volume of its own.
struct OverwriteCase
{
    const char* name;
    DeletionPolicy policy;
    bool hardLinks;
    bool recycleBin;
    bool versionsOnOwnVolume;
    bool nameAlwaysThere; // at every storage call of the run the right volume holds "a"
    size_t hardLinkCalls; // the versioning folder is made only after the first attempt failed
};

struct OverwriteRun : SyncFixture
{
    explicit OverwriteRun(const OverwriteCase& c)
        : SyncFixture(c.policy, VersioningStyle::timestampFile, CompareVariant::timeAndSize, options(c), c.versionsOnOwnVolume ? "" : "Versions"),
          item(&fileBoth("a", NEW_CONTENT, "a", OLD_CONTENT))
    {
    }

    static MemFsOptions options(const OverwriteCase& c)
    {
        MemFsOptions options;
        options.capabilities.replacingFileRename = true;
        options.capabilities.hardLinks = c.hardLinks;
        options.capabilities.recycleBin = c.recycleBin;
        return options;
    }

    void runAndCleanUp()
    {
        run();
        delRight.tryCleanup(callback);
    }

    FilePair* item;
};

std::string versionContent(const OverwriteRun& r, bool ownVolume)
{
    const PathString versionName = "a 2026-03-01 093015";
    if (ownVolume)
        return r.versions.device.exists(versionName) ? r.versions.device.getContent(versionName) : "";
    const PathString inRight = PathString("Versions/") + versionName;
    return r.right.device.exists(inRight) ? r.right.device.getContent(inRight) : "";
}
}

// With a replacing rename and hard links the old file is kept by a second name (a copy across
// volumes), then the new one takes its name in one step; without hard links the old file leaves
// first, as before. Nothing is ever lost, and nothing but the overwrite itself is logged or counted.
TEST(OverwriteInOneStep, TheOldFileIsSetAsideByASecondNameBeforeTheNewOneReplacesIt)
{
    kiv::test::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const OverwriteCase cases[] = {
        {"permanent", DeletionPolicy::permanent, false, true, false, true, 0},
        {"permanent, hard links", DeletionPolicy::permanent, true, true, false, true, 0},
        {"versioning, hard links", DeletionPolicy::versioning, true, true, false, true, 2},
        {"versioning on another volume: a copy", DeletionPolicy::versioning, true, true, true, true, 0},
        {"versioning without hard links", DeletionPolicy::versioning, false, true, false, false, 0},
        {"recycle bin, hard links", DeletionPolicy::recycleBin, true, true, false, true, 0},
        {"recycle bin without hard links", DeletionPolicy::recycleBin, false, true, false, false, 0},
        {"no recycle bin: permanent", DeletionPolicy::recycleBin, true, false, false, true, 0},
    };
    for (const OverwriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        OverwriteRun r(c);
        bool nameAlwaysThere = true;
        r.right.device.setHook([&](const std::string&, const AfsPath&) { nameAlwaysThere = nameAlwaysThere && r.right.device.exists("a"); });
        r.runAndCleanUp();

        ASSERT_TRUE(r.callback.errors.empty()) << kiv::utfConvert<std::string>(r.callback.errors[0].msg);
        EXPECT_EQ(r.right.device.getContent("a"), NEW_CONTENT);
        EXPECT_EQ(nameAlwaysThere, c.nameAlwaysThere);
        EXPECT_EQ(r.right.device.getCallCount("createHardLink"), c.hardLinkCalls);
        for (const PathString& path : r.right.device.listAll())
            EXPECT_FALSE(path.ends_with(".mwr_tmp")) << toStdString(path);
        EXPECT_EQ(r.item->getCategory(), CompareCategory::equal);

        const bool kept = c.policy == DeletionPolicy::versioning ? versionContent(r, c.versionsOnOwnVolume) == OLD_CONTENT
                          : c.policy == DeletionPolicy::recycleBin && c.recycleBin
                              ? r.right.device.getRecycled() == std::vector<PathString>{"a"}
                              : r.right.device.getRecycled().empty();
        EXPECT_TRUE(kept);
        EXPECT_EQ(r.recyclerWarned, !c.recycleBin);

        std::vector<std::wstring> infos;
        for (const auto& [msg, type] : r.callback.logMessages)
            infos.push_back(msg);
        EXPECT_EQ(infos, std::vector<std::wstring>{L"Updating file " + kiv::quotePath(kiv::utfConvert<std::wstring>(r.right.display("a")))});
        EXPECT_EQ(r.callback.processed.items, 1);
    }
}

// Keeping the old file failed: the overwrite stops before the old file is touched, and the new data's
// temporary goes again.
TEST(OverwriteInOneStep, AFailureToKeepTheOldFileLeavesItUntouched)
{
    kiv::test::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    OverwriteRun r({"versioning", DeletionPolicy::versioning, true, true, false, true, 1});
    r.right.device.failOn("createHardLink");
    r.runAndCleanUp();

    ASSERT_EQ(r.callback.errors.size(), 1u);
    EXPECT_NE(r.callback.errors[0].msg.find(L"Cannot create hard link"), std::wstring::npos) << kiv::utfConvert<std::string>(r.callback.errors[0].msg);
    EXPECT_EQ(r.right.device.getContent("a"), OLD_CONTENT);
    for (const PathString& path : r.right.device.listAll())
        EXPECT_FALSE(path.ends_with(".mwr_tmp")) << toStdString(path);
    EXPECT_EQ(r.item->getSyncOperation(), SyncOperation::overwriteRight);
}

// On local folders the version and the trash entry are the old file itself (its inode), not a copy.
TEST(OverwriteInOneStep, LocalVersionsAndTrashHoldTheOldFileItself)
{
    kiv::test::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    for (const DeletionPolicy policy : {DeletionPolicy::versioning, DeletionPolicy::recycleBin})
    {
        SCOPED_TRACE(policy == DeletionPolicy::versioning ? "versioning" : "recycle bin");
        kiv::test::TempFolder dataHome;
        kiv::test::TempFolder leftFolder;
        kiv::test::TempFolder rightFolder;
        kiv::test::TempFolder versionsFolder;
        kiv::test::ScopedEnv dataHomeVariable("XDG_DATA_HOME", dataHome / "share");
        writeFileAt(leftFolder / "a.txt", NEW_CONTENT, 2000);
        writeFileAt(rightFolder / "a.txt", OLD_CONTENT, 1000);
        struct stat oldFile{};
        ASSERT_EQ(::stat((rightFolder / "a.txt").c_str(), &oldFile), 0);

        bool warned = false;
        bool warnSwitch = true;
        const AbstractPath leftRoot = nativePath(leftFolder.path());
        const AbstractPath rightRoot = nativePath(rightFolder.path());
        const AbstractPath versionsRoot = nativePath(versionsFolder.path());
        auto base = std::make_shared<BaseFolderPair>(leftRoot, FolderAvailability::available, rightRoot, FolderAvailability::available,
                                                     std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
        FilePair& file = base->addFile("a.txt", fileAttr(2000, NEW_CONTENT.size()), "a.txt", fileAttr(1000, OLD_CONTENT.size()));
        file.setContentResult(ContentResult::leftNewer);
        file.setSyncDir(SyncDirection::right);
        DeletionHandler delLeft(leftRoot, warned, warnSwitch, policy, versionsRoot, VersioningStyle::timestampFolder, SyncFixture::START_TIME);
        DeletionHandler delRight(rightRoot, warned, warnSwitch, policy, versionsRoot, VersioningStyle::timestampFolder, SyncFixture::START_TIME);
        RecordingCallback callback;
        FolderPairSyncer::runSync({false, false, true, nullptr, delLeft, delRight, 1}, *base, callback);
        delRight.tryCleanup(callback);

        ASSERT_TRUE(callback.errors.empty()) << kiv::utfConvert<std::string>(callback.errors[0].msg);
        EXPECT_EQ(kiv::test::readFile(rightFolder / "a.txt"), NEW_CONTENT);
        const std::string keptPath =
            policy == DeletionPolicy::versioning ? versionsFolder / "2026-03-01 093015/a.txt" : dataHome / "share/Trash/files/a.txt";
        struct stat kept{};
        ASSERT_EQ(::stat(keptPath.c_str(), &kept), 0) << keptPath;
        EXPECT_EQ(kept.st_ino, oldFile.st_ino);
        EXPECT_EQ(kiv::test::readFile(keptPath), OLD_CONTENT);
        if (policy == DeletionPolicy::recycleBin)
        {
            EXPECT_NE(kiv::test::readFile(dataHome / "share/Trash/info/a.txt.trashinfo").find("\nPath=" + realPath(rightFolder.path()) + "/a.txt\n"),
                      std::string::npos);
        }
        EXPECT_EQ(kiv::test::listFolderNames(rightFolder.path()), std::vector<std::string>{"a.txt"}); // no temporary, no session folder
    }
}

// What a kill at any storage call leaves: "a" holds the old or the new content, and once it holds the
// new one, the old content is in the versioning folder.
TEST(OverwriteInOneStep, KilledAnywhereTheOldContentIsUnderItsNameOrVersioned)
{
    kiv::test::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    OverwriteRun r({"versioning", DeletionPolicy::versioning, true, true, false, true, 2});
    std::vector<MemFs::Snapshot> killPoints;
    r.right.device.setHook([&](const std::string&, const AfsPath&) { killPoints.push_back(r.right.device.getSnapshot()); });
    r.runAndCleanUp();
    ASSERT_TRUE(r.callback.errors.empty());
    killPoints.push_back(r.right.device.getSnapshot());

    for (size_t k = 0; k < killPoints.size(); ++k)
    {
        SCOPED_TRACE("killed at storage call " + std::to_string(k));
        const MemFs::Snapshot& s = killPoints[k];
        ASSERT_TRUE(s.contains("a"));
        const std::string& content = s.at("a").content;
        EXPECT_TRUE(content == OLD_CONTENT || content == NEW_CONTENT);
        if (content == NEW_CONTENT)
        {
            const auto version = s.find("Versions/a 2026-03-01 093015");
            ASSERT_NE(version, s.end());
            EXPECT_EQ(version->second.content, OLD_CONTENT);
        }
    }
}

// The user knows the item, not the temporary the new data goes to first: a failed write, the
// verification's status line and its failure name the target.
TEST(OverwriteInOneStep, ErrorsAndTheVerificationNameTheTargetNotItsTemporary)
{
    struct FailureCase
    {
        const char* name;
        const char* failingCall; // on the right volume
        bool verify;
    };
    const FailureCase cases[] = {
        {"the write fails", "tryWrite", false},
        {"the verification fails", "tryRead", true},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        OverwriteRun r({"permanent", DeletionPolicy::permanent, false, true, false, true, 0});
        r.right.device.failOn(c.failingCall);
        r.verifyCopiedFiles = c.verify;
        r.run();

        const std::wstring target = kiv::quotePath(kiv::utfConvert<std::wstring>(r.right.display("a")));
        ASSERT_EQ(r.callback.errors.size(), 1u);
        const std::wstring& msg = r.callback.errors[0].msg;
        EXPECT_NE(msg.find(target), std::wstring::npos) << kiv::utfConvert<std::string>(msg);
        EXPECT_EQ(msg.find(L".mwr_tmp"), std::wstring::npos) << kiv::utfConvert<std::string>(msg);
        for (const auto& [logMsg, type] : r.callback.logMessages)
            EXPECT_EQ(logMsg.find(L".mwr_tmp"), std::wstring::npos) << kiv::utfConvert<std::string>(logMsg);
        if (c.verify)
        {
            EXPECT_TRUE(std::ranges::count(r.callback.logMessages, std::pair<std::wstring, PhaseCallback::MsgType>(
                                               L"Verifying file " + target, PhaseCallback::MsgType::info)) > 0);
        }
        EXPECT_EQ(r.right.device.getContent("a"), OLD_CONTENT);
        EXPECT_EQ(r.right.device.listAll(), std::vector<PathString>{"a"});
    }
}
