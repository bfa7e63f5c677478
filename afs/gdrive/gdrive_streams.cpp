/*
 * Lets a caller read or write a Drive file as a stream while a second thread does the transfer.
 * Both stream classes resolve the path under the account's lock and run the transfer after
 * releasing it, with the access they got from that lookup. The input stream resolves on its
 * download thread, so its errors appear at a read; the output stream resolves in its constructor,
 * so a taken name is reported before the upload starts. An output stream dropped unfinished
 * removes the file it made.
 */
#include "afs/gdrive/gdrive_streams.h"

#include "afs/buffered_download.h"
#include "afs/buffered_upload.h"
#include "afs/gdrive/gdrive_rest_write.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <mutex>

namespace mrq
{
SysErrorNameUsed::SysErrorNameUsed(const PathString& itemName)
    : SysError(kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                L"\"" + kiv::utfConvert<std::wstring>(itemName) + L"\""))
{
}

namespace
{
std::wstring formatMessage(const wchar_t* text, const GdrivePath& path)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getGdriveDisplayPath(path)));
}

std::wstring withName(const wchar_t* text, const PathString& name)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", L"\"" + kiv::utfConvert<std::wstring>(name) + L"\"");
}

PathString streamThreadName(const char* prefix, const GdrivePath& path)
{
    return PathString(prefix + kiv::utfConvert<std::string>(getGdriveDisplayPath(path)));
}

class InputStreamGdrive : public AbstractFileSystem::InputStream
{
public:
    explicit InputStreamGdrive(const GdrivePath& path) :
        path_(path), download_(GDRIVE_STREAM_BUFFER_SIZE, streamThreadName("Istream ", path), [path](const BufferedDownload::WriteBlock& writeBlock)
        {
            std::string fileId;
            AsyncAccessInfo info;
            try
            {
                // The lookup alone runs under the account's lock. Were the download inside this
                // callback, writeBlock could wait on a full buffer while the reader waits for the
                // same lock in tryGetAttributesFast, and neither would go on.
                info = accessGdriveFileState(path.login, [&](GdriveFileStateAtLocation& location) {
                    fileId = location.requireItemId(path.itemPath.value, true /*followLeafShortcut*/);
                });
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(formatMessage(L"Cannot open file %x.", path), e.toString());
            }
            try
            {
                gdriveDownloadFile(fileId, writeBlock, info.access);
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(formatMessage(L"Cannot read file %x.", path), e.toString());
            }
        }) {}

    size_t getBlockSize() override { return GDRIVE_STREAM_BLOCK_SIZE; }

    size_t tryRead(void* buffer, size_t bytesToRead, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        return download_.read(buffer, bytesToRead, notifyUnbufferedIO);
    }

    std::optional<AbstractFileSystem::StreamAttributes> tryGetAttributesFast() override
    {
        try
        {
            // Answers from the account's tree without touching the download. It follows a shortcut
            // at the end of the path just as the download does, so size, time and file print
            // belong to the file whose bytes are read.
            GdriveItem item;
            accessGdriveFileState(path_.login, [&](GdriveFileStateAtLocation& location) {
                item = location.itemAtPath(path_.itemPath.value, true /*followLeafShortcut*/);
            });
            return AbstractFileSystem::StreamAttributes{item.details.modTime, static_cast<uint64_t>(item.details.fileSize),
                                                        getGdriveFilePrint(item.itemId)};
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMessage(L"Cannot read file attributes of %x.", path_), e.toString());
        }
    }

private:
    const GdrivePath path_;
    BufferedDownload download_;
};

