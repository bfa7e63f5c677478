#include "base/compare/run_comparison.h"

#include "base/compare/tests/compare_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool allocatorReplaced = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool allocatorReplaced = true;
#else
constexpr bool allocatorReplaced = false;
#endif
#else
constexpr bool allocatorReplaced = false;
#endif

// The heap in use as the allocator counts it: block sizes with their rounding and bookkeeping.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t countItems(const ContainerObject& con)
{
    size_t count = con.files().size() + con.symlinks().size() + con.subfolders().size();
    for (FolderPair* folder : con.subfolders())
        count += countItems(*folder);
    return count;
}

// Folders of ten short-named files and a link, grouped a hundred to a parent folder.
void createTree(const std::string& root, int folders)
{
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    for (int d = 0; d < folders; ++d)
    {
        const std::string parent = root + "/p" + std::to_string(d / 100);
        if (d % 100 == 0)
        {
            ASSERT_EQ(::mkdir(parent.c_str(), 0755), 0);
        }
        const std::string folder = parent + "/d" + std::to_string(d);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        for (int f = 0; f < 10; ++f)
            kiv::test::writeFile(folder + "/file" + std::to_string(f) + ".dat", "content");
        ASSERT_EQ(::symlink("file0.dat", (folder + "/link").c_str()), 0);
    }
}

// A result is kept for as long as it is shown: a large comparison must fit in memory, so a pair of
// equal items may keep at most 200 bytes of the heap, its share of the folders' lists included.
TEST(ResultMemory, HeapKeptPerItemPairOfANoChangeComparison)
{
    if (allocatorReplaced)
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count of the heap";

    const kiv::test::TempFolder tmp;
    createTree(tmp / "L", 400);
    createTree(tmp / "R", 400);
    createTree(tmp / "warmL", 1);
    createTree(tmp / "warmR", 1);

    EXPECT_CHILD_PASSES(kiv::test::runInOwnProcess([&]() -> std::string
    {
        mallopt(M_ARENA_MAX, 1); // the scan workers' blocks in the one counted arena

        auto compare = [](const std::string& left, const std::string& right)
        {
            FolderPairCfg cfg = test::makePairCfg(left, right);
            cfg.symlinkHandling = SymlinkHandling::direct;
            cfg.directions = getDefaultDirections(SyncVariant::mirror); // no database to load
            WarningDialogs warnings;
            std::unique_ptr<LockHolder> locks;
            test::ScriptedProcessCallback cb;
            return runComparison(warnings, 2, {}, false, false, locks, {cfg}, {}, cb);
        };
        // what a first run sets up once (device and mount tables, texts) is not the result's
        compare(tmp / "warmL", tmp / "warmR");

        malloc_trim(0);
        const size_t before = heapInUse();
        const FolderComparison result = compare(tmp / "L", tmp / "R");
        const size_t kept = heapInUse() - before;

        if (result.size() != 1)
            return "no result";
        const size_t items = countItems(*result[0]);
        if (items != 400 * 12 + 4)
            return "unexpected item count " + std::to_string(items);
        const double perItem = static_cast<double>(kept) / static_cast<double>(items);
        if (perItem > 200)
            return "heap kept per item pair " + std::to_string(perItem) + " B";
        return "";
    }));
}
}
}
