// Streams of versions 3 to 5, written by earlier releases: read, never written. Each half carries its
// own part length; the payload holds three compressed blocks (names, small numbers, large numbers).
#include "base/db/db_stream.h"

#include "kiv/i18n.h"
#include "kiv/serialize.h"
#include "kiv/zlib_wrap.h"

namespace mrq
{
namespace
{
// Rebuilds the tree by recursion from three cursors that the whole tree shares. Nothing in the
// data marks where a record begins, so each value must be read in the order it was written, even
// one that is then dropped; a skipped read shifts all that follows in its block.
class LegacyLevelReader
{
public:
    LegacyLevelReader(int32_t version, std::string_view names, std::string_view smallNumbers, std::string_view largeNumbers, bool exchangeSides) :
        version_(version), names_(names), small_(smallNumbers), large_(largeNumbers), exchangeSides_(exchangeSides)
    {
    }

    void readLevel(InSyncFolder& folder, int depth)
    {
        // The root is read at depth 0, so a folder at depth 5000 passes and one at 5001 is refused
        // before anything of its level is read.
        if (depth > MAX_IN_SYNC_FOLDER_DEPTH)
            throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (folder nesting too deep)");

        // The counts are signed: zero or a negative number gives an empty list.
        for (auto count = kiv::readNumber<int32_t>(small_); count > 0; --count)
        {
            const PathString key = readKey();
            InSyncFile file;
            file.cmpVar = static_cast<CompareVariant>(kiv::readNumber<int32_t>(small_));
            file.fileSize = kiv::readNumber<uint64_t>(small_);
            // The stream holds one side's time and print before the other's. With exchangeSides_
            // set, the first time read lands in modTimeRight and the second in modTimeLeft; the
            // order of the reads stays the same.
            int64_t& modTime1 = exchangeSides_ ? file.modTimeRight : file.modTimeLeft;
            int64_t& modTime2 = exchangeSides_ ? file.modTimeLeft : file.modTimeRight;
            uint64_t& print1 = exchangeSides_ ? file.filePrintRight : file.filePrintLeft;
            uint64_t& print2 = exchangeSides_ ? file.filePrintLeft : file.filePrintRight;
            modTime1 = kiv::readNumber<int64_t>(large_);
            print1 = readFilePrint();
            modTime2 = kiv::readNumber<int64_t>(large_);
            print2 = readFilePrint();
            // emplace keeps an entry already there. The repeated record's numbers have been
            // consumed by then, so the cursors stay in step.
            folder.files.emplace(key, file);
        }

        for (auto count = kiv::readNumber<int32_t>(small_); count > 0; --count)
        {
            const PathString key = readKey();
            InSyncSymlink link;
            link.cmpVar = static_cast<CompareVariant>(kiv::readNumber<int32_t>(small_));
            int64_t& modTime1 = exchangeSides_ ? link.modTimeRight : link.modTimeLeft;
            int64_t& modTime2 = exchangeSides_ ? link.modTimeLeft : link.modTimeRight;
            modTime1 = kiv::readNumber<int64_t>(large_);
            modTime2 = kiv::readNumber<int64_t>(large_);
            folder.symlinks.emplace(key, link);
        }

        for (auto count = kiv::readNumber<int32_t>(small_); count > 0; --count)
        {
            const PathString key = readKey();
            if (version_ <= 4)
                kiv::readNumber<int32_t>(small_); // a field of the folder that the model no longer keeps
            // operator[] finds or creates the entry, so a folder name that comes twice is merged:
            // new children of the second record join those of the first.
            readLevel(folder.folders[key], depth + 1);
        }
    }

private:
    PathString readKey()
    {
        const std::string name = kiv::readContainer(names_);
        // No item name holds a zero byte, and the current format could not write it back.
        if (name.find('\0') != std::string::npos)
            throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid item name)");
        return impl::makeInSyncKey(name);
    }

    uint64_t readFilePrint()
    {
        if (version_ >= 4)
            return kiv::readNumber<uint64_t>(large_);
        // Version 3 stored a volume serial and a file index: the index is the last 8 bytes.
        const std::string fileId = kiv::readContainer(large_);
        // A container of another length has no index to take, so the print becomes 0. It has been
        // consumed either way.
        if (fileId.size() != 12)
            return 0;
        kiv::MemoryStreamIn index(std::string_view(fileId).substr(4));
        return kiv::readNumber<uint64_t>(index);
    }

    const int32_t version_;
    kiv::MemoryStreamIn names_;
    kiv::MemoryStreamIn small_;
    kiv::MemoryStreamIn large_;
    const bool exchangeSides_;
};
}

std::shared_ptr<InSyncFolder> impl::parseLegacyStream(int32_t version, std::string_view firstHalf, std::string_view secondHalf, bool exchangeSides)
{
    kiv::MemoryStreamIn first(firstHalf);
    kiv::MemoryStreamIn second(secondHalf);
    const auto lengthFirst = kiv::readNumber<uint64_t>(first);
    const auto lengthSecond = kiv::readNumber<uint64_t>(second);
    // Checked before the cuts below, since substr would shorten a part silently. A half of 100
    // bytes has 92 after its length field: a length of 93 is refused, one of 90 is accepted and
    // the last 2 bytes are ignored.
    if (lengthFirst > first.remaining() || lengthSecond > second.remaining())
        kiv::throwUnexpectedEos();

    // The parts are joined before any container is read, because a block may begin in one half and
    // end in the other.
    std::string payload(firstHalf.substr(sizeof(uint64_t), static_cast<size_t>(lengthFirst)));
    payload.append(secondHalf.substr(sizeof(uint64_t), static_cast<size_t>(lengthSecond)));

    kiv::MemoryStreamIn in(payload);
    const std::string names = kiv::zlibDecompress(kiv::readContainer(in));
    const std::string smallNumbers = kiv::zlibDecompress(kiv::readContainer(in));
    const std::string largeNumbers = kiv::zlibDecompress(kiv::readContainer(in));

    auto root = std::make_shared<InSyncFolder>();
    LegacyLevelReader(version, names, smallNumbers, largeNumbers, exchangeSides).readLevel(*root, 0);
    return root;
}
}
