#include "base/db/db_state_merge.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/db/db_state_update.h"
#include "base/db/db_stream.h"
#include "base/db/tests/db_testutil.h"
#include "base/path_filter.h"
#include "base/tests/model_testutil.h"
#include "kiv/zlib_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace mrq
{
namespace
{
using test::fileAttr;
using test::syncFile;

const std::wstring PATH_L = L"/left/sync.mwr_db";
const std::wstring PATH_R = L"/right/sync.mwr_db";

// Names that meet in one key: letter case differs, two normal forms of "é", filtered extensions.
const char* const NAMES[] = {"a", "A", "b", "c.tmp", "in.txt", "\xc3\xa9", "e\xcc\x81", "x"};

std::shared_ptr<BaseFolderPair> makePair(const FilterRef& filter)
{
    return std::make_shared<BaseFolderPair>(test::MemFs::makeRoot("left"), FolderAvailability::available, test::MemFs::makeRoot("right"),
                                            FolderAvailability::available, filter, CompareVariant::content, 2, std::vector<unsigned int>{});
}

// Few distinct values, so that stored records often equal the comparison's.
class RandomCase
{
public:
    explicit RandomCase(unsigned seed) : rng_(seed) {}

    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int64_t value() { return 1 + pick(2); }

    InSyncFile fileRecord()
    {
        return syncFile(value(), value(), static_cast<uint64_t>(value()), static_cast<uint64_t>(pick(2) * 7), static_cast<uint64_t>(pick(2) * 8),
                        chance(0.8) ? CompareVariant::content : CompareVariant::timeAndSize);
    }

    void fillState(InSyncFolder& level, int depth)
    {
        for (const char* name : NAMES)
        {
            const PathString key = impl::makeInSyncKey(name);
            if (chance(0.35))
                level.files[key] = fileRecord();
            if (chance(0.15))
                level.symlinks[key] = {value(), value(), CompareVariant::content};
            if (depth < 3 && chance(0.3))
                fillState(level.folders[key], depth + 1);
        }
    }

    void fillComparison(ContainerObject& container, int depth)
    {
        for (const char* nameText : NAMES)
        {
            const PathString name(nameText);
            const PathString otherCase(std::string(nameText) == "a" ? "A" : nameText);
            switch (pick(8))
            {
                case 0: break;
                case 1: container.addFile(name, fileAttr(value(), 1, 7), name, fileAttr(value(), 1, 8)).setContentResult(ContentResult::equal); break;
                case 2: container.addFile(name, fileAttr(1, 1), name, fileAttr(2, 1)).setContentResult(ContentResult::rightNewer); break;
                case 3: container.addFileLeftOnly(name, fileAttr(value(), 2)); break;
                case 4: container.addFile(name, fileAttr(1, 2), otherCase, fileAttr(1, 2)).setContentResult(ContentResult::equal); break;
                case 5:
                {
                    FilePair& gone = container.addFile(name, fileAttr(1, 1), name, fileAttr(1, 1));
                    gone.removeLeftSide();
                    gone.removeRightSide();
                    break;
                }
                case 6: container.addSymlink(name, {value()}, name, {value()}).setContentResult(ContentResult::equal); break;
                case 7: container.addSymlinkRightOnly(name, {1}); break;
            }
            if (depth < 3 && chance(0.35))
            {
                FolderPair& folder = chance(0.7) ? container.addFolder(name, {}, chance(0.9) ? name : otherCase, {})
                                                 : container.addFolderLeftOnly(name, {});
                fillComparison(folder, depth + 1);
            }
        }
    }

    FilterRef filter()
    {
        switch (pick(4))
        {
            case 0: return std::make_shared<NullFilter>();
            case 1: return std::make_shared<NameFilter>("*", "*.tmp|/x/");
            case 2: return std::make_shared<NameFilter>("/a/in*|/b/*", "");
            default: return std::make_shared<NameFilter>("*", "/a/b");
        }
    }

private:
    std::mt19937 rng_;
};

// The halves of the new state the long way: the session parsed into a tree, updated, serialised.
std::pair<std::string, std::string> saveTheLongWay(const BaseFolderPair& base, bool leadStreamLeft, const std::string& streamL,
                                                   const std::string& streamR)
{
    InSyncFolder state = std::move(*StreamParser::parseHalves(leadStreamLeft, streamL, streamR, PATH_L, PATH_R));
    SyncStateUpdater::execute(base, state);
    std::pair<std::string, std::string> halves;
    StreamGenerator::generateHalves(state, PATH_L, PATH_R, halves.first, halves.second);
    return halves;
}

impl::Blocks raw(const impl::BlockViews& compressedBlocks)
{
    impl::Blocks blocks;
    std::transform(compressedBlocks.begin(), compressedBlocks.end(), blocks.begin(), [](std::string_view block) { return kiv::zlibDecompress(block); });
    return blocks;
}

impl::BlockViews views(const impl::Blocks& blocks)
{
    impl::BlockViews viewed;
    std::copy(blocks.begin(), blocks.end(), viewed.begin());
    return viewed;
}

// The merge of a comparison with the blocks stored with the left half leading: the long way's bytes,
// told unchanged exactly where the long way writes the stored halves again. Returns what it told.
bool mergeAsTheLongWay(const BaseFolderPair& base, const impl::CompressedBlocks& storedBlocks, const std::string& streamL,
                       const std::string& streamR)
{
    const std::optional<impl::MergedBlocks> merged = impl::mergeIntoRawBlocks(base, &storedBlocks.views, false);
    if (!merged)
    {
        ADD_FAILURE() << "no merge";
        return false;
    }
    const std::pair<std::string, std::string> longWay = saveTheLongWay(base, true, streamL, streamR);
    EXPECT_EQ(merged->sameAsStored, longWay.first == streamL && longWay.second == streamR);
    std::string mergedL, mergedR;
    StreamGenerator::generateHalves(merged->sameAsStored ? raw(storedBlocks.views) : merged->blocks, PATH_L, PATH_R, mergedL, mergedR);
    EXPECT_EQ(mergedL, longWay.first);
    EXPECT_EQ(mergedR, longWay.second);
    return merged->sameAsStored;
}

TEST(StateMerge, givesTheBytesOfParsingUpdatingAndSerialisingForManyStates)
{
    int unchangedCases = 0;
    for (unsigned seed = 0; seed < 400; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomCase random(seed);
        const std::shared_ptr<BaseFolderPair> base = makePair(random.filter());
        random.fillComparison(*base, 0);

        InSyncFolder stored;
        random.fillState(stored, 0);
        if (random.chance(0.5)) // the state a save of this very result left behind
            SyncStateUpdater::execute(*base, stored);
        std::string leadHalf, otherHalf;
        StreamGenerator::generateHalves(stored, PATH_L, PATH_R, leadHalf, otherHalf);

        // the lead half in the left file, or the folders exchanged since the last save
        const bool leadStreamLeft = random.chance(0.7);
        const std::string& streamL = leadStreamLeft ? leadHalf : otherHalf;
        const std::string& streamR = leadStreamLeft ? otherHalf : leadHalf;

        const std::optional<impl::CompressedBlocks> storedBlocks = impl::getCompressedBlocks(leadStreamLeft, streamL, streamR);
        ASSERT_TRUE(storedBlocks);
        const std::optional<impl::MergedBlocks> merged = impl::mergeIntoRawBlocks(*base, &storedBlocks->views, !leadStreamLeft);
        ASSERT_TRUE(merged);
        // the same as the stored blocks: told, and no copy made
        if (merged->sameAsStored)
        {
            EXPECT_TRUE(std::all_of(merged->blocks.begin(), merged->blocks.end(), [](const std::string& block) { return block.empty(); }));
        }
        const impl::Blocks mergedBlocks = merged->sameAsStored ? raw(storedBlocks->views) : merged->blocks;

        const std::pair<std::string, std::string> longWay = saveTheLongWay(*base, leadStreamLeft, streamL, streamR);
        std::string mergedL, mergedR;
        StreamGenerator::generateHalves(mergedBlocks, PATH_L, PATH_R, mergedL, mergedR);
        EXPECT_EQ(test::toHex(mergedL), test::toHex(longWay.first));
        EXPECT_EQ(test::toHex(mergedR), test::toHex(longWay.second));

        // unchanged exactly where the long way would find its halves stored already
        const bool unchangedTheLongWay = leadStreamLeft && longWay.first == streamL && longWay.second == streamR;
        EXPECT_EQ(merged->sameAsStored, unchangedTheLongWay);
        unchangedCases += unchangedTheLongWay;
    }
    EXPECT_GT(unchangedCases, 50); // the table reaches both outcomes
}

// Blocks of several of the readers' windows, names and records across their edges: unchanged, then
// with one change each near the start, in the middle and at the end of a folder.
TEST(StateMerge, aStateOfManyWindowsMergesAsTheLongWay)
{
    const std::shared_ptr<BaseFolderPair> base = makePair(std::make_shared<NullFilter>());
    std::vector<FilePair*> files;
    for (FolderPair* folder : {&base->addFolder("first", {}, "first", {}), &base->addFolder("second", {}, "second", {})})
        for (int i = 0; i < 9000; ++i)
        {
            const PathString name(("file " + std::string(i % 23, 'x') + std::to_string(i)).c_str()); // of many lengths
            FilePair& file = folder->addFile(name, fileAttr(i, i + 1), name, fileAttr(i, i + 1));
            file.setContentResult(ContentResult::equal);
            files.push_back(&file);
        }
    InSyncFolder stored;
    SyncStateUpdater::execute(*base, stored);
    std::string streamL, streamR;
    StreamGenerator::generateHalves(stored, PATH_L, PATH_R, streamL, streamR);
    const std::optional<impl::CompressedBlocks> storedBlocks = impl::getCompressedBlocks(true, streamL, streamR);
    ASSERT_TRUE(storedBlocks);
    ASSERT_GT(kiv::zlibDecompress(storedBlocks->views[impl::blockNames]).size(), 3 * 64 * 1024u);

    for (const size_t changed : {size_t(0), size_t(3), files.size() / 2 + 1, files.size() - 1})
    {
        SCOPED_TRACE(changed);
        if (changed > 0)
            files[changed]->setContentResult(ContentResult::leftNewer); // no longer in sync: its record stays as stored
        if (changed > 3)
            files[changed]->removeLeftSide(); // and gone on the left: the record goes
        mergeAsTheLongWay(*base, *storedBlocks, streamL, streamR);
    }
}

// Stored records below a folder the filter excludes are read whole before any is written again: the
// check of an unchanged state then has its writer far behind the reader, and it still finds the state
// unchanged; with a change behind them, the bytes are the long way's.
TEST(StateMerge, recordsKeptBelowAnExcludedFolderAreCheckedWhenTheWriterFallsFarBehind)
{
    const std::shared_ptr<BaseFolderPair> base = makePair(std::make_shared<NameFilter>("*", "/kept/"));
    FolderPair& shown = base->addFolder("shown", {}, "shown", {});
    for (int i = 0; i < 50; ++i)
    {
        const PathString name(("file" + std::to_string(i)).c_str());
        shown.addFile(name, fileAttr(i, i + 1), name, fileAttr(i, i + 1)).setContentResult(ContentResult::equal);
    }
    InSyncFolder stored;
    for (int i = 0; i < 9000; ++i) // far more names than the readers' windows hold
        stored.folders[impl::makeInSyncKey("kept")].files[impl::makeInSyncKey(("old file " + std::string(i % 23, 'x') + std::to_string(i)).c_str())] =
            syncFile(i, i, 1);
    SyncStateUpdater::execute(*base, stored);
    std::string streamL, streamR;
    StreamGenerator::generateHalves(stored, PATH_L, PATH_R, streamL, streamR);
    const std::optional<impl::CompressedBlocks> storedBlocks = impl::getCompressedBlocks(true, streamL, streamR);
    ASSERT_TRUE(storedBlocks);
    ASSERT_GT(kiv::zlibDecompress(storedBlocks->views[impl::blockNames]).size(), 3 * 64 * 1024u);

    for (const bool changed : {false, true})
    {
        SCOPED_TRACE(changed);
        if (changed) // a file now in sync: a record more
            shown.addFile("new", fileAttr(1, 1), "new", fileAttr(1, 1)).setContentResult(ContentResult::equal);
        EXPECT_EQ(mergeAsTheLongWay(*base, *storedBlocks, streamL, streamR), !changed);
    }
}

// A follower takes the block's bytes from the reader's window, however far the two are apart.
TEST(StateMerge, aFollowerReadsTheWholeBlockAsTheReaderDoes)
{
    std::string block;
    for (int i = 0; block.size() < 300 * 1024; ++i)
        block += std::to_string(i * 7919 % 100003) + (i % 5 == 0 ? std::string(1, '\0') : " ");
    const std::string compressedBlock = kiv::zlibCompress(block);

    struct Case
    {
        const char* what;
        size_t readerStep;   // bytes the reader takes in one turn
        size_t followerStep; // and the follower
        size_t readerHead;   // the reader takes this much before the follower's first turn
        size_t followerHead;
    };
    for (const Case& c : {Case{"in step", 13, 13, 0, 0}, Case{"at different paces", 4096, 97, 0, 0},
                          Case{"the follower far behind", 1000, 1000, 200 * 1024, 0},
                          Case{"the follower far ahead", 1000, 1000, 0, 200 * 1024}, Case{"one after the other", 7, 7, block.size(), 0}})
    {
        SCOPED_TRACE(c.what);
        impl::BlockReader reader(compressedBlock, impl::BlockReader::Inflate());
        reader.follow();
        std::string readByReader, readByFollower;
        const auto readerTurn = [&](size_t bytes) { readByReader += reader.take(bytes); };
        const auto followerTurn = [&](size_t bytes) { readByFollower += reader.takeFollowing(bytes); };
        for (size_t head = 0; head < c.readerHead && !reader.atEnd(); head += c.readerStep)
            readerTurn(c.readerStep);
        for (size_t head = 0; head < c.followerHead && !reader.followerAtEnd(); head += c.followerStep)
            followerTurn(c.followerStep);
        while (!reader.atEnd() || !reader.followerAtEnd())
        {
            readerTurn(c.readerStep);
            followerTurn(c.followerStep);
        }
        EXPECT_TRUE(readByReader == block);
        EXPECT_TRUE(readByFollower == block);
    }
}

TEST(StateMerge, firstSaveGivesTheBytesOfUpdatingAnEmptyState)
{
    for (unsigned seed = 0; seed < 100; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomCase random(seed);
        const std::shared_ptr<BaseFolderPair> base = makePair(random.filter());
        random.fillComparison(*base, 0);

        InSyncFolder state;
        SyncStateUpdater::execute(*base, state);
        const std::optional<impl::MergedBlocks> merged = impl::mergeIntoRawBlocks(*base, nullptr, false);
        ASSERT_TRUE(merged);
        EXPECT_FALSE(merged->sameAsStored);
        const std::vector<std::string> longWay = impl::makeRawBlocks(state);
        EXPECT_EQ(std::vector<std::string>(merged->blocks.begin(), merged->blocks.end()), longWay);
    }
}

impl::Blocks compressed(const impl::Blocks& raw)
{
    impl::Blocks blocks;
    std::transform(raw.begin(), raw.end(), blocks.begin(), [](const std::string& block) { return kiv::zlibCompress(block); });
    return blocks;
}

// The compressed blocks of one level holding the given file names in this order, in no other form
// checked; with a change to the raw blocks before they are compressed.
impl::Blocks blocksWithFiles(std::initializer_list<std::string_view> names, const std::function<void(impl::Blocks&)>& change = {})
{
    impl::Blocks blocks;
    impl::BlockWriter out(blocks);
    out.writeCount(names.size());
    for (std::string_view name : names)
        out.writeFile(name, syncFile(1, 1, 1));
    out.writeCount(0);
    out.writeCount(0);
    if (change)
        change(blocks);
    return compressed(blocks);
}

// One level as the writer sees it: a reserved folder count filled after the files.
void writeLevel(impl::BlockWriter& out, std::initializer_list<std::string_view> names, size_t folderCount)
{
    const size_t offset = out.reserveCount();
    out.writeCount(names.size());
    for (std::string_view name : names)
        out.writeFile(name, syncFile(1, 1, 1));
    out.fillCount(offset, folderCount);
}

TEST(StateMerge, aWriterGivenTheExpectedBlocksHoldsThemOnlyWhereItWritesOthers)
{
    impl::Blocks expected;
    {
        impl::BlockWriter out(expected);
        writeLevel(out, {"a", "b"}, 2);
    }
    const impl::Blocks expectedCompressed = compressed(expected);
    const impl::BlockViews expectedViews = views(expectedCompressed);
    struct Case
    {
        const char* what;
        std::initializer_list<std::string_view> names;
        size_t folderCount;
    };
    for (const Case& c : {Case{"the same", {"a", "b"}, 2}, Case{"another name", {"a", "c"}, 2}, Case{"a shorter name", {"a", ""}, 2},
                          Case{"fewer records", {"a"}, 2}, Case{"more records", {"a", "b", "c"}, 2}, Case{"another late count", {"a", "b"}, 3}})
    {
        SCOPED_TRACE(c.what);
        impl::Blocks plain;
        impl::BlockWriter plainOut(plain);
        writeLevel(plainOut, c.names, c.folderCount);

        impl::Blocks raw;
        impl::RecordReader reader(expectedViews, false, impl::BlockReader::Inflate());
        impl::BlockWriter out(raw, expectedViews, reader);
        writeLevel(out, c.names, c.folderCount);
        const bool same = plain == expected;
        EXPECT_EQ(out.finish(), same);
        EXPECT_EQ(raw, same ? impl::Blocks() : plain);
    }

    // written only a part of them: that part is what the blocks hold
    impl::Blocks raw;
    impl::RecordReader reader(expectedViews, false, impl::BlockReader::Inflate());
    impl::BlockWriter out(raw, expectedViews, reader);
    (void)out.reserveCount();
    EXPECT_FALSE(out.finish());
    EXPECT_EQ(raw[impl::blockCounts], expected[impl::blockCounts].substr(0, 4));
}

TEST(StateMerge, blocksInAnotherWritersFormAreLeftToTheLongWay)
{
    const std::shared_ptr<BaseFolderPair> base = makePair(std::make_shared<NullFilter>());
    const impl::Blocks sorted = blocksWithFiles({"a", "b"});
    const impl::BlockViews sortedViews = views(sorted);
    EXPECT_TRUE(impl::mergeIntoRawBlocks(*base, &sortedViews, false));
    for (const auto& names : {std::initializer_list<std::string_view>{"b", "a"}, // not sorted
                              std::initializer_list<std::string_view>{"a", "a"}, // one name twice
                              std::initializer_list<std::string_view>{"e\xcc\x81"}}) // not in normal form
    {
        const impl::Blocks foreign = blocksWithFiles(names);
        const impl::BlockViews foreignViews = views(foreign);
        EXPECT_FALSE(impl::mergeIntoRawBlocks(*base, &foreignViews, false));
    }

    const impl::Blocks trailing = blocksWithFiles({"a"}, [](impl::Blocks& raw) { raw[impl::blockCounts] += std::string(4, '\0'); });
    const impl::BlockViews trailingViews = views(trailing);
    EXPECT_FALSE(impl::mergeIntoRawBlocks(*base, &trailingViews, false));
}

TEST(StateMerge, damagedBlocksFailAsTheParserDoes)
{
    const std::shared_ptr<BaseFolderPair> base = makePair(std::make_shared<NullFilter>());
    const impl::Blocks cut = blocksWithFiles({"a"}, [](impl::Blocks& raw) { raw[impl::blockModTimes].pop_back(); });
    const impl::BlockViews cutViews = views(cut);
    try
    {
        (void)impl::mergeIntoRawBlocks(*base, &cutViews, false);
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_NE(e.toString().find(L"(unexpected end of stream)"), std::wstring::npos);
    }
}
}
}
