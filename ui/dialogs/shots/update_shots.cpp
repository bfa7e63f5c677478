// The update popups for the eye: a newer version with its change list and the download offered, and
// the download window part way through a file.
#include "wx+/shots/shot_registry.h"

#include "kiv/i18n.h"
#include "ui/dialogs/update_check.h"
#include "ui/dialogs/update_download.h"
#include "ui/layouts/download_progress_layout.h"

namespace mrq
{
namespace
{
wxTopLevelWindow* makeUpdateAvailableShot()
{
    kiv::ensureShotImages();
    const std::wstring changes = L"Mirrorwright 2.4\n"
                                 L"- Compare folders on SFTP servers with several channels per connection\n"
                                 L"- The overview tree keeps its sort order between runs\n"
                                 L"- Fixed: a renamed file was copied twice when both sides changed\n";
    return new kiv::StandardPopupDialog(nullptr, kiv::DialogInfoType::info, updateAvailablePopupCfg("2.4", changes, true),
                                        kiv::translate(L"&Auto-update"), kiv::translate(L"&Home page"), L"", updateAvailablePopupImages());
}

wxTopLevelWindow* makeDownloadShot()
{
    kiv::ensureShotImages();
    DownloadProgressWindow progress(nullptr, 48'000'000);
    progress.notifyNewFile(kiv::PathString("/home/anna/.cache/Mirrorwright/update/2.4/Mirrorwright_2.4_Linux.tar.gz"));
    progress.notifyProgress(17'500'000);
    wxTopLevelWindow* window = progress.release();
    window->Hide(); // shown again by the shot
    return window;
}

const kiv::ShotRegistration updateAvailableShot{"update-available", makeUpdateAvailableShot};
const kiv::ShotRegistration downloadShot{"download", makeDownloadShot};
}
}
