// Streams and file copy over any device: the checking output stream, the unbuffered stream copy and
// the fail-safe copy through a temporary sibling.
#include "afs/abstract.h"

#include "afs/fail_safe_temp_name.h"
#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/stream_copy.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"

#include <cstring>
#include <optional>
#include <typeinfo>
#include <utility>

namespace mrq
{
using kiv::FileError;

namespace
{
// After a failure: the error the user sees is the first one; the clean-up's own failure is only logged.
// A stop of the thread is what often brings us here: it must not also end the clean-up.
void tryRemoveFile(const AbstractPath& filePath)
{
    try
    {
        // The hold lasts until this block ends, so it has to be declared before the removal it
        // covers.
        const kiv::InterruptionHeldOff finishCleanUp;
        AFS::removeFilePlain(filePath);
    }
    catch (const FileError& e)
    {
        kiv::logExtraError(e.toString());
    }
}

// Existence that cannot be decided counts as existing: a needless flush only costs time.
bool mayExist(const AbstractPath& itemPath)
{
    try
    {
        return AFS::getItemTypeIfExists(itemPath).has_value();
    }
    catch (const FileError&)
    {
        return true;
    }
}
}

// Takes sole ownership of the device's stream. The streamSize is a promise that finalize checks
// against the bytes counted in tryWrite; without one, no size is checked.
AbstractFileSystem::OutputStream::OutputStream(std::unique_ptr<OutputStreamImpl>&& impl, const AbstractPath& filePath,
                                               std::optional<uint64_t> streamSize) :
    impl_(std::move(impl)), filePath_(filePath), streamSize_(streamSize) {}

// The device may take less than it is offered but never nothing: with 100 bytes offered and 60
// taken, the total grows by 60 and the caller offers the other 40 again. A return of 0 breaks the
// contract, so an empty buffer must not be passed in.
size_t AbstractFileSystem::OutputStream::tryWrite(const void* buffer, size_t bytesToWrite, const IoCallback& notifyUnbufferedIO)
{
    const size_t bytesWritten = impl_->tryWrite(buffer, bytesToWrite, notifyUnbufferedIO);
    KIV_CHECK_CONTRACT(0 < bytesWritten && bytesWritten <= bytesToWrite);
    bytesWrittenTotal_ += bytesWritten;
    return bytesWritten;
}

// Offers pieces of at most one block to tryWrite until all is taken. With a block size of 64, 150
// bytes go out as 64, 64 and 22 if each piece is taken whole. The loop ends because tryWrite must
// take at least one byte each time; for 0 bytes it is not called.
void AbstractFileSystem::OutputStream::write(const void* buffer, size_t bytesToWrite, const IoCallback& notifyUnbufferedIO)
{
    const size_t blockSize = getBlockSize();
    KIV_CHECK_CONTRACT(blockSize > 0);
    auto it = static_cast<const std::byte*>(buffer);
    const auto end = it + bytesToWrite;
    while (it != end)
        it += tryWrite(it, std::min(blockSize, static_cast<size_t>(end - it)), notifyUnbufferedIO);
}

AbstractFileSystem::FinalizeResult AbstractFileSystem::OutputStream::finalize(const IoCallback& notifyUnbufferedIO, StreamEnd end)
{
    // Checked before the device's stream is finalised, so a file announced with 100 bytes that got
    // 90 never becomes a finished target.
    if (streamSize_ && *streamSize_ != bytesWrittenTotal_)
        throw FileError(formatMessage(L"Cannot write file %x.", filePath_), kiv::describeUnexpectedSize(bytesWrittenTotal_, *streamSize_));
    return end == StreamEnd::beforeMove ? impl_->finalizeBeforeMove(notifyUnbufferedIO) : impl_->finalize(notifyUnbufferedIO);
}

std::unique_ptr<AbstractFileSystem::OutputStream> AbstractFileSystem::openOutputStream(const AbstractPath& ap, std::optional<uint64_t> streamSize,
                                                                                       std::optional<int64_t> modTime)
{
    // The size goes to the device and to the wrapper: the device learns what to expect, the
    // wrapper holds the writer to it.
    return std::make_unique<OutputStream>(ap.afsDevice.ref().openOutputStream(ap.afsPath, streamSize, modTime), ap, streamSize);
}

// Reads input blocks into one buffer, passes on full output blocks, then finalises the target.
// Three counts guard the result: bytes read against the announced size, bytes written inside
// finalize, and the reported I/O against twice the bytes read.
AbstractFileSystem::FileCopyResult AbstractFileSystem::copyFileAsStream(const AfsPath& sourcePath, const StreamAttributes& attrSource,
                                                                        const AbstractPath& targetPath, const IoCallback& notifyUnbufferedIO,
                                                                        StreamEnd end) const
{
    int64_t totalUnbufferedIO = 0;
    // Reads and writes report through this one callback, so a copied byte is counted twice in
    // totalUnbufferedIO. The counter must live as long as the callback.
    const IoCallback notifyDivided = kiv::IOCallbackDivider(notifyUnbufferedIO, totalUnbufferedIO);

    const std::unique_ptr<InputStream> streamIn = openInputStream(sourcePath);
    // What the opened stream says goes before what the caller knew earlier. The choice decides the
    // size announced to the target, the size checked after reading and the attributes in the
    // result.
    const StreamAttributes attr = streamIn->tryGetAttributesFast().value_or(attrSource);

    const std::unique_ptr<OutputStream> streamOut = openOutputStream(targetPath, attr.fileSize, attr.modTime);

    const size_t blockSizeIn = streamIn->getBlockSize();
    const size_t blockSizeOut = streamOut->getBlockSize();
    KIV_CHECK_CONTRACT(blockSizeIn > 0 && blockSizeOut > 0);

    // Room for a whole input block while less than one output block is pending.
    uint64_t bytesRead = 0;
    {
        // With blocks of 4 in and 6 out the buffer has 9 bytes: at most 5 are pending when the
        // next 4 are read. Two reads give 8, one write takes 6, and the remaining 2 move to the
        // front.
        const size_t bufferSize = blockSizeIn + blockSizeOut - 1;
        const std::unique_ptr<std::byte[]> buffer(new std::byte[bufferSize]);
        size_t fill = 0;
        for (;;)
        {
            const size_t bytesDelta = streamIn->tryRead(buffer.get() + fill, blockSizeIn, notifyDivided);
            // Only 0 means the end of the source; a read shorter than a block just adds less to
            // the buffer.
            if (bytesDelta == 0)
                break;
            KIV_CHECK_CONTRACT(bytesDelta <= blockSizeIn);
            bytesRead += bytesDelta;
            fill += bytesDelta;

            if (fill >= blockSizeOut)
            {
                size_t written = 0;
                // A partly taken block moves the start forward by what was taken. The loop leaves
                // less than one output block pending, which the buffer size relies on.
                while (fill - written >= blockSizeOut)
                    written += streamOut->tryWrite(buffer.get() + written, blockSizeOut, notifyDivided);
                // The rest can overlap its new place, for instance 5 bytes moved forward by 3, so
                // memcpy would not do.
                std::memmove(buffer.get(), buffer.get() + written, fill - written);
                fill -= written;
            }
        }
        // Only this tail is offered in less than a full output block. An empty source skips both
        // write loops and goes straight to finalize.
        for (size_t written = 0; written < fill;)
            written += streamOut->tryWrite(buffer.get() + written, fill - written, notifyDivided);
    }

    // A source that delivers other than it announced: the unfinalised target is discarded.
    if (bytesRead != attr.fileSize)
        throw FileError(kiv::replaceCopy(kiv::translate(L"Cannot read file %x."), L"%x", kiv::quotePath(getDisplayPath(sourcePath))),
                        kiv::describeUnexpectedSize(bytesRead, attr.fileSize) + L" [unbufferedStreamCopy]");

    const FinalizeResult finalResult = streamOut->finalize(notifyDivided, end);

    // Compared only after finalize, which may itself still report I/O. A file of 1000 bytes must
    // have reported 2000; any other total means that the progress shown to the user was wrong or
    // that data was not transferred.
    if (totalUnbufferedIO != static_cast<int64_t>(2 * bytesRead))
    {
        // The target is already finalised here, so dropping the stream no longer discards it and
        // it must be removed by its path.
        tryRemoveFile(targetPath);
        throw FileError(formatMessage(L"Cannot write file %x.", targetPath),
                        kiv::describeUnexpectedSize(totalUnbufferedIO, 2 * bytesRead) + L" [IOCallbackDivider]");
    }

    FileCopyResult result;
    result.fileSize = attr.fileSize;
    result.modTime = attr.modTime;
    result.sourceFilePrint = attr.filePrint;
    result.targetFilePrint = finalResult.filePrint;
    // A modification time that could not be set does not fail the copy; it travels in the result
    // for the caller to report.
    result.errorModTime = finalResult.errorModTime;
    return result;
}

AbstractFileSystem::FileCopyResult AbstractFileSystem::copyFileForSameAfsType(const AfsPath& sourcePath, const StreamAttributes& attrSource,
                                                                              const AbstractPath& targetPath, bool copyFilePermissions,
                                                                              const IoCallback& notifyUnbufferedIO, StreamEnd end) const
{
    // The stream copy carries no permissions, so a request for them fails before any target is
    // created instead of being dropped silently.
    if (copyFilePermissions)
        throw FileError(formatMessage(L"Cannot write permissions of %x.", targetPath), kiv::translate(L"Operation not supported by device."));
    return copyFileAsStream(sourcePath, attrSource, targetPath, notifyUnbufferedIO, end);
}

AbstractFileSystem::FileCopyResult AbstractFileSystem::copyFileToTarget(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                                                        const AbstractPath& targetPath, bool copyFilePermissions,
                                                                        const IoCallback& notifyUnbufferedIO, StreamEnd end)
{
    const AbstractFileSystem& sourceDevice = sourcePath.afsDevice.ref();
    // One type does not mean one device: two FTP servers pass this test as well. The source
    // device's own method then decides how to copy, while devices of different types have only
    // streams in common.
    if (sameAfsType(sourceDevice, targetPath.afsDevice.ref()))
        return sourceDevice.copyFileForSameAfsType(sourcePath.afsPath, attrSource, targetPath, copyFilePermissions, notifyUnbufferedIO, end);

    if (copyFilePermissions)
        throw FileError(formatMessage(L"Cannot write permissions of %x.", targetPath),
                        kiv::translate(L"Operation not supported between different devices."));
    return sourceDevice.copyFileAsStream(sourcePath.afsPath, attrSource, targetPath, notifyUnbufferedIO, end);
}

namespace
{
// Gives the error's text with the quoted temporary path replaced by the target's, or none when
// that path does not occur, so that callers can keep the original error. The result is a plain
// FileError holding the whole text as one message.
std::optional<FileError> withTargetNamed(const FileError& e, const AbstractPath& tempFilePath, const AbstractPath& targetPath)
{
    const std::wstring tempText = kiv::quotePath(AFS::getDisplayPath(tempFilePath));
    if (e.toString().find(tempText) == std::wstring::npos)
        return std::nullopt;
    return FileError(kiv::replaceCopy(e.toString(), tempText, kiv::quotePath(AFS::getDisplayPath(targetPath))));
}

// A time that could not be set is a warning of the copy, and the user knows the item, not its temporary.
std::optional<FileError> nameTargetInTimeError(std::optional<FileError> errorModTime, const AbstractPath& tempFilePath,
                                               const AbstractPath& targetPath)
{
    if (errorModTime)
        if (std::optional<FileError> named = withTargetNamed(*errorModTime, tempFilePath, targetPath))
            return named;
    return errorModTime;
}
}

// Runs the step and lets its errors speak of the target, since the temporary name means nothing to
// the user.
void AbstractFileSystem::nameTargetInErrors(const AbstractPath& tempFilePath, const AbstractPath& targetPath, const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const FileError& e)
    {
        // The exact type is compared: a class derived from FileError passes unchanged, because the
        // renamed error would be a plain FileError and callers could no longer catch it by its own
        // type.
        if (typeid(e) != typeid(FileError))
            throw;
        if (std::optional<FileError> named = withTargetNamed(e, tempFilePath, targetPath))
            throw *named;
        throw;
    }
}

