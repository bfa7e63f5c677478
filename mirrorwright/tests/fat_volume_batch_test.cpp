// tests-on-vfat: BatchRunOnVfat.*
// Batch runs of the real program onto a FAT volume, whose driver finds an item by names that other
// file systems keep apart.
#include "mirrorwright/tests/installation_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace mrq;
using namespace mrq::test;
using kiv::test::native;
using kiv::test::writeFile;

// vfat drops a name's trailing dots: "report.txt." and "photos." on the left find the user's own
// "report.txt" and "photos" on the right. An Update job cannot create them there, says so each time,
// and leaves the right side's own items as they are.
TEST(BatchRunOnVfat, UpdateNeverMovesTheRightSidesOwnItems)
{
    TestInstallation inst;
    std::filesystem::create_directories(inst / "L/photos.");
    std::filesystem::create_directories(inst / "R");
    writeFile(inst / "L/report.txt.", "new content");
    writeFile(inst / "L/photos./b.jpg", "b");
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
    job.guiCfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::update);
    job.guiCfg.mainCfg.ignoreErrors = true;
    const std::string jobFile = inst.writeJob("update.mwr_batch", job);

    EXPECT_CHILD_PASSES(kiv::test::runWithVfat(inst / "fat.img", inst / "R", [&]() -> std::string {
        writeFile(inst / "R/report.txt", "the user's report");
        std::filesystem::create_directory(inst / "R/photos");
        writeFile(inst / "R/photos/a.jpg", "a");
        const std::vector<std::string> usersItems{"photos/", "photos/a.jpg=a", "report.txt=the user's report"};
        std::string failures;
        for (const char* run : {"first run", "second run"})
        {
            const ProcessResult r = inst.run({jobFile});
            if (r.exitCode != 2)
                failures += std::string(run) + ": exit code " + std::to_string(r.exitCode) + "\n" + r.err + "\n";
            for (const char* name : {"\"report.txt.\"", "/R/photos.\""})
                if (r.err.find(name) == std::string::npos)
                    failures += std::string(run) + ": no error names " + name + "\n" + r.err + "\n";
            std::vector<std::string> items = inst.folderContent(inst / "R");
            std::erase_if(items, [](const std::string& item) { return item.starts_with("sync.mwr_db="); });
            if (items != usersItems)
                failures += std::string(run) + ": the right side holds " + testing::PrintToString(items) + "\n";
        }
        return failures;
    }));
}
