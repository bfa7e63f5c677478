/*
 * Fetches a version's files one after another into a private folder while a small window reports
 * progress, then shows that folder. runAutoUpdate drives it: downloadUpdateFiles prepares the
 * folder, drops what is already there and hands each remaining file to downloadFile, which streams
 * blocks through the progress window's counters. Cancel is a flag set by the button handler during
 * an event yield and turned into an exception by notifyProgress, so it unwinds through the same
 * cleanup as a failure. A SysError becomes a FileError on the way up, and runAutoUpdate absorbs
 * both endings.
 */
#include "ui/dialogs/update_download.h"

#include "kiv/dpi_scale.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/file_move.h"
#include "kiv/file_remove.h"
#include "kiv/folder_create.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"
#include "libcurl/http_client.h"
#include "ui/layouts/download_progress_layout.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
class DownloadProgressWindow::Impl : public DownloadProgressDlgGenerated
{
public:
    Impl(wxWindow* parent, int64_t bytesTotal) : DownloadProgressDlgGenerated(parent), bytesTotal(bytesTotal)
    {
        new kiv::MouseMoveWindow(*this);
        SetWindowStyleFlag(GetWindowStyleFlag() | wxFRAME_TOOL_WINDOW);
        kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setCancel(m_buttonCancel));
        kiv::setMainInstructionFont(*m_staticTextHeader);
        m_staticTextHeader->Wrap(kiv::dipToPixels(460));
        m_staticTextDetails->SetMinSize({kiv::dipToPixels(550), -1});
        kiv::setImage(*m_bitmapHeader, kiv::loadImage("internet"));
        // The gauge counts in a fixed million steps instead of bytes, because its range is an int
        // while the totals are int64_t.
        m_gaugeProgress->SetRange(GAUGE_FULL_RANGE);
        refreshDisplay();
        // Comes after refreshDisplay, so that the window is fitted to labels that already hold
        // their text.
        GetSizer()->SetSizeHints(this);
        Center();
        Show();
        wxSafeYield(nullptr, false); // painted before the first block arrives
        m_buttonCancel->SetFocus();
    }

    void refreshDisplay()
    {
        m_staticTextHeader->SetLabelText(downloadHeaderText(bytesReceived, bytesTotal));
        m_gaugeProgress->SetValue(downloadGaugeValue(bytesReceived, bytesTotal, GAUGE_FULL_RANGE));
        m_staticTextDetails->SetLabelText(kiv::utfConvert<std::wstring>(currentFilePath));
    }

    static constexpr int GAUGE_FULL_RANGE = 1'000'000;
    // A plain bool is enough: onCancel runs on the GUI thread, inside the wxSafeYield of
    // notifyProgress.
    bool cancelled = false;
    int64_t bytesReceived = 0;
    const int64_t bytesTotal;
    kiv::PathString currentFilePath;

private:
    void onCancel(wxCommandEvent&) override { cancelled = true; }
};

DownloadProgressWindow::DownloadProgressWindow(wxWindow* parent, int64_t bytesTotal) : impl_(new Impl(parent, bytesTotal))
{
}

DownloadProgressWindow::~DownloadProgressWindow()
{
    destroy();
}

void DownloadProgressWindow::destroy()
{
    if (impl_)
    {
        // The window is ended through Destroy() and not delete, as wxWidgets may still have events
        // pending for it. Clearing the pointer turns a second call into a no-op, which the
        // destructor relies on after an explicit destroy() or release().
        impl_->Destroy();
        impl_ = nullptr;
    }
}

DownloadProgressDlgGenerated* DownloadProgressWindow::window()
{
    return impl_;
}

DownloadProgressDlgGenerated* DownloadProgressWindow::release()
{
    // Leaves a null pointer, so the destructor no longer touches the window. The notify methods
    // use impl_ without a check and must not be called after this or after destroy().
    return std::exchange(impl_, nullptr);
}

void DownloadProgressWindow::notifyNewFile(const kiv::PathString& filePath)
{
    impl_->currentFilePath = filePath;
    impl_->refreshDisplay();
}

void DownloadProgressWindow::notifyProgress(int64_t bytesDelta)
{
    // Counted before the time check, so blocks that arrive between two refreshes are not lost from
    // the total.
    impl_->bytesReceived += bytesDelta;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefresh_ >= std::chrono::milliseconds(50))
    {
        lastRefresh_ = now;
        impl_->refreshDisplay();
        // Events are handled with the program's other windows disabled, so nothing else can be
        // started in the middle of a download.
        wxSafeYield(impl_); // Cancel is clicked in here
    }
    // Stands outside the time check and comes after the yield: a click handled just above ends the
    // download with this very block, even if it was the last one of the file.
    if (impl_->cancelled)
        throw CancelPressed();
}

