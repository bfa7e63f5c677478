/*
 * Builds the whole widget tree of the options dialog, fits its height to the screen and connects
 * the controls to virtual hooks. The constructor works from top to bottom: a fixed header, the
 * sections on a panel inside a scrolled window, then the button row, with small helpers for rows
 * that recur. Once the sizers are in place it calls fitSections(), and the event bindings come
 * last. The control pointers are plain observers: windows belong to their wx parents, nested
 * sizers to the sizer or window they were added to. Nothing here loads or saves a setting; a
 * derived class does its work through the public pointers and the overridden hooks.
 */
#include "ui/layouts/options_layout.h"

#include "kiv/dpi_scale.h"
#include "ui/layouts/layout_building.h"
#include "ui/layouts/web_links.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/grid_render.h"
#include "wx+/layout_helpers.h"

#include <wx/statline.h>

namespace mrq
{
using namespace layout;

namespace
{
// A copy option's row: the check box taking the width, then a grey note in parentheses.
void addCheckWithNote(wxBoxSizer& row, wxWindow* parent, wxCheckBox* check, const wchar_t* note)
{
    // The check box has proportion 1 and the three texts 0, so spare width opens up between label
    // and note and the note ends at the right edge. The opening parenthesis and the note have no
    // left or right border, which keeps the parentheses tight around the note.
    row.Add(check, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row.Add(makeGreyText(parent, L"("), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
    row.Add(makeGreyText(parent, note), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
    row.Add(makeGreyText(parent, L")"), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
}

// The label is translated here but the tooltip is used as passed, so callers translate it
// themselves; that lets the fail-safe option join two translated sentences with a line break.
// SetValue() sends no check box event.
wxCheckBox* makeTickedCheck(wxWindow* parent, const wchar_t* label, const wxString& tooltip)
{
    auto* check = new wxCheckBox(parent, wxID_ANY, tr(label), wxDefaultPosition, wxDefaultSize, 0);
    check->SetValue(true);
    check->SetToolTip(tooltip);
    return check;
}

// A sound's input row: play button, path field taking the width, "Browse".
wxBoxSizer* makeSoundRow(wxWindow* parent, wxBitmapButton*& play, wxTextCtrl*& path, wxButton*& browse)
{
    // The three controls go back to the caller through the reference parameters, and the row
    // through the return value; the caller has to add the row to a sizer, which then owns it.
    // Creation order is also the tab order: play, path, browse. The border of 5 has no effect
    // where the flags name no side, as in these Add() calls.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    play = makeBitmapButton(parent);
    row->Add(play, 0, wxEXPAND, 5);
    path = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    row->Add(path, 1, wxALIGN_CENTER_VERTICAL, 5);
    browse = new wxButton(parent, wxID_ANY, tr(L"Browse"));
    row->Add(browse, 0, wxEXPAND, 5);
    return row;
}

// The modern family is the fixed-pitch one, which sets the macros apart from their explanations;
// taking the point size of the normal font keeps both at the same nominal size.
wxStaticText* makeMacroText(wxWindow* parent, const wchar_t* macro)
{
    wxStaticText* text = makeGreyText(parent, macro);
    kiv::setFontNow(*text, wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    return text;
}

// Expects a freshly constructed grid: CreateGrid() makes the table that the labels below are
// stored in, so it has to run first, and wxGrid allows it only once.
void setUpCommandGrid(wxGrid& grid)
{
    grid.CreateGrid(3, 2);
    grid.EnableEditing(true);
    grid.EnableGridLines(true);
    grid.EnableDragGridSize(false);
    grid.SetMargins(0, 0);
    grid.EnableDragColMove(false);
    grid.EnableDragColSize(false);
    // The label texts are set before the label height, because wxGRID_AUTOSIZE measures the labels
    // present at the time of the call. A text changed later needs that call again.
    grid.SetColLabelValue(0, tr(L"Description"));
    grid.SetColLabelValue(1, tr(L"Command line"));
    grid.SetColLabelSize(wxGRID_AUTOSIZE);
    grid.SetColLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid.EnableDragRowSize(false);
    // One pixel leaves no room for the row numbers, so the command table shows just its two
    // columns.
    grid.SetRowLabelSize(1);
    grid.SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid.SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    // The grid's own defaults are the toolkit's light ones, which the dark theme's palette does not reach.
    grid.SetDefaultCellBackgroundColour(kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    grid.SetDefaultCellTextColour(kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT));
    // Default cell colours cover the cells alone. The area beside and below them belongs to the
    // grid's inner window, which needs the same background or it would stand out from the rows.
    kiv::setSysBackground(*grid.GetGridWindow(), wxSYS_COLOUR_WINDOW);
    grid.SetLabelBackgroundColour(kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
    grid.SetLabelTextColour(kiv::getSysColor(wxSYS_COLOUR_BTNTEXT));
    grid.SetGridLineColour(kiv::getGridLineColour());
}
}

// Recomputes the height of the scrolled area first, then lets the top sizer derive the dialog's
// size from it. The order matters: the size hints are calculated from the height just given to
// m_scrolledSections.
void OptionsDlgGenerated::fitSections(std::optional<int> workAreaHeight)
{
    // A passed workAreaHeight replaces only the height used for the limit; the check at the end
    // still uses this real work area. With 700 passed on a work area 1040 high, the sections are
    // limited by 700 while the frame is tested against 1040.
    const wxRect workArea = kiv::getOpeningWorkArea(*this);
    kiv::fitScrolledArea(*m_scrolledSections, *m_panelSections,
                         kiv::getScrolledAreaMaxHeight(*this, *m_scrolledSections, workAreaHeight.value_or(workArea.height)));
    // SetSizeHints() shrinks the dialog to its minimum size, so the width is remembered before and
    // put back if it was larger. A dialog widened to 900 with a minimum of 700 drops to 700 and
    // returns to 900; one at 600 stays at the new 700. The height is not restored, so the fitted
    // one holds.
    const int width = GetSize().x;
    // GetSizer() is dereferenced without a null check, so the dialog must already have its top
    // sizer; the constructor therefore calls this method only after finishTopLevel().
    GetSizer()->SetSizeHints(this);
    if (width > GetSize().x)
        SetSize(width, GetSize().y);
    // Grown while open, the dialog keeps its whole frame on the screen.
    if (IsShown() && !workArea.Contains(GetRect()))
        Centre(wxBOTH);
}

// Static because the header uses it as a default argument, which is evaluated before the object
// exists. It calls tr() anew for each dialog built with the default title.
wxString OptionsDlgGenerated::defaultTitle()
{
    return tr(L"Options");
}

// Each public control pointer is uninitialized until its line in this body has run, and they are
// all set when it ends. A derived class can therefore use them from its own constructor body on,
// but not in anything that runs earlier.
OptionsDlgGenerated::OptionsDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                         long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapSettings = makeBitmap(this);
    header->Add(m_bitmapSettings, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 10);
    header->Add(makeText(this, L"The following settings are used for all synchronization jobs."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    topSizer->Add(header, 0, 0, 5);
    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    // The sections scroll: with the hidden dialogs and the commands open they are taller than a laptop's
    // screen. Their controls lie on a panel of their own, so that scrolling moves that panel alone.
    m_scrolledSections = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL);
    // A horizontal rate of 0 turns sideways scrolling off, so the sections have to fit the width
    // of the window; only the vertical direction has a scroll step.
    m_scrolledSections->SetScrollRate(0, kiv::dipToPixels(10));
    kiv::setSysBackground(*m_scrolledSections, wxSYS_COLOUR_WINDOW);
    // Parent for the section controls below. A control created with the dialog as its parent
    // instead would stay in place while the rest scrolls.
    auto* content = new wxPanel(m_scrolledSections, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_panelSections = content;
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);

    auto* optionsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* copyOptions = new wxBoxSizer(wxVERTICAL);
    auto* failSafeRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkBoxFailSafe = makeTickedCheck(content, L"Fail-safe file copy",
                                         tr(L"Copy to a temporary file (*.mwr_tmp) before overwriting target.") + L"\n" +
                                             tr(L"This guarantees a consistent state even in case of a serious error."));
    addCheckWithNote(*failSafeRow, content, m_checkBoxFailSafe, L"recommended");
    copyOptions->Add(failSafeRow, 0, wxEXPAND, 5);
    m_sizerLockedFiles = new wxBoxSizer(wxHORIZONTAL);
    m_checkBoxCopyLocked =
        makeTickedCheck(content, L"Copy locked files", tr(L"Copy shared or locked files using the Volume Shadow Copy Service."));
    // The row is filled before ShowItems(false) below, since that call hides just the items
    // already added. The hidden check box still exists, so it can be read and set like the others.
    addCheckWithNote(*m_sizerLockedFiles, content, m_checkBoxCopyLocked, L"requires administrator rights");
    copyOptions->Add(m_sizerLockedFiles, 0, wxEXPAND, 5);
    // Linux has no shadow copies, so the row would do nothing; the setting stays in the configuration.
    m_sizerLockedFiles->ShowItems(false);
    auto* permissionsRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkBoxCopyPermissions = makeTickedCheck(content, L"Copy permissions: owner, group, mode, ACLs and extended attributes",
                                                tr(L"Transfer file and folder permissions."));
    addCheckWithNote(*permissionsRow, content, m_checkBoxCopyPermissions, L"requires root");
    copyOptions->Add(permissionsRow, 0, wxEXPAND, 5);
    optionsRow->Add(copyOptions, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    optionsRow->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND, 5);
    m_sizerColorTheme = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapColorTheme = makeBitmap(content);
    m_sizerColorTheme->Add(m_bitmapColorTheme, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
    auto* themeColumn = new wxBoxSizer(wxVERTICAL);
    themeColumn->Add(makeText(content, L"Color theme:"), 0, wxBOTTOM, 5);
    // Created without entries; until some are appended and one is selected, GetSelection() returns
    // wxNOT_FOUND.
    m_choiceColorTheme = new wxChoice(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    themeColumn->Add(m_choiceColorTheme, 0, 0, 5);
    m_sizerColorTheme->Add(themeColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    optionsRow->Add(m_sizerColorTheme, 0, wxEXPAND | wxALL, 5);
    contentSizer->Add(optionsRow, 0, wxEXPAND, 5);
    contentSizer->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* hiddenDialogsRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapWarnings = makeBitmap(content);
    hiddenDialogsRow->Add(m_bitmapWarnings, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    hiddenDialogsRow->Add(makeText(content, L"Show hidden dialogs and warning messages again:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    m_staticTextHiddenDialogsCount = makeGreyText(content, L"dummy");
    hiddenDialogsRow->Add(m_staticTextHiddenDialogsCount, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_buttonShowHiddenDialogs = new wxButton(content, wxID_ANY, tr(L"&Show details"));
    hiddenDialogsRow->Add(m_buttonShowHiddenDialogs, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    contentSizer->Add(hiddenDialogsRow, 0, wxALL, 10);
    m_checkListHiddenDialogs = new wxCheckListBox(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
    // This list and m_sizerContextCustomize are the two items of contentSizer with proportion 1,
    // so they share spare height. When one is hidden, the other takes all of it, as sizers skip
    // hidden items.
    contentSizer->Add(m_checkListHiddenDialogs, 1, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 10);
    contentSizer->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    // Cells are filled in the order of the Add() calls, two to a row: icon and label first, then
    // an empty cell before each further row so that its content lines up under the label. Leaving
    // out one of the empty cells would shift everything after it by a column.
    wxFlexGridSizer* logSection = makeFlexGrid(0, 2, 0, 0);
    logSection->AddGrowableCol(1);
    logSection->AddGrowableRow(0);
    m_bitmapLogFile = makeBitmap(content);
    logSection->Add(m_bitmapLogFile, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    auto* logLabelRow = new wxBoxSizer(wxHORIZONTAL);
    logLabelRow->Add(makeText(content, L"Default log folder:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    // The stretching spacer pushes the log folder button to the right edge; it gets room because
    // the label row is added with wxEXPAND to the growable column.
    logLabelRow->Add(0, 0, 1, 0, 5);
    m_bpButtonShowLogFolder = makeBitmapButton(content);
    m_bpButtonShowLogFolder->SetToolTip(tr(L"dummy"));
    logLabelRow->Add(m_bpButtonShowLogFolder, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    logSection->Add(logLabelRow, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);
    logSection->Add(0, 0, 0, 0, 5);
    // The folder box and its two buttons are children of this panel rather than of content, so
    // disabling or hiding the panel affects all three at once.
    m_panelLogfile = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*m_panelLogfile, wxSYS_COLOUR_WINDOW);
    auto* logFolderSizer = new wxBoxSizer(wxHORIZONTAL);
    m_comboBoxLogFolder = new FolderHistoryBox(m_panelLogfile, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    logFolderSizer->Add(m_comboBoxLogFolder, 1, wxALIGN_CENTER_VERTICAL, 5);
    m_buttonSelectLogFolder = new wxButton(m_panelLogfile, wxID_ANY, tr(L"Browse"));
    m_buttonSelectLogFolder->SetToolTip(tr(L"Select a folder"));
    logFolderSizer->Add(m_buttonSelectLogFolder, 0, wxEXPAND, 5);
    m_bpButtonSelectAltLogFolder = makeBitmapButton(m_panelLogfile);
    m_bpButtonSelectAltLogFolder->SetToolTip(tr(L"Access online storage"));
    logFolderSizer->Add(m_bpButtonSelectAltLogFolder, 0, wxEXPAND, 5);
    // Called once the panel's children are in its sizer, and before the panel itself goes into the
    // section.
    kiv::finishPanel(*m_panelLogfile, *logFolderSizer);
    logSection->Add(m_panelLogfile, 0, wxEXPAND, 5);
    logSection->Add(0, 0, 0, 0, 5);
    auto* logOptionsRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkBoxLogFilesMaxAge = new wxCheckBox(content, wxID_ANY, tr(L"&Delete logs after x days:"), wxDefaultPosition, wxDefaultSize, 0);
    logOptionsRow->Add(m_checkBoxLogFilesMaxAge, 0, wxALIGN_CENTER_VERTICAL, 5);
    // The age stays between 1 and 2000000000 days, which fits a signed 32-bit integer with its
    // maximum of 2147483647.
    m_spinCtrlLogFilesMaxAge = makeSpin(content, 1, 2000000000, 1);
    logOptionsRow->Add(m_spinCtrlLogFilesMaxAge, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxLEFT, 5);
    logOptionsRow->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND | wxRIGHT | wxLEFT, 5);
    logOptionsRow->Add(makeText(content, L"Log file format:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    wxFlexGridSizer* formats = makeFlexGrid(0, 1, 5, 0);
    // wxRB_GROUP starts a new group and the plain text button, created next without that flag,
    // joins it, so choosing one clears the other. A further format button belongs directly after
    // them, also without the flag.
    m_radioBtnLogHtml = new wxRadioButton(content, wxID_ANY, tr(L"&HTML"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radioBtnLogHtml->SetValue(true);
    formats->Add(m_radioBtnLogHtml, 0, wxEXPAND, 5);
    m_radioBtnLogText = new wxRadioButton(content, wxID_ANY, tr(L"&Plain text"), wxDefaultPosition, wxDefaultSize, 0);
    formats->Add(m_radioBtnLogText, 0, wxEXPAND, 5);
    logOptionsRow->Add(formats, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    logSection->Add(logOptionsRow, 0, wxTOP, 5);
    contentSizer->Add(logSection, 0, wxEXPAND | wxALL, 10);
    contentSizer->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    wxFlexGridSizer* soundSection = makeFlexGrid(0, 2, 0, 0);
    soundSection->AddGrowableCol(1);
    soundSection->AddGrowableRow(0);
    m_bitmapNotificationSounds = makeBitmap(content);
    soundSection->Add(m_bitmapNotificationSounds, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    soundSection->Add(makeText(content, L"Notification sounds:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    soundSection->Add(0, 0, 0, 0, 5);
    // Each sound fills one row with exactly three cells: label, icon, input row. Only the last
    // column grows, and with it the path field, which has proportion 1 inside its row.
    wxFlexGridSizer* sounds = makeFlexGrid(0, 3, 0, 10);
    sounds->AddGrowableCol(2);
    sounds->Add(makeGreyText(content, L"Comparison finished:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    m_bitmapCompareDone = makeBitmap(content);
    sounds->Add(m_bitmapCompareDone, 0, wxALIGN_CENTER_VERTICAL, 5);
    // makeSoundRow() assigns the three members passed to it, so these calls must come before the
    // Bind() calls that dereference them.
    sounds->Add(makeSoundRow(content, m_bpButtonPlayCompareDone, m_textCtrlSoundPathCompareDone, m_buttonSelectSoundCompareDone), 0,
                wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);
    sounds->Add(makeGreyText(content, L"Synchronization finished:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    m_bitmapSyncDone = makeBitmap(content);
    sounds->Add(m_bitmapSyncDone, 0, wxALIGN_CENTER_VERTICAL, 5);
    sounds->Add(makeSoundRow(content, m_bpButtonPlaySyncDone, m_textCtrlSoundPathSyncDone, m_buttonSelectSoundSyncDone), 0,
                wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);
    sounds->Add(makeGreyText(content, L"Unattended error message:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    m_bitmapErrorMessage = makeBitmap(content);
    sounds->Add(m_bitmapErrorMessage, 0, wxALIGN_CENTER_VERTICAL, 5);
    sounds->Add(makeSoundRow(content, m_bpButtonPlayErrorMessage, m_textCtrlSoundPathErrorMessage, m_buttonSelectSoundErrorMessage), 1,
                wxEXPAND, 5);
    soundSection->Add(sounds, 0, wxEXPAND | wxTOP, 5);
    contentSizer->Add(soundSection, 0, wxEXPAND | wxALL, 10);
    contentSizer->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* contextMenuRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapCustomCommand = makeBitmap(content);
    contextMenuRow->Add(m_bitmapCustomCommand, 0, wxALIGN_CENTER_VERTICAL, 5);
    contextMenuRow->Add(makeText(content, L"Customize context menu:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_buttonShowCtxCustomize = new wxButton(content, wxID_ANY, tr(L"&Show details"));
    contextMenuRow->Add(m_buttonShowCtxCustomize, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    contentSizer->Add(contextMenuRow, 0, wxALL, 10);

    // Holds the row buttons, the macro legend and the grid, so the whole area can be shown or
    // hidden through one sizer. Doing so changes the height of the content, after which
    // fitSections() has to run again.
    m_sizerContextCustomize = new wxBoxSizer(wxVERTICAL);
    auto* legendRow = new wxBoxSizer(wxHORIZONTAL);
    auto* rowButtonsColumn = new wxBoxSizer(wxVERTICAL);
    // The stretching spacer takes the height the legend needs beyond the buttons and presses them
    // down to the grid they act on.
    rowButtonsColumn->Add(0, 0, 1, 0, 5);
    auto* rowButtons = new wxBoxSizer(wxHORIZONTAL);
    m_bpButtonAddRow = makeBitmapButton(content);
    rowButtons->Add(m_bpButtonAddRow, 0, wxALIGN_BOTTOM, 5);
    m_bpButtonRemoveRow = makeBitmapButton(content);
    rowButtons->Add(m_bpButtonRemoveRow, 0, wxALIGN_BOTTOM, 5);
    rowButtonsColumn->Add(rowButtons, 0, 0, 5);
    legendRow->Add(rowButtonsColumn, 1, wxEXPAND, 5);
    wxFlexGridSizer* legend = makeFlexGrid(0, 2, 0, 10);
    legend->Add(makeMacroText(content, L"%item_path%"), 0, wxALIGN_CENTER_VERTICAL, 5);
    legend->Add(makeGreyText(content, L"Full file or folder path"), 0, wxALIGN_CENTER_VERTICAL, 5);
    legend->Add(makeMacroText(content, L"%local_path%"), 0, wxALIGN_CENTER_VERTICAL, 5);
    legend->Add(makeGreyText(content, L"Temporary local copy for SFTP and MTP storage"), 0, wxALIGN_CENTER_VERTICAL, 5);
    legend->Add(makeMacroText(content, L"%item_name%"), 0, wxALIGN_CENTER_VERTICAL, 5);
    legend->Add(makeGreyText(content, L"File or folder name"), 0, wxALIGN_CENTER_VERTICAL, 5);
    legend->Add(makeMacroText(content, L"%parent_path%"), 0, wxALIGN_CENTER_VERTICAL, 5);
    // The last explanation and the link share one cell through a nested sizer, because a third
    // Add() would start a new row in this two-column grid. The spacer between them moves the link
    // to the right, and wxEXPAND on the cell gives that spacer the column's full width.
    auto* lastLegendCell = new wxBoxSizer(wxHORIZONTAL);
    lastLegendCell->Add(makeGreyText(content, L"Parent folder path"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    lastLegendCell->Add(0, 0, 1, 0, 5);
    lastLegendCell->Add(makeWebLink(content, L"Show examples", manualPageUrl(L"external-applications")), 0, wxALIGN_BOTTOM | wxLEFT, 5);
    legend->Add(lastLegendCell, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);
    legendRow->Add(legend, 0, wxBOTTOM | wxLEFT, 10);
    m_sizerContextCustomize->Add(legendRow, 0, wxEXPAND, 5);
    m_gridCustomCommand = new wxGrid(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // The grid is set up before it joins the sizer, so the first layout already measures it with
    // its rows, columns and labels.
    setUpCommandGrid(*m_gridCustomCommand);
    m_sizerContextCustomize->Add(m_gridCustomCommand, 1, wxEXPAND, 5);
    contentSizer->Add(m_sizerContextCustomize, 1, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 10);

    content->SetSizer(contentSizer);
    auto* scrolledSizer = new wxBoxSizer(wxVERTICAL);
    // Expanding in both directions makes the panel fill the scrolled window when that is larger
    // than the content needs; this is how extra dialog height reaches the two stretching items of
    // contentSizer.
    scrolledSizer->Add(content, 1, wxEXPAND, 0);
    m_scrolledSections->SetSizer(scrolledSizer);
    // Takes the height left over by the header and its separator line, which have proportion 0 and
    // stay visible while the sections scroll.
    topSizer->Add(m_scrolledSections, 1, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxEXPAND);
    m_buttonDefault = new wxButton(this, wxID_DEFAULT, tr(L"&Default"));
    m_sizerStdButtons->Add(m_buttonDefault, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Stretching spacer between the Default button on one side and OK and Cancel on the other.
    m_sizerStdButtons->Add(0, 0, 1, 0, 5);
    m_buttonOkay = makeDefaultButton(this, wxID_OK, L"OK");
    m_sizerStdButtons->Add(m_buttonOkay, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // wxDialog looks for a button with wxID_CANCEL when Escape is pressed, so this id is what
    // makes the key cancel the dialog.
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonOkay).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);
    // The dialog is not shown yet, so fitSections() sets the size and minimum here but skips the
    // centring.
    fitSections();

    // The hooks are virtual, so a binding made here through the base class reaches the derived
    // override when the event arrives. Binding after the layout keeps the hooks from running on a
    // half-built dialog.
    Bind(wxEVT_CLOSE_WINDOW, &OptionsDlgGenerated::onClose, this);
    m_choiceColorTheme->Bind(wxEVT_CHOICE, &OptionsDlgGenerated::onChangeColorTheme, this);
    m_buttonShowHiddenDialogs->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onShowHiddenDialogs, this);
    // Sent when the user ticks or unticks an entry, not when the selection moves; Check() called
    // from code does not send it.
    m_checkListHiddenDialogs->Bind(wxEVT_CHECKLISTBOX, &OptionsDlgGenerated::onToggleHiddenDialog, this);
    m_bpButtonShowLogFolder->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onShowLogFolder, this);
    // Setting the check box from code sends no event, so whoever loads the value must also update
    // what depends on this hook.
    m_checkBoxLogFilesMaxAge->Bind(wxEVT_CHECKBOX, &OptionsDlgGenerated::onToggleLogfilesLimit, this);
    m_bpButtonPlayCompareDone->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onPlayCompareDone, this);
    // wxEVT_TEXT also arrives when code calls SetValue(), though not for ChangeValue(), so filling
    // in the stored paths can already run the hook. The three path fields share it;
    // event.GetEventObject() tells them apart.
    m_textCtrlSoundPathCompareDone->Bind(wxEVT_TEXT, &OptionsDlgGenerated::onChangeSoundFilePath, this);
    m_textCtrlSoundPathSyncDone->Bind(wxEVT_TEXT, &OptionsDlgGenerated::onChangeSoundFilePath, this);
    m_textCtrlSoundPathErrorMessage->Bind(wxEVT_TEXT, &OptionsDlgGenerated::onChangeSoundFilePath, this);
    m_buttonSelectSoundCompareDone->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onSelectSoundCompareDone, this);
    m_bpButtonPlaySyncDone->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onPlaySyncDone, this);
    m_buttonSelectSoundSyncDone->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onSelectSoundSyncDone, this);
    m_bpButtonPlayErrorMessage->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onPlayErrorMessage, this);
    m_buttonSelectSoundErrorMessage->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onSelectSoundErrorMessage, this);
    m_buttonShowCtxCustomize->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onShowContextCustomize, this);
    m_bpButtonAddRow->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onAddRow, this);
    m_bpButtonRemoveRow->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onRemoveRow, this);
    m_buttonDefault->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onDefault, this);
    // The default hook skips the event, which then reaches wxDialog's own handling: OK validates,
    // transfers data and closes the dialog, and Cancel closes it. An override that does not call
    // Skip() has to end the dialog itself.
    m_buttonOkay->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onOkay, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &OptionsDlgGenerated::onCancel, this);
}
}
