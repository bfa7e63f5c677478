/*
 * Shows the global options for editing and writes them back on OK. The constructor loads the
 * caller's configuration into the controls, updateGui derives what depends on them, and onDefault
 * loads defaultCfg_ the same way without touching the caller's object. Only onOkay writes to
 * globalCfgOut_, so that object must outlive the dialog, which has to be run with ShowModal. The
 * helpers above the class also serve for the file manager button and for playing a sound with an
 * error message.
 */
#include "ui/dialogs/options_dlg.h"

#include "afs/device_factory.h"
#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/icons/shell_icons.h"
#include "wx+/extract_image.h"
#include "kiv/utf.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/buttons.h"
#include "wx+/context_menu.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/layout_helpers.h"
#include "wx+/popup_dialog.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/shown_pictures.h"
#include "wx+/spin_ctrl_fix.h"
#include "wx+/wheel_scroll.h"

#include <wx/filedlg.h>
#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
// Builds the defaults from the folders of this installation. They feed the Default button, the
// hint in the log folder box and the fallback for an empty log folder.
GlobalConfig makeDefaultConfig()
{
    return GlobalConfig(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
}

const char* getThemeImageName(ColorTheme theme)
{
    switch (theme)
    {
        case ColorTheme::light:
            return "theme-light";
        case ColorTheme::dark:
            return "theme-dark";
        case ColorTheme::system:
            break;
    }
    // The system theme leaves the switch and ends here, as would a value outside the enum, so the
    // function returns a valid name in any case.
    return "theme-default";
}

// Used for enabling the play buttons, for playing and for storing, so the three agree on what
// counts as an empty path.
std::wstring fieldText(const wxTextCtrl& field)
{
    return trimSoundPath(field.GetValue().ToStdWstring());
}

void showFileError(wxWindow* parent, const kiv::FileError& error)
{
    kiv::showNotificationDialog(parent, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(error.toString()));
}

// The phrase typed, or the default log folder for an empty field.
PathString getLogFolderPhrase(const PathString& typed, const GlobalConfig& defaults)
{
    return AFS::isNullDevice(createAbstractPath(typed)) ? defaults.logFolderPath : typed;
}
}

// Prefers the desktop's own file manager icon. A SysError and an invalid icon both lead to the
// program's picture at the end, so the button gets an image either way.
void setFileManagerImage(wxAnyButton& button)
{
    const int size = kiv::dipToPixels(20);
    try
    {
        if (const wxImage icon = kiv::extractWxImage(kiv::getFileManagerIcon(size)); icon.IsOk())
        {
            kiv::setButtonImage(button, icon, kiv::dipToPixels(5));
            kiv::tellShownPictures(button, {}); // the desktop's
            return;
        }
    }
    catch (const kiv::SysError&)
    {
    }
    kiv::setButtonImage(button, kiv::loadImage("file_manager", size), kiv::dipToPixels(5));
}

void playSoundWithDiagnostics(wxWindow* parent, const wxString& filePath)
{
    try
    {
        // playSound tells only success or failure. Reading the file beforehand lets a wrong path
        // fail with a FileError that names the cause, and the general message is left for files
        // that can be read but not played. The content itself is not used.
        const PathString path = kiv::utfConvert<PathString>(filePath.ToStdWstring());
        kiv::getFileContent(path, nullptr); // a missing or unreadable file gets its own message
        if (!kiv::playSound(filePath))
            throw kiv::FileError(kiv::translate(L"Sound playback failed. No further diagnostics available."));
    }
    catch (const kiv::FileError& error)
    {
        showFileError(parent, error);
    }
}