namespace
{
// A real folder (no link) of this user, for nobody else.
void ensurePrivateFolder(const kiv::PathString& path)
{
    // An existing entry is no error yet; the checks below decide whether it is acceptable.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot create directory %x.", path), kiv::utfConvert<std::wstring>(std::string(std::strerror(errno))));
    struct stat info{};
    // lstat does not follow links, so a link to a folder fails S_ISDIR here.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot create directory %x.", path), kiv::translate(L"The folder is not one of yours."));
    // Tightens a folder that existed with wider rights: 0755 & 0077 gives 0055, so it is set to
    // 0700; for 0700 the result is 0 and nothing is done.
    if ((info.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot create directory %x.", path), kiv::utfConvert<std::wstring>(std::string(std::strerror(errno))));
}

// The size of a plain file of this user at the path, if there is one.
std::optional<int64_t> ownFileSize(const kiv::PathString& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    return static_cast<int64_t>(info.st_size);
}

kiv::PathString temporaryPathFor(const kiv::PathString& target)
{
    std::random_device random;
    char suffix[16];
    // The mask keeps the number to four hex digits: 0x2f gives ".002f.tmp", nine characters plus
    // the terminator, within the 16 of the buffer.
    std::snprintf(suffix, sizeof(suffix), ".%04x.tmp", static_cast<unsigned>(random() & 0xFFFF));
    return target + suffix;
}

void downloadFile(DownloadProgressWindow& progress, const AutoUpdateFile& file, const kiv::PathString& target, const kiv::PathString& caCertFile)
{
    progress.notifyNewFile(target);
    // Named outside the try block, because the handler needs it for the cleanup.
    const kiv::PathString temporary = temporaryPathFor(target);
    try
    {
        if (!kiv::startsWithAsciiNoCase(file.url, std::string_view("https://")))
            throw kiv::SysError(L"Update files are fetched over https only: " + kiv::utfConvert<std::wstring>(file.url));
        kiv::HttpInputStream response = kiv::httpGetRequest(file.url, L"MWR-Auto-Updater", caCertFile);
        kiv::FileOutput output(temporary, 0600);
        output.reserveSpace(static_cast<uint64_t>(file.fileSize));
        std::vector<char> buffer(262'144);
        int64_t written = 0;
        // A read of 0 bytes is the end of the response. The size is checked before the write: with
        // 1000 announced and 900 written, a block of 200 is refused and never reaches the disk.
        for (size_t got; (got = response.read(buffer.data(), buffer.size())) != 0;)
        {
            // More than announced: the service is not what it claims; stop at once.
            if (written + static_cast<int64_t>(got) > file.fileSize)
                throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The file is larger than the %x bytes announced."), L"%x",
                                                     kiv::formatNumber(file.fileSize)));
            output.write(buffer.data(), got);
            written += static_cast<int64_t>(got);
            progress.notifyProgress(static_cast<int64_t>(got));
        }
        // Only a response that is too short can fail here, since the loop has refused longer ones.
        if (written != file.fileSize)
            throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"The file ended after %x bytes."), L"%x", kiv::formatNumber(written)));
        // Closed before the rename, so the target's name appears only on a finished file.
        output.close();
        kiv::moveAndRename(temporary, target, true /*replaceExisting*/);
    }
    catch (...)
    {
        // Reached for CancelPressed too. The output has been destroyed by now, as it lives in the
        // try block. The size query tells whether there is a file to remove at all: a refused
        // address fails before one is created.
        try
        {
            if (ownFileSize(temporary))
                kiv::removeFilePlain(temporary);
        }
        catch (const kiv::FileError&) // the first failure is the one to tell
        {
        }
        // Rethrows the original exception with its type, which the callers need to tell Cancel
        // from an error.
        throw;
    }
}
}

kiv::PathString prepareUpdateFolder(const std::string& onlineVersion)
{
    // The version becomes a folder name below, so it is checked before anything is created.
    if (!isPlainVersionText(onlineVersion))
        throw kiv::FileError(kiv::translate(L"Failed to retrieve update information."),
                             L"Unexpected server response: \"" + kiv::utfConvert<std::wstring>(onlineVersion) + L"\"");
    const kiv::PathString cache = kiv::getKnownFolderPath(kiv::KnownFolder::cache);
    kiv::createDirectoryIfMissing(cache);
    kiv::PathString folder = cache;
    // mkdir creates one level at a time, and each level has to pass the ownership check before the
    // next is placed in it.
    for (const char* step : {"/Mirrorwright", "/update"})
    {
        folder += step;
        ensurePrivateFolder(folder);
    }
    folder += "/" + onlineVersion;
    ensurePrivateFolder(folder);
    return folder;
}

kiv::PathString downloadUpdateFiles(wxWindow* parent, const std::vector<AutoUpdateFile>& files, const std::string& onlineVersion,
                                    const kiv::PathString& caCertFile)
{
    const kiv::PathString folder = prepareUpdateFolder(onlineVersion);
    // Holds pointers into files, which therefore has to stay unchanged until the loop below is
    // done.
    std::vector<std::pair<const AutoUpdateFile*, kiv::PathString>> toFetch;
    int64_t bytesTotal = 0;
    for (const AutoUpdateFile& file : files)
    {
        const kiv::PathString target = folder + "/" + file.fileName;
        // A file of another size counts as missing; it is fetched again and replaced by the
        // rename.
        const std::optional<int64_t> existing = ownFileSize(target);
        if (existing && *existing == file.fileSize)
            continue; // fetched before, into this private folder
        toFetch.emplace_back(&file, target);
        // Only what is still to be fetched counts: with files of 10 and 30 MB and the first one
        // present, the gauge runs to 30 MB.
        bytesTotal += file.fileSize;
    }
    if (toFetch.empty())
        return folder;

    // Created only when there is something to fetch; its destructor closes the window on return,
    // error and Cancel alike.
    DownloadProgressWindow progress(parent, bytesTotal);
    for (const auto& [file, target] : toFetch)
        try
        {
            downloadFile(progress, *file, target, caCertFile);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(kiv::translate(L"Failed to retrieve update information."), kiv::formatFileMessage(L"%x", target) + L"\n" + e.toString());
        }
    return folder;
}

void runAutoUpdate(wxWindow* parent, const std::vector<AutoUpdateFile>& files, const std::string& onlineVersion, const kiv::PathString& caCertFile)
{
    try
    {
        const kiv::PathString folder = downloadUpdateFiles(parent, files, onlineVersion, caCertFile);
        // By now the progress window is gone, as it ended with downloadUpdateFiles.
        kiv::showInExplorer(folder);
    }
    catch (const DownloadProgressWindow::CancelPressed&)
    {
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(parent, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
    }
}
}
