// Fetching a program update for the user to install: the small modeless download window (header with
// percentage and amount, gauge, current file, Cancel) and the download of the service's files into
// the user's own $XDG_CACHE_HOME/Mirrorwright/update/<version>/ (0700), never a shared temporary
// folder. Each file is written to a temporary beside its target and renamed only when complete with
// exactly its size; Cancel or a failure leaves no partial file. Nothing downloaded is run: the folder
// is shown in the file manager. Errors: FileError naming the file; Cancel ends silently. GUI thread.
#pragma once

#include "kiv/path_string.h"
#include "ui/view/auto_update_reply.h"

#include <chrono>
#include <functional>
#include <memory>

class wxWindow;

namespace mrq
{
class DownloadProgressDlgGenerated;

class DownloadProgressWindow
{
public:
    struct CancelPressed
    {
    };
    class Impl;

    DownloadProgressWindow(wxWindow* parent, int64_t bytesTotal);
    ~DownloadProgressWindow(); // the window goes, also when an error leaves the download

    void notifyNewFile(const kiv::PathString& filePath);
    // throw CancelPressed at the first block after Cancel; refreshes at most every 50 ms.
    void notifyProgress(int64_t bytesDelta);
    void destroy();

    DownloadProgressDlgGenerated* window(); // its controls, for tests
    DownloadProgressDlgGenerated* release(); // the window now belongs to the caller

private:
    Impl* impl_;
    std::chrono::steady_clock::time_point lastRefresh_{};
};

// The version's download folder, created 0700 as needed; FileError when the version is no plain
// version text or the folder is not a real folder of this user.
kiv::PathString prepareUpdateFolder(const std::string& onlineVersion);

// Downloads what is missing (a file there with the right size is kept) and returns the folder;
// throw FileError, DownloadProgressWindow::CancelPressed.
kiv::PathString downloadUpdateFiles(wxWindow* parent, const std::vector<AutoUpdateFile>& files, const std::string& onlineVersion,
                                    const kiv::PathString& caCertFile);

// downloadUpdateFiles, then the folder in the file manager; errors in a popup, Cancel silent.
void runAutoUpdate(wxWindow* parent, const std::vector<AutoUpdateFile>& files, const std::string& onlineVersion, const kiv::PathString& caCertFile);
}
