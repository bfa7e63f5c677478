// The layout of the synchronisation settings dialog: the folder pair list at the left, the notebook
// with the comparison, filter and synchronisation pages (the last one selected), the notes panel and
// the button row. It holds no settings logic: texts are fixed or "dummy" placeholders, images and
// choice items are left empty for the window class, and each of the 53 hooks, whose defaults let the
// event continue, is connected on its controls through Connect with the dialog as the sink, so the
// most derived override runs. Resizable and maximisable, no minimise box. GUI thread only; nothing
// fails beyond a failed allocation.
#pragma once

#include "ui/widgets/command_box.h"
#include "ui/widgets/folder_history_box.h"
#include "wx+/buttons.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace mrq
{
// Base class to derive the working dialog from: the derived class reads and fills the public
// controls and overrides the protected hooks. The pointers have no initialisers and are valid once
// the constructor has finished. None of them owns its target: windows are destroyed by their
// parent window, sizers by the sizer or window they were given to.
class ConfigDlgGenerated : public wxDialog
{
public:
    // Only the parent has to be given. The default title is evaluated anew at each construction,
    // and a size of -1 by -1 is the same as wxDefaultSize, which leaves the choice to the toolkit
    // and the layout.
    ConfigDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, -1),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    // Nothing to release here: wxWidgets destroys the child windows along with the dialog, and
    // deleting one through its member as well would destroy it twice.
    ~ConfigDlgGenerated() override = default;

    // Static because it serves as a default argument of the constructor, where no object exists
    // yet.
    static wxString defaultTitle();

    wxStaticText* folderPairLabel;
    wxListBox* folderPairList;
    wxNotebook* settingsBook;

    // Comparison page.
    wxPanel* comparePage;
    wxBoxSizer* compareHeaderSizer;
    wxStaticText* compareCommonLabel;
    wxCheckBox* compareUseLocalCheck;
    wxStaticLine* compareHeaderLine;
    wxPanel* compareBodyPanel;
    // Each of the three toggles has a click hook and a double click hook of its own.
    kiv::ToggleButton* compareTimeSizeToggle;
    kiv::ToggleButton* compareContentToggle;
    kiv::ToggleButton* compareSizeToggle;
    wxStaticBitmap* compareVariantIcon;
    wxStaticText* compareVariantDescLabel;
    wxCheckBox* symlinksCheck;
    // The two radio buttons have no hook, so a change between them is not announced; their state
    // has to be read when it is needed. Only the check box above them reports its change.
    wxRadioButton* symlinksFollowRadio;
    wxRadioButton* symlinksAsLinkRadio;
    wxTextCtrl* timeShiftEdit;
    wxBoxSizer* errorHandlingSizer;
    wxStaticBitmap* ignoreErrorsIcon;
    wxCheckBox* ignoreErrorsCheck;
    wxStaticBitmap* autoRetryIcon;
    wxCheckBox* autoRetryCheck;
    wxFlexGridSizer* retryGridSizer;
    wxStaticText* retryDelayLabel;
    wxSpinCtrl* retryCountSpin;
    wxSpinCtrl* retryDelaySpin;
    wxBoxSizer* performanceSizer;
    wxPanel* performanceHeaderPanel;
    wxStaticBitmap* performanceIcon;
    wxBoxSizer* parallelOpsSizer;
    wxStaticText* parallelOpsLabel;
    wxScrolledWindow* parallelOpsScrollPanel;
    wxFlexGridSizer* parallelOpsGridSizer;

    // Filter page.
    wxPanel* filterPage;
    // Holds the two captions and the line, which are children of the page and not of its body, so
    // they can be shown or hidden without touching the rules below.
    wxBoxSizer* filterHeaderSizer;
    wxStaticText* filterCommonLabel;
    wxStaticText* filterLocalLabel;
    wxStaticLine* filterHeaderLine;
    wxStaticBitmap* includeIcon;
    // Setting this text or that of excludeEdit with SetValue raises the change event and so calls
    // onFilterChange, even while the dialog is only being filled.
    wxTextCtrl* includeEdit;
    wxStaticBitmap* excludeIcon;
    wxTextCtrl* excludeEdit;
    wxStaticBitmap* fileSizeIcon;
    wxSpinCtrl* minSizeSpin;
    wxChoice* minSizeUnitChoice;
    wxSpinCtrl* maxSizeSpin;
    wxChoice* maxSizeUnitChoice;
    wxStaticBitmap* timeSpanIcon;
    wxChoice* timeSpanChoice;
    wxSpinCtrl* timeSpanSpin;
    wxStaticText* filterHintLabel;
    wxButton* filterDefaultButton;
    wxBitmapButton* filterDefaultMenuButton;
    wxButton* filterClearButton;

    // Synchronisation page: variants and directions.
    wxPanel* syncPage;
    wxBoxSizer* syncHeaderSizer;
    wxStaticText* syncCommonLabel;
    wxCheckBox* syncUseLocalCheck;
    wxStaticLine* syncHeaderLine;
    // Parent of the three rows of the page, so it must be created before their builders are
    // called.
    wxPanel* syncBodyPanel;
    kiv::ToggleButton* syncTwoWayToggle;
    kiv::ToggleButton* syncMirrorToggle;
    kiv::ToggleButton* syncUpdateToggle;
    kiv::ToggleButton* syncCustomToggle;
    wxStaticBitmap* databaseIcon;
    wxCheckBox* databaseCheck;
    wxStaticText* syncVariantDescLabel;
    wxStaticBitmap* movedLeftIcon;
    wxStaticBitmap* movedRightIcon;
    wxStaticText* movedFilesLabel;
    wxBoxSizer* directionsSizer;
    wxBoxSizer* categoryDirectionsSizer;
    wxStaticBitmap* leftOnlyIcon;
    wxStaticBitmap* leftNewerIcon;
    wxStaticBitmap* differentIcon;
    wxStaticBitmap* rightNewerIcon;
    wxStaticBitmap* rightOnlyIcon;
    // The five buttons here and the six further down each have their own hook, named after the
    // button, so an override does not have to find out which one was pressed.
    wxBitmapButton* leftOnlyButton;
    wxBitmapButton* leftNewerButton;
    wxBitmapButton* differentButton;
    wxBitmapButton* rightNewerButton;
    wxBitmapButton* rightOnlyButton;
    wxBoxSizer* changeDirectionsSizer;
    wxBitmapButton* leftCreateButton;
    wxBitmapButton* rightCreateButton;
    wxBitmapButton* leftUpdateButton;
    wxBitmapButton* rightUpdateButton;
    wxBitmapButton* leftDeleteButton;
    wxBitmapButton* rightDeleteButton;

    // Synchronisation page: deletion handling and versioning.
    kiv::ToggleButton* recycleBinToggle;
    kiv::ToggleButton* permanentDeleteToggle;
    kiv::ToggleButton* versioningToggle;
    // Contains the description row and the versioning panel at the same time; the layout does not
    // decide which of them is visible.
    wxBoxSizer* deletionDetailSizer;
    wxStaticBitmap* deletionIcon;
    wxStaticText* deletionDescLabel;
    // Parent of the controls from versioningIcon to versionMaxCountSpin, which therefore follow
    // its visibility and its enabled state.
    wxPanel* versioningPanel;
    wxStaticBitmap* versioningIcon;
    FolderHistoryBox* versioningFolderBox;
    wxButton* versioningBrowseButton;
    wxBitmapButton* versioningCloudButton;
    wxChoice* versioningStyleChoice;
    // The three labels stand side by side and together show one example name. A change of its text
    // usually means setting all three and laying the row out again, since their widths add up.
    wxStaticText* versionPreviewPrefixLabel;
    wxStaticText* versionPreviewStampLabel;
    wxStaticText* versionPreviewSuffixLabel;
    wxStaticText* versionLimitsLabel;
    // Each check box belongs to the spin control of the same name stem, for example
    // versionMinCountCheck to versionMinCountSpin. The layout does not tie them together: enabling
    // the number when its box is ticked is left to onVersionLimitToggle.
    wxCheckBox* versionLastDaysCheck;
    wxCheckBox* versionMinCountCheck;
    wxCheckBox* versionMaxCountCheck;
    wxSpinCtrl* versionLastDaysSpin;
    wxSpinCtrl* versionMinCountSpin;
    wxSpinCtrl* versionMaxCountSpin;

    // Synchronisation page: notification, log folder and command.
    wxBoxSizer* syncExtrasSizer;
    wxStaticBitmap* emailIcon;
    wxCheckBox* emailCheck;
    CommandBox* emailAddressBox;
    wxBitmapButton* emailAlwaysButton;
    wxBitmapButton* emailWarningsButton;
    wxBitmapButton* emailErrorsButton;
    wxPanel* logFolderPanel;
    wxStaticBitmap* logFolderIcon;
    wxCheckBox* logFolderCheck;
    wxBitmapButton* logFolderShowButton;
    FolderHistoryBox* logFolderBox;
    wxButton* logFolderBrowseButton;
    wxBitmapButton* logFolderCloudButton;
    wxStaticText* postSyncCommandLabel;
    wxChoice* postSyncConditionChoice;
    CommandBox* postSyncCommandBox;

    // The icon and the text box are children of this panel, whereas addNotesButton is a child of
    // the dialog itself.
    wxPanel* notesPanel;
    wxStaticBitmap* notesIcon;
    wxTextCtrl* notesEdit;
    wxBoxSizer* buttonRowSizer;
    kiv::BitmapTextButton* addNotesButton;
    wxButton* okButton;
    wxButton* cancelButton;

protected:
    // Like the other hooks it only skips, which passes the event on to the next handler. An
    // override that does not call Skip ends the handling there. For this event the next handler is
    // that of wxDialog, which treats closing the window like a cancel.
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    // An override should skip the keys it does not use itself, or the list loses its own keyboard
    // navigation.
    virtual void onFolderPairListKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void onFolderPairListSelect(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompareUseLocalToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompareTimeSizeClick(wxCommandEvent& event) { event.Skip(); }
    // The first press and release of a double click have already raised the click event, so
    // onCompareTimeSizeClick has run before this and its choice is in place. The same goes for the
    // other double click hooks.
    virtual void onCompareTimeSizeDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onCompareContentClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompareContentDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onCompareSizeClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompareSizeDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onSymlinksToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onIgnoreErrorsToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onAutoRetryToggle(wxCommandEvent& event) { event.Skip(); }
    // Shared by the two rule boxes and three choices. This works because text and choice events
    // both arrive as a wxCommandEvent. It can run many times in a row while the user types, so an
    // override should be quick.
    virtual void onFilterChange(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterDefaultClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterDefaultRightDown(wxMouseEvent& event) { event.Skip(); }
    // Reached by a left click on the small button beside the default button, whereas
    // onFilterDefaultRightDown answers a right press on either of the two.
    virtual void onFilterDefaultContext(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterClearClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncUseLocalToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncTwoWayClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncTwoWayDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onSyncMirrorClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncMirrorDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onSyncUpdateClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncUpdateDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onSyncCustomClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncCustomDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onDatabaseToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onLeftOnlyClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onLeftNewerClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onDifferentClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onRightNewerClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onRightOnlyClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onLeftCreateClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onRightCreateClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onLeftUpdateClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onRightUpdateClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onLeftDeleteClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onRightDeleteClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onRecycleBinClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onPermanentDeleteClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onVersioningClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onVersioningStyleChange(wxCommandEvent& event) { event.Skip(); }
    virtual void onVersionLimitToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onEmailToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onEmailAlwaysClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onEmailWarningsClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onEmailErrorsClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onLogFolderToggle(wxCommandEvent& event) { event.Skip(); }
    virtual void onLogFolderShowClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onAddNotesClick(wxCommandEvent& event) { event.Skip(); }
    // Skipping lets wxDialog validate, transfer the data and close with wxID_OK. An override that
    // finds an input it cannot accept returns without skipping, and the dialog stays open.
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }

private:
    // Each page is built whole, its panels finished, before the notebook takes it.
    wxPanel* buildComparePage();
    // The page returned is already a child of settingsBook, but it becomes a tab only when the
    // constructor passes it to AddPage.
    wxPanel* buildFilterPage();
    wxPanel* buildSyncPage();
    // The three rows of the synchronisation page's body, children of syncBodyPanel.
    wxSizer* buildSyncVariantRow();
    // Returns a sizer that nobody owns until the caller adds it to another one.
    wxSizer* buildDeletionBlock();
    wxSizer* buildSyncExtrasBlock();

    // To be called once, after all builders. A second call would add each connection again, and a
    // hook that skips its event would then run twice for it.
    void connectHooks();
};
}
