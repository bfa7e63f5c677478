/*
 * Checks the session stream that holds a tree of in-sync records, cut into two halves, one per
 * side. StreamGenerator::generateHalves turns a tree into two strings, StreamParser::parseHalves
 * joins them and builds the tree again, and impl::getCompressedBlocks stops at the stored blocks.
 * Streams the generator would not write, such as damaged ones, repeated names and versions 3 to 5,
 * are put together by hand from raw blocks, then compressed and cut by makeV6 or makeLegacy.
 * Values in a block carry no labels, so the helpers have to append them in exactly the order the
 * parser reads them.
 */
#include "base/db/db_stream.h"

#include "base/db/tests/db_testutil.h"
#include "kiv/serialize.h"
#include "kiv/zlib_wrap.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using test::syncFile;

const std::wstring PATH_L = L"/left/sync.mwr_db";
const std::wstring PATH_R = L"/right/sync.mwr_db";
const std::wstring READ_ERROR = L"Cannot read database file \"/left/sync.mwr_db\", \"/right/sync.mwr_db\".\n\n";

// Raw block contents, appended to in stream order.
struct RawBlocks
{
    // Kept apart because each block is compressed on its own. A value's place depends on the
    // values before it in the same block, so the order of calls matters within a block, not
    // between blocks.
    kiv::MemoryStreamOut names, modTimes, prints, sizes, counts, cmpVars;

    // No length is written: the zero byte is the sole end mark of a name, and terminated = false
    // leaves it out to build a damaged block.
    void name(std::string_view n, bool terminated = true)
    {
        kiv::writeArray(names, n.data(), n.size());
        if (terminated)
            kiv::writeNumber<char>(names, '\0');
    }
    // A level has three counts, for files, links and folders in this order; after a folder's name
    // come the three counts of its own level.
    void count(int32_t n) { kiv::writeNumber(counts, n); }
    void file(std::string_view n, int64_t timeL, int64_t timeR, uint64_t size, uint64_t printL = 0, uint64_t printR = 0)
    {
        name(n);
        kiv::writeNumber<int32_t>(cmpVars, 0);
        kiv::writeNumber(sizes, size);
        kiv::writeNumber(modTimes, timeL);
        kiv::writeNumber(modTimes, timeR);
        kiv::writeNumber(prints, printL);
        kiv::writeNumber(prints, printR);
    }
};