class OutputStreamGdrive : public AbstractFileSystem::OutputStreamImpl
{
public:
    OutputStreamGdrive(const GdrivePath& path, std::optional<int64_t> modTime, std::unique_ptr<GdrivePathLock> pathLock) : path_(path)
    {
        const PathString fileName = getAfsItemName(path.itemPath);
        std::string parentId;
        const AsyncAccessInfo info = accessGdriveFileState(path.login, [&](GdriveFileStateAtLocation& location) {
            // A shortcut at the end of the path is not followed, so its name counts as taken.
            // missingPath holds the parts that were not found: for /a/b/c.txt with /a alone
            // present it is b and c.txt, and b is reported as missing; with /a/b present it is
            // c.txt, and existingItemId is the id of b, the parent.
            const PathResolution r = location.resolvePath(path.itemPath.value, false /*followLeafShortcut*/);
            if (r.missingPath.empty())
                throw SysErrorNameUsed(fileName);
            if (r.missingPath.size() > 1)
                throw kiv::SysError(withName(L"%x does not exist.", r.missingPath.front()));
            parentId = r.existingItemId;
        });

        // The closure owns what the upload thread needs. The lock becomes a shared_ptr because a
        // captured unique_ptr would make the closure move-only; it is released with the closure.
        upload_.emplace(GDRIVE_STREAM_BUFFER_SIZE, streamThreadName("Ostream ", path),
                        [path, modTime, fileName, parentId, info, created = createdId_,
                         lock = std::shared_ptr<GdrivePathLock>(std::move(pathLock))](const BufferedUpload::ReadBlock& readBlock)
        {
            try
            {
                uint64_t fileSize = 0;
                const std::string newId = gdriveUploadFile(fileName, parentId, modTime ? std::optional<time_t>(*modTime) : std::nullopt,
                                                           [&](std::span<char> block)
                                                           {
                                                               const size_t n = readBlock(block);
                                                               fileSize += n;
                                                               return n;
                                                           },
                                                           info.access);
                // Recorded before the tree is updated: if accessGdriveFileState throws, the stream
                // stays unfinished and the destructor still knows which file to delete.
                created->set(newId);
                accessGdriveFileState(path.login, [&](GdriveFileStateAtLocation& location) {
                    // Enters the new file in the cached tree under the id the upload returned. The
                    // watch dates from the constructor's lookup, so it covers the whole upload.
                    location.fileState.applyItemDetails(*info.changeWatch, newId,
                                                        GdriveItemDetails{fileName, static_cast<int64_t>(fileSize), modTime.value_or(0),
                                                                          GdriveItemType::file, GdriveItemOwner::me, {}, {parentId}});
                });
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(formatMessage(L"Cannot write file %x.", path), e.toString());
            }
        });
    }

    ~OutputStreamGdrive() override
    {
        // upload_ has a value in every destructor run: the constructor either emplaces it or
        // throws, and an object whose constructor threw is not destroyed.
        if (upload_->finished()) // the file stays
            return;
        // Stopping comes before reading the id. The other way round, an upload completing in
        // between would leave its file behind.
        upload_->stop();
        // Only what this stream made goes: an item under the name that came from elsewhere stays.
        const std::optional<std::string> createdId = createdId_->get();
        if (!createdId)
            return;
        try
        {
            // The empty callback is there for the returned access and watch. The delete request
            // runs outside the lock, and the tree is told after it succeeded, so a failed delete
            // leaves the item known.
            const AsyncAccessInfo info = accessGdriveFileState(path_.login, [](GdriveFileStateAtLocation&) {});
            gdriveDeleteItem(*createdId, info.access);
            accessGdriveFileState(path_.login, [&](GdriveFileStateAtLocation& location) {
                location.fileState.notifyItemDeleted(*info.changeWatch, *createdId);
            });
        }
        catch (const kiv::SysError& e)
        {
            kiv::logExtraError(formatMessage(L"Cannot delete file %x.", path_) + L"\n\n" + e.toString());
        }
    }

    size_t getBlockSize() override { return GDRIVE_STREAM_BLOCK_SIZE; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO) override
    {
        return upload_->write(buffer, bytesToWrite, notifyUnbufferedIO);
    }

    AbstractFileSystem::FinalizeResult finalize(const kiv::IoCallback& notifyUnbufferedIO) override
    {
        upload_->finish(notifyUnbufferedIO); // an upload error or a stop leaves it unfinished: the destructor cleans up
        // A normal return from finish means that the upload function ran to its end and set the
        // id, so the optional can be dereferenced.
        return {getGdriveFilePrint(*createdId_->get()), std::nullopt};
    }

private:
    // The id of the file the upload made, for the destructor.
    struct CreatedId
    {
        // Called on the upload thread, while get runs on the thread that finalizes or destroys the
        // stream; hence the mutex, and copies instead of references.
        void set(const std::string& id)
        {
            std::lock_guard guard(lock);
            value = id;
        }
        std::optional<std::string> get()
        {
            std::lock_guard guard(lock);
            return value;
        }
        std::mutex lock;
        std::optional<std::string> value;
    };

    const GdrivePath path_;
    const std::shared_ptr<CreatedId> createdId_ = std::make_shared<CreatedId>();
    std::optional<BufferedUpload> upload_; // started once the parent folder is known
};
}

std::unique_ptr<AbstractFileSystem::InputStream> makeGdriveInputStream(const GdrivePath& path)
{
    return std::make_unique<InputStreamGdrive>(path);
}

std::unique_ptr<AbstractFileSystem::OutputStreamImpl> makeGdriveOutputStream(const GdrivePath& path, std::optional<int64_t> modTime,
                                                                             std::unique_ptr<GdrivePathLock> pathLock)
{
    return std::make_unique<OutputStreamGdrive>(path, modTime, std::move(pathLock));
}
}
