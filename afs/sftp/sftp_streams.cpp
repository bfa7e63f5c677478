#include "afs/sftp/sftp_streams.h"

#include "afs/output_finalize.h"
#include "afs/sftp/sftp_request_train.h"
#include "afs/sftp/sftp_session_pool.h"
#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/stream_copy.h"
#include "kiv/string_tools.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <ctime>

namespace mrq
{
namespace
{
std::wstring withPath(const wchar_t* message, const std::wstring& displayPath)
{
    return kiv::replaceCopy(kiv::translate(message), std::wstring(L"%x"), kiv::quotePath(displayPath));
}

LIBSSH2_SFTP_HANDLE* openFile(SshSessionShared& session, const std::string& serverPath, unsigned long flags, long mode)
{
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    session.executeBlocking("libssh2_sftp_open", [&](const SshSession::Details& sd)
    {
        handle = ::libssh2_sftp_open_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()), flags, mode,
                                        LIBSSH2_SFTP_OPENFILE);
        return handle ? 0 : ::libssh2_session_last_errno(sd.sshSession);
    });
    return handle;
}

LIBSSH2_SFTP_ATTRIBUTES lstatOnServer(SshSessionShared& session, const std::string& serverPath)
{
    LIBSSH2_SFTP_ATTRIBUTES attr{};
    session.executeBlocking("libssh2_sftp_lstat", [&](const SshSession::Details& sd)
    {
        return ::libssh2_sftp_stat_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()), LIBSSH2_SFTP_LSTAT, &attr);
    });
    return attr;
}

bool existsOnServer(SshSessionShared& session, const std::string& serverPath)
{
    try
    {
        lstatOnServer(session, serverPath);
        return true;
    }
    catch (const kiv::SysError&)
    {
        return false;
    }
}

class InputStreamSftp : public AbstractFileSystem::InputStream
{
public:
    InputStreamSftp(const SftpLogin& login, const AfsPath& filePath) : displayPath_(getSftpDisplayPath(getServerKey(login), filePath))
    {
        try
        {
            session_ = getSharedSftpSession(login);
            const std::string serverPath = kiv::toStdString(toServerPath(filePath));
            try
            {
                handle_ = openFile(*session_, serverPath, LIBSSH2_FXF_READ, 0);
            }
            catch (const SysErrorSftpProtocol& e)
            {
                if (e.getCode() != LIBSSH2_FX_PERMISSION_DENIED)
                    throw;
                handle_ = openFile(*session_, serverPath, LIBSSH2_FXF_READ | LIBSSH2_FXF_WRITE, 0);
            }
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(withPath(L"Cannot open file %x.", displayPath_), e.toString());
        }
    }

    ~InputStreamSftp() override
    {
        // A read the server left unanswered abandoned the session: a close would wait for the whole
        // time-out again. The pool drops such a session.
        if (session_->getSession().isPending())
            return;
        try
        {
            session_->executeBlocking("libssh2_sftp_close", [h = handle_](const SshSession::Details&) { return ::libssh2_sftp_close_handle(h); });
        }
        catch (const kiv::SysError& e)
        {
            kiv::logExtraError(withPath(L"Cannot read file %x.", displayPath_) + L"\n\n" + e.toString());
        }
    }

    size_t getBlockSize() override { return sftpBlockSize; }

    size_t tryRead(void* buffer, size_t bytesToRead, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        if (bytesToRead == 0)
            throw std::logic_error("Contract violation! " + std::string(__FILE__) + ":" + std::to_string(__LINE__));
        ssize_t bytesRead = 0;
        try
        {
            session_->executeBlocking("libssh2_sftp_read", [&](const SshSession::Details&)
            {
                bytesRead = ::libssh2_sftp_read(handle_, static_cast<char*>(buffer), bytesToRead);
                return static_cast<int>(std::min<ssize_t>(bytesRead, INT32_MAX));
            });
            if (static_cast<size_t>(bytesRead) > bytesToRead)
                throw kiv::SysError(L"Assertion failed: \"makeUnsigned(bytesRead) <= bytesToRead\"");
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(withPath(L"Cannot read file %x.", displayPath_), e.toString());
        }
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(bytesRead);
        return static_cast<size_t>(bytesRead);
    }