// The last selected log folder and key file are held in members for the folder selector to work
// on; onOkay copies them to the configuration, so Cancel drops them along with the rest.
OptionsDlg::OptionsDlg(wxWindow* parent, GlobalConfig& globalCfg) :
    OptionsDlgGenerated(parent),
    globalCfgOut_(globalCfg),
    defaultCfg_(makeDefaultConfig()),
    colorTheme_(*m_choiceColorTheme, {{L"", withoutMnemonics(kiv::translate(L"&Default")), ColorTheme::system},
                                      {L"", kiv::translate(L"Light"), ColorTheme::light},
                                      {L"", kiv::translate(L"Dark"), ColorTheme::dark}}),
    optionalDialogs_(getOptionalDialogItems()),
    logFolderLastSelected_(globalCfg.logFolderLastSelected),
    sftpKeyFileLastSelected_(globalCfg.sftpKeyFileLastSelected),
    logFolderHistory_(std::make_shared<HistoryList>(globalCfg.logFolderHistory, globalCfg.folderHistoryMaxSize)),
    logFilesMaxAgeValue_(*m_spinCtrlLogFilesMaxAge)
{
    SetTitle(kiv::translate(L"Options"));
    new kiv::MouseMoveWindow(*this);

    logFolderSelector_ = std::make_unique<FolderSelector>(
        this, *m_panelLogfile, *m_buttonSelectLogFolder, *m_bpButtonSelectAltLogFolder, *m_comboBoxLogFolder, logFolderLastSelected_, sftpKeyFileLastSelected_,
        nullptr, nullptr, nullptr, [](const PathString&) { return size_t(1); }, nullptr);

    setFileManagerImage(*m_bpButtonShowLogFolder);
    m_bpButtonShowLogFolder->SetToolTip(kiv::translate(L"Show in file manager"));
    // The hint names the folder that is used when the field stays empty, matching the fallback in
    // getLogFolderPhrase.
    m_comboBoxLogFolder->SetHint(kiv::utfConvert<std::wstring>(defaultCfg_.logFolderPath));
    m_comboBoxLogFolder->setHistory(logFolderHistory_);
    logFolderSelector_->setPath(globalCfg.logFolderPath);
    kiv::fixSpinCtrl(*m_spinCtrlLogFilesMaxAge);

    const int rowImage = kiv::dipToPixels(20);
    kiv::setImage(*m_bitmapSettings, kiv::loadImage("settings"));
    kiv::setImage(*m_bitmapWarnings, kiv::loadImage("msg_warning", rowImage));
    kiv::setImage(*m_bitmapLogFile, kiv::loadImage("log_file", rowImage));
    kiv::setImage(*m_bitmapNotificationSounds, kiv::loadImage("notification_sounds"));
    kiv::setImage(*m_bitmapCompareDone, kiv::loadImage("compare", rowImage));
    kiv::setImage(*m_bitmapSyncDone, kiv::loadImage("start_sync", rowImage));
    kiv::setImage(*m_bitmapErrorMessage, kiv::loadImage("msg_error", rowImage));
    kiv::setImage(*m_bitmapCustomCommand, kiv::loadImage("command_line", rowImage));
    for (wxBitmapButton* play : {m_bpButtonPlayCompareDone, m_bpButtonPlaySyncDone, m_bpButtonPlayErrorMessage})
        kiv::setButtonImage(*play, kiv::loadImage("play_sound"));
    kiv::setButtonImage(*m_bpButtonAddRow, kiv::loadImage("item_add"));
    kiv::setButtonImage(*m_bpButtonRemoveRow, kiv::loadImage("item_remove"));

    // The hidden dialogs start collapsed, the context menu's commands open.
    m_checkListHiddenDialogs->Hide();
    m_buttonShowCtxCustomize->Hide();
    m_checkListHiddenDialogs->Bind(wxEVT_KEY_DOWN, &OptionsDlg::onHiddenDialogsKey, this);

    // The sorting has to come before the list is filled. From then on line i of the list stands
    // for optionalDialogs_[i], and onDefault and onOkay rely on this index, so neither side may be
    // reordered later. A ticked line means that the dialog is shown.
    putHiddenDialogsFirst(optionalDialogs_, globalCfg);
    for (size_t i = 0; i < optionalDialogs_.size(); ++i)
    {
        m_checkListHiddenDialogs->Append(optionalDialogs_[i].text);
        m_checkListHiddenDialogs->Check(static_cast<unsigned int>(i), optionalDialogs_[i].isShown(globalCfg));
    }
    kiv::showAllLines(*m_checkListHiddenDialogs);

    m_checkBoxFailSafe->SetValue(globalCfg.failSafeFileCopy);
    m_checkBoxCopyLocked->SetValue(globalCfg.copyLockedFiles);
    m_checkBoxCopyPermissions->SetValue(globalCfg.copyFilePermissions);
    colorTheme_.setSelectedValue(globalCfg.appColorTheme);

    // The stored age is split into a tick and a number of days, with the default age at hand for
    // the number. getStoredLogAge does the reverse in onOkay.
    const LogAgeControls logAge = getLogAgeControls(globalCfg.logfilesMaxAgeDays, defaultCfg_.logfilesMaxAgeDays);
    m_checkBoxLogFilesMaxAge->SetValue(logAge.deleteOldLogs);
    logFilesMaxAgeValue_.setValue(logAge.maxAgeDays);
    m_radioBtnLogHtml->SetValue(globalCfg.logFormat == LogFileFormat::html);
    m_radioBtnLogText->SetValue(globalCfg.logFormat == LogFileFormat::text);
    setSounds(globalCfg);

    m_gridCustomCommand->SetMargins(0, 0);
    // Tab leaves the grid for the next control instead of moving from cell to cell, so the
    // keyboard user is not held in the grid.
    m_gridCustomCommand->SetTabBehaviour(wxGrid::Tab_Leave);
    m_gridCustomCommand->SetSelectionMode(wxGrid::wxGridSelectRows);
    // The two columns are recomputed from the client width each time the grid window changes size.
    // Skip passes the event on, because the grid needs it for its own scroll bars and layout.
    m_gridCustomCommand->GetGridWindow()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const auto [description, commandLine] = getColumnWidths(m_gridCustomCommand->GetGridWindow()->GetClientSize().GetWidth());
        m_gridCustomCommand->SetColSize(0, description);
        m_gridCustomCommand->SetColSize(1, commandLine);
        m_gridCustomCommand->Refresh();
        event.Skip();
    });
    // Right clicks on cells and on labels are separate events in wxGrid; both are bound, so the
    // menu also opens over the headings.
    m_gridCustomCommand->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &OptionsDlg::onGridContext, this);
    m_gridCustomCommand->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &OptionsDlg::onGridContext, this);
    m_gridCustomCommand->Bind(wxEVT_KEY_DOWN, &OptionsDlg::onGridKey, this);
    m_gridCustomCommand->Bind(wxEVT_CHAR_HOOK, &OptionsDlg::onGridEscape, this);
    // In the scrolled sections the wheel over the grid of commands or the theme's choice scrolls them,
    // as it does beside them (the log folder's box does so by itself); the choice keeps its value.
    for (wxWindow* control : {static_cast<wxWindow*>(m_gridCustomCommand), static_cast<wxWindow*>(m_choiceColorTheme)})
        kiv::passWheelToScrollBars(*control);

    // Fitted once with a row more than the list needs, so that the real list leaves room for a new entry.
    setExtApp(std::vector<ExternalApp>(globalCfg.externalApps.size() + 1));
    // The first refresh settles texts and enabled states before fitSections measures the dialog.
    updateGui();
    Bind(wxEVT_CHAR_HOOK, &OptionsDlg::onDialogKey, this);
    fitSections();
    Center();
    // Taking one row per entry, three commands are fitted as four blank entries plus the extra row
    // of setExtApp, five rows in all. The real list then fills 3 + 1 = 4, and one row stays free.
    setExtApp(globalCfg.externalApps);
    updateGui();
    m_buttonOkay->SetFocus();
}

