// What opening and saving configuration files decides without a window: a file's kind by its
// extension (ASCII letters compared without case), the one file the window saves in place, the folder
// and name the save dialogs propose and the path they finally write, the dialogs' file types, the text
// of a file that is neither kind, and which question comes before unsaved changes are dropped. Pure
// functions over paths and flags; nothing fails. Texts are translated.
//
//   /jobs/Backup.MWR_BATCH                         => batch
//   Save as... with /jobs/Backup.mwr_batch active  => "Backup.mwr_gui" in /jobs
//   chosen /jobs/New, /jobs/New.MWR_GUI            => /jobs/New.mwr_gui, /jobs/New.MWR_GUI (kept as typed)
#pragma once

#include "kiv/path_string.h"

#include <optional>
#include <string>
#include <vector>

namespace mrq
{
enum class ConfigFileKind
{
    other,
    gui,
    batch,
};

ConfigFileKind getConfigFileKind(const kiv::PathString& filePath);

// ".mwr_gui" or ".mwr_batch"; gui for other.
const char* getConfigFileExtension(ConfigFileKind kind);

// The file the window saves to without asking: exactly one active file that is not the last session's
// (paths compared byte for byte). Several files, none, or the last session alone give none.
std::optional<kiv::PathString> getSingleActiveFile(const std::vector<kiv::PathString>& activeFiles, const kiv::PathString& lastRunConfigPath);

struct SaveDialogStart
{
    std::optional<kiv::PathString> folder; // none: the dialog's own choice
    kiv::PathString fileName;
};

// The folder of the single active file, else of the last selected configuration; the single active
// file's name, else the default name ("SyncSettings" or "BatchRun"), with everything from its last
// dot replaced by the kind's extension.
//   /jobs/Backup.daily.mwr_batch, gui => "Backup.daily.mwr_gui"      /jobs/Backup, gui => "Backup.mwr_gui"
SaveDialogStart getSaveDialogStart(const std::optional<kiv::PathString>& singleActiveFile, const kiv::PathString& lastSelectedConfigPath,
                                   ConfigFileKind kind);

// The chosen path with the kind's extension appended unless it ends with it already, in any case.
kiv::PathString completeSaveTarget(const kiv::PathString& chosenPath, ConfigFileKind kind);

// The open dialog's folder: the parent of the last selected configuration, none when it has none.
std::optional<kiv::PathString> getOpenDialogFolder(const kiv::PathString& lastSelectedConfigPath);

// File types as wxFileDialog takes them. The patterns match the extensions in any letter case, as the
// program does, since GTK's file chooser compares patterns with case.
std::wstring getSaveDialogFileTypes(ConfigFileKind kind);
std::wstring getOpenDialogFileTypes();

// The detail text of a file the window cannot save in place:
//   "Cannot open file "/j/a.txt".\n\nUnexpected file extension: "txt"\nExpected: mwr_gui, mwr_batch"
std::wstring getUnexpectedExtensionText(const kiv::PathString& filePath);

// What comes before the window drops its configuration for another.
enum class UnsavedChangesStep
{
    goOn,       // nothing changed
    askToSave,  // the question naming the single active file
    untieFile,  // keep the changes as an unnamed configuration, the file untouched
};
UnsavedChangesStep getUnsavedChangesStep(bool changed, bool confirmSaveConfig, bool haveSingleActiveFile);

// "Do you want to save changes to "Backup.mwr_gui"?": the name after the last separator.
std::wstring getSaveChangesQuestion(const kiv::PathString& filePath);
}
