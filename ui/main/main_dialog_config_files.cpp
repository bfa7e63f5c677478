// Opening, merging and saving configuration files, and the question before unsaved changes are lost.
#include "ui/main/main_dialog.h"

#include "base/config/merge_config.h"
#include "base/config/program_folders.h"
#include "kiv/file_access.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/dialogs/batch_dlg.h"
#include "ui/view/config_file_rules.h"
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog.h"

#include <wx/filedlg.h>

#include <functional>

namespace mrq
{
namespace
{
// Reports errors that were caught as well as refusals such as a file name with an unexpected
// extension; the text goes into the detail part of the popup.
void showFileError(wxWindow* parent, const std::wstring& errorText)
{
    kiv::showNotificationDialog(parent, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(errorText));
}

// A FileError of the step goes to an error popup with its full text: false then.
bool runShowingFileError(wxWindow* parent, const std::function<void()>& step)
{
    // Only kiv::FileError ends here; any other exception passes through to the caller. A step that
    // throws leaves its caller's variables as they were up to that point, so callers look at the
    // results only with this in mind.
    try
    {
        step();
        return true;
    }
    catch (const kiv::FileError& e)
    {
        showFileError(parent, e.toString());
        return false;
    }
}

// No path gives an empty string, which the file dialogs take as no preset. The length is passed
// along, so the conversion does not depend on a terminating zero.
wxString toWxString(const std::optional<PathString>& path)
{
    return path ? wxString::FromUTF8(path->c_str(), path->size()) : wxString();
}

PathString toPath(const wxString& path)
{
    return PathString(path.utf8_string());
}

// Whatever is found at the path counts, a folder as well as a file, because the item type itself
// is not looked at.
bool mayExist(const PathString& filePath)
{
    try
    {
        return kiv::getItemTypeIfExists(filePath).has_value();
    }
    catch (const kiv::FileError&)
    {
        return true; // unknown: better asked once too often
    }
}

// The save dialog's answer, with the kind's extension appended. A name typed without it is a file the
// dialog did not check: one that exists is replaced only when the user says so.
std::optional<PathString> askSaveTarget(wxWindow* parent, const SaveDialogStart& start, ConfigFileKind kind)
{
    // The overwrite prompt of the dialog covers only the name the dialog itself returns, which is
    // why the completed name is checked again below.
    wxFileDialog dialog(parent, kiv::getFileChooserTitle(wxFD_SAVE), toWxString(start.folder), toWxString(start.fileName), getSaveDialogFileTypes(kind),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, L"filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;

    const PathString chosen = toPath(dialog.GetPath());
    const PathString target = completeSaveTarget(chosen, kind);
    // If completing the name changed nothing, the dialog has already asked about this very path,
    // and a second question would only repeat it.
    if (target != chosen && mayExist(target))
    {
        const kiv::PopupDialogCfg question = kiv::PopupDialogCfg().setMainText(
            kiv::replaceCopy(kiv::translate(L"File %x already exists. Do you want to replace it?"), L"%x", kiv::quotePath(target)));
        // Every answer other than accept, closing the popup included, counts as a cancelled save.
        if (kiv::showConfirmationDialog(parent, kiv::DialogInfoType::warning, question, kiv::translate(L"&Replace")) !=
            kiv::ConfirmationButton::accept)
            return std::nullopt;
    }
    return target;
}

// A FileError while the mode is worked out is neither shown nor passed on. The callers run this
// inside their save step, where an escaping error would end the save before anything was written.
mode_t newConfigFileMode(const PathString& filePath)
{
    try
    {
        return getNewConfigFileMode(filePath, getConfigDirPath());
    }
    catch (const kiv::FileError&)
    {
        return CONFIG_FOLDER_FILE_MODE; // without a configuration folder: the stricter mode
    }
}
}

void MainDialog::onConfigNew()
{
    // An empty list means that no file is read: the question about unsaved changes still comes
    // first, then the defaults with the user's default filter are set.
    loadConfiguration({}, false);
}

void MainDialog::onConfigLoad()
{
    wxFileDialog dialog(this, kiv::getFileChooserTitle(wxFD_OPEN), toWxString(getOpenDialogFolder(globalConfig.mainDlg.cfgFileLastSelected)), wxString(),
                        getOpenDialogFileTypes(), wxFD_OPEN | wxFD_MULTIPLE, wxDefaultPosition, wxDefaultSize, L"filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;

    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<PathString> filePaths;
    for (const wxString& path : chosen)
        filePaths.push_back(toPath(path));
    // Remembered before loading, so the next dialog starts from this file even if the load fails
    // or the user cancels it at the unsaved changes question.
    if (!filePaths.empty())
        globalConfig.mainDlg.cfgFileLastSelected = filePaths[0];
    loadConfiguration(filePaths, false);
}

void MainDialog::onConfigSave()
{
    // Without exactly one file to write back to, saving turns into "save as" for a GUI
    // configuration. Otherwise the kind of the existing file decides, so that a batch job stays a
    // batch job.
    const std::optional<PathString> singleFile = getSingleActiveFile(activeConfigFiles, lastRunConfigPath);
    if (!singleFile)
    {
        trySaveConfig(nullptr);
        return;
    }
    switch (getConfigFileKind(*singleFile))
    {
        case ConfigFileKind::gui:
            trySaveConfig(&*singleFile);
            break;
        case ConfigFileKind::batch:
            trySaveBatchConfig(&*singleFile);
            break;
        case ConfigFileKind::other:
            showFileError(this, getUnexpectedExtensionText(*singleFile));
            break;
    }
}

// A null path asks the user for a target, otherwise the given file is overwritten without a
// question. False covers both a cancelled dialog and a failed write; saveOldConfig() hands it on,
// which stops the loading that would replace the unsaved state.
bool MainDialog::trySaveConfig(const PathString* guiCfgPath)
{
    PathString targetPath;
    if (guiCfgPath)
        targetPath = *guiCfgPath;
    else
    {
        const SaveDialogStart start = getSaveDialogStart(getSingleActiveFile(activeConfigFiles, lastRunConfigPath),
                                                         globalConfig.mainDlg.cfgFileLastSelected, ConfigFileKind::gui);
        const std::optional<PathString> chosen = askSaveTarget(this, start, ConfigFileKind::gui);
        if (!chosen)
            return false;
        targetPath = *chosen;
        globalConfig.mainDlg.cfgFileLastSelected = targetPath;
    }

    // Taken once and used twice: what is written is also what gets recorded as last saved, so a
    // later comparison runs against the state in the file. It is recorded only after the write
    // succeeded.
    const MwrGuiConfig guiCfg = getCurrentGuiConfig();
    if (!runShowingFileError(this, [&] { writeGuiConfigFile(guiCfg, targetPath, newConfigFileMode(targetPath)); }))
        return false;
    setLastUsedConfig(guiCfg, {targetPath});
    showTemporaryStatus(kiv::translate(L"Configuration saved"));
    return true;
}

bool MainDialog::trySaveBatchConfig(const PathString* batchCfgPath)
{
    BatchSettings batchSettings;
    const std::optional<PathString> singleFile = getSingleActiveFile(activeConfigFiles, lastRunConfigPath);
    // The settings that only a batch job has come from the file to be overwritten, else from the
    // active file if that is a batch job. With a GUI file active and a null path, no reference is
    // left and the defaults of BatchSettings apply.
    const PathString* referenceJob = batchCfgPath;
    if (!referenceJob && singleFile && getConfigFileKind(*singleFile) == ConfigFileKind::batch)
        referenceJob = &*singleFile;
    // The batch settings are not part of the GUI configuration, so they must be read back or
    // overwriting the job would reset them. If that read fails, the file is left untouched.
    if (referenceJob && !runShowingFileError(this, [&] { batchSettings = readBatchConfigFile(*referenceJob).config.batchCfg; }))
        return false;

    PathString targetPath;
    if (batchCfgPath)
        targetPath = *batchCfgPath;
    else
    {
        // Four of the values belong to the batch settings, while ignoreErrors belongs to the main
        // configuration; after the dialog they go back to these two places.
        BatchDialogConfig dlgCfg{.runMinimized = batchSettings.minimizeProgressDialog,
                                 .autoClose = batchSettings.autoCloseSummary,
                                 .errorHandling = batchSettings.errorHandling,
                                 .postBatchAction = batchSettings.postBatchAction,
                                 .ignoreErrors = currentConfig.mainCfg.ignoreErrors};
        if (BatchDialog(this, dlgCfg).ShowModal() != static_cast<int>(BatchDialogResult::saveAs))
            return false;
        // Filled by position, so the order here must match the order of the fields in
        // BatchSettings.
        batchSettings = {dlgCfg.runMinimized, dlgCfg.autoClose, dlgCfg.errorHandling, dlgCfg.postBatchAction};
        // Takes effect before the file dialog opens and therefore stays changed even when that
        // dialog is cancelled.
        currentConfig.mainCfg.ignoreErrors = dlgCfg.ignoreErrors;
        updateWindowTitle(); // the configuration may now differ from the saved one

        const SaveDialogStart start =
            getSaveDialogStart(singleFile, globalConfig.mainDlg.cfgFileLastSelected, ConfigFileKind::batch);
        const std::optional<PathString> chosen = askSaveTarget(this, start, ConfigFileKind::batch);
        if (!chosen)
            return false;
        targetPath = *chosen;
        globalConfig.mainDlg.cfgFileLastSelected = targetPath;
    }

    const MwrGuiConfig guiCfg = getCurrentGuiConfig();
    if (!runShowingFileError(this, [&] { writeBatchConfigFile({guiCfg, batchSettings}, targetPath, newConfigFileMode(targetPath)); }))
        return false;
    setLastUsedConfig(guiCfg, {targetPath});
    showTemporaryStatus(kiv::translate(L"Configuration saved"));
    return true;
}

// True means that the caller may replace the configuration on screen; false means that the user
// cancelled or the save failed, and everything must stay as it is.
bool MainDialog::saveOldConfig()
{
    const MwrGuiConfig guiCfg = getCurrentGuiConfig();
    const std::optional<PathString> singleFile = getSingleActiveFile(activeConfigFiles, lastRunConfigPath);
    switch (getUnsavedChangesStep(!(guiCfg == lastSavedConfig), globalConfig.confirmDlgs.confirmSaveConfig, singleFile.has_value()))
    {
        case UnsavedChangesStep::goOn:
            return true;

        // This step must come only with a single active file, as singleFile is dereferenced here
        // without a check.
        case UnsavedChangesStep::askToSave:
        {
            bool neverSave = false;
            const kiv::PopupDialogCfg question = kiv::PopupDialogCfg()
                                                     .setTitle(kiv::utfConvert<std::wstring>(*singleFile))
                                                     .setMainText(getSaveChangesQuestion(*singleFile))
                                                     .setCheckBox(neverSave, kiv::translate(L"Never save &changes"), kiv::ConfirmationButton::accept);
            switch (kiv::showQuestionDialog(this, kiv::DialogInfoType::info, question, kiv::translate(L"&Save"), kiv::translate(L"Do&n't save")))
            {
                case kiv::ConfirmationButton::accept:
                    switch (getConfigFileKind(*singleFile))
                    {
                        case ConfigFileKind::gui:
                            return trySaveConfig(&*singleFile);
                        case ConfigFileKind::batch:
                            return trySaveBatchConfig(&*singleFile);
                        case ConfigFileKind::other:
                            showFileError(this, getUnexpectedExtensionText(*singleFile));
                            return false;
                    }
                    return false;
                case kiv::ConfirmationButton::decline:
                    // The checkbox counts only together with "Don't save": ticked, it turns
                    // confirmSaveConfig off. After Save or Cancel the setting keeps its value.
                    globalConfig.confirmDlgs.confirmSaveConfig = !neverSave;
                    break;
                case kiv::ConfirmationButton::acceptAll:
                case kiv::ConfirmationButton::cancel:
                    return false;
            }
            break;
        }

        case UnsavedChangesStep::untieFile:
            break;
    }
    setLastUsedConfig(guiCfg, {}); // the file keeps its content; the changes stay on screen
    return true;
}

bool MainDialog::loadConfiguration(const std::vector<PathString>& filePaths, bool ignoreBrokenConfig)
{
    // Must come before any reading: the answer may write a file that is also in the list to be
    // loaded, and its new content is the one to read.
    if (!saveOldConfig())
        return false;

    MwrGuiConfig newGuiCfg;
    // Matters only when no file is read successfully, since readFiles replaces the whole
    // configuration, filter included.
    newGuiCfg.mainCfg.globalFilter = globalConfig.defaultFilter;
    std::wstring warning;
    const auto readFiles = [&]
    {
        // If this throws, neither of the assignments below has run, so newGuiCfg still holds the
        // defaults set above.
        ConfigReadResult<MwrGuiConfig> merged = readMergedConfig(filePaths);
        newGuiCfg = std::move(merged.config);
        warning = std::move(merged.warning);
    };
    // a broken configuration let through leaves the defaults, without a warning
    if (!filePaths.empty() && !runShowingFileError(this, readFiles) && !ignoreBrokenConfig)
        return false;

    setConfig(newGuiCfg, filePaths);

    if (!warning.empty())
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::warning, kiv::PopupDialogCfg().setDetailText(warning));
        // With a default configuration as the saved state, saveOldConfig() finds a difference
        // unless the loaded one equals the defaults, and so the repaired content can be offered
        // for saving.
        setLastUsedConfig(MwrGuiConfig(), filePaths); // what was read with warnings counts as changed
    }
    return true;
}
}
