// A file on one side and a folder of the same name on the other, through the comparison and the
// synchronisation on local folders as a batch run makes them: two way and update leave both alone and
// say why, a mirror and custom directions that replace the item on one side replace it.
#include "base/sync/tests/local_run_testutil.h"

#include "base/sync/sync_statistics.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
constexpr time_t T1 = 1'600'000'000;

// Every item below the folder: "name=content" for files, "name/" for folders, in name order.
std::vector<std::string> describeTree(const std::string& folder, const std::string& prefix = {})
{
    std::vector<std::string> names = kiv::test::listFolderNames(folder);
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        {
            out.push_back(prefix + name + "/");
            for (const std::string& sub : describeTree(path, prefix + name + "/"))
                out.push_back(sub);
        }
        else if (!name.starts_with("sync.mwr_"))
            out.push_back(prefix + name + "=" + kiv::test::readFile(path));
    }
    return out;
}

// "x" a file on the left and a folder on the right, "y" the other way round.
void makeClashes(const std::string& left, const std::string& right)
{
    writeFileAt(left + "/x", "file x", T1);
    ASSERT_EQ(::mkdir((right + "/x").c_str(), 0755), 0);
    writeFileAt(right + "/x/in x", "inside x", T1);
    ASSERT_EQ(::mkdir((left + "/y").c_str(), 0755), 0);
    writeFileAt(left + "/y/in y", "inside y", T1);
    writeFileAt(right + "/y", "file y", T1);
}

const std::vector<std::string> leftAsMade{"x=file x", "y/", "y/in y=inside y"};
const std::vector<std::string> rightAsMade{"x/", "x/in x=inside x", "y=file y"};

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++count;
    return count;
}

std::string allWarnings(const LocalRun& run)
{
    std::string text;
    for (const std::wstring& w : run.callback.rec.warnings)
        text += kiv::utfConvert<std::string>(w) + "\n";
    return text;
}
}

TEST(TypeClash, TwoWayUpdateAndCrossedCustomDirectionsLeaveBothSidesAndReportTheConflict)
{
    // A folder that would be created takes its content into the conflict; one that is only in the
    // way (update keeps what is on the right) is a conflict by itself. The file and the folder of one
    // name are one conflict, named once: x and y, and the content of each folder to be created.
    struct Case
    {
        const char* name;
        SyncDirectionConfig directions;
        int conflicts;
    };
    const Case cases[] = {
        {"two way", getDefaultDirections(SyncVariant::twoWay), 4},
        {"update", getDefaultDirections(SyncVariant::update), 3},
        {"custom, each side's own items copied", getDefaultDirections(SyncVariant::custom), 4},
    };
    for (const auto& [name, directions, conflicts] : cases)
    {
        SCOPED_TRACE(name);
        kiv::test::TempFolder left;
        kiv::test::TempFolder right;
        makeClashes(left.path(), right.path());

        LocalRun run(left.path(), right.path(), directions);
        FolderComparison result = run.compare();
        const SyncStatistics stats(result);
        EXPECT_EQ(stats.conflictCount(), conflicts);
        EXPECT_EQ(stats.getUpdateCount(), 0);

        run.synchronize(result);
        EXPECT_TRUE(run.callback.rec.errors.empty()) << kiv::utfConvert<std::string>(run.callback.rec.errors.front().msg);
        EXPECT_TRUE(run.callback.rec.fatalErrors.empty());
        EXPECT_EQ(describeTree(left.path()), leftAsMade);
        EXPECT_EQ(describeTree(right.path()), rightAsMade);

        const std::string warnings = allWarnings(run);
        EXPECT_NE(warnings.find("The following items have unresolved conflicts and will not be synchronized:"), std::string::npos);
        EXPECT_NE(warnings.find("The name \"x\" is used by a file on the left side and by a folder on the right side."), std::string::npos)
            << warnings;
        EXPECT_NE(warnings.find("The name \"y\" is used by a folder on the left side and by a file on the right side."), std::string::npos)
            << warnings;
        for (const char* line : {"\nx: The name \"x\" is used by a file on the left side and by a folder on the right side.\n",
                                 "\ny: The name \"y\" is used by a folder on the left side and by a file on the right side.\n"})
            EXPECT_EQ(occurrences(warnings, line), 1) << "each clash named once:\n" << warnings;
    }
}

TEST(TypeClash, MirrorAndCustomDirectionsThatReplaceOneSideReplaceTheItemThere)
{
    using enum SyncDirection;
    struct Case
    {
        const char* name;
        SyncDirectionConfig directions;
        bool toRight;
    };
    const Case cases[] = {
        {"mirror", getDefaultDirections(SyncVariant::mirror), true},
        {"mirror by change, without a database", DirectionByChange{{right, right, right}, {right, right, right}}, true},
        {"custom: one-sided items to the right, newer ones to the left", DirectionByDiff{right, right, left, left}, true},
        {"custom: everything to the left", DirectionByDiff{left, left, left, left}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        kiv::test::TempFolder left;
        kiv::test::TempFolder right;
        makeClashes(left.path(), right.path());

        LocalRun run(left.path(), right.path(), c.directions);
        run.compareAndSync();
        EXPECT_TRUE(run.callback.rec.errors.empty()) << kiv::utfConvert<std::string>(run.callback.rec.errors.front().msg);
        EXPECT_TRUE(run.callback.rec.fatalErrors.empty());
        const std::vector<std::string>& source = c.toRight ? leftAsMade : rightAsMade;
        EXPECT_EQ(describeTree(left.path()), source);
        EXPECT_EQ(describeTree(right.path()), source);
        EXPECT_EQ(run.pendingWork(), 0);
    }
}

// With the database, two way knows which side changed the type: a file replaced by a folder on the
// right since the last run is no conflict, the left side follows.
TEST(TypeClash, TwoWayCarriesAReplacementMadeOnOneSideSinceTheLastRun)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    writeFileAt(left / "x", "file x", T1);
    LocalRun first(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay));
    first.compareAndSync();
    ASSERT_TRUE(first.callback.rec.errors.empty());
    ASSERT_EQ(kiv::test::readFile(right / "x"), "file x");

    ASSERT_EQ(std::remove((right / "x").c_str()), 0);
    ASSERT_EQ(::mkdir((right / "x").c_str(), 0755), 0);
    writeFileAt(right / "x/in x", "inside x", T1);

    LocalRun second(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay));
    second.compareAndSync();
    EXPECT_TRUE(second.callback.rec.errors.empty()) << kiv::utfConvert<std::string>(second.callback.rec.errors.front().msg);
    EXPECT_EQ(allWarnings(second), "");
    EXPECT_EQ(describeTree(left.path()), (std::vector<std::string>{"x/", "x/in x=inside x"}));
    EXPECT_EQ(describeTree(right.path()), (std::vector<std::string>{"x/", "x/in x=inside x"}));
}