// The waiting form: it returns only once the target has its final name. An error about the time
// that is learnt with the rename replaces the one from the copy; if none comes, the earlier one
// stays.
AbstractFileSystem::FileCopyResult AbstractFileSystem::copyFileViaTemp(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                                                       const AbstractPath& targetPath, bool copyFilePermissions,
                                                                       bool failSafeFileCopy, const std::function<void()>& onDeleteTargetFile,
                                                                       const IoCallback& notifyUnbufferedIO)
{
    FileCopyNamedLater copy = copyViaTemp(sourcePath, attrSource, targetPath, copyFilePermissions, failSafeFileCopy, onDeleteTargetFile,
                                          notifyUnbufferedIO, StreamEnd::committed);
    if (copy.awaitName)
        if (std::optional<kiv::FileError> errorModTime = copy.awaitName())
            copy.result.errorModTime = std::move(errorModTime);
    return std::move(copy.result);
}

// The form for callers that go on while the rename is under way. When awaitName is set, the caller
// must call it: only then is it known whether the target got its name, and only then is the
// temporary removed after a failure.
AbstractFileSystem::FileCopyNamedLater AbstractFileSystem::copyFileViaTempNamedLater(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                                                                     const AbstractPath& targetPath, bool copyFilePermissions,
                                                                                     bool failSafeFileCopy,
                                                                                     const std::function<void()>& onDeleteTargetFile,
                                                                                     const IoCallback& notifyUnbufferedIO)
{
    return copyViaTemp(sourcePath, attrSource, targetPath, copyFilePermissions, failSafeFileCopy, onDeleteTargetFile, notifyUnbufferedIO,
                       StreamEnd::beforeMove);
}

