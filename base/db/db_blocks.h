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
#include "kiv/zlib_wrap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
using BlockViews = std::array<std::string_view, blockCount>;

// The compressed blocks of a stored state where they lie in the session's two halves, which must outlive
// them; only a block cut by the border between the halves is joined, in a copy of its own (on the heap,
// so that the views stay valid when the whole is moved).
struct CompressedBlocks
{
    BlockViews views;
    std::unique_ptr<std::string> joined;
};

// 32-bit lengths and counts: a cut one would write a stream that reads back as something else.
inline void checkLength(size_t length)
{
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw kiv::SysError(L"Data too large for the database format: " + kiv::numberTo<std::wstring>(length));
}

// Reads one block: whole in memory, or inflated from its compressed form (a size-prefixed zlib block,
// see kiv::zlibCompress) a window at a time, whose views then hold only until the block's next read.
// Running past its end is the end-of-stream corruption.
//
// An inflated block may have a follower, a second reader of it from its start that keeps near the
// first one (the check of a save that writes what it reads): the window then also keeps what the
// follower has yet to take, so the block is inflated once for both. A follower that falls far behind,
// or runs far ahead, goes on with an inflater of its own, and the window stays small.
class BlockReader
{
public:
    explicit BlockReader(std::string_view data) : data_(data) {}
    struct Inflate {};
    BlockReader(std::string_view compressed, Inflate) : compressed_(compressed), inflater_(std::make_unique<kiv::ZlibBlockReader>(compressed)) {}
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    template <class Number>
    Number read()
    {
        const std::string_view bytes = take(sizeof(Number));
        if (bytes.size() < sizeof(Number))
            kiv::throwUnexpectedEos();
        Number number{};
        std::memcpy(&number, bytes.data(), sizeof(Number));
        return number;
    }

    // Up to the next zero byte, which is consumed.
    std::string_view readNulTerminated()
    {
        for (size_t searchFrom = pos_;;)
        {
            if (const size_t end = data_.find('\0', searchFrom); end != std::string_view::npos)
            {
                const std::string_view text = data_.substr(pos_, end - pos_);
                pos_ = end + 1;
                return text;
            }
            const size_t searched = data_.size() - pos_;
            if (!refill(false))
                kiv::throwUnexpectedEos();
            searchFrom = pos_ + searched;
        }
    }

    // Up to byteCount bytes; fewer only at the block's end.
    std::string_view take(size_t byteCount) { return takeAt(pos_, byteCount, false); }

    bool atEnd() const { return pos_ == data_.size() && (!inflater_ || inflater_->atEnd()); }

    // The follower starts at the block's start: an inflated block not yet read.
    void follow()
    {
        if (!inflater_ || windowStart_ != 0 || pos_ != 0)
            throw std::logic_error("a follower starts at the start of an inflated block");
        followPos_ = 0;
    }
    // The follower's next bytes, up to byteCount; fewer only at the block's end.
    std::string_view takeFollowing(size_t byteCount)
    {
        if (ownFollower_)
            return ownFollower_->take(byteCount);
        const std::string_view bytes = takeAt(*followPos_, byteCount, true);
        if (followerFar_)
            followAlone(); // the views it was handed stay valid until the next read
        return bytes;
    }
    bool followerAtEnd() const { return ownFollower_ ? ownFollower_->atEnd() : *followPos_ == data_.size() && inflater_->atEnd(); }
    void unfollow()
    {
        followPos_.reset();
        ownFollower_.reset();
        followerFar_ = false;
    }

private:
    // Twelve readers are open at once while a save checks the stored state: the window stays small.
    static constexpr size_t windowSize = 4 * 1024;
    // How far the two readers of one window may be apart before the follower goes on alone.
    static constexpr size_t followerReach = 16 * windowSize;

