/*
 * Checks how path filters, soft filters and manual switching change the active state of items in a
 * comparison tree, and how nested folder paths are found and soft filters combined. The tree tests
 * build a few items, keep references to them, apply filters one after another and read isActive()
 * back. Each call works on the state left by the one before, so the order of steps within a test
 * matters. fileAttr takes the time first and the size second.
 */
#include "base/algorithm.h"
#include "base/path_filter.h"
#include "base/tests/model_testutil.h"

#include "afs/tests/mem_fs_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using test::fileAttr;
using test::makeBaseFolderPair;
using test::MemFs;

TEST(ApplyFilters, ExcludedFolderTakesItsSubtreeAndSiblingsAreStillFiltered)
{
    auto base = makeBaseFolderPair();
    FolderPair& skipped = base->addFolder("skip", {}, "skip", {});
    // Neither "a.txt" nor "deep" matches a pattern by its own name, so this file can only go
    // inactive through the excluded folder above it.
    FilePair& inSkipped = skipped.addFolder("deep", {}, "deep", {}).addFile("a.txt", fileAttr(1, 1), "a.txt", fileAttr(1, 1));
    FolderPair& sibling = base->addFolder("keep", {}, "keep", {});
    FilePair& tmp = sibling.addFile("x.tmp", fileAttr(1, 1), "x.tmp", fileAttr(1, 1));
    FilePair& txt = sibling.addFile("x.txt", fileAttr(1, 1), "x.txt", fileAttr(1, 1));
    FilePair& renamed = sibling.addFile("y.txt", fileAttr(1, 1), "y.tmp", fileAttr(1, 1)); // both names must pass

    applyPathFilterRecursive(*base, NameFilter("*", "skip/\n*.tmp"), FilterStrategy::overwrite);
    EXPECT_FALSE(skipped.isActive());
    EXPECT_FALSE(inSkipped.isActive());
    EXPECT_TRUE(sibling.isActive());
    EXPECT_FALSE(tmp.isActive());
    EXPECT_TRUE(txt.isActive());
    EXPECT_FALSE(renamed.isActive());

    // narrowing never activates; overwriting does
    applyPathFilterRecursive(*base, NameFilter("*", ""), FilterStrategy::narrow);
    EXPECT_FALSE(tmp.isActive());
    EXPECT_FALSE(inSkipped.isActive());
    // txt is still active from the first call, so this shows that narrowing does switch off what
    // its filter excludes.
    applyPathFilterRecursive(*base, NameFilter("*", "*.txt"), FilterStrategy::narrow);
    EXPECT_FALSE(txt.isActive());
    // With nothing excluded, overwriting decides each item anew and brings back those switched off
    // by the earlier filters.
    applyPathFilterRecursive(*base, NameFilter("*", ""), FilterStrategy::overwrite);
    EXPECT_TRUE(tmp.isActive());
    EXPECT_TRUE(inSkipped.isActive());
}

TEST(ApplyFilters, SoftFilterBySizeAndTime)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    // One side within the range is enough: the left size 10 is below the minimum of 100, the right
    // size 1000 is not.
    FilePair& rightBigEnough = folder.addFile("a", fileAttr(1, 10), "a", fileAttr(1, 1000));
    FilePair& small = folder.addFileLeftOnly("b", fileAttr(1, 10));
    FilePair& rightOnlySmall = folder.addFileRightOnly("c", fileAttr(1, 10));
    SymlinkPair& link = folder.addSymlinkLeftOnly("l", {1});
    // Its size of 1000 would pass, so staying inactive shows that a soft filter does not activate.
    FilePair& inactive = folder.addFileLeftOnly("i", fileAttr(1, 1000));
    inactive.setActive(false);

    SoftFilter bySize;
    bySize.sizeMin = 100;
    // The folder itself goes inactive, yet its children are still judged one by one, unlike below
    // a folder excluded by path.
    bySize.matchesFolder = false;
    applySoftFilter(*base, bySize);
    EXPECT_FALSE(folder.isActive());
    EXPECT_TRUE(rightBigEnough.isActive());
    EXPECT_FALSE(small.isActive());
    EXPECT_FALSE(rightOnlySmall.isActive());
    EXPECT_TRUE(link.isActive()); // links have no size
    EXPECT_FALSE(inactive.isActive());

    // Of the items checked, only the link and rightBigEnough are still active here; both have time
    // 1, before the limit of 5.
    SoftFilter byTime;
    byTime.timeFrom = 5;
    byTime.matchesFolder = false;
    applySoftFilter(*base, byTime);
    EXPECT_FALSE(link.isActive());
    EXPECT_FALSE(rightBigEnough.isActive());
}

