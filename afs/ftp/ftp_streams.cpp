#include "afs/ftp/ftp_streams.h"

#include "afs/buffered_download.h"
#include "afs/fail_safe_temp_name.h"
#include "afs/ftp/ftp_device.h"
#include "afs/ftp/ftp_session_pool.h"
#include "afs/output_finalize.h"
#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cstring>


namespace mrq
{
namespace
{
std::wstring formatFtpMessage(const wchar_t* text, const FtpLogin& login, const AfsPath& afsPath)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getFtpDisplayPath(login, afsPath)));
}

struct DownloadState
{
    const std::function<void(std::span<const char>)>* writeBlock = nullptr;
    std::exception_ptr callbackError;
};

size_t onDownloadBlock(const char* data, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<DownloadState*>(userData);
    try
    {
        (*state.writeBlock)(std::span<const char>(data, size * count));
        return size * count;
    }
    catch (...)
    {
        state.callbackError = std::current_exception();
        return size * count + 1; // libcurl aborts with a write error
    }
}
}

void ftpFileDownload(const FtpLogin& login, const AfsPath& afsPath, const std::function<void(std::span<const char> block)>& writeBlock)
{
    DownloadState state;
    state.writeBlock = &writeBlock;
    try
    {
        accessFtpSession(login, [&](FtpSession& session)
        {
            session.perform(afsPath, false /*isDirectory*/, CURLFTPMETHOD_NOCWD,
                            {{CURLOPT_WRITEDATA, static_cast<const void*>(&state)}, {CURLOPT_WRITEFUNCTION, onDownloadBlock},
                             {CURLOPT_IGNORE_CONTENT_LENGTH, 1L}},
                            true /*requestUtf8*/);
        });
    }
    catch (const kiv::SysError& e)
    {
        if (state.callbackError)
            std::rethrow_exception(state.callbackError);
        throw kiv::FileError(formatFtpMessage(L"Cannot read file %x.", login, afsPath), e.toString());
    }
    if (state.callbackError)
        std::rethrow_exception(state.callbackError);
}

namespace
{
PathString streamThreadName(const char* prefix, const FtpLogin& login, const AfsPath& afsPath)
{
    return PathString(prefix + kiv::utfConvert<std::string>(getFtpDisplayPath(login, afsPath)));
}

class InputStreamFtp : public AbstractFileSystem::InputStream
{
public:
    InputStreamFtp(const FtpLogin& login, const AfsPath& afsPath) :
        download_(FTP_STREAM_BUFFER_SIZE, streamThreadName("Istream ", login, afsPath),
                  [login, afsPath](const BufferedDownload::WriteBlock& writeBlock) { ftpFileDownload(login, afsPath, writeBlock); }) {}

    size_t getBlockSize() override { return FTP_STREAM_BLOCK_SIZE; }

    size_t tryRead(void* buffer, size_t bytesToRead, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        return download_.read(buffer, bytesToRead, notifyUnbufferedIO);
    }

    std::optional<AbstractFileSystem::StreamAttributes> tryGetAttributesFast() override { return std::nullopt; }

private:
    BufferedDownload download_;
};

// The upload runs on the caller's thread: libcurl copies each block straight from the caller's buffer,
// and its read callback pauses the transfer until the next write brings more.
class OutputStreamFtp : public AbstractFileSystem::OutputStreamImpl
{
public:
    OutputStreamFtp(const FtpLogin& login, const AfsPath& afsPath, std::optional<int64_t> modTime, FtpSessionLease&& lease) :
        login_(login), afsPath_(afsPath), modTime_(modTime), lease_(std::move(lease)) {}

    ~OutputStreamFtp() override
    {
        if (uploaded_) // the file stays
            return;
        if (started_) // the transfer under way ends with its connection
            lease_->session().dropHandle();
        lease_.reset();
        // Whatever the failed upload left, the pass no longer knows its folder.
        if (const std::shared_ptr<FtpFolderMemo> memo = findFtpFolderMemo(login_))
            memo->clear();
        try
        {
            accessFtpSession(login_, [&](FtpSession& session)
            {
                session.runSingleFtpCommand("DELE " + session.getServerPathBytes(afsPath_), true /*requestUtf8*/);
            });
        }
        catch (const kiv::SysError& e)
        {
            kiv::logExtraError(formatFtpMessage(L"Cannot delete file %x.", login_, afsPath_) + L"\n\n" + e.toString());
        }
    }