// A version-6 session from raw blocks: left half, right half.
std::pair<std::string, std::string> makeV6(const RawBlocks& raw, int32_t versionL = 6, int32_t versionR = 6)
{
    kiv::MemoryStreamOut payload;
    for (const kiv::MemoryStreamOut* block : {&raw.names, &raw.modTimes, &raw.prints, &raw.sizes, &raw.counts, &raw.cmpVars})
        kiv::writeContainer(payload, kiv::zlibCompress(block->ref()));
    const std::string& bytes = payload.ref();
    kiv::MemoryStreamOut left, right;
    kiv::writeNumber(left, versionL);
    // The left half gets the smaller part: of 9 payload bytes 4 go left and 5 go right, as the
    // generator cuts them. The version stands before each part and is not counted.
    kiv::writeArray(left, bytes.data(), bytes.size() / 2);
    kiv::writeNumber(right, versionR);
    kiv::writeArray(right, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
    return {left.ref(), right.ref()};
}

InSyncFolder sampleTree()
{
    InSyncFolder root;
    root.files["a.txt"] = syncFile(100, 200, 5, 11, 22, CompareVariant::content);
    // Not valid UTF-8: the name has to come back byte for byte.
    root.files["\xff\xfe raw"] = syncFile(1, 2, 3);
    root.symlinks["link"] = {300, 400, CompareVariant::size};
    InSyncFolder& sub = root.folders["sub"];
    // Extremes for the number fields: a negative time, a size of 2^40 that needs more than 32
    // bits, and a print with all bits set.
    sub.files["b"] = syncFile(-5, 7, 1ull << 40, ~0ull, 1);
    // The access alone creates the folder; one without content has to survive the round trip too.
    sub.folders["empty"];
    return root;
}

TEST(SyncDbStream, emptyTreeIsFiveEmptyBlocksAndThreeZeroCounts)
{
    std::string left, right;
    StreamGenerator::generateHalves(InSyncFolder(), PATH_L, PATH_R, left, right);
    ASSERT_GE(left.size(), 4u);
    EXPECT_EQ(left.substr(0, 4), std::string("\x06\0\0\0", 4));
    EXPECT_EQ(right.substr(0, 4), std::string("\x06\0\0\0", 4));

    const std::string payload = left.substr(4) + right.substr(4);
    kiv::MemoryStreamIn in(payload);
    std::vector<std::string> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(kiv::readContainer(in));
    EXPECT_EQ(in.remaining(), 0u);
    // A block without content is stored as a container of length zero, not as a zlib stream of
    // nothing.
    for (int i : {0, 1, 2, 3, 5})
        EXPECT_TRUE(blocks[i].empty()) << "block " << i;
    // Three 32-bit counts of zero, for files, links and folders of the root: 3 * 4 = 12 bytes.
    EXPECT_EQ(kiv::zlibDecompress(blocks[4]), std::string(12, '\0'));
    EXPECT_EQ(right.size() - left.size(), payload.size() % 2);
}

TEST(SyncDbStream, roundTripAndHalvesSplitWithTheRightOneLonger)
{
    // The payload's length depends on how well the blocks compress, so several trees are tried and
    // at least one has to give an odd length; with even ones alone the longer right half would go
    // untested.
    bool sawOddPayload = false;
    for (int extraFiles = 0; extraFiles < 4; ++extraFiles)
    {
        InSyncFolder tree = sampleTree();
        for (int i = 0; i < extraFiles; ++i)
            tree.files[PathString(("x" + std::to_string(i)).c_str())] = syncFile(i, i, i);
        std::string left, right;
        StreamGenerator::generateHalves(tree, PATH_L, PATH_R, left, right);
        // Less the two version fields of 4 bytes. A payload of 101 bytes would be cut into 50 and
        // 51, a difference of 101 % 2 = 1.
        const size_t payloadSize = left.size() + right.size() - 8;
        EXPECT_EQ(right.size() - left.size(), payloadSize % 2);
        sawOddPayload |= payloadSize % 2 == 1;

        EXPECT_EQ(*StreamParser::parseHalves(true, left, right, PATH_L, PATH_R), tree);
    }
    EXPECT_TRUE(sawOddPayload);
}

TEST(SyncDbStream, readingWithExchangedFoldersExchangesTheSides)
{
    std::string left, right;
    StreamGenerator::generateHalves(sampleTree(), PATH_L, PATH_R, left, right);
    // The folders changed places: the lead half now lies on the right.
    const std::shared_ptr<InSyncFolder> swapped = StreamParser::parseHalves(false, right, left, PATH_L, PATH_R);

    // Times and prints change sides, 100/200 to 200/100 and 11/22 to 22/11; size and variant
    // belong to neither side and stay.
    const InSyncFile& file = swapped->files.at("a.txt");
    EXPECT_EQ(file, syncFile(200, 100, 5, 22, 11, CompareVariant::content));
    EXPECT_EQ(swapped->symlinks.at("link"), (InSyncSymlink{400, 300, CompareVariant::size}));
    EXPECT_EQ(swapped->folders.at("sub").files.at("b"), syncFile(7, -5, 1ull << 40, 1, ~0ull));
}

TEST(SyncDbStream, equalTreesGiveEqualStreamsWhateverTheInsertionOrder)
{
    InSyncFolder one, two;
    for (int i = 0; i < 200; ++i)
        one.files[PathString(std::to_string(i).c_str())] = syncFile(i, i, i);
    // The same records, inserted in reverse. The streams must agree byte for byte, since comparing
    // the bytes of the halves is how the merge tests recognise an unchanged state.
    for (int i = 199; i >= 0; --i)
        two.files[PathString(std::to_string(i).c_str())] = syncFile(i, i, i);
    std::string l1, r1, l2, r2;
    StreamGenerator::generateHalves(one, PATH_L, PATH_R, l1, r1);
    StreamGenerator::generateHalves(two, PATH_L, PATH_R, l2, r2);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
}

TEST(SyncDbStream, damagedStreamsNameTheirReason)
{
    // A sound session: a root with one file, no links and no folders. Apart from the unterminated
    // name, the damaged cases are made from it by a single change.
    RawBlocks valid;
    valid.count(1);
    valid.file("f", 1, 2, 3);
    valid.count(0);
    valid.count(0);

    // The count announces a file whose name reaches the end of the names block without its zero
    // byte.
    RawBlocks unterminated;
    unterminated.count(1);
    unterminated.name("f", false);
    unterminated.count(0);
    unterminated.count(0);

    RawBlocks extraCount = valid;
    // The tree is complete after three counts, so these 4 bytes are left unread and have to be
    // reported.
    extraCount.count(0);

    auto [l6, r6] = makeV6(valid);
    const auto mixed = makeV6(valid, 6, 5);
    const auto v7 = makeV6(valid, 7, 7);
    const auto noNul = makeV6(unterminated);
    const auto trailingInBlock = makeV6(extraCount);

    const struct
    {
        const char* name;
        std::string left, right;
        std::wstring details;
    } cases[] = {
        {"versions 6 and 5", mixed.first, mixed.second, L"File content is corrupted. (different stream formats)"},
        {"version 7", v7.first, v7.second, L"Unsupported data format. Version: 7"},
        {"extra byte after the payload", l6, r6 + "x", L"File content is corrupted. (unexpected trailing data)"},
        {"a block left over", trailingInBlock.first, trailingInBlock.second, L"File content is corrupted. (unexpected trailing data)"},
        {"name without zero byte", noNul.first, noNul.second, L"File content is corrupted. (unexpected end of stream)"},
        {"payload cut short", l6, r6.substr(0, r6.size() - 1), L"File content is corrupted. (unexpected end of stream)"},
        {"empty half", l6, "", L"File content is corrupted. (unexpected end of stream)"},
    };
    for (const auto& c : cases)
        try
        {
            StreamParser::parseHalves(true, c.left, c.right, PATH_L, PATH_R);
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (const kiv::FileError& e)
        {
            EXPECT_EQ(e.toString(), READ_ERROR + c.details) << c.name;
        }
}

// Bytes that the tree does not read are a damage in whichever of the six blocks they lie.
TEST(SyncDbStream, unreadBytesInAnyBlockAreTrailingData)
{
    RawBlocks valid;
    valid.count(1);
    valid.file("f", 1, 2, 3);
    valid.count(0);
    valid.count(0);
    // Has to pass first, otherwise an error in the loop might not come from the added byte.
    ASSERT_NO_THROW(StreamParser::parseHalves(true, makeV6(valid).first, makeV6(valid).second, PATH_L, PATH_R));

    kiv::MemoryStreamOut RawBlocks::* const blocks[] = {&RawBlocks::names, &RawBlocks::modTimes, &RawBlocks::prints,
                                                         &RawBlocks::sizes, &RawBlocks::counts, &RawBlocks::cmpVars};
    for (size_t i = 0; i < std::size(blocks); ++i)
    {
        RawBlocks damaged = valid;
        kiv::writeNumber<char>(damaged.*blocks[i], 'x');
        const auto [left, right] = makeV6(damaged);
        try
        {
            StreamParser::parseHalves(true, left, right, PATH_L, PATH_R);
            ADD_FAILURE() << "block " << i << ": no error";
        }
        catch (const kiv::FileError& e)
        {
            EXPECT_EQ(e.toString(), READ_ERROR + L"File content is corrupted. (unexpected trailing data)") << "block " << i;
        }
    }
}

TEST(SyncDbStream, namesAreKeyedInNormalFormCAndTheFirstRecordWins)
{
    RawBlocks raw;
    raw.count(3);
    raw.file("e\xcc\x81", 1, 1, 1); // e + combining acute: normal form D
    raw.file("dup", 2, 2, 2);
    raw.file("dup", 3, 3, 3);
    raw.count(0);
    raw.count(0);
    const auto [left, right] = makeV6(raw);
    const std::shared_ptr<InSyncFolder> tree = StreamParser::parseHalves(true, left, right, PATH_L, PATH_R);
    EXPECT_EQ(tree->files.size(), 2u);
    EXPECT_EQ(tree->files.count(PathString("\xc3\xa9")), 1u);
    // Size 2 is from the first "dup"; the later record with size 3 is dropped.
    EXPECT_EQ(tree->files.at("dup").fileSize, 2u);
}

TEST(SyncDbStream, nestingBeyondAnyRealPathIsCorrupted)
{
    RawBlocks raw;
    // Runs MAX_IN_SYNC_FOLDER_DEPTH + 2 times, once per nested folder; for a limit of 100 the
    // levels would be 0 to 101. Each level has no files, no links and one folder, whose own counts
    // are those of the next turn.
    for (int level = 0; level <= MAX_IN_SYNC_FOLDER_DEPTH + 1; ++level)
    {
        raw.count(0);
        raw.count(0);
        raw.count(1);
        raw.name("d");
    }
    // Closes the innermost folder, so the session is complete and its depth is the only fault.
    for (int i = 0; i < 3; ++i)
        raw.count(0);
    const auto [left, right] = makeV6(raw);
    try
    {
        StreamParser::parseHalves(true, left, right, PATH_L, PATH_R);
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), READ_ERROR + L"File content is corrupted. (folder nesting too deep)");
    }
}

