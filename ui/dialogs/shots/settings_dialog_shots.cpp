// The settings dialogs as they are used: the options with a few hidden dialogs and own commands (both
// sections open, for the picture, on a laptop's screen), a week picked on the two calendars, the
// number of days after which a configuration stands out, and a batch job that runs minimised and
// sleeps after.
#include "wx+/shots/shot_registry.h"

#include "ui/dialogs/batch_dlg.h"
#include "ui/dialogs/cfg_highlight_dlg.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/dialogs/time_span_dlg.h"

#include "base/config/program_folders.h"

namespace mrq
{
namespace
{
wxTopLevelWindow* makeTimespan()
{
    kiv::ensureShotImages();
    static time_t from = 1797595200; // 2026-12-18, noon UTC: the same days in every zone near Europe
    static time_t to = 1798113600;   // 2026-12-24
    return new SelectTimespanDlg(nullptr, from, to);
}

wxTopLevelWindow* makeHighlight()
{
    kiv::ensureShotImages();
    static int days = 14;
    return new CfgHighlightDlg(nullptr, days);
}

wxTopLevelWindow* makeOptions()
{
    kiv::ensureShotImages();
    static GlobalConfig cfg = [] {
        GlobalConfig c(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
        c.confirmDlgs.confirmSwapSides = false;
        c.warnDlgs.warnFoldersDifferInCase = false;
        c.logFolderPath = "/home/anna/Logs/Mirrorwright";
        c.externalApps.push_back({L"Open in terminal", "x-terminal-emulator --working-directory=%parent_path%"});
        return c;
    }();
    auto* dialog = new OptionsDlg(nullptr, cfg);
    dialog->m_buttonShowHiddenDialogs->Hide();
    dialog->m_checkListHiddenDialogs->Show();
    dialog->fitSections(768); // on a laptop's screen: the sections scroll and end between two rows
    return dialog;
}

wxTopLevelWindow* makeBatch()
{
    kiv::ensureShotImages();
    static BatchDialogConfig cfg{.runMinimized = true, .autoClose = true, .errorHandling = BatchErrorHandling::cancel, .postBatchAction = PostBatchAction::sleep};
    // Installed where the README's install puts it: the text wraps the same in every build folder.
    return new BatchDialog(nullptr, cfg, PathString("/usr/local/lib/mirrorwright"));
}

const kiv::ShotRegistration optionsShot{"options", makeOptions};
const kiv::ShotRegistration batchShot{"batch", makeBatch};
const kiv::ShotRegistration timespanShot{"timespan", makeTimespan};
const kiv::ShotRegistration highlightShot{"highlight", makeHighlight};
}
}
