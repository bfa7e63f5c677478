#include "base/db/db_stream.h"

#include "base/db/db_block_zlib.h"

#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/serialize.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace mrq
{
namespace
{
constexpr int32_t DB_STREAM_VERSION = 6;

enum Block : size_t
{
    blockNames = 0,
    blockModTimes,
    blockFilePrints,
    blockFileSizes,
    blockCounts,
    blockCmpVars,
    blockCount,
};

std::wstring formatBothPaths(const wchar_t* text, const std::wstring& displayPathL, const std::wstring& displayPathR)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(displayPathL) + L", " + kiv::quotePath(displayPathR));
}

[[noreturn]] void throwCorrupted(const wchar_t* reason)
{
    throw kiv::SysError(kiv::translate(L"File content is corrupted.") + reason);
}

void checkLength(size_t length)
{
    // 32-bit lengths and counts: a cut one would write a stream that reads back as something else.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw kiv::SysError(L"Data too large for the database format: " + kiv::numberTo<std::wstring>(length));
}

template <class Map>
std::vector<typename Map::const_pointer> sortedByName(const Map& map)
{
    std::vector<typename Map::const_pointer> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto lhs, auto rhs) { return lhs->first.view() < rhs->first.view(); });
    return entries;
}

// Writes the tree's bytes of one block: six writers, one per block, walk the tree on their own
// threads, each feeding its compressor a piece at a time, so that no raw block is ever whole.
class LevelWriter
{
public:
    LevelWriter(Block block, impl::BlockCompressor& out) : block_(block), out_(out) {}

    void writeLevel(const InSyncFolder& folder)
    {
        writeCount(folder.files.size());
        for (const auto* entry : sortedByName(folder.files))
        {
            const InSyncFile& file = entry->second;
            writeName(entry->first);
            write<int32_t>(blockCmpVars, static_cast<int32_t>(file.cmpVar));
            write<uint64_t>(blockFileSizes, file.fileSize);
            write<int64_t>(blockModTimes, file.modTimeLeft);
            write<int64_t>(blockModTimes, file.modTimeRight);
            write<uint64_t>(blockFilePrints, file.filePrintLeft);
            write<uint64_t>(blockFilePrints, file.filePrintRight);
        }

        writeCount(folder.symlinks.size());
        for (const auto* entry : sortedByName(folder.symlinks))
        {
            const InSyncSymlink& link = entry->second;
            writeName(entry->first);
            write<int32_t>(blockCmpVars, static_cast<int32_t>(link.cmpVar));
            write<int64_t>(blockModTimes, link.modTimeLeft);
            write<int64_t>(blockModTimes, link.modTimeRight);
        }

        writeCount(folder.folders.size());
        for (const auto* entry : sortedByName(folder.folders))
        {
            writeName(entry->first);
            writeLevel(entry->second);
        }
    }

private:
    template <class Number>
    void write(Block block, Number number)
    {
        static_assert(std::endian::native == std::endian::little);
        if (block == block_)
            out_.append({reinterpret_cast<const char*>(&number), sizeof(number)});
    }

    void writeCount(size_t count)
    {
        if (block_ != blockCounts)
            return;
        checkLength(count);
        write<int32_t>(blockCounts, static_cast<int32_t>(count));
    }

    void writeName(const PathString& name)
    {
        if (block_ != blockNames)
            return;
        if (name.view().find('\0') != std::string_view::npos)
            throw std::logic_error("Unexpected null character in file name:\n" + std::string(name.view()));
        out_.append(name.view());
        out_.append({"", 1});
    }

    const Block block_;
    impl::BlockCompressor& out_;
};

class LevelReader
{
public:
    // The six blocks, in their order in the payload.
    LevelReader(const std::array<impl::SplitBytes, blockCount>& compressed, bool exchangeSides) : exchangeSides_(exchangeSides)
    {
        for (size_t i = 0; i < blockCount; ++i)
            blocks_[i].open(compressed[i]);
    }

    void readLevel(InSyncFolder& folder, int depth)
    {
        if (depth > MAX_IN_SYNC_FOLDER_DEPTH)
            throwCorrupted(L" (folder nesting too deep)");

        for (int32_t i = readCount(); i > 0; --i)
        {
            const PathString key = readKey();
            InSyncFile file;
            file.cmpVar = static_cast<CompareVariant>(cmpVars_.read<int32_t>());
            file.fileSize = fileSizes_.read<uint64_t>();
            int64_t& modTime1 = exchangeSides_ ? file.modTimeRight : file.modTimeLeft;
            int64_t& modTime2 = exchangeSides_ ? file.modTimeLeft : file.modTimeRight;
            uint64_t& print1 = exchangeSides_ ? file.filePrintRight : file.filePrintLeft;
            uint64_t& print2 = exchangeSides_ ? file.filePrintLeft : file.filePrintRight;
            modTime1 = modTimes_.read<int64_t>();
            print1 = filePrints_.read<uint64_t>();
            modTime2 = modTimes_.read<int64_t>();
            print2 = filePrints_.read<uint64_t>();
            folder.files.emplace(key, file); // the first record of a name wins
        }

        for (int32_t i = readCount(); i > 0; --i)
        {
            const PathString key = readKey();
            InSyncSymlink link;
            link.cmpVar = static_cast<CompareVariant>(cmpVars_.read<int32_t>());
            int64_t& modTime1 = exchangeSides_ ? link.modTimeRight : link.modTimeLeft;
            int64_t& modTime2 = exchangeSides_ ? link.modTimeLeft : link.modTimeRight;
            modTime1 = modTimes_.read<int64_t>();
            modTime2 = modTimes_.read<int64_t>();
            folder.symlinks.emplace(key, link);
        }

        for (int32_t i = readCount(); i > 0; --i)
        {
            const PathString key = readKey();
            readLevel(folder.folders[key], depth + 1); // a repeated folder name adds to the same record
        }
    }