TEST(SyncDbStream, nameWithZeroByteIsAProgrammingError)
{
    InSyncFolder tree;
    tree.files[PathString("a\0b", 3)] = syncFile(1, 1, 1);
    std::string left, right;
    // The zero byte ends a name in the stream: this one would come back as "a", with "b" read as
    // the start of the next name. The generator therefore throws, and left is still empty
    // afterwards.
    EXPECT_THROW(StreamGenerator::generateHalves(tree, PATH_L, PATH_R, left, right), std::logic_error);
    EXPECT_TRUE(left.empty());
}

TEST(SyncDbStream, hundredThousandItemsRoundTrip)
{
    InSyncFolder tree;
    for (int d = 0; d < 100; ++d)
    {
        InSyncFolder& folder = tree.folders[PathString(("folder " + std::to_string(d)).c_str())];
        // The first time is different for each file (folder 2, file 5 gives 2005), so a record
        // that ended up under another folder or name would show.
        for (int f = 0; f < 1000; ++f)
            folder.files[PathString(("file " + std::to_string(f) + ".dat").c_str())] = syncFile(d * 1000 + f, f, f * 7, f + 1, d + 1);
    }
    std::string left, right;
    StreamGenerator::generateHalves(tree, PATH_L, PATH_R, left, right);
    EXPECT_EQ(*StreamParser::parseHalves(true, left, right, PATH_L, PATH_R), tree);
}