    std::string_view takeAt(size_t& pos, size_t byteCount, bool byFollower)
    {
        while (data_.size() - pos < byteCount && refill(byFollower))
            ;
        const std::string_view bytes = data_.substr(pos, byteCount);
        pos += bytes.size();
        return bytes;
    }

    // More of the block behind its unread part; false at its end. A follower too far from the first
    // reader goes on alone: at once where the first reader asks for more, after its own read where it does.
    bool refill(bool byFollower)
    {
        if (!inflater_ || inflater_->atEnd())
            return false;
        if (followPos_ && data_.size() - std::min(pos_, *followPos_) > followerReach)
        {
            if (byFollower)
                followerFar_ = true;
            else
                followAlone();
        }
        const size_t keptFrom = followPos_ ? std::min(pos_, *followPos_) : pos_;
        const size_t unread = data_.size() - keptFrom;
        if (unread > 0)
            std::memmove(window_.data(), data_.data() + keptFrom, unread); // data_ lies in window_ here
        // Grown only for a name longer than half the window; a read then still adds half a window.
        if (const size_t needed = std::max(windowSize, unread + windowSize / 2); window_.size() < needed)
            window_.resize(needed);
        const size_t added = inflater_->read(window_.data() + unread, window_.size() - unread);
        data_ = std::string_view(window_.data(), unread + added);
        windowStart_ += keptFrom;
        pos_ -= keptFrom;
        if (followPos_)
            *followPos_ -= keptFrom;
        return added > 0;
    }

    // The follower goes on with an inflater of its own, from its place in the block.
    void followAlone()
    {
        auto own = std::make_unique<BlockReader>(compressed_, Inflate());
        for (uint64_t toSkip = windowStart_ + *followPos_; toSkip > 0;)
        {
            const size_t skipped = own->take(static_cast<size_t>(std::min<uint64_t>(toSkip, windowSize))).size();
            if (skipped == 0)
                kiv::throwUnexpectedEos();
            toSkip -= skipped;
        }
        followPos_.reset();
        followerFar_ = false;
        ownFollower_ = std::move(own);
    }

    std::string_view data_;
    size_t pos_ = 0;
    std::string_view compressed_;
    std::unique_ptr<kiv::ZlibBlockReader> inflater_;
    std::string window_;
    uint64_t windowStart_ = 0; // the block offset of data_'s first byte
    std::optional<size_t> followPos_; // in data_, while the follower shares the window
    bool followerFar_ = false; // goes on alone after its present read
    std::unique_ptr<BlockReader> ownFollower_;
};

// Counts, names and records from the six raw blocks, or inflated from the six compressed ones; with
// exchangeSides the first value set of each record becomes the right side's.
class RecordReader
{
public:
    RecordReader(const Blocks& blocks, bool exchangeSides) :
        names_(blocks[blockNames]), modTimes_(blocks[blockModTimes]), filePrints_(blocks[blockFilePrints]),
        fileSizes_(blocks[blockFileSizes]), counts_(blocks[blockCounts]), cmpVars_(blocks[blockCmpVars]), exchangeSides_(exchangeSides)
    {
    }
    RecordReader(const BlockViews& compressedBlocks, bool exchangeSides, BlockReader::Inflate inflate) :
        names_(compressedBlocks[blockNames], inflate), modTimes_(compressedBlocks[blockModTimes], inflate),
        filePrints_(compressedBlocks[blockFilePrints], inflate), fileSizes_(compressedBlocks[blockFileSizes], inflate),
        counts_(compressedBlocks[blockCounts], inflate), cmpVars_(compressedBlocks[blockCmpVars], inflate), exchangeSides_(exchangeSides)
    {
    }

    int32_t readCount()
    {
        const auto count = counts_.read<int32_t>();
        if (count < 0)
            kiv::throwUnexpectedEos();
        return count;
    }

    // Valid until the next name is read.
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

