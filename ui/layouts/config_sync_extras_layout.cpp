// The bottom block of the synchronisation page: the e-mail notification with its three conditions at
// the left at its natural width; the log folder and the command run afterwards at the right, taking
// the remaining width.
#include "ui/layouts/config_dialog_layout.h"

#include "ui/layouts/config_page_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

// Needs syncBodyPanel, which buildSyncPage creates before it calls this. The returned sizer has no
// owner until the caller adds it to the body's sizer; syncExtrasSizer stays behind as a second,
// non-owning pointer to it.
wxSizer* ConfigDlgGenerated::buildSyncExtrasBlock()
{
    wxPanel* body = syncBodyPanel;
    syncExtrasSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* notification = new wxBoxSizer(wxVERTICAL);
    auto* notificationRow = new wxBoxSizer(wxHORIZONTAL);
    auto* address = new wxBoxSizer(wxVERTICAL);
    auto* emailCaption = new wxBoxSizer(wxHORIZONTAL);
    emailIcon = makeBitmap(body);
    // A sizer border counts only on the sides named in the flags. None is named here, so the 5
    // adds nothing, while wxTOP gives the check box below 5 pixels above it.
    emailCaption->Add(emailIcon, 0, wxALIGN_CENTER_VERTICAL, 5);
    emailCheck = makeCheck(body, L"Send email notification:");
    emailCaption->Add(emailCheck, 0, wxTOP | wxALIGN_CENTER_VERTICAL, 5);
    address->Add(emailCaption, 0, 0, 5);
    emailAddressBox = makeCommandBox(body);
    address->Add(emailAddressBox, 0, wxLEFT | wxEXPAND, 5);
    notificationRow->Add(address, 1, wxBOTTOM, 5);
    auto* conditions = new wxBoxSizer(wxVERTICAL);
    emailAlwaysButton = makeBitmapButton(body);
    conditions->Add(emailAlwaysButton, 0, 0, 5);
    emailWarningsButton = makeBitmapButton(body);
    conditions->Add(emailWarningsButton, 0, 0, 5);
    emailErrorsButton = makeBitmapButton(body);
    conditions->Add(emailErrorsButton, 0, 0, 5);
    notificationRow->Add(conditions, 0, wxTOP, 5);
    notification->Add(notificationRow, 0, wxEXPAND, 5);
    syncExtrasSizer->Add(notification, 0, wxALL | wxEXPAND, 10);
    syncExtrasSizer->Add(makeLine(body, wxLI_VERTICAL), 0, wxEXPAND, 5);

    auto* logAndCommand = new wxBoxSizer(wxVERTICAL);
    auto* logFolderRow = new wxBoxSizer(wxHORIZONTAL);
    // The log folder controls get this panel as parent, not body: a panel's sizer places that
    // panel's own children, and a child of body would be positioned relative to the wrong window.
    logFolderPanel = makeWindowPanel(body);
    wxPanel* panel = logFolderPanel;
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* logCaption = new wxBoxSizer(wxHORIZONTAL);
    logFolderIcon = makeBitmap(panel);
    logCaption->Add(logFolderIcon, 0, wxALIGN_CENTER_VERTICAL, 5);
    logFolderCheck = makeCheck(panel, L"&Change log folder:");
    // SetValue sends no wxEVT_CHECKBOX, so a handler for the check box does not run for this
    // initial tick.
    logFolderCheck->SetValue(true);
    logCaption->Add(logFolderCheck, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    // This stretching spacer pushes the show button to the right edge. It has width to take only
    // because logCaption is added with wxEXPAND.
    logCaption->Add(0, 0, 1, 0, 5);
    logFolderShowButton = makeBitmapButton(panel);
    logFolderShowButton->SetToolTip(tr(L"dummy"));
    logCaption->Add(logFolderShowButton, 0, wxALIGN_CENTER_VERTICAL, 5);
    panelSizer->Add(logCaption, 0, wxEXPAND, 5);
    auto* logInput = new wxBoxSizer(wxHORIZONTAL);
    logFolderBox = makeFolderBox(panel);
    logInput->Add(logFolderBox, 1, wxALIGN_CENTER_VERTICAL, 5);
    logFolderBrowseButton = new wxButton(panel, wxID_ANY, tr(L"Browse"));
    logFolderBrowseButton->SetToolTip(tr(L"Select a folder"));
    logInput->Add(logFolderBrowseButton, 0, wxEXPAND, 5);
    logFolderCloudButton = makeBitmapButton(panel);
    logFolderCloudButton->SetToolTip(tr(L"Access online storage"));
    logInput->Add(logFolderCloudButton, 0, wxEXPAND, 5);
    panelSizer->Add(logInput, 0, wxLEFT | wxEXPAND, 5);
    kiv::finishPanel(*logFolderPanel, *panelSizer);
    logFolderRow->Add(logFolderPanel, 1, 0, 5);
    logAndCommand->Add(logFolderRow, 0, wxALL | wxEXPAND, 10);
    logAndCommand->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* commandRow = new wxBoxSizer(wxHORIZONTAL);
    postSyncCommandLabel = makeText(body, L"Run a command:");
    commandRow->Add(postSyncCommandLabel, 0, wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    postSyncConditionChoice = makeEmptyChoice(body);
    commandRow->Add(postSyncConditionChoice, 0, wxALIGN_CENTER_VERTICAL, 5);
    postSyncCommandBox = makeCommandBox(body);
    commandRow->Add(postSyncCommandBox, 1, wxTOP | wxALIGN_CENTER_VERTICAL, 5);
    logAndCommand->Add(commandRow, 0, wxALL | wxEXPAND, 10);
    // Proportion 1 in a horizontal sizer concerns the width only. Without wxEXPAND the column
    // keeps its natural height and stays at the top when the block grows taller.
    syncExtrasSizer->Add(logAndCommand, 1, 0, 5);
    return syncExtrasSizer;
}
}
