#include "base/ops/temp_copies.h"

#include "afs/device_factory.h"
#include "base/item_progress.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"
#include "kiv/folder_create.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/item_name_limit.h"
#include "kiv/private_folder.h"
#include "kiv/string_tools.h"

#include <zlib.h>

#include <string>
#include <tuple>

namespace mrq
{
namespace
{
using StatReporter = ItemStatReporter<PhaseCallback>;

template <class Number>
void appendLittleEndian(std::string& buffer, Number number)
{
    auto value = static_cast<std::make_unsigned_t<Number>>(number);
    for (size_t i = 0; i < sizeof(Number); ++i, value >>= 8)
        buffer += static_cast<char>(value & 0xff);
}

// Names that another user's process may have taken in a shared temporary folder are skipped, a few
// times; a name still taken then is an error like any other.
constexpr int TEMP_FOLDER_NAME_ATTEMPTS = 8;
}

PathString getTempFileName(const FileDescriptor& descr)
{
    std::string checksumInput;
    appendLittleEndian(checksumInput, descr.attr.modTime);
    appendLittleEndian(checksumInput, descr.attr.fileSize);
    appendLittleEndian(checksumInput, descr.attr.filePrint);
    checksumInput += descr.attr.isFollowedSymlink ? '\1' : '\0';
    // the phrase's own bytes, so that names differing only in bytes that are no UTF-8 differ here too
    const PathString pathPhrase = AFS::getPathPhrase(descr.path);
    appendLittleEndian(checksumInput, static_cast<uint32_t>(pathPhrase.size()));
    checksumInput.append(pathPhrase.c_str(), pathPhrase.size());

    const PathString tag = "~" + kiv::printNumber<PathString>("%04x", static_cast<unsigned int>(kiv::getCrc16(checksumInput)));
    return kiv::makeTaggedItemName(AFS::getItemName(descr.path).view(), tag.view());
}

TempFileBuffer::~TempFileBuffer()
{
    if (!tempFolderPath_.empty())
        try
        {
            kiv::removeFolderRecursively(tempFolderPath_);
        }
        catch (...) {} // a copy still held open by an external program stays behind
}

void TempFileBuffer::createTempFolder()
{
    if (!tempFolderPath_.empty())
        return;

    const PathString tempBasePath = kiv::getTempFolderPath();
    kiv::createDirectoryIfMissing(tempBasePath);

    for (int attempt = 1;; ++attempt)
    {
        const std::string guid = kiv::generateGuid();
        const auto crc = static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(guid.data()), static_cast<uInt>(guid.size())));
        const PathString folderPath = kiv::appendPath(tempBasePath, "MWR-" + kiv::printNumber<PathString>("%08x", crc));
        try
        {
            // never a folder found by name: whoever made it could read or replace the copies
            kiv::createPrivateDirectory(folderPath);
            tempFolderPath_ = folderPath;
            return;
        }
        catch (const kiv::ErrorTargetExisting&)
        {
            if (attempt == TEMP_FOLDER_NAME_ATTEMPTS)
                throw;
        }
    }
}

void TempFileBuffer::createTempFiles(const std::set<FileDescriptor>& workLoad, ProcessCallback& callback)
{
    int64_t totalBytes = 0;
    for (const FileDescriptor& descr : workLoad)
        totalBytes += static_cast<int64_t>(descr.attr.fileSize);

    callback.initNewPhase(static_cast<int>(workLoad.size()), totalBytes, ProcessPhase::none);

    if (!runWithErrorRetry([&] { createTempFolder(); }, callback).empty())
        return; // ignored: nothing can be copied

    const std::wstring txtCreatingFile = kiv::translate(L"Creating file %x");

    for (const FileDescriptor& descr : workLoad)
    {
        const PathString tempFilePath = kiv::appendPath(tempFolderPath_, getTempFileName(descr));
        const std::wstring statusText = kiv::replaceCopy(txtCreatingFile, L"%x", kiv::quotePath(tempFilePath));

        runWithErrorRetry([&]
        {
            StatReporter statReporter(1, static_cast<int64_t>(descr.attr.fileSize), callback);
            ItemPercentReporter percentReporter(statusText, static_cast<int64_t>(descr.attr.fileSize), statReporter);

            logAndShowStatus(callback, statusText);

            // the item's name must not pass through macro expansion: the plain local path
            AFS::copyFileViaTemp(descr.path, {descr.attr.modTime, descr.attr.fileSize, descr.attr.filePrint},
                                 createLocalPath(tempFilePath), false /*copyFilePermissions*/, true /*failSafeFileCopy*/,
                                 nullptr, [&](int64_t bytesDelta) { reportCopiedBytes(percentReporter, callback, bytesDelta); });
            // a copy whose time could not be set still opens fine

            kiv::setFileReadOnly(tempFilePath);
            statReporter.addProgress(1, 0);

            tempFilePaths_.insert_or_assign(descr, tempFilePath);
        }, callback);
    }
}

PathString TempFileBuffer::getTempPath(const FileDescriptor& descr) const
{
    const auto it = tempFilePaths_.find(descr);
    return it == tempFilePaths_.end() ? PathString() : it->second;
}
}
