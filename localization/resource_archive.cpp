/*
 * Reads a ZIP archive into memory and returns its entries in archive order, or the files of a
 * like-named folder when the archive itself cannot be read. While the entries are walked,
 * wxWidgets' log target is swapped for a silent buffer whose text becomes the details of a
 * FileError. Damage inside a readable archive never leads to the folder; it fails the whole call,
 * so callers get all entries or an exception.
 */
#include "localization/resource_archive.h"

#include "kiv/dir_traverser.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <zlib.h>

#include <memory>

namespace kiv
{
namespace
{
class MessageOnlyFormatter : public wxLogFormatter
{
public:
    wxString Format(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) const override { return msg + L'\n'; }
};

// Never shows what it holds: wxWidgets flushes the active target when another one replaces it.
class SilentLogBuffer : public wxLogBuffer
{
public:
    void Flush() override {}
};

// wxWidgets' own messages while the archive is read: collected for the error details instead of
// being shown.
class CapturedLog
{
public:
    CapturedLog()
    {
        delete buffer_->SetFormatter(new MessageOnlyFormatter); // the default one is ours to delete
        previous_ = wxLog::SetActiveTarget(buffer_.get());
    }
    // Runs before buffer_ is destroyed, so wxWidgets is never left with a dangling target.
    ~CapturedLog() { wxLog::SetActiveTarget(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::wstring text() const { return trimCopy(buffer_->GetBuffer().ToStdWstring()); }

private:
    std::unique_ptr<SilentLogBuffer> buffer_ = std::make_unique<SilentLogBuffer>();
    wxLog* previous_ = nullptr;
};

std::vector<ResourceFile> readLooseFiles(const PathString& folderPath, const char* extension)
{
    std::vector<ResourceFile> files;
    traverseFolder(folderPath,
                   [&](const FileInfo& fi) {
                       // A plain suffix comparison: with ".lng", "fr.LNG" is left out.
                       if (std::string_view(fi.fullPath.c_str()).ends_with(extension))
                           files.push_back({fi.itemName, fi.fullPath, getFileContent(fi.fullPath, nullptr)});
                   },
                   nullptr, nullptr);
    return files;
}
}

std::vector<ResourceFile> readResourceArchive(const PathString& archivePath, const char* looseExtension, FolderEntries folders)
{
    std::string archive;
    try
    {
        archive = getFileContent(archivePath, nullptr);
    }
    catch (const FileError&)
    {
        // "/res/Icons.zip" is cut at the last ".zip" to "/res/Icons". A path without ".zip" gives
        // an empty folder path, and the original read error is passed on.
        const std::string_view path(archivePath.c_str(), archivePath.size());
        const size_t zipPos = path.rfind(".zip");
        const PathString folderPath(zipPos == std::string_view::npos ? std::string_view() : path.substr(0, zipPos));
        if (!folderPath.empty() && getItemTypeIfExists(folderPath) == ItemType::folder)
            return readLooseFiles(folderPath, looseExtension);
        throw;
    }

    std::vector<ResourceFile> files;
    // Declared before the streams, so it captures their messages from the first read and outlives
    // them.
    const CapturedLog log;
    wxMemoryInputStream memory(archive.data(), archive.size());
    wxZipInputStream zip(memory);
    // A null entry means the end of the archive or a failure to read on; the check after the loop
    // tells the two apart.
    while (const std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
    {
        const PathString entryName = utfConvert<PathString>(entry->GetName().ToStdWstring());
        if (entry->IsDir())
        {
            if (folders == FolderEntries::refuse)
                throw FileError(L"ZIP file " + quotePath(archivePath) + L" contains unexpected sub directory " +
                                quotePath(entryName) + L".");
            continue;
        }
        std::string content(static_cast<size_t>(entry->GetSize()), '\0');
        zip.Read(content.data(), content.size());
        // A short read is not reported here but leaves the loop for the check below.
        if (zip.LastRead() != content.size())
            break;
        // Compared with the checksum stored for the entry, so that the error can name the damaged
        // entry.
        const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
        if (crc != entry->GetCrc())
            throw FileError(formatFileMessage(L"Cannot read file %x.", archivePath),
                            translate(L"File content is corrupted.") + L" [" + utfConvert<std::wstring>(entryName) + L"]");
        files.push_back({entryName, archivePath + ":" + entryName, std::move(content)});
    }
    // Success needs both a regular end of the archive and an empty log: one captured message
    // rejects everything, even if all entries were read.
    if (zip.GetLastError() != wxSTREAM_EOF || !log.text().empty())
        throw FileError(formatFileMessage(L"Cannot read file %x.", archivePath), log.text());
    return files;
}
}
