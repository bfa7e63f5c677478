/*
 * Turns the tree of the last synchronous state into two byte streams, one for each side's database
 * file, and back. Saving writes the tree into six raw blocks, compresses them in parallel, puts a
 * length before each and cuts the resulting payload in the middle; each half gets the stream
 * version in front. Loading needs both halves: it compares their versions, finds the blocks across
 * the cut, decompresses them and rebuilds the tree in the order in which it was written. Which
 * half comes first depends on the lead side, and a lead on the right also exchanges the sides of
 * the records. The public entry points for whole streams report failures as a FileError naming
 * both files.
 */
#include "base/db/db_stream.h"

#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/serialize.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/zlib_wrap.h"

#include <algorithm>
#include <cstring>
#include <array>

namespace mrq
{
namespace
{
// Stands at the front of both halves and selects the parser, so a change to the block layout needs
// a new number here.
constexpr int32_t DB_STREAM_VERSION = 6;

using namespace impl;

std::wstring formatBothPaths(const wchar_t* text, const std::wstring& displayPathL, const std::wstring& displayPathR)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(displayPathL) + L", " + kiv::quotePath(displayPathR));
}

[[noreturn]] void throwCorrupted(const wchar_t* reason)
{
    throw kiv::SysError(kiv::translate(L"File content is corrupted.") + reason);
}

template <class Map>
std::vector<typename Map::const_pointer> sortedByName(const Map& map)
{
    // Maps have no order of their own to rely on, but the stored form must be sorted by bytes: the
    // merge on raw blocks gives up on any other order. The pointers stay valid only while the map
    // is unchanged.
    std::vector<typename Map::const_pointer> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto lhs, auto rhs) { return lhs->first.view() < rhs->first.view(); });
    return entries;
}

// The bytes LevelWriter puts into each block for the tree below folder.
void addRawBlockSizes(const InSyncFolder& folder, std::array<size_t, blockCount>& sizes)
{
    // Three counts for each level, even an empty one: files, symlinks and folders. A level holding
    // just the file "a.txt" adds 12 bytes here, 6 for the name, 4 for the variant, 8 for the size,
    // 16 for the times and 16 for the file prints.
    sizes[blockCounts] += 3 * sizeof(int32_t);
    for (const auto& [name, file] : folder.files)
        sizes[blockNames] += name.view().size() + 1;
    sizes[blockCmpVars] += (folder.files.size() + folder.symlinks.size()) * sizeof(int32_t);
    sizes[blockFileSizes] += folder.files.size() * sizeof(uint64_t);
    sizes[blockModTimes] += (folder.files.size() + folder.symlinks.size()) * 2 * sizeof(int64_t);
    sizes[blockFilePrints] += folder.files.size() * 2 * sizeof(uint64_t);
    for (const auto& [name, link] : folder.symlinks)
        sizes[blockNames] += name.view().size() + 1;
    for (const auto& [name, subFolder] : folder.folders)
    {
        sizes[blockNames] += name.view().size() + 1;
        addRawBlockSizes(subFolder, sizes);
    }
}

// Writes the tree depth first. LevelReader has to consume exactly this sequence, since nothing in
// the blocks marks where a level begins.
class LevelWriter
{
public:
    explicit LevelWriter(Blocks& raw) : out_(raw) {}

    void writeLevel(const InSyncFolder& folder)
    {
        out_.writeCount(folder.files.size());
        for (const auto* entry : sortedByName(folder.files))
            out_.writeFile(entry->first.view(), entry->second);

        out_.writeCount(folder.symlinks.size());
        for (const auto* entry : sortedByName(folder.symlinks))
            out_.writeSymlink(entry->first.view(), entry->second);

        out_.writeCount(folder.folders.size());
        for (const auto* entry : sortedByName(folder.folders))
        {
            // The folder's whole level follows its name, before the name of the next folder.
            out_.writeName(entry->first.view());
            writeLevel(entry->second);
        }
    }

private:
    BlockWriter out_;
};

class LevelReader
{
public:
    LevelReader(const Blocks& blocks, bool exchangeSides) : in_(blocks, exchangeSides) {}