// ---- versions 3 to 5

struct LegacyBlocks
{
    // In stream order. Names carry a length instead of a zero byte; small takes the counts,
    // variants and sizes, large the times and prints.
    kiv::MemoryStreamOut names, small, large;
};

// Halves of a legacy session: version, part length, part (the first third of the payload on the left).
std::pair<std::string, std::string> makeLegacy(int32_t version, const LegacyBlocks& raw, std::string_view extraAfterLeftPart = {})
{
    kiv::MemoryStreamOut payload;
    for (const kiv::MemoryStreamOut* block : {&raw.names, &raw.small, &raw.large})
        kiv::writeContainer(payload, kiv::zlibCompress(block->ref()));
    const std::string& bytes = payload.ref();
    // Each half states the length of its part, so the cut need not be in the middle as in version
    // 6.
    const size_t leftPart = bytes.size() / 3;
    kiv::MemoryStreamOut left, right;
    kiv::writeNumber(left, version);
    kiv::writeNumber<uint64_t>(left, leftPart);
    kiv::writeArray(left, bytes.data(), leftPart);
    // These bytes lie behind the stated length and so do not belong to the payload.
    kiv::writeArray(left, extraAfterLeftPart.data(), extraAfterLeftPart.size());
    kiv::writeNumber(right, version);
    kiv::writeNumber<uint64_t>(right, bytes.size() - leftPart);
    kiv::writeArray(right, bytes.data() + leftPart, bytes.size() - leftPart);
    return {left.ref(), right.ref()};
}

