#include "afs/sftp/sftp_streams.h"

#include "afs/fail_safe_temp_name.h"
#include "afs/output_finalize.h"
#include "afs/sftp/sftp_request_train.h"
#include "afs/sftp/sftp_upload_end.h"
#include "afs/sftp/sftp_session_pool.h"
#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/stream_copy.h"
#include "kiv/string_tools.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <ctime>
#include <span>
#include <utility>
#include <vector>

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
        KIV_CHECK_CONTRACT(bytesToRead > 0);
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

// The open of a new file goes out before the session takes the answers still waiting on it (the end
// and the name of the file before): the open's own answer is awaited anyway.
LIBSSH2_SFTP_HANDLE* openNewFile(SshSessionShared& session, const std::string& serverPath)
{
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    SftpRequest open{"libssh2_sftp_open", [&](const SshSession::Details& sd)
    {
        handle = ::libssh2_sftp_open_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()),
                                        LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_EXCL, 0666, LIBSSH2_SFTP_OPENFILE);
        return handle ? 0 : ::libssh2_session_last_errno(sd.sshSession);
    }, {}};
    const bool answered = sendSftpRequests(session, std::span(&open, 1));
    session.takeWaitingAnswers(); // also before a refusal's question whether the file exists
    if (!answered)
        runSftpRequestTrain(session, std::span(&open, 1));
    // A rename that followed the answers of the file before leaves now, not with the next wait: the
    // server names that file while this one is written.
    session.getSession().sendWaiting();
    if (open.refusal)
        throw *open.refusal;
    return handle;
}

// What the requests of one upload work on: the stream's, and those of its end when that is left under
// way for the move that names the file, which then outlives the stream.
struct UploadState
{
    // libssh2 1.10 cuts every write into requests of this much payload.
    static constexpr size_t libssh2WriteRequestMax = 30'000;

    explicit UploadState(std::string path) : serverPath(std::move(path)) {}

    const std::string serverPath;
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    std::vector<char> staged; // from the first byte libssh2 has not reported answered
    size_t answeredUpTo = 0;
    uint64_t bytesTaken = 0;
    bool wholeRequestOut = false; // after the last write step: nothing left unsent
    bool overAnswered = false;
    bool writeAnswersDropped = false;
    LIBSSH2_SFTP_ATTRIBUTES modTimeAttributes{};

    size_t unanswered() const { return staged.size() - answeredUpTo; }

