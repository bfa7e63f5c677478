#include "base/db/db_stream.h"

#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/serialize.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/zlib_wrap.h"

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

using Blocks = std::array<std::string, blockCount>;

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

// The bytes LevelWriter puts into each block for the tree below folder.
void addRawBlockSizes(const InSyncFolder& folder, std::array<size_t, blockCount>& sizes)
{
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

class LevelWriter
{
public:
    explicit LevelWriter(Blocks& raw) : raw_(raw) {}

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
        raw_[block].append(reinterpret_cast<const char*>(&number), sizeof(number));
    }

    void writeCount(size_t count)
    {
        checkLength(count);
        write<int32_t>(blockCounts, static_cast<int32_t>(count));
    }

    void writeName(const PathString& name)
    {
        if (name.view().find('\0') != std::string_view::npos)
            throw std::logic_error("Unexpected null character in file name:\n" + std::string(name.view()));
        raw_[blockNames].append(name.view());
        raw_[blockNames] += '\0';
    }

    Blocks& raw_;
};

// Reads one decompressed block; running past its end is the end-of-stream corruption.
class BlockReader
{
public:
    explicit BlockReader(std::string_view data) : data_(data) {}

    template <class Number>
    Number read()
    {
        if (data_.size() - pos_ < sizeof(Number))
            kiv::throwUnexpectedEos();
        Number number{};
        std::memcpy(&number, data_.data() + pos_, sizeof(Number));
        pos_ += sizeof(Number);
        return number;
    }

    // Up to the next zero byte, which is consumed.
    std::string_view readNulTerminated()
    {
        const size_t end = data_.find('\0', pos_);
        if (end == std::string_view::npos)
            kiv::throwUnexpectedEos();
        const std::string_view text = data_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return text;
    }

    bool atEnd() const { return pos_ == data_.size(); }

private:
    std::string_view data_;
    size_t pos_ = 0;
};

class LevelReader
{
public:
    LevelReader(const Blocks& blocks, bool exchangeSides) :
        names_(blocks[blockNames]), modTimes_(blocks[blockModTimes]), filePrints_(blocks[blockFilePrints]),
        fileSizes_(blocks[blockFileSizes]), counts_(blocks[blockCounts]), cmpVars_(blocks[blockCmpVars]), exchangeSides_(exchangeSides)
    {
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

    bool allRead() const
    {
        return names_.atEnd() && modTimes_.atEnd() && filePrints_.atEnd() && fileSizes_.atEnd() && counts_.atEnd() && cmpVars_.atEnd();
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

    BlockReader names_;
    BlockReader modTimes_;
    BlockReader filePrints_;
    BlockReader fileSizes_;
    BlockReader counts_;
    BlockReader cmpVars_;
    const bool exchangeSides_;
};

std::shared_ptr<InSyncFolder> parseCurrentStream(std::string_view firstHalf, std::string_view secondHalf, bool exchangeSides)
{
    Blocks blocks;
    {
        std::string payload;
        payload.reserve(firstHalf.size() + secondHalf.size());
        payload.append(firstHalf);
        payload.append(secondHalf);

        kiv::MemoryStreamIn in(payload);
        std::vector<std::string> compressed(blockCount);
        for (std::string& block : compressed)
            block = kiv::readContainer(in);
        if (in.remaining() != 0)
            throwCorrupted(L" (unexpected trailing data)");
        payload = std::string(); // the tree is built from the raw blocks alone

        std::vector<std::string> raw = kiv::parallelTransform(compressed, [](const std::string& block) { return kiv::zlibDecompress(block); },
                                                              "Decompress sync.mwr_db");
        std::move(raw.begin(), raw.end(), blocks.begin());
    }

    auto root = std::make_shared<InSyncFolder>();
    LevelReader reader(blocks, exchangeSides);
    reader.readLevel(*root, 0);
    if (!reader.allRead())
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

std::vector<std::string> impl::makeRawBlocks(const InSyncFolder& root)
{
    Blocks raw;
    // Sized exactly up front: grown by doubling, the blocks would hold up to twice their bytes.
    std::array<size_t, blockCount> sizes{};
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
        std::vector<std::string> compressed = impl::compressBlocks(impl::makeRawBlocks(root));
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
