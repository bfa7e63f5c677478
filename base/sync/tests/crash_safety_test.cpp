#include "base/sync/tests/sync_testutil.h"

#include <gtest/gtest.h>

#include <map>

using namespace mrq;
using namespace mrq::test;

namespace
{
// The comparison a re-run would make of two flat folders: copy what differs or is missing on the
// right, delete what only the right has (a left-over temporary among them).
size_t planMirror(SyncFixture& f)
{
    std::map<std::string, MemFs::Node> leftFiles;
    std::map<std::string, MemFs::Node> rightFiles;
    for (const auto& [path, node] : f.left.device.getSnapshot())
        if (node.type == kiv::ItemType::file)
            leftFiles[toStdString(path)] = node;
    for (const auto& [path, node] : f.right.device.getSnapshot())
        if (node.type == kiv::ItemType::file)
            rightFiles[toStdString(path)] = node;
    // what a listing would report of it
    const auto seen = [](const MemFs::Node& node) { return fileAttr(node.modTime, node.content.size(), node.filePrint); };

    size_t work = 0;
    for (const auto& [name, node] : leftFiles)
    {
        const auto it = rightFiles.find(name);
        if (it == rightFiles.end())
        {
            f.base->addFileLeftOnly(PathString(name), seen(node)).setSyncDir(SyncDirection::right);
            ++work;
        }
        else if (it->second.content != node.content)
        {
            FilePair& file = f.base->addFile(PathString(name), seen(node), PathString(name), seen(it->second));
            file.setContentResult(ContentResult::leftNewer);
            file.setSyncDir(SyncDirection::right);
            ++work;
        }
    }
    for (const auto& [name, node] : rightFiles)
        if (!leftFiles.contains(name))
        {
            f.base->addFileRightOnly(PathString(name), seen(node)).setSyncDir(SyncDirection::right);
            ++work;
        }
    return work;
}

const std::string OLD_CONTENT(10'000, 'o');
const std::string NEW_CONTENT(9'000, 'n');

void setUpVolumes(SyncFixture& f)
{
    for (const char* name : {"a", "b", "c"})
        f.left.device.addFile(name, NEW_CONTENT, 1000);
    f.right.device.addFile("a", OLD_CONTENT, 1000); // overwritten
    f.right.device.addFile("b", OLD_CONTENT, 1000);
    f.right.device.addFile("gone", OLD_CONTENT, 1000); // deleted
}
}

// Each storage call of a run is a point where the process may die: the volume as it is then is what a
// kill leaves. From every such state, one re-run finishes the job and a third run finds nothing to do.
TEST(CrashSafety, KilledAtAnyStorageCallEveryFileIsOldOrNewAndOneRerunFinishes)
{
  for (const bool replacingRename : {false, true})
  {
    SCOPED_TRACE(replacingRename ? "with a replacing rename" : "without a replacing rename");
    MemFsOptions options;
    options.capabilities.replacingFileRename = replacingRename;
    std::vector<MemFs::Snapshot> killPoints;
    {
        SyncFixture f(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, options);
        setUpVolumes(f);
        planMirror(f);
        f.right.device.setHook([&](const std::string&, const AfsPath&) { killPoints.push_back(f.right.device.getSnapshot()); });
        f.run();
        ASSERT_TRUE(f.callback.errors.empty());
    }
    ASSERT_GT(killPoints.size(), 10u);

    for (size_t k = 0; k < killPoints.size(); ++k)
    {
        SCOPED_TRACE("killed at storage call " + std::to_string(k));
        for (const auto& [path, node] : killPoints[k])
        {
            const std::string name = toStdString(path);
            if (node.type == kiv::ItemType::file && !name.ends_with(".mwr_tmp"))
            {
                EXPECT_TRUE(node.content == OLD_CONTENT || node.content == NEW_CONTENT) << name << " is half-written";
            }
        }
        if (replacingRename) // the old file gives way to the new one in one step: the name never stands empty
        {
            for (const char* name : {"a", "b"})
                EXPECT_TRUE(killPoints[k].contains(PathString(name))) << name;
        }

        SyncFixture rerun(DeletionPolicy::permanent, VersioningStyle::replace, CompareVariant::timeAndSize, options);
        setUpVolumes(rerun);
        rerun.right.device.restoreSnapshot(killPoints[k]);
        planMirror(rerun);
        rerun.run();
        EXPECT_TRUE(rerun.callback.errors.empty());
        for (const PathString& path : rerun.right.device.listAll())
            EXPECT_FALSE(toStdString(path).ends_with(".mwr_tmp")) << "left over after the re-run";

        SyncFixture third;
        third.left.device.restoreSnapshot(rerun.left.device.getSnapshot());
        third.right.device.restoreSnapshot(rerun.right.device.getSnapshot());
        EXPECT_EQ(planMirror(third), 0u) << "nothing left to do";
    }
  }
}