    // The reader of one block, which a follower may join.
    BlockReader& blockReader(Block block)
    {
        BlockReader* const readers[blockCount] = {&names_, &modTimes_, &filePrints_, &fileSizes_, &counts_, &cmpVars_};
        return *readers[block];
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

// Appends to the raw blocks. Given the compressed blocks it is expected to write, with the record
// reader that reads them (a save writes much of what it reads), it stores nothing while what it is
// given equals them from their start, following that reader's blocks as they are inflated; at the
// first difference it takes the equal part over and goes on appending, so that a write that changes
// nothing never holds the blocks uncompressed.
class BlockWriter
{
public:
    explicit BlockWriter(Blocks& raw) : raw_(raw) {}
    // reader: inflates expectedCompressed, and has read nothing yet.
    BlockWriter(Blocks& raw, const BlockViews& expectedCompressed, RecordReader& reader) : raw_(raw), expected_(&expectedCompressed)
    {
        for (size_t i = 0; i < blockCount; ++i)
        {
            expectedReaders_[i] = &reader.blockReader(static_cast<Block>(i));
            expectedReaders_[i]->follow();
        }
    }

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
        if (expected_)
        {
            const size_t offset = matched_[blockCounts];
            if (const std::string_view bytes = takeExpected(blockCounts, sizeof(int32_t)); bytes.size() == sizeof(int32_t))
            {
                int32_t value = 0;
                std::memcpy(&value, bytes.data(), sizeof(value));
                reservedExpected_.emplace_back(offset, value); // the count decides at fillCount
                matched_[blockCounts] += sizeof(int32_t);
                return offset;
            }
            takeOverExpected();
        }
        const size_t offset = raw_[blockCounts].size();
        write<int32_t>(blockCounts, 0);
        return offset;
    }
    void fillCount(size_t offset, size_t count)
    {
        checkLength(count);
        const auto value = static_cast<int32_t>(count);
        if (expected_)
        {
            // counts are filled innermost first
            const auto reserved = std::find_if(reservedExpected_.rbegin(), reservedExpected_.rend(), [&](const auto& r) { return r.first == offset; });
            if (reserved != reservedExpected_.rend() && reserved->second == value)
            {
                reservedExpected_.erase(std::next(reserved).base());
                return;
            }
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
        for (BlockReader* reader : expectedReaders_)
            if (!reader->followerAtEnd())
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
            if (equalBytes(takeExpected(block, bytes.size()), bytes))
            {
                matched_[block] += bytes.size();
                return;
            }
            takeOverExpected();
        }
        raw_[block].append(bytes);
    }

    // A record's parts are a few bytes each: a call of memcmp would cost more than the compare.
    static bool equalBytes(std::string_view lhs, std::string_view rhs)
    {
        if (lhs.size() != rhs.size())
            return false;
        for (size_t i = 0; i < lhs.size(); ++i)
            if (lhs[i] != rhs[i])
                return false;
        return true;
    }

    std::string_view takeExpected(Block block, size_t byteCount)
    {
        return expectedReaders_[block]->takeFollowing(byteCount);
    }

    // The equal part inflated once more; the counts reserved in it keep their expected values until filled.
    void takeOverExpected()
    {
        for (BlockReader* reader : expectedReaders_)
            reader->unfollow();
        for (size_t i = 0; i < blockCount; ++i)
        {
            kiv::ZlibBlockReader prefix((*expected_)[i]);
            raw_[i].reserve(prefix.size()); // most writes change little
            raw_[i].resize(matched_[i]);
            if (prefix.read(raw_[i].data(), matched_[i]) != matched_[i])
                kiv::throwUnexpectedEos();
        }
        expected_ = nullptr;
        expectedReaders_ = {};
        reservedExpected_.clear();
    }

    Blocks& raw_;
    const BlockViews* expected_ = nullptr; // null: appending
    std::array<BlockReader*, blockCount> expectedReaders_{}; // the record reader's, which it follows
    std::array<size_t, blockCount> matched_{};
    std::vector<std::pair<size_t, int32_t>> reservedExpected_; // offset, expected count
};
}