    size_t getBlockSize() override { return FTP_UPLOAD_BLOCK_SIZE; }

    // Returns once libcurl has taken every byte.
    size_t tryWrite(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        KIV_CHECK_CONTRACT(!inputEnded_ && bytesToWrite > 0);
        pending_ = std::span(static_cast<const char*>(buffer), bytesToWrite);
        transfer();
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(bytesToWrite));
        return bytesToWrite;
    }

    AbstractFileSystem::FinalizeResult finalize(const kiv::IoCallback& /*notifyUnbufferedIO: every byte was counted when taken*/) override
    {
        KIV_CHECK_CONTRACT(!inputEnded_);
        inputEnded_ = true;
        transfer(); // an upload error leaves it unfinished: the destructor removes the partial file
        uploaded_ = true;

        return finalizeWithModTime([this] { setModTimeIfAvailable(); });
    }

private:
    // Runs the upload until libcurl has taken the pending bytes and asks for more, or to its end once
    // the input has ended.
    void transfer()
    {
        try
        {
            FtpSession& session = lease_->session();
            if (!started_)
            {
                started_ = true;
                session.beginRequest(afsPath_, false /*isDirectory*/, CURLFTPMETHOD_NOCWD,
                                     {{CURLOPT_UPLOAD, 1L}, {CURLOPT_READDATA, static_cast<const void*>(this)}, {CURLOPT_READFUNCTION, onRead},
                                      {CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(FTP_UPLOAD_BLOCK_SIZE)}},
                                     true /*requestUtf8*/);
            }
            else if (paused_)
            {
                paused_ = false;
                session.resumeTransfer();
            }
            if (!session.driveRequest([this] { return paused_; }))
                return;
            session.endRequest();
            // libcurl ends an upload that went well only at the end of the input.
            KIV_CHECK_CONTRACT(inputEnded_ && pending_.empty());
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatFtpMessage(L"Cannot write file %x.", login_, afsPath_), e.toString());
        }
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* userData)
    {
        auto& self = *static_cast<OutputStreamFtp*>(userData);
        const size_t n = std::min(size * count, self.pending_.size());
        if (n == 0)
        {
            if (self.inputEnded_)
                return 0;
            self.paused_ = true;
            return CURL_READFUNC_PAUSE;
        }
        std::memcpy(buffer, self.pending_.data(), n);
        self.pending_ = self.pending_.subspan(n);
        return n;
    }

    void setModTimeIfAvailable()
    {
        if (!modTime_)
            return;
        try
        {
            const std::string timeText = kiv::formatTime("%Y%m%d%H%M%S", kiv::getUtcTime(*modTime_));
            if (timeText.empty())
                throw kiv::SysError(L"Invalid modification time (time_t: " + std::to_wstring(*modTime_) + L")");
            FtpSession& session = lease_->session();
            if (!session.getFeatureSupport(&FtpSession::Features::mfmt))
                throw kiv::SysError(kiv::translate(L"Server does not support the MFMT command."));
            session.runSingleFtpCommand("MFMT " + timeText + " " + session.getServerPathBytes(afsPath_), true /*requestUtf8*/);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatFtpMessage(L"Cannot write modification time of %x.", login_, afsPath_), e.toString());
        }
    }

    const FtpLogin login_;
    const AfsPath afsPath_;
    const std::optional<int64_t> modTime_;
    std::optional<FtpSessionLease> lease_; // from the checks before the upload to the stream's end
    std::span<const char> pending_; // what the caller's write has not yet handed to libcurl
    bool started_ = false;
    bool paused_ = false;
    bool inputEnded_ = false;
    bool uploaded_ = false;
};
}