    // One step of the writes: hands libssh2 the unanswered bytes as it expects them and takes every
    // answer it has. Done once no more than `allowedUnanswered` bytes wait for an answer and nothing
    // is left half sent; LIBSSH2_ERROR_EAGAIN before that.
    int writeStep(const SshSession::Details& sd, size_t allowedUnanswered)
    {
        size_t zeros = 0;
        while (unanswered() > 0)
        {
            const ssize_t rc = ::libssh2_sftp_write(handle, staged.data() + answeredUpTo, unanswered());
            wholeRequestOut = false;
            zeros = rc == 0 ? zeros + 1 : 0;
            if (rc > 0)
            {
                if (static_cast<size_t>(rc) > unanswered())
                {
                    overAnswered = true;
                    return LIBSSH2_ERROR_BAD_USE;
                }
                answeredUpTo += static_cast<size_t>(rc);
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
                answeredUpTo = staged.size(); // libssh2 dropped the requests still out: nothing is sent again
            if (rc != LIBSSH2_ERROR_EAGAIN)
                return static_cast<int>(rc);
            // Blocked for want of the channel's window, or half sent: the requests are not all out.
            const bool halfSent = (::libssh2_session_block_directions(sd.sshSession) & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0;
            wholeRequestOut = !halfSent && ::libssh2_channel_window_write_ex(::libssh2_sftp_get_channel(sd.sftpChannel), nullptr) > 0;
            if (halfSent || unanswered() > allowedUnanswered)
                return LIBSSH2_ERROR_EAGAIN;
            return 0;
        }
        return 0;
    }

    // The close may take its answer together with the writes' answers, which libssh2 then drops with
    // the handle: the size on the server tells whether the last write went in.
    void checkSizeOnServer(SshSessionShared& session) const
    {
        const LIBSSH2_SFTP_ATTRIBUTES attr = lstatOnServer(session, serverPath);
        if (!(attr.flags & LIBSSH2_SFTP_ATTR_SIZE) || attr.filesize != bytesTaken)
            throw kiv::SysError(kiv::describeUnexpectedSize(attr.filesize, bytesTaken) + L" [libssh2_sftp_write]");
    }
};

// The end of a file as one train of requests: the writes still unanswered, the close, the time.
struct EndTrain
{
    std::vector<SftpRequest> requests;
    size_t closeAt = 0;
    bool withSetstat = false;
};

// What the end's answers say, as finalize tells it: a refused write leaves the file short and a
// refused close leaves it open, either fails it; a refused time is the time's error only.
SftpEndVerdict judgeEnd(const EndTrain& end, const std::vector<SftpRequest>& answered, const std::wstring& displayPath)
{
    const std::optional<SysErrorSftpProtocol>& refusal =
        end.closeAt > 0 && answered.front().refusal ? answered.front().refusal : answered[end.closeAt].refusal;
    if (refusal)
        return {kiv::FileError(withPath(L"Cannot write file %x.", displayPath), refusal->toString()), std::nullopt};
    if (end.withSetstat && answered.back().refusal)
        return {std::nullopt, kiv::FileError(withPath(L"Cannot write modification time of %x.", displayPath), answered.back().refusal->toString())};
    return {};
}

// Writes go out as libssh2 sends them (a train of requests of 30,000 bytes each) without waiting for
// their answers, so that the pipe stays full across blocks; the bytes stay staged until answered,
// because libssh2 wants them passed again from the first unanswered byte on. The end of the file
// (the last answers, the close and the modification time) is one train of requests, which the end
// before a move leaves under way for that move (sftp_upload_end.h).
class OutputStreamSftp : public AbstractFileSystem::OutputStreamImpl
{
public:
    OutputStreamSftp(const SftpLogin& login, const AfsPath& filePath, std::optional<int64_t> modTime) :
        login_(login), filePath_(filePath), modTime_(modTime), upload_(std::make_shared<UploadState>(kiv::toStdString(toServerPath(filePath))))
    {
        try
        {
            session_ = getSharedSftpSession(login);
            try
            {
                upload_->handle = openNewFile(*session_, upload_->serverPath);
            }
            catch (const SysErrorSftpProtocol& e)
            {
                // Servers answer an exclusive create of an existing name with a general failure:
                // the caller must be able to tell, so that it can move the old item out of the way.
                if (existsOnServer(*session_, upload_->serverPath))
                    throw kiv::ErrorTargetExisting(withPath(L"Cannot write file %x.", displayPath()), e.toString());
                throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
            }
        }
        catch (const kiv::SysError& e)
        {
            // An open whose answer the connection lost may have created the file all the same. One of
            // the program's temporaries is nobody else's: it goes again, over another connection.
            if (session_ && !session_->getSession().hasTimedOut() && isOwnTempFileName(kiv::toStdString(getAfsItemName(filePath_))))
            {
                session_.reset();
                removeFromServer();
            }
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
    }

    ~OutputStreamSftp() override
    {
        if (committed_)
            return;
        // A server that left a command unanswered gets no further command that would wait for the
        // whole time-out again: the caller has the error already, and the partial file stays. A
        // connection lost otherwise takes nothing more: the partial file goes over another one.
        if (session_->getSession().hasTimedOut())
        {
            kiv::logExtraError(withPath(L"Cannot delete file %x.", displayPath()) + L"\n\n" + abandonedBy_);
            return;
        }
        if (upload_->handle && !closeFailed_ && !session_->getSession().hasFailed())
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
                return !session_->getSession().hasFailed();
            };
            if (logged("libssh2_sftp_write", [&](const SshSession::Details& sd) { return upload_->writeStep(sd, 0); }) &&
                logged("libssh2_sftp_close", [h = upload_->handle](const SshSession::Details&) { return ::libssh2_sftp_close_handle(h); }))
                upload_->handle = nullptr;
            else if (session_->getSession().hasTimedOut())
                return; // see above
        }
        session_.reset();
        removeFromServer();
    }

    size_t getBlockSize() override { return sftpBlockSize; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        KIV_CHECK_CONTRACT(bytesToWrite > 0 && upload_->handle);
        try
        {
            if (session_->getSession().isPending())
                throw kiv::SysError(abandonedBy_);
            // A single request out on an empty pipe is known to be wholly sent once libssh2 waits for
            // its answer: the end of the file may then follow it at once.
            const bool aloneOnThePipe = upload_->unanswered() == 0 && bytesToWrite <= UploadState::libssh2WriteRequestMax;
            stage(buffer, bytesToWrite);
            upload_->bytesTaken += bytesToWrite;
            awaitWriteAnswers(unansweredWritesMax);
            loneRequestSent_ = aloneOnThePipe && (upload_->unanswered() == 0 || upload_->wholeRequestOut);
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
        EndTrain end = startEnd();
        try
        {
            runSftpRequestTrain(*session_, end.requests);
            if (upload_->writeAnswersDropped)
                upload_->checkSizeOnServer(*session_);
        }
        catch (const kiv::SysError& e)
        {
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        closeFailed_ = end.requests[end.closeAt].refusal.has_value();
        const SftpEndVerdict verdict = judgeEnd(end, end.requests, displayPath());
        // (a file a refused write left short goes with the stream, closed or not)
        if (verdict.failure)
            throw *verdict.failure;
        committed_ = true;
        return finalizeWithModTime([&]
        {
            throwIfTimeNotRepresentable();
            if (verdict.errorModTime)
                throw *verdict.errorModTime;
        });
    }

    // The end's answers are judged when the session takes them, once the next file's open is out, or
    // by the move: the file is named only once it is whole; a refused time is the move's to tell.
    AbstractFileSystem::FinalizeResult finalizeBeforeMove(const kiv::IoCallback& /*notifyUnbufferedIO*/) override
    {
        EndTrain end = startEnd();
        std::vector<SftpRequest> requests = std::exchange(end.requests, {});
        try
        {
            // (the answers are taken on the session they wait on)
            leaveUploadEndForMove(session_, upload_->serverPath, std::move(requests),
                                  [upload = upload_, session = session_.get(), end = std::move(end),
                                   displayPath = displayPath()](const SftpAnswersLater& answers) -> SftpEndVerdict
            {
                try
                {
                    if (answers.failure)
                        throw kiv::SysError(*answers.failure);
                    if (upload->writeAnswersDropped)
                        upload->checkSizeOnServer(*session);
                }
                catch (const kiv::SysError& e)
                {
                    return {kiv::FileError(withPath(L"Cannot write file %x.", displayPath), e.toString()), std::nullopt};
                }
                return judgeEnd(end, answers.requests, displayPath);
            });
        }
        catch (const kiv::SysError& e)
        {
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        committed_ = true; // a failure of the end is the move's, which removes the file
        session_.reset();
        return finalizeWithModTime([&] { throwIfTimeNotRepresentable(); });
    }

private:
    // Over the thread's session as it is now (another one where the stream's failed); a file that is
    // not there is no error. Never throws.
    void removeFromServer() const
    {
        try
        {
            const std::string& serverPath = upload_->serverPath;
            getSharedSftpSession(login_)->executeBlocking("libssh2_sftp_unlink", [&](const SshSession::Details& sd)
            {
                return ::libssh2_sftp_unlink_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()));
            });
        }
        catch (const SysErrorSftpProtocol& e)
        {
            if (e.getCode() != LIBSSH2_FX_NO_SUCH_FILE)
                kiv::logExtraError(withPath(L"Cannot delete file %x.", displayPath()) + L"\n\n" + e.toString());
        }
        catch (const kiv::SysError& e)
        {
            kiv::logExtraError(withPath(L"Cannot delete file %x.", displayPath()) + L"\n\n" + e.toString());
        }
    }

    // Enough writes on their way to keep the pipe full across blocks, well within the 2 MiB a
    // channel of OpenSSH takes before the server must answer.
    static constexpr size_t unansweredWritesMax = 2 * sftpBlockSize;

    std::wstring displayPath() const { return getSftpDisplayPath(getServerKey(login_), filePath_); }

    void stage(const void* buffer, size_t bytes)
    {
        std::vector<char>& staged = upload_->staged;
        // The answered front goes only when the buffer would otherwise grow: each byte moves about once.
        if (upload_->answeredUpTo > 0 && staged.size() + bytes > staged.capacity())
        {
            staged.erase(staged.begin(), staged.begin() + static_cast<ptrdiff_t>(upload_->answeredUpTo));
            upload_->answeredUpTo = 0;
        }
        if (staged.size() + bytes > UploadState::libssh2WriteRequestMax && staged.capacity() < 4 * unansweredWritesMax)
            staged.reserve(4 * unansweredWritesMax);
        const auto* bytesIn = static_cast<const char*>(buffer);
        staged.insert(staged.end(), bytesIn, bytesIn + bytes);
    }

    void awaitWriteAnswers(size_t allowedUnanswered)
    {
        session_->executeBlocking("libssh2_sftp_write", [&](const SshSession::Details& sd) { return upload_->writeStep(sd, allowedUnanswered); });
        if (upload_->overAnswered)
            throw kiv::SysError(L"Assertion failed: \"makeUnsigned(bytesWritten) <= bytesToWrite\"");
    }

    // The train of the end, the writes that may still be half on their way answered first: the close
    // must not overtake them.
    EndTrain startEnd()
    {
        KIV_CHECK_CONTRACT(upload_->handle && !closeFailed_);
        EndTrain end;
        try
        {
            if (session_->getSession().isPending())
                throw kiv::SysError(abandonedBy_);
            if (!loneRequestSent_)
                awaitWriteAnswers(0);
        }
        catch (const kiv::SysError& e)
        {
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        // The commands run again on later steps, perhaps after the stream is gone: they own the upload.
        if (upload_->unanswered() > 0)
            end.requests.push_back({"libssh2_sftp_write", [upload = upload_](const SshSession::Details& sd)
            {
                return upload->handle ? upload->writeStep(sd, 0) : 0;
            }, {}});
        end.closeAt = end.requests.size();
        end.requests.push_back({"libssh2_sftp_close", [upload = upload_](const SshSession::Details&)
        {
            const int rc = ::libssh2_sftp_close_handle(upload->handle);
            if (rc == 0)
            {
                upload->handle = nullptr;
                upload->writeAnswersDropped = upload->unanswered() > 0;
            }
            return rc;
        }, {}});
        if (std::optional<SftpRequest> setstat = makeSetstatRequest())
        {
            end.requests.push_back(std::move(*setstat));
            end.withSetstat = true;
        }
        return end;
    }

    // A time the end's setstat cannot carry (see makeSetstatRequest).
    void throwIfTimeNotRepresentable() const
    {
        if (modTime_ && !representableModTime())
            throw kiv::FileError(withPath(L"Cannot write modification time of %x.", displayPath()), kiv::translate(L"Time not representable"));
    }

    // The attributes carry 32-bit times: a time outside their range would be stored as another one.
    bool representableModTime() const { return modTime_ && *modTime_ >= 0 && *modTime_ <= static_cast<int64_t>(UINT32_MAX); }

    std::optional<SftpRequest> makeSetstatRequest()
    {
        if (!representableModTime())
            return std::nullopt;
        LIBSSH2_SFTP_ATTRIBUTES& attributes = upload_->modTimeAttributes;
        attributes.flags = LIBSSH2_SFTP_ATTR_ACMODTIME;
        attributes.atime = static_cast<unsigned long>(std::time(nullptr));
        attributes.mtime = static_cast<unsigned long>(*modTime_);
        return SftpRequest{"libssh2_sftp_setstat", [upload = upload_](const SshSession::Details& sd)
        {
            return ::libssh2_sftp_stat_ex(sd.sftpChannel, upload->serverPath.c_str(), static_cast<unsigned int>(upload->serverPath.size()),
                                          LIBSSH2_SFTP_SETSTAT, &upload->modTimeAttributes);
        }, {}};
    }

    const SftpLogin login_;
    const AfsPath filePath_;
    const std::optional<int64_t> modTime_;
    const std::shared_ptr<UploadState> upload_;
    bool loneRequestSent_ = false; // the file so far is one request, wholly sent (or answered)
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
