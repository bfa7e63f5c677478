// The program-wide options: copying, colour theme, the confirmation and warning dialogs that can be
// shown again, the default log folder with its age limit and format, the notification sounds and the
// commands of the file grids' context menu. OK (or Ctrl+Enter) answers 1 and writes the caller's
// settings; Cancel, the close box and Escape answer 0 and change nothing, also after "&Default".
// A sound that cannot be read or played and a log folder that cannot be opened are reported in an
// error popup; the dialog stays open. GUI thread only.
#pragma once

#include "base/config/global_config.h"
#include "ui/layouts/options_layout.h"
#include "ui/progress/enum_choice.h"
#include "ui/view/external_app_rows.h"
#include "ui/widgets/folder_selector.h"
#include "ui/dialogs/options_rules.h"
#include "wx+/spin_stored_value.h"

#include <wx/anybutton.h>

#include <memory>
#include <optional>

namespace mrq
{
class OptionsDlg : public OptionsDlgGenerated
{
public:
    OptionsDlg(wxWindow* parent, GlobalConfig& globalCfg);

    // The commands as the grid shows them, and back.
    void setExtApp(const std::vector<ExternalApp>& extApps);
    std::vector<ExternalApp> getExtApp() const;

private:
    void onClose(wxCloseEvent& event) override;
    void onChangeColorTheme(wxCommandEvent&) override { updateGui(); }
    void onShowHiddenDialogs(wxCommandEvent& event) override;
    void onToggleHiddenDialog(wxCommandEvent&) override { updateGui(); }
    void onShowLogFolder(wxCommandEvent& event) override;
    void onToggleLogfilesLimit(wxCommandEvent&) override { updateGui(); }
    void onChangeSoundFilePath(wxCommandEvent&) override { updateGui(); }
    void onPlayCompareDone(wxCommandEvent&) override { onPlaySound(*m_textCtrlSoundPathCompareDone); }
    void onPlaySyncDone(wxCommandEvent&) override { onPlaySound(*m_textCtrlSoundPathSyncDone); }
    void onPlayErrorMessage(wxCommandEvent&) override { onPlaySound(*m_textCtrlSoundPathErrorMessage); }
    void onSelectSoundCompareDone(wxCommandEvent&) override { selectSound(*m_textCtrlSoundPathCompareDone); }
    void onSelectSoundSyncDone(wxCommandEvent&) override { selectSound(*m_textCtrlSoundPathSyncDone); }
    void onSelectSoundErrorMessage(wxCommandEvent&) override { selectSound(*m_textCtrlSoundPathErrorMessage); }
    void onShowContextCustomize(wxCommandEvent& event) override;
    void onAddRow(wxCommandEvent& event) override;
    void onRemoveRow(wxCommandEvent& event) override;
    void onDefault(wxCommandEvent& event) override;
    void onOkay(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    void onDialogKey(wxKeyEvent& event);
    void onHiddenDialogsKey(wxKeyEvent& event);
    void onGridKey(wxKeyEvent& event);
    void onGridEscape(wxKeyEvent& event);
    void onGridContext(wxGridEvent& event);
    void copySelectionToClipboard();

    void onPlaySound(const wxTextCtrl& soundPath);
    void selectSound(wxTextCtrl& soundPath);
    void setSounds(const GlobalConfig& cfg);
    void updateGui();

    GlobalConfig& globalCfgOut_;
    const GlobalConfig defaultCfg_;
    EnumChoice<ColorTheme> colorTheme_;
    std::optional<ColorTheme> shownThemeImage_;
    std::vector<OptionalDialogItem> optionalDialogs_;
    PathString logFolderLastSelected_;
    PathString sftpKeyFileLastSelected_;
    std::shared_ptr<HistoryList> logFolderHistory_;
    std::unique_ptr<FolderSelector> logFolderSelector_;
    DescriptionByTranslation descriptionByTranslation_;
    kiv::StoredSpinValue<int> logFilesMaxAgeValue_; // an age beyond the control's range stays while left alone
};

// Reads the file, then starts playing it; an error popup over the parent when either fails.
void playSoundWithDiagnostics(wxWindow* parent, const wxString& filePath);

// The button shows the desktop file manager's picture at 20 DIP, or the program's own when the desktop
// has none.
void setFileManagerImage(wxAnyButton& button);
}
