// The layout of the program-wide preferences: copy options and the colour theme, the hidden dialogs,
// the default log folder with age limit and format, the notification sounds, and the context menu's
// own entries (macro legend, command grid), the sections in an area that scrolls where they are taller
// than the screen leaves room for. Resizable: extra height to the hidden-dialogs list and the
// context-menu area, extra width to the path fields. Nineteen hooks, one of them for all three sound
// paths; each default lets the event continue. GUI thread only.
#pragma once

#include "ui/widgets/folder_history_box.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>

namespace mrq
{
class OptionsDlgGenerated : public wxDialog
{
public:
    OptionsDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~OptionsDlgGenerated() override = default;

    static wxString defaultTitle();
    // The sections as tall as their content, up to what the work area of the screen the dialog opens on
    // leaves (or a work area that high); beyond, they scroll and end between two rows of controls. The
    // dialog takes the fitted height as its own and as its minimum, and keeps a larger width. Again
    // whenever the sections' content changes.
    void fitSections(std::optional<int> workAreaHeight = std::nullopt);

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapSettings;
    wxScrolledWindow* m_scrolledSections;
    wxPanel* m_panelSections; // every control of the sections, so that the scrolled area moves one window
    wxCheckBox* m_checkBoxFailSafe;
    wxBoxSizer* m_sizerLockedFiles;
    wxCheckBox* m_checkBoxCopyLocked;
    wxCheckBox* m_checkBoxCopyPermissions;
    wxBoxSizer* m_sizerColorTheme;
    wxStaticBitmap* m_bitmapColorTheme;
    wxChoice* m_choiceColorTheme;
    wxStaticBitmap* m_bitmapWarnings;
    wxStaticText* m_staticTextHiddenDialogsCount;
    wxButton* m_buttonShowHiddenDialogs;
    wxCheckListBox* m_checkListHiddenDialogs;
    wxStaticBitmap* m_bitmapLogFile;
    wxBitmapButton* m_bpButtonShowLogFolder;
    wxPanel* m_panelLogfile;
    FolderHistoryBox* m_comboBoxLogFolder;
    wxButton* m_buttonSelectLogFolder;
    wxBitmapButton* m_bpButtonSelectAltLogFolder;
    wxCheckBox* m_checkBoxLogFilesMaxAge;
    wxSpinCtrl* m_spinCtrlLogFilesMaxAge;
    wxRadioButton* m_radioBtnLogHtml;
    wxRadioButton* m_radioBtnLogText;
    wxStaticBitmap* m_bitmapNotificationSounds;
    wxStaticBitmap* m_bitmapCompareDone;
    wxBitmapButton* m_bpButtonPlayCompareDone;
    wxTextCtrl* m_textCtrlSoundPathCompareDone;
    wxButton* m_buttonSelectSoundCompareDone;
    wxStaticBitmap* m_bitmapSyncDone;
    wxBitmapButton* m_bpButtonPlaySyncDone;
    wxTextCtrl* m_textCtrlSoundPathSyncDone;
    wxButton* m_buttonSelectSoundSyncDone;
    wxStaticBitmap* m_bitmapErrorMessage;
    wxBitmapButton* m_bpButtonPlayErrorMessage;
    wxTextCtrl* m_textCtrlSoundPathErrorMessage;
    wxButton* m_buttonSelectSoundErrorMessage;
    wxStaticBitmap* m_bitmapCustomCommand;
    wxButton* m_buttonShowCtxCustomize;
    wxBoxSizer* m_sizerContextCustomize;
    wxBitmapButton* m_bpButtonAddRow;
    wxBitmapButton* m_bpButtonRemoveRow;
    wxGrid* m_gridCustomCommand;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonDefault;
    wxButton* m_buttonOkay;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onChangeColorTheme(wxCommandEvent& event) { event.Skip(); }
    virtual void onShowHiddenDialogs(wxCommandEvent& event) { event.Skip(); }
    virtual void onToggleHiddenDialog(wxCommandEvent& event) { event.Skip(); }
    virtual void onShowLogFolder(wxCommandEvent& event) { event.Skip(); }
    virtual void onToggleLogfilesLimit(wxCommandEvent& event) { event.Skip(); }
    virtual void onPlayCompareDone(wxCommandEvent& event) { event.Skip(); }
    virtual void onChangeSoundFilePath(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectSoundCompareDone(wxCommandEvent& event) { event.Skip(); }
    virtual void onPlaySyncDone(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectSoundSyncDone(wxCommandEvent& event) { event.Skip(); }
    virtual void onPlayErrorMessage(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectSoundErrorMessage(wxCommandEvent& event) { event.Skip(); }
    virtual void onShowContextCustomize(wxCommandEvent& event) { event.Skip(); }
    virtual void onAddRow(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveRow(wxCommandEvent& event) { event.Skip(); }
    virtual void onDefault(wxCommandEvent& event) { event.Skip(); }
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