    // Every block inflated to its end, so that a zlib fault anywhere shows; true when the tree used
    // every byte.
    bool finishAll()
    {
        bool allRead = true;
        for (impl::InflatingBlockReader& block : blocks_)
            allRead = block.finish() && allRead;
        return allRead;
    }

private:
    int32_t readCount()
    {
        const auto count = counts_.read<int32_t>();
        if (count < 0)
            kiv::throwUnexpectedEos();
        return count;
    }

    PathString readKey() { return impl::makeInSyncKey(names_.readNulTerminated()); }

    std::array<impl::InflatingBlockReader, blockCount> blocks_;
    impl::InflatingBlockReader& names_ = blocks_[blockNames];
    impl::InflatingBlockReader& modTimes_ = blocks_[blockModTimes];
    impl::InflatingBlockReader& filePrints_ = blocks_[blockFilePrints];
    impl::InflatingBlockReader& fileSizes_ = blocks_[blockFileSizes];
    impl::InflatingBlockReader& counts_ = blocks_[blockCounts];
    impl::InflatingBlockReader& cmpVars_ = blocks_[blockCmpVars];
    const bool exchangeSides_;
};

// The six containers of the payload, found in the two halves without joining them.
std::array<impl::SplitBytes, blockCount> findBlocks(const impl::SplitBytes& payload)
{
    std::array<impl::SplitBytes, blockCount> blocks;
    size_t pos = 0;
    for (impl::SplitBytes& block : blocks)
    {
        if (payload.size() - pos < sizeof(int32_t))
            kiv::throwUnexpectedEos();
        int32_t length = 0;
        payload.copyTo(&length, pos, sizeof(length));
        pos += sizeof(length);
        if (length < 0 || static_cast<size_t>(length) > payload.size() - pos)
            kiv::throwUnexpectedEos();
        block = payload.sub(pos, static_cast<size_t>(length));
        pos += static_cast<size_t>(length);
    }
    if (pos != payload.size())
        throwCorrupted(L" (unexpected trailing data)");
    return blocks;
}

// The blocks are inflated while the tree is read, a piece at a time: whole, they would be as large
// as the tree itself.
std::shared_ptr<InSyncFolder> parseCurrentStream(std::string_view firstHalf, std::string_view secondHalf, bool exchangeSides)
{
    LevelReader reader(findBlocks({firstHalf, secondHalf}), exchangeSides);
    auto root = std::make_shared<InSyncFolder>();
    try
    {
        reader.readLevel(*root, 0);
    }
    catch (const kiv::SysError&)
    {
        reader.finishAll(); // a zlib fault in any block is the one to report, as when each block was inflated whole first
        throw;
    }
    if (!reader.finishAll())
        throwCorrupted(L" (unexpected trailing data)");
    return root;
}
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
        kiv::throwUnexpectedEos();
    }
}

std::string impl::compressTreeBlock(const InSyncFolder& root, size_t block)
{
    KIV_CHECK_CONTRACT(block < blockCount);
    BlockCompressor compressor;
    LevelWriter(static_cast<Block>(block), compressor).writeLevel(root);
    return compressor.finish();
}

std::vector<std::string> impl::compressTreeBlocks(const InSyncFolder& root)
{
    std::vector<size_t> blocks(blockCount);
    for (size_t i = 0; i < blockCount; ++i)
        blocks[i] = i;
    return kiv::parallelTransform(blocks, [&](size_t block) { return compressTreeBlock(root, block); }, "Compress sync.mwr_db");
}

void StreamGenerator::generateHalves(const InSyncFolder& root, const std::wstring& displayPathL, const std::wstring& displayPathR,
                                     std::string& streamL, std::string& streamR)
{
    try
    {
        std::vector<std::string> compressed = impl::compressTreeBlocks(root);
        // The joined payload is never built: its bytes go straight into the half they fall in.
        size_t payloadSize = 0;
        for (const std::string& block : compressed)
        {
            checkLength(block.size());
            payloadSize += sizeof(int32_t) + block.size();
        }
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
            const size_t toLeft = written < leftSize ? std::min(length, leftSize - written) : 0;
            kiv::writeArray(left, data, toLeft);
            kiv::writeArray(right, data + toLeft, length - toLeft);
            written += length;
        };
        for (std::string& block : compressed)
        {
            const auto length = static_cast<int32_t>(block.size());
            append(reinterpret_cast<const char*>(&length), sizeof(length));
            append(block.data(), block.size());
            block = std::string();
        }

        streamL = std::move(left.ref());
        streamR = std::move(right.ref());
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
        if (kiv::readNumber<int32_t>(second) != version)
            throwCorrupted(L" (different stream formats)");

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
        throw kiv::FileError(formatBothPaths(L"Cannot read database file %x.", displayPathL, displayPathR), e.toString());
    }
}
}