    std::optional<AbstractFileSystem::StreamAttributes> tryGetAttributesFast() override { return std::nullopt; }

private:
    const std::wstring displayPath_;
    std::shared_ptr<SshSessionShared> session_;
    LIBSSH2_SFTP_HANDLE* handle_ = nullptr;
};

// Writes go out as libssh2 sends them (a train of requests of 30,000 bytes each) without waiting for
// their answers, so that the pipe stays full across blocks; the bytes stay staged until answered,
// because libssh2 wants them passed again from the first unanswered byte on. The end of the file
// (the last answers, the close and the modification time) is one train of requests.
class OutputStreamSftp : public AbstractFileSystem::OutputStreamImpl
{
public:
    OutputStreamSftp(const SftpLogin& login, const AfsPath& filePath, std::optional<int64_t> modTime) :
        login_(login), filePath_(filePath), serverPath_(kiv::toStdString(toServerPath(filePath))), modTime_(modTime)
    {
        try
        {
            session_ = getSharedSftpSession(login);
            try
            {
                handle_ = openFile(*session_, serverPath_, LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_EXCL, 0666);
            }
            catch (const SysErrorSftpProtocol& e)
            {
                // Servers answer an exclusive create of an existing name with a general failure:
                // the caller must be able to tell, so that it can move the old item out of the way.
                if (existsOnServer(*session_, serverPath_))
                    throw kiv::ErrorTargetExisting(withPath(L"Cannot write file %x.", displayPath()), e.toString());
                throw;
            }
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
    }

    ~OutputStreamSftp() override
    {
        if (committed_)
            return;
        // A server that left a command unanswered gets no further command that would wait for the
        // whole time-out again: the caller has the error already, and the partial file stays.
        if (session_->getSession().isPending())
        {
            kiv::logExtraError(withPath(L"Cannot delete file %x.", displayPath()) + L"\n\n" + abandonedBy_);
            return;
        }
        if (handle_ && !closeFailed_)
        {
            // Writes still on their way are answered first: the connection takes no close while a
            // write is half sent.
            const auto logged = [&](const char* functionName, const SshSession::Command& command)
            {
                try
                {
                    session_->executeBlocking(functionName, command);
                }
                catch (const kiv::SysError& e)
                {
                    kiv::logExtraError(withPath(L"Cannot write file %x.", displayPath()) + L"\n\n" + e.toString());
                }
                return !session_->getSession().isPending();
            };
            if (!logged("libssh2_sftp_write", [&](const SshSession::Details& sd) { return writeStep(sd, 0); }) ||
                !logged("libssh2_sftp_close", [h = handle_](const SshSession::Details&) { return ::libssh2_sftp_close_handle(h); }))
                return; // see above
            handle_ = nullptr;
        }
        session_.reset();
        try
        {
            getSharedSftpSession(login_)->executeBlocking("libssh2_sftp_unlink", [&](const SshSession::Details& sd)
            {
                return ::libssh2_sftp_unlink_ex(sd.sftpChannel, serverPath_.c_str(), static_cast<unsigned int>(serverPath_.size()));
            });
        }
        catch (const kiv::SysError& e)
        {
            kiv::logExtraError(withPath(L"Cannot delete file %x.", displayPath()) + L"\n\n" + e.toString());
        }
    }

    size_t getBlockSize() override { return sftpBlockSize; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        if (bytesToWrite == 0 || !handle_)
            throw std::logic_error("Contract violation! " + std::string(__FILE__) + ":" + std::to_string(__LINE__));
        try
        {
            if (session_->getSession().isPending())
                throw kiv::SysError(abandonedBy_);
            // A single request out on an empty pipe is known to be wholly sent once libssh2 waits for
            // its answer: the end of the file may then follow it at once.
            const bool aloneOnThePipe = unanswered() == 0 && bytesToWrite <= libssh2WriteRequestMax;
            stage(buffer, bytesToWrite);
            bytesTaken_ += bytesToWrite;
            awaitWriteAnswers(unansweredWritesMax);
            loneRequestSent_ = aloneOnThePipe && (unanswered() == 0 || wholeRequestOut_);
        }
        catch (const kiv::SysError& e)
        {
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(bytesToWrite);
        return bytesToWrite;
    }

    AbstractFileSystem::FinalizeResult finalize(const kiv::IoCallback& /*notifyUnbufferedIO*/) override
    {
        if (!handle_ || closeFailed_)
            throw std::logic_error("Contract violation! " + std::string(__FILE__) + ":" + std::to_string(__LINE__));
        const std::optional<SftpRequest> setstat = makeSetstatRequest();
        std::vector<SftpRequest> train;
        size_t closeAt = 0;
        try
        {
            if (session_->getSession().isPending())
                throw kiv::SysError(abandonedBy_);
            // Writes that may still be half on their way are answered first: the close must not
            // overtake them.
            if (!loneRequestSent_)
                awaitWriteAnswers(0);
            // The close may take its answer together with the writes' answers, which libssh2 then drops
            // with the handle: the size on the server tells whether the last write went in.
            if (unanswered() > 0)
                train.push_back({"libssh2_sftp_write", [this](const SshSession::Details& sd) { return handle_ ? writeStep(sd, 0) : 0; }, {}});
            closeAt = train.size();
            train.push_back({"libssh2_sftp_close", [this](const SshSession::Details&)
            {
                const int rc = ::libssh2_sftp_close_handle(handle_);
                if (rc == 0)
                {
                    handle_ = nullptr;
                    writeAnswersDropped_ = unanswered() > 0;
                }
                return rc;
            }, {}});
            if (setstat)
                train.push_back(*setstat);
            runSftpRequestTrain(*session_, train);
            if (writeAnswersDropped_)
                checkSizeOnServer();
        }
        catch (const kiv::SysError& e)
        {
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        const std::optional<SysErrorSftpProtocol>& closeRefusal = train[closeAt].refusal;
        closeFailed_ = closeRefusal.has_value();
        // A refused write leaves the file short: it goes with the stream, closed or not.
        if (closeAt > 0 && train.front().refusal)
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), train.front().refusal->toString());
        if (closeRefusal)
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), closeRefusal->toString());
        committed_ = true;
        return finalizeWithModTime([&]
        {
            if (!modTime_)
                return;
            if (!setstat)
                throw kiv::FileError(withPath(L"Cannot write modification time of %x.", displayPath()), kiv::translate(L"Time not representable"));
            if (const std::optional<SysErrorSftpProtocol>& refusal = train.back().refusal)
                throw kiv::FileError(withPath(L"Cannot write modification time of %x.", displayPath()), refusal->toString());
        });
    }

