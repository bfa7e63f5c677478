#include "afs/mtp/mtp_spooled_read.h"

#include "kiv/file_path.h"
#include "kiv/sys_error.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace mrq
{
namespace
{
struct TransferCancelled
{
};

class SpooledReadStream : public MtpReadStream
{
public:
    SpooledReadStream(MtpWholeObjectTransfer transfer, size_t blockSize) : transfer_(std::move(transfer)), blockSize_(blockSize), fd_(openUnnamedTempFile()) {}

    ~SpooledReadStream() override
    {
        {
            std::lock_guard guard(lock_);
            cancelled_ = true;
        }
        if (helper_.joinable())
            helper_.join();
        ::close(fd_);
    }

    size_t getBlockSize() override { return blockSize_; }

    size_t read(void* buffer, size_t bytesToRead) override
    {
        if (!helper_.joinable())
            helper_ = std::thread([this] { runTransfer(); });

        size_t available = 0;
        {
            std::unique_lock guard(lock_);
            spooled_.wait(guard, [&] { return written_ > offset_ || finished_; });
            if (written_ == offset_)
            {
                if (error_)
                    std::rethrow_exception(error_);
                return 0;
            }
            available = static_cast<size_t>(std::min<uint64_t>(bytesToRead, written_ - offset_));
        }
        const ssize_t count = ::pread(fd_, buffer, available, static_cast<off_t>(offset_));
        if (count < 0)
            KIV_THROW_LAST_SYS_ERROR("pread");
        if (count == 0)
            throw kiv::SysError(kiv::formatSystemErrorText("pread", L"", L"Unexpected end of the temporary file."));
        offset_ += static_cast<uint64_t>(count);
        return static_cast<size_t>(count);
    }

private:
    void runTransfer() noexcept
    {
        std::exception_ptr error;
        try
        {
            transfer_([this](const void* data, size_t size) { spool(data, size); });
        }
        catch (const TransferCancelled&)
        {
        }
        catch (...)
        {
            error = std::current_exception();
        }
        std::lock_guard guard(lock_);
        error_ = error;
        finished_ = true;
        spooled_.notify_all();
    }

    void spool(const void* data, size_t size)
    {
        {
            std::lock_guard guard(lock_);
            if (cancelled_)
                throw TransferCancelled();
        }
        const char* bytes = static_cast<const char*>(data);
        for (size_t done = 0; done < size;)
        {
            const ssize_t count = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(transferred_ + done));
            if (count < 0)
            {
                if (errno == EINTR)
                    continue;
                KIV_THROW_LAST_SYS_ERROR("pwrite");
            }
            done += static_cast<size_t>(count);
        }
        transferred_ += size;
        std::lock_guard guard(lock_);
        written_ = transferred_;
        spooled_.notify_all();
    }

    const MtpWholeObjectTransfer transfer_;
    const size_t blockSize_;
    const int fd_;
    uint64_t offset_ = 0;      // the reader's
    uint64_t transferred_ = 0; // the helper's

    std::mutex lock_;
    std::condition_variable spooled_;
    uint64_t written_ = 0; // bytes in the file the reader may take
    bool finished_ = false;
    bool cancelled_ = false;
    std::exception_ptr error_;
    std::thread helper_;
};
}

int openUnnamedTempFile()
{
    const std::string tempFolder = kiv::getEnvironmentVar("TMPDIR").value_or("/tmp").c_str();
    const int fd = ::open(tempFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        KIV_THROW_LAST_SYS_ERROR("open(O_TMPFILE)");
    return fd;
}

std::unique_ptr<MtpReadStream> makeSpooledMtpReadStream(MtpWholeObjectTransfer transfer, size_t blockSize)
{
    return std::make_unique<SpooledReadStream>(std::move(transfer), blockSize);
}
}
