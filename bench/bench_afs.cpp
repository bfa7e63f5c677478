// Stream copy over the device interface: the throughput of the one-buffer copy between devices whose
// streams cost nothing, for the block sizes of the back ends (local 256 KiB, FTP and cloud 64 KiB,
// SFTP 480,000 bytes), so that the copy's own overhead shows.
#include "bench/bench_registry.h"

#include "afs/abstract.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
using mrq::AbstractFileSystem;
using mrq::AbstractPath;
using mrq::AfsPath;

// Reads produce zeros, writes are dropped; only the block sizes and the size are real.
class ZeroDevice : public AbstractFileSystem
{
public:
    // One device gives the same block size to its input and output streams, so a case with two
    // different sizes needs one device for the source and another for the target.
    ZeroDevice(size_t blockSize, uint64_t fileSize) : AbstractFileSystem(mrq::DeviceKind::memory), blockSize_(blockSize), fileSize_(fileSize) {}

    std::wstring getDisplayPath(const AfsPath& afsPath) const override { return std::wstring(afsPath.value.begin(), afsPath.value.end()); }
    kiv::PathString getPathPhrase(const AfsPath& afsPath) const override { return afsPath.value; }
    void authenticateAccess(const mrq::RequestPasswordFun&) const override {}
    // Each path counts as an existing file, whatever its name, so nothing has to be set up before
    // a copy.
    ItemType getItemType(const AfsPath&) const override { return ItemType::file; }
    std::optional<ItemType> getItemTypeIfExists(const AfsPath&) const override { return ItemType::file; }
    void createFolderPlain(const AfsPath&) const override { unused(); }
    // Does nothing and succeeds, unlike the folder and link operations around it, which throw.
    void removeFilePlain(const AfsPath&) const override {}
    void removeSymlinkPlain(const AfsPath&) const override { unused(); }
    void removeFolderPlain(const AfsPath&) const override { unused(); }
    void traverseFolders(const TraverserWorkload&, size_t) const override { unused(); }
    bool isNullDevice() const override { return false; }
    // Any two of these devices rank as equal, even when their block sizes differ.
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem&) const override { return std::weak_ordering::equivalent; }

    std::unique_ptr<InputStream> openInputStream(const AfsPath&) const override
    {
        struct In : InputStream
        {
            In(size_t blockSize, uint64_t fileSize) : blockSize_(blockSize), remaining_(fileSize) {}
            size_t getBlockSize() override { return blockSize_; }
            size_t tryRead(void* buffer, size_t bytesToRead, const IoCallback& notify) override
            {
                // The minimum is taken in 64 bits and ends the stream. With 1 MiB and requests of
                // 480,000 bytes the reads give 480,000, 480,000, 88,576 and then 0.
                const size_t count = static_cast<size_t>(std::min<uint64_t>(bytesToRead, remaining_));
                // Filling the buffer is the only work here that grows with the block; it is part
                // of the measured time.
                std::memset(buffer, 0, count);
                remaining_ -= count;
                // The callback may be empty, and the read that finds the end reports nothing.
                if (notify && count)
                    notify(static_cast<int64_t>(count));
                return count;
            }
            std::optional<StreamAttributes> tryGetAttributesFast() override { return std::nullopt; }
            size_t blockSize_;
            uint64_t remaining_;
        };
        return std::make_unique<In>(blockSize_, fileSize_);
    }

    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath&, std::optional<uint64_t>, std::optional<int64_t>) const override
    {
        struct Out : OutputStreamImpl
        {
            explicit Out(size_t blockSize) : blockSize_(blockSize) {}
            size_t getBlockSize() override { return blockSize_; }
            // Takes the whole request each time, so the copy never has to deal with a short write.
            size_t tryWrite(const void*, size_t bytesToWrite, const IoCallback& notify) override
            {
                if (notify)
                    notify(static_cast<int64_t>(bytesToWrite));
                return bytesToWrite;
            }
            FinalizeResult finalize(const IoCallback&) override { return {}; }
            size_t blockSize_;
        };
        return std::make_unique<Out>(blockSize_);
    }

protected:
    void moveAndRenameItemForSameAfsType(const AfsPath&, const AbstractPath&) const override { unused(); }

private:
    // Throws instead of returning quietly, so that a copy which starts to use another operation is
    // noticed rather than measured wrongly.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the benchmark"); }

    const size_t blockSize_;
    const uint64_t fileSize_;
};

int runAfs(const std::vector<std::string>& args)
{
    const uint64_t mebibytes = args.empty() ? 1024 : std::stoull(args[0]);
    // Mebibytes to bytes: the default of 1024 becomes 1,073,741,824.
    const uint64_t fileSize = mebibytes << 20;

    // The sizes need not divide each other: seven FTP blocks are 458,752 bytes, so an SFTP block
    // of 480,000 ends 21,248 bytes into the eighth.
    const struct
    {
        const char* label;
        size_t inputBlock;
        size_t outputBlock;
    } cases[] = {
        {"local 256 KiB -> local 256 KiB", 262'144, 262'144},
        {"local 256 KiB -> FTP 64 KiB", 262'144, 65'536},
        {"FTP 64 KiB -> SFTP 480,000", 65'536, 480'000},
        {"SFTP 480,000 -> local 256 KiB", 480'000, 262'144},
    };
    for (const auto& c : cases)
    {
        const AbstractPath source(kiv::makeSharedRef<ZeroDevice>(c.inputBlock, fileSize), AfsPath("source"));
        const AbstractPath target(kiv::makeSharedRef<ZeroDevice>(c.outputBlock, fileSize), AfsPath("dir/target"));
        int64_t progress = 0;
        const auto start = std::chrono::steady_clock::now();
        // The size handed over with the source is the one its stream produces; the two have to
        // agree.
        AbstractFileSystem::copyFileViaTemp(source, {0, fileSize, 0}, target, false, false, nullptr,
                                            [&](int64_t delta) { progress += delta; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The rate counts the file once, although each byte is both read and written.
        std::printf("%-36s %8.0f MiB/s\n", c.label, static_cast<double>(mebibytes) / seconds);
        // Both streams report their bytes, yet the copy has to pass on the file size exactly once
        // in total. A mismatch ends the run after this row, without the remaining cases.
        if (progress != static_cast<int64_t>(fileSize))
            return 1;
    }
    return 0;
}

const mwbench::BenchCommand afsCommand{"afs", "[MIB]: stream copy over the device interface for the back ends' block sizes", runAfs};
}