TEST(ApplyFilters, GlobalAndLocalFiltersOfEveryPair)
{
    MainConfiguration cfg;
    cfg.globalFilter.exclude = "*.bak";
    cfg.globalFilter.sizeMax = 100;
    cfg.globalFilter.sizeMaxUnit = SizeUnit::byte;
    LocalPairConfig& second = cfg.additionalPairs.emplace_back();
    second.localFilter.include = "docs/";
    second.localFilter.sizeMax = 50;
    second.localFilter.sizeMaxUnit = SizeUnit::byte;

    // The base pairs follow the configuration's order: cmp[0] belongs to the main pair with only
    // the global filter, cmp[1] to the additional pair with its local filter on top.
    FolderComparison cmp{makeBaseFolderPair(), makeBaseFolderPair()};
    FilePair& bak = cmp[0]->addFileLeftOnly("a.bak", fileAttr(1, 1));
    FilePair& big = cmp[0]->addFileLeftOnly("big", fileAttr(1, 200));
    FilePair& fits = cmp[0]->addFileLeftOnly("fits", fileAttr(1, 80));
    FolderPair& folder = cmp[0]->addFolder("f", {}, "f", {});
    FilePair& outsideDocs = cmp[1]->addFileLeftOnly("x", fileAttr(1, 1));
    FilePair& inDocs = cmp[1]->addFolder("docs", {}, "docs", {}).addFileLeftOnly("y", fileAttr(1, 40));
    // Size 80 passes the global maximum of 100, as "fits" does in the first pair, but not the
    // local maximum of 50. The folder is the "docs" added just above, so the path is not what
    // rules the file out.
    FilePair& tooBigForLocal = cmp[1]->subfolders()[0]->addFileLeftOnly("z", fileAttr(1, 80));
    bak.setActive(false);
    big.setActive(false);

    applyFilters(cmp, cfg);
    EXPECT_FALSE(bak.isActive());
    EXPECT_FALSE(big.isActive());
    EXPECT_TRUE(fits.isActive());
    EXPECT_FALSE(folder.isActive()); // a size criterion rules out folders
    EXPECT_FALSE(outsideDocs.isActive());
    EXPECT_TRUE(inDocs.isActive());
    EXPECT_FALSE(tooBigForLocal.isActive()); // the narrower of the two ranges

    // The configuration still describes two pairs while the comparison now holds one; such a
    // mismatch throws.
    cmp.pop_back();
    EXPECT_THROW(applyFilters(cmp, cfg), std::logic_error);
}

TEST(ApplyFilters, PathNesting)
{
    const AbstractPath data = MemFs::makePath("vol", "Data");
    // Spelled "data" on purpose: the parent is found regardless of case, while the result keeps
    // the outer path's own spelling "Data".
    const AbstractPath sub = MemFs::makePath("vol", "data/Sub");
    std::optional<PathNesting> nesting = findPathNesting(data, sub);
    ASSERT_TRUE(nesting);
    EXPECT_EQ(nesting->outerPath.afsPath.value, "Data");
    EXPECT_EQ(nesting->relPath, "Sub");

    nesting = findPathNesting(sub, data); // the outer folder is the shorter path, whichever comes first
    ASSERT_TRUE(nesting);
    EXPECT_EQ(nesting->outerPath.afsPath.value, "Data");

    // Paths equal but for case count as nested with an empty relPath, and the first argument is
    // given as the outer one.
    nesting = findPathNesting(data, MemFs::makePath("vol", "DATA"));
    ASSERT_TRUE(nesting);
    EXPECT_EQ(nesting->outerPath.afsPath.value, "Data");
    EXPECT_TRUE(nesting->relPath.empty());

    EXPECT_FALSE(findPathNesting(data, MemFs::makePath("other", "Data/Sub")));
    EXPECT_FALSE(findPathNesting(MemFs::makeRoot(""), sub));
    // Sharing the first letters is not enough; a whole path component must match.
    EXPECT_FALSE(findPathNesting(data, MemFs::makePath("vol", "Database")));

    const NullFilter all;
    EXPECT_TRUE(findUnfilteredPathNesting(data, NameFilter("*", "/Sub/"), data, all)); // the same folder
    EXPECT_FALSE(findUnfilteredPathNesting(data, NameFilter("*", "/Sub/"), sub, all));
    EXPECT_TRUE(findUnfilteredPathNesting(data, NameFilter("*", "Sub/*.tmp"), sub, all));
    // The filter that counts is that of the outer folder, here the second pair of arguments, and
    // "sub/" matches "Sub" despite its case.
    EXPECT_FALSE(findUnfilteredPathNesting(sub, all, data, NameFilter("*", "sub/")));
}

TEST(ApplyFilters, SetActiveStatusReachesTheWholeSubtree)
{
    auto base = makeBaseFolderPair();
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    FilePair& file = folder.addFolder("e", {}, "e", {}).addFileLeftOnly("f", fileAttr(1, 1));
    setActiveStatus(false, folder);
    EXPECT_FALSE(folder.isActive());
    EXPECT_FALSE(file.isActive());
    // Activation does not reach upwards: the file becomes active below a folder that stays
    // inactive.
    setActiveStatus(true, file);
    EXPECT_TRUE(file.isActive());
    EXPECT_FALSE(folder.isActive());
}
}
}

namespace mrq
{
namespace
{
TEST(ApplyFilters, SoftFiltersCombineToTheNarrowerLimits)
{
    SoftFilter global;
    global.timeFrom = 100;
    global.sizeMax = 1000;
    SoftFilter local;
    local.timeFrom = 200;
    local.sizeMin = 10;
    local.matchesFolder = false;
    // The later start time wins, 200 over 100, and a limit set in only one filter is taken over as
    // it is. One filter that rules out folders is enough to rule them out in the result.
    const SoftFilter both = combineSoftFilters(global, local);
    EXPECT_EQ(both.timeFrom, 200);
    EXPECT_EQ(both.sizeMin, 10u);
    EXPECT_EQ(both.sizeMax, 1000u);
    EXPECT_FALSE(both.matchesFolder);
    EXPECT_TRUE(SoftFilter().isNull());
    EXPECT_TRUE(makeSoftFilter(FilterConfig()).isNull());

    FilterConfig zeroWithUnit;
    zeroWithUnit.sizeMinUnit = SizeUnit::byte; // a limit of 0 with its unit set still rules out folders
    const SoftFilter zero = makeSoftFilter(zeroWithUnit);
    EXPECT_EQ(zero.sizeMin, 0u);
    EXPECT_FALSE(zero.matchesFolder);
    EXPECT_FALSE(zero.isNull());
}
}
}