    void readLevel(InSyncFolder& folder, int depth)
    {
        // Checked before anything of the level is read, so damaged data cannot drive the recursion
        // on without end. The root has depth 0, and a level at exactly the maximum is still read.
        if (depth > MAX_IN_SYNC_FOLDER_DEPTH)
            throwCorrupted(L" (folder nesting too deep)");

        for (int32_t i = in_.readCount(); i > 0; --i)
        {
            const PathString key = readKey();
            // A repeated name still has its record read, which keeps the reader in step with the
            // data; emplace then discards it.
            folder.files.emplace(key, in_.readFile()); // the first record of a name wins
        }

        for (int32_t i = in_.readCount(); i > 0; --i)
        {
            const PathString key = readKey();
            folder.symlinks.emplace(key, in_.readSymlink());
        }

        for (int32_t i = in_.readCount(); i > 0; --i)
        {
            const PathString key = readKey();
            readLevel(folder.folders[key], depth + 1); // a repeated folder name adds to the same record
        }
    }

    // Meaningful only after readLevel has returned for the root.
    bool allRead() const { return in_.allRead(); }

private:
    // Stored names are normalised again on reading, so two spellings of one name, such as a
    // composed and a decomposed accent, meet under one key.
    PathString readKey() { return impl::makeInSyncKey(in_.readName()); }

    RecordReader in_;
};

// The six compressed blocks of the payload of a version-6 stream (the halves without their version),
// which runs on from the first half into the second: the payload is never joined.
CompressedBlocks splitPayload(std::string_view firstHalf, std::string_view secondHalf)
{
    CompressedBlocks compressed;
    const size_t payloadSize = firstHalf.size() + secondHalf.size();
    size_t pos = 0;
    // Where the bytes cross the border the ones behind it are appended to a copy of the ones before it.
    const auto take = [&](size_t length, auto&& joinInto) -> std::string_view
    {
        // pos never exceeds payloadSize, so the subtraction cannot wrap around, whatever length
        // the data claims.
        if (length > payloadSize - pos)
            kiv::throwUnexpectedEos();
        const size_t offset = pos;
        pos += length;
        if (offset + length <= firstHalf.size())
            return firstHalf.substr(offset, length);
        if (offset >= firstHalf.size())
            return secondHalf.substr(offset - firstHalf.size(), length);
        // With a first half of 10 bytes, offset 8 and length 5, the first half gives 2 bytes and
        // the second the remaining 3.
        std::string& joined = joinInto();
        joined.reserve(length);
        joined.assign(firstHalf.substr(offset));
        joined.append(secondHalf.substr(0, length - joined.size()));
        return joined;
    };
    for (std::string_view& block : compressed.views)
    {
        // Declared outside the lambda because lengthField may point into it until the length has
        // been copied out.
        std::string lengthBytes;
        const std::string_view lengthField = take(sizeof(int32_t), [&]() -> std::string& { return lengthBytes; });
        int32_t length = 0;
        std::memcpy(&length, lengthField.data(), sizeof(length));
        // Tested before the cast, which would turn -1 into a huge size.
        if (length < 0)
            kiv::throwUnexpectedEos();
        block = take(static_cast<size_t>(length), [&]() -> std::string&
        {
            // There is a single border, so at most one block can cross it and one buffer is
            // enough. It is allocated on its own so that the view into it stays valid when the
            // result is moved.
            compressed.joined = std::make_unique<std::string>();
            return *compressed.joined;
        });
    }
    if (pos != payloadSize)
        throwCorrupted(L" (unexpected trailing data)");
    // Apart from a joined block, the views point into the caller's halves, which must outlive the
    // result.
    return compressed;
}

// The six raw blocks of the payload.
Blocks decompressPayload(std::string_view firstHalf, std::string_view secondHalf)
{
    // Has to live until the decompression is done, as the views refer to its joined block.
    const CompressedBlocks compressed = splitPayload(firstHalf, secondHalf);
    const std::vector<std::string_view> views(compressed.views.begin(), compressed.views.end());
    std::vector<std::string> raw = kiv::parallelTransform(views, [](std::string_view block) { return kiv::zlibDecompress(block); },
                                                          "Decompress sync.mwr_db");
    Blocks blocks;
    std::move(raw.begin(), raw.end(), blocks.begin());
    return blocks;
}

