#include "afs/sftp/sftp_streams.h"

#include "afs/output_finalize.h"
#include "afs/sftp/sftp_session_pool.h"
#include "kiv/extra_log.h"
#include "kiv/i18n.h"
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

bool existsOnServer(SshSessionShared& session, const std::string& serverPath)
{
    try
    {
        LIBSSH2_SFTP_ATTRIBUTES attr{};
        session.executeBlocking("libssh2_sftp_lstat", [&](const SshSession::Details& sd)
        {
            return ::libssh2_sftp_stat_ex(sd.sftpChannel, serverPath.c_str(), static_cast<unsigned int>(serverPath.size()), LIBSSH2_SFTP_LSTAT, &attr);
        });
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
        if (!handle_)
            return;
        // A server that left a command unanswered gets no further command that would wait for the
        // whole time-out again: the caller has the error already, and the partial file stays.
        if (session_->getSession().isPending())
        {
            kiv::logExtraError(withPath(L"Cannot delete file %x.", displayPath()) + L"\n\n" + abandonedBy_);
            return;
        }
        if (!closeFailed_)
            try
            {
                close();
            }
            catch (const kiv::FileError& e)
            {
                kiv::logExtraError(e.toString());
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
        if (bytesToWrite == 0)
            throw std::logic_error("Contract violation! " + std::string(__FILE__) + ":" + std::to_string(__LINE__));
        // libssh2 sends the whole block at once as a train of write requests, but reports their answers
        // one request at a time: taking them all here spares the caller moving the rest of its buffer
        // forward after every 30,000 bytes. Each call passes the data from the first unanswered byte on,
        // as libssh2 expects.
        size_t bytesWritten = 0;
        try
        {
            while (bytesWritten < bytesToWrite)
            {
                ssize_t answered = 0;
                session_->executeBlocking("libssh2_sftp_write", [&](const SshSession::Details&)
                {
                    answered = ::libssh2_sftp_write(handle_, static_cast<const char*>(buffer) + bytesWritten, bytesToWrite - bytesWritten);
                    return static_cast<int>(std::min<ssize_t>(answered, INT32_MAX));
                });
                if (answered <= 0 || static_cast<size_t>(answered) > bytesToWrite - bytesWritten)
                    throw kiv::SysError(L"Assertion failed: \"0 < bytesWritten <= bytesToWrite\"");
                bytesWritten += static_cast<size_t>(answered);
            }
        }
        catch (const kiv::SysError& e)
        {
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(bytesWritten);
        return bytesWritten;
    }

    AbstractFileSystem::FinalizeResult finalize(const kiv::IoCallback& /*notifyUnbufferedIO*/) override
    {
        close();
        return finalizeWithModTime([this] { setModTimeIfAvailable(); });
    }

private:
    std::wstring displayPath() const { return getSftpDisplayPath(getServerKey(login_), filePath_); }

    void close()
    {
        if (!handle_)
            throw std::logic_error("Contract violation! " + std::string(__FILE__) + ":" + std::to_string(__LINE__));
        if (session_->getSession().isPending()) // see the destructor
        {
            closeFailed_ = true;
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), abandonedBy_);
        }
        try
        {
            session_->executeBlocking("libssh2_sftp_close", [h = handle_](const SshSession::Details&) { return ::libssh2_sftp_close_handle(h); });
        }
        catch (const kiv::SysError& e)
        {
            closeFailed_ = true;
            abandonedBy_ = e.toString();
            throw kiv::FileError(withPath(L"Cannot write file %x.", displayPath()), e.toString());
        }
        handle_ = nullptr;
    }

    void setModTimeIfAvailable()
    {
        if (!modTime_)
            return;
        // The attributes carry 32-bit times: a time outside their range would be stored as another one.
        if (*modTime_ < 0 || *modTime_ > static_cast<int64_t>(UINT32_MAX))
            throw kiv::FileError(withPath(L"Cannot write modification time of %x.", displayPath()), kiv::translate(L"Time not representable"));
        LIBSSH2_SFTP_ATTRIBUTES attr{};
        attr.flags = LIBSSH2_SFTP_ATTR_ACMODTIME;
        attr.atime = static_cast<unsigned long>(std::time(nullptr));
        attr.mtime = static_cast<unsigned long>(*modTime_);
        try
        {
            session_->executeBlocking("libssh2_sftp_setstat", [&](const SshSession::Details& sd)
            {
                return ::libssh2_sftp_stat_ex(sd.sftpChannel, serverPath_.c_str(), static_cast<unsigned int>(serverPath_.size()),
                                              LIBSSH2_SFTP_SETSTAT, &attr);
            });
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(withPath(L"Cannot write modification time of %x.", displayPath()), e.toString());
        }
    }

    const SftpLogin login_;
    const AfsPath filePath_;
    const std::string serverPath_;
    const std::optional<int64_t> modTime_;
    LIBSSH2_SFTP_HANDLE* handle_ = nullptr;
    bool closeFailed_ = false;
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
