#include "afs/ftp/ftp_streams.h"

#include "afs/buffered_download.h"
#include "afs/buffered_upload.h"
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


namespace mrq
{
namespace
{
std::wstring formatFtpMessage(const wchar_t* text, const FtpLogin& login, const AfsPath& afsPath)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getFtpDisplayPath(login, afsPath)));
}

struct TransferState
{
    const std::function<void(std::span<const char>)>* writeBlock = nullptr;
    const std::function<size_t(std::span<char>)>* readBlock = nullptr;
    std::exception_ptr callbackError;
};

size_t onDownloadBlock(const char* data, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<TransferState*>(userData);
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

size_t onUploadBlock(char* buffer, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<TransferState*>(userData);
    try
    {
        return (*state.readBlock)(std::span<char>(buffer, size * count));
    }
    catch (...)
    {
        state.callbackError = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

void runTransfer(const FtpLogin& login, const AfsPath& afsPath, TransferState& state, std::vector<kiv::CurlOption> options,
                 const wchar_t* errorText)
{
    try
    {
        accessFtpSession(login, [&](FtpSession& session)
        {
            session.perform(afsPath, false /*isDirectory*/, CURLFTPMETHOD_NOCWD, options, true /*requestUtf8*/);
        });
    }
    catch (const kiv::SysError& e)
    {
        if (state.callbackError)
            std::rethrow_exception(state.callbackError);
        throw kiv::FileError(formatFtpMessage(errorText, login, afsPath), e.toString());
    }
    if (state.callbackError)
        std::rethrow_exception(state.callbackError);
}
}

void ftpFileDownload(const FtpLogin& login, const AfsPath& afsPath, const std::function<void(std::span<const char> block)>& writeBlock)
{
    TransferState state;
    state.writeBlock = &writeBlock;
    runTransfer(login, afsPath, state,
                {{CURLOPT_WRITEDATA, static_cast<const void*>(&state)}, {CURLOPT_WRITEFUNCTION, onDownloadBlock},
                 {CURLOPT_IGNORE_CONTENT_LENGTH, 1L}},
                L"Cannot read file %x.");
}

void ftpFileUpload(const FtpLogin& login, const AfsPath& afsPath, const std::function<size_t(std::span<char> buffer)>& readBlock)
{
    TransferState state;
    state.readBlock = &readBlock;
    runTransfer(login, afsPath, state,
                {{CURLOPT_UPLOAD, 1L}, {CURLOPT_READDATA, static_cast<const void*>(&state)}, {CURLOPT_READFUNCTION, onUploadBlock}},
                L"Cannot write file %x.");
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

class OutputStreamFtp : public AbstractFileSystem::OutputStreamImpl
{
public:
    OutputStreamFtp(const FtpLogin& login, const AfsPath& afsPath, std::optional<int64_t> modTime) :
        login_(login), afsPath_(afsPath), modTime_(modTime),
        upload_(FTP_STREAM_BUFFER_SIZE, streamThreadName("Ostream ", login, afsPath),
                [login, afsPath](const BufferedUpload::ReadBlock& readBlock) { ftpFileUpload(login, afsPath, readBlock); })
    {
    }

    ~OutputStreamFtp() override
    {
        if (upload_.finished()) // the file stays
            return;
        upload_.stop();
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

    size_t getBlockSize() override { return FTP_STREAM_BLOCK_SIZE; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        return upload_.write(buffer, bytesToWrite, notifyUnbufferedIO);
    }

    AbstractFileSystem::FinalizeResult finalize(const kiv::IoCallback& /*notifyUnbufferedIO: every byte was counted when taken*/) override
    {
        upload_.finish(); // an upload error leaves it unfinished: the destructor removes the partial file

        return finalizeWithModTime([this] { setModTimeIfAvailable(); });
    }

private:
    void setModTimeIfAvailable() const
    {
        if (!modTime_)
            return;
        try
        {
            const std::string timeText = kiv::formatTime("%Y%m%d%H%M%S", kiv::getUtcTime(*modTime_));
            if (timeText.empty())
                throw kiv::SysError(L"Invalid modification time (time_t: " + std::to_wstring(*modTime_) + L")");
            accessFtpSession(login_, [&](FtpSession& session)
            {
                if (!session.getFeatureSupport(&FtpSession::Features::mfmt))
                    throw kiv::SysError(kiv::translate(L"Server does not support the MFMT command."));
                session.runSingleFtpCommand("MFMT " + timeText + " " + session.getServerPathBytes(afsPath_), true /*requestUtf8*/);
            });
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatFtpMessage(L"Cannot write modification time of %x.", login_, afsPath_), e.toString());
        }
    }

    const FtpLogin login_;
    const AfsPath afsPath_;
    const std::optional<int64_t> modTime_;
    BufferedUpload upload_;
};
}

namespace
{
constexpr size_t FOLDERS_KNOWN_MAX = 1000;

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
    try
    {
        accessFtpSession(login, [&](FtpSession& session)
        {
            exists = !ownTemporary && hasReply(askFileSize(session, afsPath), "213 ");
            // A missing parent folder fails here rather than at the end of the upload, once per folder and
            // session. libcurl changes into it itself: it remembers each connection's working folder and
            // skips the CWD of a listing of the folder it was in last, so a CWD sent past it would make
            // that listing show this folder.
            if (!exists)
                if (const std::optional<AfsPath> parent = getParentAfsPath(afsPath);
                    parent && !parent->value.empty() && !session.knownFolders().contains(*parent))
                    try
                    {
                        session.perform(*parent, true /*isDirectory*/, CURLFTPMETHOD_SINGLECWD, {{CURLOPT_NOBODY, 1L}}, true /*requestUtf8*/);
                        if (session.knownFolders().size() >= FOLDERS_KNOWN_MAX) // a long run's memory stays small
                            session.knownFolders().clear();
                        session.knownFolders().insert(*parent);
                    }
                    catch (const SysErrorFtpProtocol& e)
                    {
                        if (e.getCode() != 550)
                            throw;
                        throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"%x does not exist."), L"%x",
                                                             kiv::quotePath(kiv::utfConvert<std::wstring>(getAfsItemName(*parent)))));
                    }
        });
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatFtpMessage(L"Cannot write file %x.", login, afsPath), e.toString());
    }
    if (exists)
        throw kiv::ErrorTargetExisting(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                                        kiv::quotePath(kiv::utfConvert<std::wstring>(getAfsItemName(afsPath)))));
    return std::make_unique<OutputStreamFtp>(login, afsPath, modTime);
}
}