// One file "f" (prints as given by writePrint) and a folder "d" holding a link "l".
LegacyBlocks legacyTree(int32_t version, const std::function<void(kiv::MemoryStreamOut&)>& writePrints)
{
    LegacyBlocks raw;
    // In reading order: a level's files, then each folder followed by what lies in it.
    kiv::writeContainer(raw.names, "f");
    kiv::writeContainer(raw.names, "d");
    kiv::writeContainer(raw.names, "l");
    kiv::writeNumber<int32_t>(raw.small, 1); // root: one file of variant content and size 10
    kiv::writeNumber<int32_t>(raw.small, 1);
    kiv::writeNumber<uint64_t>(raw.small, 10);
    kiv::writeNumber<int64_t>(raw.large, 100);
    writePrints(raw.large); // first print
    kiv::writeNumber<int64_t>(raw.large, 200);
    writePrints(raw.large); // second print
    kiv::writeNumber<int32_t>(raw.small, 0); // no links
    kiv::writeNumber<int32_t>(raw.small, 1); // one folder
    // Up to version 4 a folder has an extra field. If it were not skipped, its value would be read
    // as a count of 12345 files in "d".
    if (version <= 4)
        kiv::writeNumber<int32_t>(raw.small, 12345); // the skipped folder field
    kiv::writeNumber<int32_t>(raw.small, 0);
    kiv::writeNumber<int32_t>(raw.small, 1); // in "d": one link
    kiv::writeNumber<int32_t>(raw.small, 2);
    kiv::writeNumber<int64_t>(raw.large, 7);
    kiv::writeNumber<int64_t>(raw.large, 8);
    kiv::writeNumber<int32_t>(raw.small, 0);
    return raw;
}

InSyncFolder expectedLegacyTree(uint64_t print)
{
    InSyncFolder tree;
    tree.files["f"] = syncFile(100, 200, 10, print, print, CompareVariant::content);
    tree.folders["d"].symlinks["l"] = {7, 8, CompareVariant::size};
    return tree;
}

TEST(SyncDbLegacyStream, versionsFourAndFiveReadIntoTheSameTree)
{
    const auto print = [](kiv::MemoryStreamOut& out) { kiv::writeNumber<uint64_t>(out, 0x1122334455667788); };
    for (const int32_t version : {4, 5})
    {
        const auto [left, right] = makeLegacy(version, legacyTree(version, print), "ignored");
        EXPECT_EQ(*StreamParser::parseHalves(true, left, right, PATH_L, PATH_R), expectedLegacyTree(0x1122334455667788)) << version;

        // Both prints are equal in this tree, so the exchange shows in the times alone: 100/200
        // becomes 200/100.
        const std::shared_ptr<InSyncFolder> swapped = StreamParser::parseHalves(false, right, left, PATH_L, PATH_R);
        EXPECT_EQ(swapped->files.at("f"), syncFile(200, 100, 10, 0x1122334455667788, 0x1122334455667788, CompareVariant::content));
    }
}

TEST(SyncDbLegacyStream, versionThreeFileIdGivesItsLastEightBytesOnlyAtTwelveBytes)
{
    const struct
    {
        // Of a 12-byte id the first 4 bytes are dropped and the last 8 are read as a little-endian
        // number: 88 77 ... 11 becomes 0x1122334455667788. Ids of 8, 16 or 0 bytes give print 0
        // and must not be an error.
        std::string fileId;
        uint64_t print;
    } cases[] = {
        {"VVVV" + std::string("\x88\x77\x66\x55\x44\x33\x22\x11", 8), 0x1122334455667788},
        {std::string(8, '\x01'), 0},
        {std::string(16, '\x01'), 0},
        {"", 0},
    };
    for (const auto& c : cases)
    {
        const auto print = [&](kiv::MemoryStreamOut& out) { kiv::writeContainer(out, c.fileId); };
        const auto [left, right] = makeLegacy(3, legacyTree(3, print));
        EXPECT_EQ(*StreamParser::parseHalves(true, left, right, PATH_L, PATH_R), expectedLegacyTree(c.print)) << c.fileId.size();
    }
}