// ChangeValue sends no text event, so the play buttons do not follow by themselves; the
// constructor and onDefault both call updateGui afterwards.
void OptionsDlg::setSounds(const GlobalConfig& cfg)
{
    m_textCtrlSoundPathCompareDone->ChangeValue(kiv::utfConvert<std::wstring>(cfg.soundFileCompareFinished));
    m_textCtrlSoundPathSyncDone->ChangeValue(kiv::utfConvert<std::wstring>(cfg.soundFileSyncFinished));
    m_textCtrlSoundPathErrorMessage->ChangeValue(kiv::utfConvert<std::wstring>(cfg.soundFileAlertPending));
}

// Brings the dependent parts in line with the controls: theme picture, spin control, play buttons
// and the count of hidden dialogs. It changes no option, so it can be called as often as needed,
// and code that sets a control without an event has to call it.
void OptionsDlg::updateGui()
{
    const ColorTheme theme = colorTheme_.getSelectedValue();
    // The picture is loaded again only when the theme has changed since the last call;
    // shownThemeImage_ remembers the one on display.
    if (shownThemeImage_ != theme)
    {
        kiv::setImage(*m_bitmapColorTheme, kiv::loadImage(getThemeImageName(theme)));
        shownThemeImage_ = theme;
    }
    m_spinCtrlLogFilesMaxAge->Enable(m_checkBoxLogFilesMaxAge->GetValue());
    m_bpButtonPlayCompareDone->Enable(!fieldText(*m_textCtrlSoundPathCompareDone).empty());
    m_bpButtonPlaySyncDone->Enable(!fieldText(*m_textCtrlSoundPathSyncDone).empty());
    m_bpButtonPlayErrorMessage->Enable(!fieldText(*m_textCtrlSoundPathErrorMessage).empty());

    // Unticked lines are the hidden dialogs: with 10 lines and 7 ticks the count is 3. It is taken
    // from the list and not from the configuration, so it follows changes not yet confirmed.
    int hidden = 0;
    for (unsigned int i = 0; i < m_checkListHiddenDialogs->GetCount(); ++i)
        if (!m_checkListHiddenDialogs->IsChecked(i))
            ++hidden;
    const wxString countText = getHiddenDialogsText(hidden);
    if (m_staticTextHiddenDialogsCount->GetLabel() != countText)
        m_staticTextHiddenDialogsCount->SetLabelText(countText);
    Layout();
}