std::shared_ptr<InSyncFolder> parseCurrentStream(std::string_view firstHalf, std::string_view secondHalf, bool exchangeSides)
{
    const Blocks blocks = decompressPayload(firstHalf, secondHalf);
    auto root = std::make_shared<InSyncFolder>();
    LevelReader reader(blocks, exchangeSides);
    reader.readLevel(*root, 0);
    if (!reader.allRead())
        throwCorrupted(L" (unexpected trailing data)");
    return root;
}

int32_t peekVersion(std::string_view stream)
{
    // A stream too short for a version gives 0, which differs from the current version, so
    // getCompressedBlocks returns nothing instead of failing.
    int32_t version = 0;
    if (stream.size() >= sizeof(version))
        std::memcpy(&version, stream.data(), sizeof(version));
    return version;
}

// The payload cut into the halves, each behind the stream version; the joined payload is never built:
// its bytes go straight into the half they fall in.
void splitIntoHalves(std::vector<std::string>&& compressed, std::string& streamL, std::string& streamR)
{
    size_t payloadSize = 0;
    for (const std::string& block : compressed)
    {
        checkLength(block.size());
        payloadSize += sizeof(int32_t) + block.size();
    }
    // An odd byte goes to the right: a payload of 101 bytes is cut into 50 and 51, which makes
    // streams of 54 and 55 bytes with their versions.
    const size_t leftSize = payloadSize / 2;

    kiv::MemoryStreamOut left;
    kiv::MemoryStreamOut right;
    left.ref().reserve(sizeof(int32_t) + leftSize);
    right.ref().reserve(sizeof(int32_t) + payloadSize - leftSize);
    kiv::writeNumber<int32_t>(left, DB_STREAM_VERSION);
    kiv::writeNumber<int32_t>(right, DB_STREAM_VERSION);
    size_t written = 0;
    auto append = [&](const char* data, size_t length)
    {
        // With leftSize 50, 48 bytes written and 4 to come, 2 go left and 2 right. The comparison
        // guards the unsigned subtraction once the left half is full.
        const size_t toLeft = written < leftSize ? std::min(length, leftSize - written) : 0;
        kiv::writeArray(left, data, toLeft);
        kiv::writeArray(right, data + toLeft, length - toLeft);
        written += length;
    };
    for (std::string& block : compressed)
    {
        const auto length = static_cast<int32_t>(block.size());
        // Goes through append like the block itself, so the cut may fall inside a length field
        // too; splitPayload joins it again.
        append(reinterpret_cast<const char*>(&length), sizeof(length));
        append(block.data(), block.size());
        block = std::string();
    }

    // The results are assigned last: if anything above throws, the caller's strings are unchanged.
    streamL = std::move(left.ref());
    streamR = std::move(right.ref());
}
}

std::optional<CompressedBlocks> impl::getCompressedBlocks(bool leadStreamLeft, std::string_view streamL, std::string_view streamR)
{
    const std::string_view first = leadStreamLeft ? streamL : streamR;
    const std::string_view second = leadStreamLeft ? streamR : streamL;
    // Both halves must have the current version; older or mixed ones give nothing and are left to
    // parseHalves. The views returned refer to streamL and streamR.
    if (peekVersion(first) != DB_STREAM_VERSION || peekVersion(second) != DB_STREAM_VERSION)
        return std::nullopt;
    return splitPayload(first.substr(sizeof(int32_t)), second.substr(sizeof(int32_t)));
}

PathString impl::makeInSyncKey(std::string_view name)
{
    try
    {
        // Kept for the whole run, one per item of the tree: no room to grow.
        PathString key = kiv::getUnicodeNormalForm(PathString::keptCopy(name));
        key.shrink_to_fit();
        return key;
    }
    catch (const std::bad_alloc&)
    {
        // The handlers in parseHalves and generateHalves catch only SysError, so a bad_alloc would
        // pass them by; it is reported like a stream that ends too early.
        kiv::throwUnexpectedEos();
    }
}