AbstractFileSystem::FileCopyNamedLater AbstractFileSystem::copyViaTemp(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                                                       const AbstractPath& targetPath, bool copyFilePermissions,
                                                                       bool failSafeFileCopy, const std::function<void()>& onDeleteTargetFile,
                                                                       const IoCallback& notifyUnbufferedIO, StreamEnd newTargetEnd)
{
    // Without a temporary, the old target has to go before the copy starts. The way below keeps it
    // until the new content is complete.
    if (!failSafeFileCopy || copiesFilesAtomically(targetPath))
    {
        if (onDeleteTargetFile)
            onDeleteTargetFile();
        return {copyFileToTarget(sourcePath, attrSource, targetPath, copyFilePermissions, notifyUnbufferedIO), nullptr};
    }

    const std::optional<AbstractPath> parentPath = getParentPath(targetPath);
    if (!parentPath)
        throw FileError(formatMessage(L"Cannot write file %x.", targetPath), L"Path is device root.");

    // A new target needs no temporary name where the device can keep the file unnamed until complete;
    // permissions are carried by name, so such a copy goes the named way.
    const AbstractFileSystem& sourceDevice = sourcePath.afsDevice.ref();
    // An empty onDeleteTargetFile stands for a target expected to be new. If the device returns no
    // result, the copy goes on with a named temporary.
    if (!onDeleteTargetFile && !copyFilePermissions && sameAfsType(sourceDevice, targetPath.afsDevice.ref()))
        if (std::optional<FileCopyResult> result = sourceDevice.copyNewFileWholeForSameAfsType(sourcePath.afsPath, targetPath, notifyUnbufferedIO))
            return {std::move(*result), nullptr};

    // The temporary lies in the target's own folder, so the last step is a rename and not a second
    // copy.
    const AbstractPath tempFilePath = appendRelPath(*parentPath, makeFailSafeTempName(getItemName(targetPath)));

    FileCopyResult result;
    nameTargetInErrors(tempFilePath, targetPath, [&]
    {
        // An old target is replaced only by a temporary known complete.
        result = copyFileToTarget(sourcePath, attrSource, tempFilePath, copyFilePermissions, notifyUnbufferedIO,
                                  onDeleteTargetFile ? StreamEnd::committed : newTargetEnd);
    });
    result.errorModTime = nameTargetInTimeError(std::move(result.errorModTime), tempFilePath, targetPath);
    MoveAwaited awaitMove;
    // From here on the temporary is complete and this function must remove it on failure. For a
    // replacement the order is flush, delete the old target, hold off stops, rename: flushed
    // later, the new content might not yet be stored when the old one is already gone.
    try
    {
        // Once the old target has gone, the temporary is the only copy of the data: a stop then waits
        // for the rename rather than take the temporary away with it.
        std::optional<kiv::InterruptionHeldOff> finishReplacement;
        if (onDeleteTargetFile)
        {
            // Where a flush waits for nothing, the question what it would protect is a wasted request
            // to a server per overwritten file.
            if (getCapabilities(tempFilePath).fileFlush && mayExist(targetPath))
                nameTargetInErrors(tempFilePath, targetPath, [&] { flushFile(tempFilePath); });
            onDeleteTargetFile();
            // Begins only after the deletion, so a stop can still end the steps before it. The
            // object is declared outside this block to stay in force through the rename and the
            // wait for it.
            finishReplacement.emplace();
        }
        awaitMove = startMoveAndRenameItem(tempFilePath, targetPath);
        // a replaced target is done only with its new content named
        if (onDeleteTargetFile && awaitMove)
            std::exchange(awaitMove, nullptr)(); // (its end was committed: no time to learn)
    }
    catch (...)
    {
        // Catches everything, a stop of the thread included, not just FileError; the exception
        // then goes on unchanged.
        tryRemoveFile(tempFilePath);
        throw;
    }
    // Empty when the rename is already done, which includes each replaced target, as its wait was
    // carried out above.
    if (!awaitMove)
        return {std::move(result), nullptr};
    // Only a new target gets here. The paths are captured by value because the caller runs this
    // after the function has returned.
    return {std::move(result), [awaitMove = std::move(awaitMove), tempFilePath, targetPath]
    {
        try
        {
            return nameTargetInTimeError(awaitMove(), tempFilePath, targetPath);
        }
        catch (...)
        {
            // The try block above has ended by the time this runs, so a late failure of the rename
            // needs its own removal of the temporary.
            tryRemoveFile(tempFilePath);
            throw;
        }
    }};
}
}