// The hidden dialogs and the customizing of the context menu take turns. Opening one section
// closes the other, hides its own button and shows the button that leads back, and the sections
// are fitted to the new content. onShowContextCustomize is the mirror image, so a change to one
// needs its counterpart in the other.
void OptionsDlg::onShowHiddenDialogs(wxCommandEvent&)
{
    m_buttonShowHiddenDialogs->Hide();
    m_checkListHiddenDialogs->Show();
    m_buttonShowCtxCustomize->Show();
    m_sizerContextCustomize->Show(false);
    fitSections();
    Layout();
    Refresh();
}

void OptionsDlg::onShowContextCustomize(wxCommandEvent&)
{
    m_buttonShowHiddenDialogs->Show();
    m_checkListHiddenDialogs->Hide();
    m_buttonShowCtxCustomize->Hide();
    m_sizerContextCustomize->Show(true);
    fitSections();
    Layout();
    Refresh();
}

void OptionsDlg::onHiddenDialogsKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    wxArrayInt selected;
    if ((key == WXK_SPACE || key == WXK_NUMPAD_SPACE) && m_checkListHiddenDialogs->GetSelections(selected) > 0)
    {
        // The selected lines get one common state, the opposite of the first one. If the first is
        // ticked and two others are not, all three end up unticked.
        const bool check = !m_checkListHiddenDialogs->IsChecked(selected[0]);
        for (const int line : selected)
            m_checkListHiddenDialogs->Check(line, check);
        // Check sends no event, so one is sent by hand and the handlers of the list run as after a
        // mouse click. Returning without Skip keeps the control from toggling the line a second
        // time.
        wxCommandEvent changed(wxEVT_CHECKLISTBOX, m_checkListHiddenDialogs->GetId());
        changed.SetEventObject(m_checkListHiddenDialogs);
        changed.SetInt(selected[0]);
        m_checkListHiddenDialogs->GetEventHandler()->ProcessEvent(changed);
        return;
    }
    event.Skip();
}

// Handles the main button shortcut for this dialog instead of bindMainButtonKey, because an open
// cell editor has to be dealt with first.
void OptionsDlg::onDialogKey(wxKeyEvent& event)
{
    if (clicksMainButton(event.GetKeyCode(), event.ControlDown()))
    {
        // getExtApp reads the cells of the grid, so text still in the editor is stored before the
        // click on OK is sent. Otherwise the last entry typed could be missing from the result.
        if (m_gridCustomCommand->IsCellEditControlEnabled())
            m_gridCustomCommand->SaveEditControlValue();
        m_gridCustomCommand->DisableCellEditControl();
        wxCommandEvent click(wxEVT_BUTTON, m_buttonOkay->GetId());
        click.SetEventObject(m_buttonOkay);
        m_buttonOkay->GetEventHandler()->ProcessEvent(click);
        return;
    }
    event.Skip();
}