TEST(SyncDbLegacyStream, nameWithAZeroByteIsCorrupted)
{
    LegacyBlocks raw;
    kiv::writeContainer(raw.names, std::string("a\0b", 3)); // the current format could not write it back
    // One file and its variant 0; with the size, times, prints and the two closing zero counts the
    // session is complete, so the name is the sole fault.
    for (const int32_t n : {1, 0})
        kiv::writeNumber(raw.small, n);
    kiv::writeNumber<uint64_t>(raw.small, 1);
    for (const int64_t n : {1, 2, 3, 4})
        kiv::writeNumber(raw.large, n);
    for (int i = 0; i < 2; ++i)
        kiv::writeNumber<int32_t>(raw.small, 0);
    const auto [left, right] = makeLegacy(5, raw);
    try
    {
        StreamParser::parseHalves(true, left, right, PATH_L, PATH_R);
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), READ_ERROR + L"File content is corrupted. (invalid item name)");
    }
}

TEST(SyncDbLegacyStream, halfShorterThanItsCountIsCutShort)
{
    const auto print = [](kiv::MemoryStreamOut& out) { kiv::writeNumber<uint64_t>(out, 1); };
    const auto [left, right] = makeLegacy(5, legacyTree(5, print));
    try
    {
        // The length field at the start of the right half still counts the byte cut off here.
        StreamParser::parseHalves(true, left, right.substr(0, right.size() - 1), PATH_L, PATH_R);
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), READ_ERROR + L"File content is corrupted. (unexpected end of stream)");
    }
}

// Wherever the border between the halves falls (in a length field, in a block, on an edge), the stored
// blocks read are the ones written; a payload cut short or with bytes behind it is refused.
TEST(SyncDbStream, compressedBlocksAreReadWhereverTheHalvesAreCut)
{
    RawBlocks raw;
    raw.count(2);
    raw.file("a.txt", 100, 200, 5, 11, 22);
    raw.file("b.txt", 300, 400, 6);
    raw.count(0);
    raw.count(0);
    std::string payload;
    std::vector<std::string> written;
    for (const kiv::MemoryStreamOut* block : {&raw.names, &raw.modTimes, &raw.prints, &raw.sizes, &raw.counts, &raw.cmpVars})
    {
        written.push_back(kiv::zlibCompress(block->ref()));
        kiv::MemoryStreamOut out;
        kiv::writeContainer(out, written.back());
        payload += out.ref();
    }
    const std::string version("\x06\0\0\0", 4);
    // Both ends are included: at 0 the lead half is a bare version, at payload.size() the other
    // one is.
    for (size_t cut = 0; cut <= payload.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        const std::string lead = version + payload.substr(0, cut);
        const std::string other = version + payload.substr(cut);
        // The lead half is passed as the right stream here, so the payload has to be joined in the
        // order right, left.
        const std::optional<impl::CompressedBlocks> blocks = impl::getCompressedBlocks(false, other, lead);
        ASSERT_TRUE(blocks);
        EXPECT_EQ(std::vector<std::string>(blocks->views.begin(), blocks->views.end()), written);
    }
    // From offset 10, size - 11 bytes leave out just the last byte: of 100 bytes, 10 + 89 = 99 are
    // passed. At this level the error is a SysError; parseHalves reports a FileError that names
    // the paths.
    EXPECT_THROW(impl::getCompressedBlocks(true, version + payload.substr(0, 10), version + payload.substr(10, payload.size() - 11)),
                 kiv::SysError);
    EXPECT_THROW(impl::getCompressedBlocks(true, version + payload, version + "x"), kiv::SysError);
}
}
}