std::vector<std::string> impl::makeRawBlocks(const InSyncFolder& root)
{
    Blocks raw;
    // Sized exactly up front: grown by doubling, the blocks would hold up to twice their bytes.
    std::array<size_t, blockCount> sizes{};
    // Has to count what LevelWriter writes. A wrong sum would not damage the data, only waste
    // memory or make a block grow.
    addRawBlockSizes(root, sizes);
    for (size_t i = 0; i < blockCount; ++i)
        raw[i].reserve(sizes[i]);
    LevelWriter(raw).writeLevel(root);
    return std::vector<std::string>(std::make_move_iterator(raw.begin()), std::make_move_iterator(raw.end()));
}

std::vector<std::string> impl::compressBlocks(std::vector<std::string>&& rawBlocks)
{
    std::vector<std::string*> pending;
    for (std::string& block : rawBlocks)
        pending.push_back(&block);
    // Each task works on its own block through its pointer, so the tasks need no lock. The
    // caller's blocks are empty afterwards.
    return kiv::parallelTransform(pending, [](std::string* block)
    {
        std::string compressed = kiv::zlibCompress(*block);
        *block = std::string(); // each raw block goes as soon as it is compressed, not when all six are
        compressed.shrink_to_fit(); // sized for the worst case, which is larger than the raw block
        return compressed;
    }, "Compress sync.mwr_db");
}

void StreamGenerator::generateHalves(const InSyncFolder& root, const std::wstring& displayPathL, const std::wstring& displayPathR,
                                     std::string& streamL, std::string& streamR)
{
    try
    {
        splitIntoHalves(impl::compressBlocks(impl::makeRawBlocks(root)), streamL, streamR);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatBothPaths(L"Cannot write file %x.", displayPathL, displayPathR), e.toString());
    }
}

void StreamGenerator::generateHalves(const impl::Blocks& rawBlocks, const std::wstring& displayPathL, const std::wstring& displayPathR,
                                     std::string& streamL, std::string& streamR)
{
    try
    {
        // The raw blocks stay whole: a retry after a failure compresses them again.
        std::vector<const std::string*> blocks;
        // Pointers spare a copy of each raw block for the parallel call.
        for (const std::string& block : rawBlocks)
            blocks.push_back(&block);
        splitIntoHalves(kiv::parallelTransform(blocks, [](const std::string* block)
        {
            std::string compressed = kiv::zlibCompress(*block);
            compressed.shrink_to_fit();
            return compressed;
        }, "Compress sync.mwr_db"), streamL, streamR);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatBothPaths(L"Cannot write file %x.", displayPathL, displayPathR), e.toString());
    }
}

std::shared_ptr<InSyncFolder> StreamParser::parseHalves(bool leadStreamLeft, const std::string& streamL, const std::string& streamR,
                                                        const std::wstring& displayPathL, const std::wstring& displayPathR)
{
    try
    {
        kiv::MemoryStreamIn first(leadStreamLeft ? streamL : streamR);
        kiv::MemoryStreamIn second(leadStreamLeft ? streamR : streamL);
        const auto version = kiv::readNumber<int32_t>(first);
        // Compared before any payload is touched, since halves of different formats cannot be
        // joined.
        if (kiv::readNumber<int32_t>(second) != version)
            throwCorrupted(L" (different stream formats)");

        // Both version numbers have been read by now, so each stream has the four bytes skipped
        // here.
        const std::string_view firstRest = std::string_view(leadStreamLeft ? streamL : streamR).substr(sizeof(int32_t));
        const std::string_view secondRest = std::string_view(leadStreamLeft ? streamR : streamL).substr(sizeof(int32_t));
        const bool exchangeSides = !leadStreamLeft;

        if (version == DB_STREAM_VERSION)
            return parseCurrentStream(firstRest, secondRest, exchangeSides);
        if (3 <= version && version <= 5)
            return impl::parseLegacyStream(version, firstRest, secondRest, exchangeSides);

        throw kiv::SysError(kiv::translate(L"Unsupported data format.") + L" " +
                            kiv::replaceCopy(kiv::translate(L"Version: %x"), L"%x", kiv::numberTo<std::wstring>(version)));
    }
    catch (const kiv::SysError& e)
    {
        // Names both files, because a payload spread over two streams does not tell which one is
        // damaged.
        throw kiv::FileError(formatBothPaths(L"Cannot read database file %x.", displayPathL, displayPathR), e.toString());
    }
}
}