void OptionsDlg::onShowLogFolder(wxCommandEvent&)
{
    try
    {
        AbstractPath folder = createAbstractPath(logFolderSelector_->getPath());
        // An empty field opens the default log folder, the same one onOkay would store.
        if (AFS::isNullDevice(folder))
            folder = createAbstractPath(defaultCfg_.logFolderPath);
        openFolderInShell(folder);
    }
    catch (const kiv::FileError& error)
    {
        showFileError(this, error);
    }
}

void OptionsDlg::onPlaySound(const wxTextCtrl& soundPath)
{
    playSoundWithDiagnostics(this, fieldText(soundPath));
}

void OptionsDlg::selectSound(wxTextCtrl& soundPath)
{
    const PathString typed = kiv::utfConvert<PathString>(fieldText(soundPath));
    // The picker starts in the folder of the path typed, for instance in /sounds for
    // /sounds/ding.wav. If there is no parent folder, or it is empty, it starts in the resource
    // folder.
    std::optional<PathString> folder = kiv::getParentFolderPath(typed);
    if (!folder || folder->empty())
        folder = getResourceDirPath();

    wxFileDialog picker(this, kiv::getFileChooserTitle(wxFD_OPEN), kiv::utfConvert<std::wstring>(*folder), wxString(),
                        L"WAVE (*.wav)|*.wav|" + kiv::translate(L"All files") + L" (*.*)|*", wxFD_OPEN);
    if (picker.ShowModal() != wxID_OK)
        return;
    // ChangeValue sends no event, so updateGui is called to enable the play button for the new
    // path.
    soundPath.ChangeValue(picker.GetPath());
    updateGui();
}

// Replaces the commands shown in the grid. Used for the configuration, for the defaults and for
// the blank rows the constructor fits the dialog with.
void OptionsDlg::setExtApp(const std::vector<ExternalApp>& extApps)
{
    std::vector<ExternalAppRow> stored;
    for (const ExternalApp& app : extApps)
        stored.push_back({app.description, kiv::utfConvert<std::wstring>(app.cmdLine)});
    // Descriptions are shown translated. The map passed along is handed to getStoredRows in
    // getExtApp, which uses it to lead a shown text back to the stored one.
    const std::vector<ExternalAppRow> rows = getShownRows(stored, [](const std::wstring& text) { return kiv::translate(text); }, descriptionByTranslation_);

    // The grid is asked for one row more than there are entries: three commands need four rows, of
    // which the loop below writes rows 0 to 2. Existing rows are reused, and only the difference
    // is deleted or appended.
    const RowCountChange change = getRowCountChange(m_gridCustomCommand->GetNumberRows(), static_cast<int>(rows.size()) + 1);
    if (change.deleteAtTop > 0)
        m_gridCustomCommand->DeleteRows(0, change.deleteAtTop);
    if (change.appendAtEnd > 0)
        m_gridCustomCommand->AppendRows(change.appendAtEnd);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        m_gridCustomCommand->SetCellValue(static_cast<int>(i), 0, rows[i].description);
        m_gridCustomCommand->SetCellValue(static_cast<int>(i), 1, rows[i].commandLine);
    }
}

// Hands over the rows as they stand, including the extra one, and leaves it to getStoredRows to
// decide which become commands. An open cell editor is not looked at, so its text must be saved
// beforehand.
std::vector<ExternalApp> OptionsDlg::getExtApp() const
{
    std::vector<ExternalAppRow> rows;
    for (int row = 0; row < m_gridCustomCommand->GetNumberRows(); ++row)
        rows.push_back({m_gridCustomCommand->GetCellValue(row, 0).ToStdWstring(), m_gridCustomCommand->GetCellValue(row, 1).ToStdWstring()});

    std::vector<ExternalApp> apps;
    for (const ExternalAppRow& row : getStoredRows(rows, descriptionByTranslation_))
        apps.push_back({row.description, kiv::utfConvert<PathString>(row.commandLine)});
    return apps;
}