namespace
{
// "213 <size>" when the file exists; a refusal (no file, a folder) is no failure here.
std::string askFileSize(FtpSession& session, const AfsPath& afsPath)
{
    ensureFtpBinaryMode(session);
    return session.runSingleFtpCommand("*SIZE " + session.getServerPathBytes(afsPath), true /*requestUtf8*/);
}

// libcurl refuses a file URL whose path holds a control character (CURLE_URL_MALFORMAT), and would
// do so only on the transfer thread: such a name is refused before a stream exists, so that no
// clean-up goes after a file that was never made.
void checkTransferablePath(const FtpLogin& login, const AfsPath& afsPath, const wchar_t* errorText)
{
    const std::string_view path = afsPath.value.view();
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        throw kiv::FileError(formatFtpMessage(errorText, login, afsPath),
                             kiv::replaceCopy(kiv::translate(L"Invalid item name %x."), L"%x",
                                              kiv::quotePath(getFtpDisplayPath(login, afsPath))));
}

bool hasReply(std::string_view replies, std::string_view code)
{
    for (const std::string_view line : splitLines(replies))
        if (line.starts_with(code))
            return true;
    return false;
}
}

std::unique_ptr<AbstractFileSystem::InputStream> makeFtpInputStream(const FtpLogin& login, const AfsPath& afsPath)
{
    checkTransferablePath(login, afsPath, L"Cannot read file %x.");
    // A missing file fails here, on the caller's thread, not only at the first read. A server without
    // SIZE cannot tell: the download itself finds out, and its size is where the stream ends.
    try
    {
        accessFtpSession(login, [&](FtpSession& session)
        {
            const std::string reply = askFileSize(session, afsPath);
            if (const int code = getLastReplyCode(reply); code == 500 || code == 502)
                return;
            if (!hasReply(reply, "213 "))
                throw kiv::SysError(kiv::utfConvert<std::wstring>(kiv::trimCopy(std::string_view(reply).substr(reply.rfind('\n', reply.size() - 2) + 1))));
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatFtpMessage(L"Cannot read file %x.", login, afsPath), e.toString());
    }
    return std::make_unique<InputStreamFtp>(login, afsPath);
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> makeFtpOutputStream(const FtpLogin& login, const AfsPath& afsPath,
                                                                          std::optional<int64_t> modTime)
{
    checkTransferablePath(login, afsPath, L"Cannot write file %x.");
    // STOR would replace a file of that name: such a target is refused before anything is sent, so the
    // clean-up of a failed upload only ever deletes what the stream made. (A writer racing us remains.)
    // A temporary of the fail-safe copy is named with fresh random digits: a file of that name can only
    // be what an interrupted run left, and needs no question.
    const bool ownTemporary = isOwnTempFileName(getAfsItemName(afsPath).view());
    bool exists = false;
    std::optional<FtpSessionLease> lease; // the checks' session goes on to upload
    try
    {
        lease.emplace(lendFtpSession(login));
        FtpSession& session = lease->session();
        exists = !ownTemporary && hasReply(askFileSize(session, afsPath), "213 ");
        // A missing parent folder fails here rather than at the end of the upload, once per folder and
        // pass (a folder the pass listed or made needs no question). libcurl changes into it itself:
        // it remembers each connection's working folder and skips the CWD of a listing of the folder
        // it was in last, so a CWD sent past it would make that listing show this folder.
        const std::shared_ptr<FtpFolderMemo> memo = findFtpFolderMemo(login);
        if (!exists)
            if (const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
                parent && !parent->value.empty() && !(memo && memo->isKnownFolder(*parent)))
                try
                {
                    session.perform(*parent, true /*isDirectory*/, CURLFTPMETHOD_SINGLECWD, {{CURLOPT_NOBODY, 1L}}, true /*requestUtf8*/);
                    if (memo)
                        memo->noteFolderExists(*parent);
                }
                catch (const SysErrorFtpProtocol& e)
                {
                    if (e.getCode() != 550)
                        throw;
                    throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"%x does not exist."), L"%x",
                                                         kiv::quotePath(kiv::utfConvert<std::wstring>(getAfsItemName(*parent)))));
                }
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatFtpMessage(L"Cannot write file %x.", login, afsPath), e.toString());
    }
    if (exists)
        throw kiv::ErrorTargetExisting(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                                        kiv::quotePath(kiv::utfConvert<std::wstring>(getAfsItemName(afsPath)))));
    return std::make_unique<OutputStreamFtp>(login, afsPath, modTime, std::move(*lease));
}
}
