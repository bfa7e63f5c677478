// Building the window again, for a switch of the program language or of the colour theme: the new
// window shows what this one shows and takes over its unsaved changes, and this one goes.
#include "ui/main/main_dialog.h"

#include "kiv/file_error.h"
#include "localization/translations.h"
#include "wx+/popup_dialog.h"

#include <wx/app.h>

namespace mrq
{
void MainDialog::switchLanguage(wxLanguage langId)
{
    if (langId == getCurrentLanguage()) // nothing to show anew: the result and the find bar stay
        return;
    try
    {
        setLanguage(langId);
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
        return;
    }

    GlobalConfig globalCfg = collectGlobalConfig();
    globalCfg.programLanguage = langId;
    rebuildWindow(globalCfg);
}

void MainDialog::rebuildWindow(const GlobalConfig& globalCfg)
{
    create(getCurrentGuiConfig(), activeConfigFiles, globalCfg, globalConfigFilePath, false /*startComparison*/);

    // The new window takes over the session: changes not yet saved to the active files stay unsaved
    // there (asked about on close), and this window writes nothing over what the new one will write.
    if (auto* rebuilt = dynamic_cast<MainDialog*>(wxTheApp->GetTopWindow()); rebuilt && rebuilt != this)
    {
        rebuilt->lastSavedConfig = lastSavedConfig;
        rebuilt->updateWindowTitle();
    }
    sessionFilesSaved = true;
    Destroy();
}
}