void OptionsDlg::onAddRow(wxCommandEvent&)
{
    wxWindowUpdateLocker frozen(this);
    // The new row goes in front of the cursor's row. Without a cursor the row is -1, which fails
    // the test, and the new one is added at the end.
    const int row = m_gridCustomCommand->GetGridCursorRow();
    if (0 <= row && row < m_gridCustomCommand->GetNumberRows())
        m_gridCustomCommand->InsertRows(row);
    else
        m_gridCustomCommand->AppendRows();
    m_gridCustomCommand->SetFocus();
}

void OptionsDlg::onRemoveRow(wxCommandEvent&)
{
    const int rowCount = m_gridCustomCommand->GetNumberRows();
    // An empty grid has to stop here, since the fallback below would ask for row 0 - 1 = -1.
    if (rowCount == 0)
        return;
    wxWindowUpdateLocker frozen(this);
    const int row = m_gridCustomCommand->GetGridCursorRow();
    // Removes the row of the cursor, or the last one when the cursor is outside the grid: with 4
    // rows and cursor -1, that is row 3.
    m_gridCustomCommand->DeleteRows(0 <= row && row < rowCount ? row : rowCount - 1);
    m_gridCustomCommand->SetFocus();
}

void OptionsDlg::onGridContext(wxGridEvent& event)
{
    m_gridCustomCommand->SetFocus();
    // The cursor's cell is enough for Copy, as copySelectionToClipboard falls back to it when
    // nothing is selected. The shortcuts in the menu texts are carried out by onGridKey.
    const bool hasCell = m_gridCustomCommand->IsSelection() || m_gridCustomCommand->GetGridCursorRow() >= 0;
    kiv::ContextMenu menu;
    menu.addItem(kiv::translate(L"&Copy") + L"\tCtrl+C", [this] { copySelectionToClipboard(); }, kiv::loadImage("item_copy_sicon"), hasCell);
    menu.addItem(kiv::translate(L"Select all") + L"\tCtrl+A", [this] { m_gridCustomCommand->SelectAll(); }, wxNullImage,
                 m_gridCustomCommand->GetNumberRows() > 0);
    menu.popup(*m_gridCustomCommand, event.GetPosition());
}

void OptionsDlg::copySelectionToClipboard()
{
    std::vector<CellBlock> blocks;
    for (const wxGridBlockCoords& block : m_gridCustomCommand->GetSelectedBlocks())
        blocks.push_back({block.GetTopRow(), block.GetLeftCol(), block.GetBottomRow(), block.GetRightCol()});
    const int cursorRow = m_gridCustomCommand->GetGridCursorRow();
    const int cursorCol = m_gridCustomCommand->GetGridCursorCol();
    // With no selection the cell of the cursor is copied as a block of one: row 2, column 1
    // becomes {2, 1, 2, 1}, in the order top, left, bottom, right.
    if (blocks.empty() && cursorRow >= 0 && cursorCol >= 0)
        blocks.push_back({cursorRow, cursorCol, cursorRow, cursorCol});
    kiv::setClipboardText(getCellBlocksText(blocks, [this](int row, int col) { return m_gridCustomCommand->GetCellValue(row, col).ToStdWstring(); }));
}

// Gives the grid its own keys. Keys dealt with here return without Skip, so the grid does not
// apply its usual action as well; the others are passed on.
void OptionsDlg::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
    {
        // Enter starts editing the current cell, or stores the text and ends the editing, while
        // the cursor stays in place instead of moving down a row.
        if (m_gridCustomCommand->IsCellEditControlEnabled())
        {
            m_gridCustomCommand->SaveEditControlValue();
            m_gridCustomCommand->DisableCellEditControl();
        }
        else
            m_gridCustomCommand->EnableCellEditControl();
        return;
    }
    if (event.ControlDown() && key == 'A')
    {
        m_gridCustomCommand->SelectAll();
        return;
    }
    if (event.ControlDown() && (key == 'C' || key == WXK_INSERT || key == WXK_NUMPAD_INSERT))
    {
        copySelectionToClipboard();
        return;
    }
    if (key == WXK_HOME || key == WXK_END)
    {
        event.m_controlDown = true; // to the first or the last cell of the grid
        event.Skip();
        return;
    }
    event.Skip();
}

