/*
 * Assembles the settings dialog and then wires its controls to overridable hooks. The constructor
 * makes the folder pair list, asks the page builders for finished pages to put in the notebook,
 * and adds the notes panel and the button row below. Builders and wiring meet in the pointer
 * members of the class: the builders fill them and connectHooks reads them. That fixes the order:
 * the notebook before the pages that are its children, and the controls before the wiring, which
 * comes last. Until then no event of a control can reach a hook.
 */
#include "ui/layouts/config_dialog_layout.h"

#include "ui/layouts/config_page_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

// The text is translated at each call rather than kept in a constant, so a dialog opened after a
// change of language gets the title in the new one.
wxString ConfigDlgGenerated::defaultTitle()
{
    return tr(L"Synchronization Settings");
}

// The members are left unset by the initialiser list and get their values in the body, so nothing
// may read a control before the line or the page builder that creates it has run.
ConfigDlgGenerated::ConfigDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                       long style) :
    wxDialog(parent, id, title, pos, size, style, wxASCII_STR(wxDialogNameStr))
{
    initDialog(*this);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* settingsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* folderPairColumn = new wxBoxSizer(wxVERTICAL);
    folderPairLabel = makeText(this, L"Folder pair:");
    folderPairColumn->Add(folderPairLabel, 0, wxALL, 5);
    folderPairList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    // Proportion 1 lets the list take the height left under its label, while the missing wxEXPAND
    // keeps it at its own width.
    folderPairColumn->Add(folderPairList, 1, 0, 5);
    settingsRow->Add(folderPairColumn, 0, wxEXPAND, 5);
    // Has to exist before the page builders run, because they use it as the parent of their pages.
    // The pages get the indices 0, 1 and 2 in the order they are added, so inserting one shifts
    // those behind it.
    settingsBook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_NOPAGETHEME);
    settingsBook->AddPage(buildComparePage(), tr(L"dummy"), false);
    settingsBook->AddPage(buildFilterPage(), tr(L"dummy"), false);
    settingsBook->AddPage(buildSyncPage(), tr(L"dummy"), true);
    // The notebook has proportion 1 and the folder pair column 0, so extra width goes to the
    // pages.
    settingsRow->Add(settingsBook, 1, wxEXPAND, 5);
    mainSizer->Add(settingsRow, 1, wxEXPAND, 5);

    // Parent of the icon, caption, text box and line, so that they can be shown or hidden as one.
    // It joins the main sizer with proportion 0, which leaves extra height of the dialog to the
    // settings row above.
    notesPanel = makeWindowPanel(this);
    auto* notesSizer = new wxBoxSizer(wxVERTICAL);
    auto* notesRow = new wxBoxSizer(wxHORIZONTAL);
    notesIcon = makeBitmap(notesPanel);
    notesRow->Add(notesIcon, 0, wxTOP | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    notesRow->Add(makeText(notesPanel, L"Notes:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    notesEdit = new wxTextCtrl(notesPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    notesRow->Add(notesEdit, 1, wxEXPAND, 5);
    notesSizer->Add(notesRow, 1, wxEXPAND, 5);
    notesSizer->Add(makeLine(notesPanel, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    kiv::finishPanel(*notesPanel, *notesSizer);
    mainSizer->Add(notesPanel, 0, wxEXPAND, 5);

    buttonRowSizer = new wxBoxSizer(wxHORIZONTAL);
    // A child of the dialog and not of the notes panel, so it stays reachable while that panel is
    // hidden.
    addNotesButton = new kiv::BitmapTextButton(this, wxID_ANY, tr(L"Add &notes"));
    buttonRowSizer->Add(addNotesButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The stretching gap takes up the free width and so separates the notes button from the two
    // that close the dialog.
    buttonRowSizer->Add(0, 0, 1, wxEXPAND, 5);
    // The standard ids matter: wxDialog itself handles wxID_OK and wxID_CANCEL, and the Escape key
    // acts as a click on the button with wxID_CANCEL.
    okButton = makeDefaultButton(this, wxID_OK, L"OK");
    buttonRowSizer->Add(okButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cancelButton = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    buttonRowSizer->Add(cancelButton, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    kiv::layoutStandardButtons(*buttonRowSizer, kiv::StandardButtons().setAccept(okButton).setCancel(cancelButton));
    mainSizer->Add(buttonRowSizer, 0, wxEXPAND, 5);

    kiv::finishTopLevel(*this, *mainSizer);
    // Last, because it goes through the pointers of controls from all three pages, the notes row
    // and the button row.
    connectHooks();
}

// Passes the dialog as the sink in each Connect. Without it wxWidgets would call the handler on
// the control that raised the event, which is not a ConfigDlgGenerated. The handlers are pointers
// to virtual methods, so a derived class only overrides a hook and does not connect it again. A
// new control needs its creation in a builder before it gets a line here.
void ConfigDlgGenerated::connectHooks()
{
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(ConfigDlgGenerated::onClose), nullptr, this);
    // Connected on the list itself, as key events do not travel up to the parent window the way
    // command events do.
    folderPairList->Connect(wxEVT_KEY_DOWN, wxKeyEventHandler(ConfigDlgGenerated::onFolderPairListKeyDown), nullptr, this);
    folderPairList->Connect(wxEVT_LISTBOX, wxCommandEventHandler(ConfigDlgGenerated::onFolderPairListSelect), nullptr, this);

    compareUseLocalCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onCompareUseLocalToggle), nullptr, this);
    compareTimeSizeToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onCompareTimeSizeClick), nullptr, this);
    // Mouse events do not reach the parent either, so the double click is caught on the toggle. It
    // comes in addition to the click event, not in its place.
    compareTimeSizeToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onCompareTimeSizeDoubleClick), nullptr, this);
    compareContentToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onCompareContentClick), nullptr, this);
    compareContentToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onCompareContentDoubleClick), nullptr, this);
    compareSizeToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onCompareSizeClick), nullptr, this);
    compareSizeToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onCompareSizeDoubleClick), nullptr, this);
    symlinksCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onSymlinksToggle), nullptr, this);
    ignoreErrorsCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onIgnoreErrorsToggle), nullptr, this);
    autoRetryCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onAutoRetryToggle), nullptr, this);

    // wxEVT_TEXT is also sent when code calls SetValue, so filling these boxes runs onFilterChange
    // as typing does; ChangeValue sets the text without the event. The choices below report only
    // what the user selects.
    for (wxTextCtrl* rules : {includeEdit, excludeEdit})
        rules->Connect(wxEVT_TEXT, wxCommandEventHandler(ConfigDlgGenerated::onFilterChange), nullptr, this);
    for (wxChoice* limit : {minSizeUnitChoice, maxSizeUnitChoice, timeSpanChoice})
        limit->Connect(wxEVT_CHOICE, wxCommandEventHandler(ConfigDlgGenerated::onFilterChange), nullptr, this);
    filterDefaultButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onFilterDefaultClick), nullptr, this);
    // A right press on either the default button or the small button next to it leads to the same
    // hook, while their left clicks go to different ones.
    filterDefaultButton->Connect(wxEVT_RIGHT_DOWN, wxMouseEventHandler(ConfigDlgGenerated::onFilterDefaultRightDown), nullptr, this);
    filterDefaultMenuButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onFilterDefaultContext), nullptr, this);
    filterDefaultMenuButton->Connect(wxEVT_RIGHT_DOWN, wxMouseEventHandler(ConfigDlgGenerated::onFilterDefaultRightDown), nullptr, this);
    filterClearButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onFilterClearClick), nullptr, this);

    syncUseLocalCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onSyncUseLocalToggle), nullptr, this);
    syncTwoWayToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onSyncTwoWayClick), nullptr, this);
    syncTwoWayToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onSyncTwoWayDoubleClick), nullptr, this);
    syncMirrorToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onSyncMirrorClick), nullptr, this);
    syncMirrorToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onSyncMirrorDoubleClick), nullptr, this);
    syncUpdateToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onSyncUpdateClick), nullptr, this);
    syncUpdateToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onSyncUpdateDoubleClick), nullptr, this);
    syncCustomToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onSyncCustomClick), nullptr, this);
    syncCustomToggle->Connect(wxEVT_LEFT_DCLICK, wxMouseEventHandler(ConfigDlgGenerated::onSyncCustomDoubleClick), nullptr, this);
    databaseCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onDatabaseToggle), nullptr, this);
    leftOnlyButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onLeftOnlyClick), nullptr, this);
    leftNewerButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onLeftNewerClick), nullptr, this);
    differentButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onDifferentClick), nullptr, this);
    rightNewerButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onRightNewerClick), nullptr, this);
    rightOnlyButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onRightOnlyClick), nullptr, this);
    leftCreateButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onLeftCreateClick), nullptr, this);
    rightCreateButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onRightCreateClick), nullptr, this);
    leftUpdateButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onLeftUpdateClick), nullptr, this);
    rightUpdateButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onRightUpdateClick), nullptr, this);
    leftDeleteButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onLeftDeleteClick), nullptr, this);
    rightDeleteButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onRightDeleteClick), nullptr, this);

    // The three deletion toggles have a click hook only, unlike the comparison and synchronisation
    // variants, which also react to a double click.
    recycleBinToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onRecycleBinClick), nullptr, this);
    permanentDeleteToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onPermanentDeleteClick), nullptr, this);
    versioningToggle->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onVersioningClick), nullptr, this);
    versioningStyleChoice->Connect(wxEVT_CHOICE, wxCommandEventHandler(ConfigDlgGenerated::onVersioningStyleChange), nullptr, this);
    // One hook serves the three limits; an override that needs to know which one changed can ask
    // the event for its object or read the check boxes.
    for (wxCheckBox* limit : {versionLastDaysCheck, versionMinCountCheck, versionMaxCountCheck})
        limit->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onVersionLimitToggle), nullptr, this);

    emailCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onEmailToggle), nullptr, this);
    emailAlwaysButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onEmailAlwaysClick), nullptr, this);
    emailWarningsButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onEmailWarningsClick), nullptr, this);
    emailErrorsButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onEmailErrorsClick), nullptr, this);
    logFolderCheck->Connect(wxEVT_CHECKBOX, wxCommandEventHandler(ConfigDlgGenerated::onLogFolderToggle), nullptr, this);
    logFolderShowButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onLogFolderShowClick), nullptr, this);

    addNotesButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onAddNotesClick), nullptr, this);
    // If onOkay or onCancel skips the event, it goes on to wxDialog, which then closes the dialog
    // in its usual way. An override that does not skip has to end the dialog itself.
    okButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onOkay), nullptr, this);
    cancelButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(ConfigDlgGenerated::onCancel), nullptr, this);
}
}
