// The six raw blocks of a version-6 state stream, as the writer, the parser and the merge of the
// database see them: which block holds what, the reading of counts, names and records across the six
// blocks, and their appending in the stream's encoding (little-endian, names zero-terminated).
//
//   reading past a block's end            => SysError "... (unexpected end of stream)"
//   a count beyond 31 bits                => SysError, nothing cut
//   a name holding a zero byte            => std::logic_error (the model never has one)
#pragma once

#include "base/in_sync_state.h"
#include "kiv/path_string.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mrq::impl
{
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

// 32-bit lengths and counts: a cut one would write a stream that reads back as something else.
inline void checkLength(size_t length)
{
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw kiv::SysError(L"Data too large for the database format: " + kiv::numberTo<std::wstring>(length));
}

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

// Counts, names and records from the six raw blocks; with exchangeSides the first value set of each
// record becomes the right side's.
class RecordReader
{
public:
    RecordReader(const Blocks& blocks, bool exchangeSides) :
        names_(blocks[blockNames]), modTimes_(blocks[blockModTimes]), filePrints_(blocks[blockFilePrints]),
        fileSizes_(blocks[blockFileSizes]), counts_(blocks[blockCounts]), cmpVars_(blocks[blockCmpVars]), exchangeSides_(exchangeSides)
    {
    }

    int32_t readCount()
    {
        const auto count = counts_.read<int32_t>();
        if (count < 0)
            kiv::throwUnexpectedEos();
        return count;
    }

    std::string_view readName() { return names_.readNulTerminated(); }

    InSyncFile readFile()
    {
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
        return file;
    }

    InSyncSymlink readSymlink()
    {
        InSyncSymlink link;
        link.cmpVar = static_cast<CompareVariant>(cmpVars_.read<int32_t>());
        int64_t& modTime1 = exchangeSides_ ? link.modTimeRight : link.modTimeLeft;
        int64_t& modTime2 = exchangeSides_ ? link.modTimeLeft : link.modTimeRight;
        modTime1 = modTimes_.read<int64_t>();
        modTime2 = modTimes_.read<int64_t>();
        return link;
    }

    bool allRead() const
    {
        return names_.atEnd() && modTimes_.atEnd() && filePrints_.atEnd() && fileSizes_.atEnd() && counts_.atEnd() && cmpVars_.atEnd();
    }

private:
    BlockReader names_;
    BlockReader modTimes_;
    BlockReader filePrints_;
    BlockReader fileSizes_;
    BlockReader counts_;
    BlockReader cmpVars_;
    const bool exchangeSides_;
};

// Appends to the raw blocks. Given the blocks it is expected to write, it stores nothing while what it
// is given equals them from their start; at the first difference it takes the equal part over and goes
// on appending, so that a write that changes nothing never holds the blocks twice.
class BlockWriter
{
public:
    explicit BlockWriter(Blocks& raw, const Blocks* expected = nullptr) : raw_(raw), expected_(expected) {}

    template <class Number>
    void write(Block block, Number number)
    {
        static_assert(std::endian::native == std::endian::little);
        append(block, std::string_view(reinterpret_cast<const char*>(&number), sizeof(number)));
    }

    void writeCount(size_t count)
    {
        checkLength(count);
        write<int32_t>(blockCounts, static_cast<int32_t>(count));
    }

    void writeName(std::string_view name)
    {
        if (name.find('\0') != std::string_view::npos)
            throw std::logic_error("Unexpected null character in file name:\n" + std::string(name));
        append(blockNames, name);
        append(blockNames, std::string_view("", 1));
    }

    void writeFile(std::string_view name, const InSyncFile& file)
    {
        writeName(name);
        write<int32_t>(blockCmpVars, static_cast<int32_t>(file.cmpVar));
        write<uint64_t>(blockFileSizes, file.fileSize);
        write<int64_t>(blockModTimes, file.modTimeLeft);
        write<int64_t>(blockModTimes, file.modTimeRight);
        write<uint64_t>(blockFilePrints, file.filePrintLeft);
        write<uint64_t>(blockFilePrints, file.filePrintRight);
    }

    void writeSymlink(std::string_view name, const InSyncSymlink& link)
    {
        writeName(name);
        write<int32_t>(blockCmpVars, static_cast<int32_t>(link.cmpVar));
        write<int64_t>(blockModTimes, link.modTimeLeft);
        write<int64_t>(blockModTimes, link.modTimeRight);
    }

    // A count known only after the records it counts: its place now, its value later.
    size_t reserveCount()
    {
        const size_t offset = expected_ ? matched_[blockCounts] : raw_[blockCounts].size();
        if (expected_ && (*expected_)[blockCounts].size() - offset >= sizeof(int32_t))
            matched_[blockCounts] += sizeof(int32_t); // the value decides at fillCount
        else
            write<int32_t>(blockCounts, 0);
        return offset;
    }
    void fillCount(size_t offset, size_t count)
    {
        checkLength(count);
        const auto value = static_cast<int32_t>(count);
        if (expected_)
        {
            if (std::memcmp((*expected_)[blockCounts].data() + offset, &value, sizeof(value)) == 0)
                return;
            takeOverExpected();
        }
        std::memcpy(raw_[blockCounts].data() + offset, &value, sizeof(value));
    }

    // Ends the writing: true where all that was written is the expected blocks, whole (the raw blocks
    // stayed empty); false with all of it in the raw blocks.
    bool finish()
    {
        if (!expected_)
            return false;
        for (size_t i = 0; i < blockCount; ++i)
            if (matched_[i] != (*expected_)[i].size())
            {
                takeOverExpected(); // a part of them
                return false;
            }
        return true;
    }

private:
    void append(Block block, std::string_view bytes)
    {
        if (expected_)
        {
            const std::string& expected = (*expected_)[block];
            if (expected.size() - matched_[block] >= bytes.size() && expected.compare(matched_[block], bytes.size(), bytes) == 0)
            {
                matched_[block] += bytes.size();
                return;
            }
            takeOverExpected();
        }
        raw_[block].append(bytes);
    }

    void takeOverExpected()
    {
        for (size_t i = 0; i < blockCount; ++i)
        {
            raw_[i].reserve((*expected_)[i].size()); // most writes change little
            raw_[i].assign((*expected_)[i], 0, matched_[i]);
        }
        expected_ = nullptr;
    }

    Blocks& raw_;
    const Blocks* expected_; // null: appending
    std::array<size_t, blockCount> matched_{};
};
}