// Escape during editing discards the text typed and keeps the dialog open, since the key is not
// passed on. Outside of editing it goes on to the dialog.
void OptionsDlg::onGridEscape(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && m_gridCustomCommand->IsCellEditControlEnabled())
    {
        const int row = m_gridCustomCommand->GetGridCursorRow();
        const int col = m_gridCustomCommand->GetGridCursorCol();
        // Closing the editor stores its text in the cell. The old value is therefore read first
        // and put back afterwards; in another order the discarded text would remain.
        const wxString stored = m_gridCustomCommand->GetCellValue(row, col);
        m_gridCustomCommand->DisableCellEditControl();
        m_gridCustomCommand->SetCellValue(row, col, stored);
        return;
    }
    event.Skip();
}

// Changes just the controls, so Cancel still keeps the former configuration. The folder history
// and the last selected paths are left alone.
void OptionsDlg::onDefault(wxCommandEvent&)
{
    m_checkBoxFailSafe->SetValue(defaultCfg_.failSafeFileCopy);
    m_checkBoxCopyLocked->SetValue(defaultCfg_.copyLockedFiles);
    m_checkBoxCopyPermissions->SetValue(defaultCfg_.copyFilePermissions);
    colorTheme_.setSelectedValue(defaultCfg_.appColorTheme);
    for (size_t i = 0; i < optionalDialogs_.size(); ++i)
        m_checkListHiddenDialogs->Check(static_cast<unsigned int>(i), optionalDialogs_[i].isShown(defaultCfg_));
    logFolderSelector_->setPath(defaultCfg_.logFolderPath);
    m_checkBoxLogFilesMaxAge->SetValue(true);
    logFilesMaxAgeValue_.setValue(defaultCfg_.logfilesMaxAgeDays);
    m_radioBtnLogHtml->SetValue(true);
    setSounds(defaultCfg_);
    setExtApp(defaultCfg_.externalApps);
    updateGui();
}

void OptionsDlg::onOkay(wxCommandEvent&)
{
    const PathString logFolder = getLogFolderPhrase(logFolderSelector_->getPath(), defaultCfg_);
    // The caller's object is changed in place, so settings this dialog does not show keep their
    // values.
    GlobalConfig& cfg = globalCfgOut_;
    cfg.failSafeFileCopy = m_checkBoxFailSafe->GetValue();
    cfg.copyLockedFiles = m_checkBoxCopyLocked->GetValue();
    cfg.copyFilePermissions = m_checkBoxCopyPermissions->GetValue();
    cfg.appColorTheme = colorTheme_.getSelectedValue();
    cfg.logFolderPath = logFolder;

    // The folder that is really stored goes into the history, which for an empty field is the
    // default one. It is added before getList, so the saved list includes it.
    logFolderHistory_->addItem(logFolder);
    cfg.logFolderHistory = logFolderHistory_->getList();
    cfg.logFolderLastSelected = logFolderLastSelected_;
    cfg.sftpKeyFileLastSelected = sftpKeyFileLastSelected_;

    cfg.logfilesMaxAgeDays = getStoredLogAge(m_checkBoxLogFilesMaxAge->GetValue(), logFilesMaxAgeValue_.getValue());
    cfg.logFormat = m_radioBtnLogHtml->GetValue() ? LogFileFormat::html : LogFileFormat::text;
    cfg.soundFileCompareFinished = kiv::utfConvert<PathString>(fieldText(*m_textCtrlSoundPathCompareDone));
    cfg.soundFileSyncFinished = kiv::utfConvert<PathString>(fieldText(*m_textCtrlSoundPathSyncDone));
    cfg.soundFileAlertPending = kiv::utfConvert<PathString>(fieldText(*m_textCtrlSoundPathErrorMessage));
    cfg.externalApps = getExtApp();
    // Uses the same index as the filling of the list in the constructor and writes each tick into
    // the configuration through its item.
    for (size_t i = 0; i < optionalDialogs_.size(); ++i)
        optionalDialogs_[i].setShown(cfg, m_checkListHiddenDialogs->IsChecked(static_cast<unsigned int>(i)));

    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void OptionsDlg::onCancel(wxCommandEvent&)
{
    // Nothing is written on this way out, nor in onClose, so edits, history and last selected
    // paths vanish with the dialog.
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void OptionsDlg::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}
}