private:
    // libssh2 1.10 cuts every write into requests of this much payload.
    static constexpr size_t libssh2WriteRequestMax = 30'000;
    // Enough writes on their way to keep the pipe full across blocks, well within the 2 MiB a
    // channel of OpenSSH takes before the server must answer.
    static constexpr size_t unansweredWritesMax = 2 * sftpBlockSize;

    std::wstring displayPath() const { return getSftpDisplayPath(getServerKey(login_), filePath_); }

    size_t unanswered() const { return staged_.size() - answeredUpTo_; }

    void stage(const void* buffer, size_t bytes)
    {
        // The answered front goes only when the buffer would otherwise grow: each byte moves about once.
        if (answeredUpTo_ > 0 && staged_.size() + bytes > staged_.capacity())
        {
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<ptrdiff_t>(answeredUpTo_));
            answeredUpTo_ = 0;
        }
        if (staged_.size() + bytes > libssh2WriteRequestMax && staged_.capacity() < 4 * unansweredWritesMax)
            staged_.reserve(4 * unansweredWritesMax);
        const auto* bytesIn = static_cast<const char*>(buffer);
        staged_.insert(staged_.end(), bytesIn, bytesIn + bytes);
    }

    // One step of the writes: hands libssh2 the unanswered bytes as it expects them and takes every
    // answer it has. Done once no more than `allowedUnanswered` bytes wait for an answer and nothing
    // is left half sent; LIBSSH2_ERROR_EAGAIN before that.
    int writeStep(const SshSession::Details& sd, size_t allowedUnanswered)
    {
        size_t zeros = 0;
        while (unanswered() > 0)
        {
            const ssize_t rc = ::libssh2_sftp_write(handle_, staged_.data() + answeredUpTo_, unanswered());
            wholeRequestOut_ = false;
            zeros = rc == 0 ? zeros + 1 : 0;
            if (rc > 0)
            {
                if (static_cast<size_t>(rc) > unanswered())
                {
                    overAnswered_ = true;
                    return LIBSSH2_ERROR_BAD_USE;
                }
                answeredUpTo_ += static_cast<size_t>(rc);
                continue;
            }
            // Part of a request went out, or libssh2 only left the answers of an earlier call: go on.
            // Each such return moves at least one byte out (or clears libssh2's state once): more in a
            // row than bytes unanswered would never end.
            if (rc == 0)
            {
                if (zeros > unanswered() + 1)
                    return LIBSSH2_ERROR_BAD_USE;
                continue;
            }
            if (rc == LIBSSH2_ERROR_SFTP_PROTOCOL)
                answeredUpTo_ = staged_.size(); // libssh2 dropped the requests still out: nothing is sent again
            if (rc != LIBSSH2_ERROR_EAGAIN)
                return static_cast<int>(rc);
            // Blocked for want of the channel's window, or half sent: the requests are not all out.
            const bool halfSent = (::libssh2_session_block_directions(sd.sshSession) & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0;
            wholeRequestOut_ = !halfSent && ::libssh2_channel_window_write_ex(::libssh2_sftp_get_channel(sd.sftpChannel), nullptr) > 0;
            if (halfSent || unanswered() > allowedUnanswered)
                return LIBSSH2_ERROR_EAGAIN;
            return 0;
        }
        return 0;
    }

    void checkSizeOnServer()
    {
        const LIBSSH2_SFTP_ATTRIBUTES attr = lstatOnServer(*session_, serverPath_);
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_SIZE) || attr.filesize != bytesTaken_)
            throw kiv::SysError(kiv::describeUnexpectedSize(attr.filesize, bytesTaken_) + L" [libssh2_sftp_write]");
    }

    void awaitWriteAnswers(size_t allowedUnanswered)
    {
        session_->executeBlocking("libssh2_sftp_write", [&](const SshSession::Details& sd) { return writeStep(sd, allowedUnanswered); });
        if (overAnswered_)
            throw kiv::SysError(L"Assertion failed: \"makeUnsigned(bytesWritten) <= bytesToWrite\"");
    }

    // The attributes carry 32-bit times: a time outside their range would be stored as another one.
    std::optional<SftpRequest> makeSetstatRequest()
    {
        if (!modTime_ || *modTime_ < 0 || *modTime_ > static_cast<int64_t>(UINT32_MAX))
            return std::nullopt;
        modTimeAttributes_.flags = LIBSSH2_SFTP_ATTR_ACMODTIME;
        modTimeAttributes_.atime = static_cast<unsigned long>(std::time(nullptr));
        modTimeAttributes_.mtime = static_cast<unsigned long>(*modTime_);
        return SftpRequest{"libssh2_sftp_setstat", [this](const SshSession::Details& sd)
        {
            return ::libssh2_sftp_stat_ex(sd.sftpChannel, serverPath_.c_str(), static_cast<unsigned int>(serverPath_.size()),
                                          LIBSSH2_SFTP_SETSTAT, &modTimeAttributes_);
        }, {}};
    }

    const SftpLogin login_;
    const AfsPath filePath_;
    const std::string serverPath_;
    const std::optional<int64_t> modTime_;
    LIBSSH2_SFTP_ATTRIBUTES modTimeAttributes_{};
    LIBSSH2_SFTP_HANDLE* handle_ = nullptr;
    std::vector<char> staged_;  // from the first byte libssh2 has not reported answered
    size_t answeredUpTo_ = 0;
    uint64_t bytesTaken_ = 0;
    bool wholeRequestOut_ = false; // after the last write step: nothing left unsent
    bool loneRequestSent_ = false; // the file so far is one request, wholly sent (or answered)
    bool overAnswered_ = false;
    bool writeAnswersDropped_ = false;
    bool closeFailed_ = false;
    bool committed_ = false;
    std::wstring abandonedBy_; // the error of the last command that failed
    std::shared_ptr<SshSessionShared> session_;
};
}

std::unique_ptr<AbstractFileSystem::InputStream> openSftpInputStream(const SftpLogin& login, const AfsPath& filePath)
{
    return std::make_unique<InputStreamSftp>(login, filePath);
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> openSftpOutputStream(const SftpLogin& login, const AfsPath& filePath,
                                                                          std::optional<int64_t> modTime)
{
    return std::make_unique<OutputStreamSftp>(login, filePath, modTime);
}
}
