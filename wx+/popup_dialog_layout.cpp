/*
 * Builds the popup's whole control tree in the constructor: an upper panel that takes the spare
 * height, then a line, the check box and the button row. Controls are created without condition
 * and with placeholder labels, so a derived class finds every pointer set and only has to fill,
 * hide or relabel. Events are bound last, through lambdas that call the virtual hooks.
 */
#include "wx+/popup_dialog_layout.h"

#include "kiv/i18n.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>
#include <wx/statline.h>

namespace kiv
{
PopupDialogGenerated::PopupDialogGenerated(wxWindow* parent, const wxString& title) :
    wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    setSysBackground(*this, wxSYS_COLOUR_BTNFACE);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    setSysBackground(*panel, wxSYS_COLOUR_WINDOW);
    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);

    kindImage = new wxStaticBitmap(panel, wxID_ANY, wxNullBitmap);
    panelSizer->Add(kindImage, 0, wxALL, 10);

    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    textSizer->Add(0, 10);
    mainTextLabel = new wxStaticText(panel, wxID_ANY, translate(L"dummy"));
    // A negative width means no wrapping: the label breaks only where its text has a newline.
    mainTextLabel->Wrap(-1);
    textSizer->Add(mainTextLabel, 0, wxRIGHT | wxBOTTOM, 10);
    detailTextView = new wxRichTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxRE_READONLY | wxBORDER_NONE | wxVSCROLL | wxWANTS_CHARS);
    setSysBackground(*detailTextView, wxSYS_COLOUR_WINDOW); // not the toolkit's text view colours: the theme's palette
    setSysForeground(*detailTextView, wxSYS_COLOUR_WINDOWTEXT);
    // Proportion 1 here against 0 for the main text: extra height from resizing goes to the detail
    // view alone.
    textSizer->Add(detailTextView, 1, wxEXPAND);
    panelSizer->Add(textSizer, 1, wxEXPAND);
    finishPanel(*panel, *panelSizer);
    topSizer->Add(panel, 1, wxEXPAND);

    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND);

    auto* bottomSizer = new wxBoxSizer(wxVERTICAL);
    optionCheckBox = new wxCheckBox(this, wxID_ANY, translate(L"dummy"));
    bottomSizer->Add(optionCheckBox, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    buttonRow = new wxBoxSizer(wxHORIZONTAL);
    acceptButton = new wxButton(this, wxID_YES, translate(L"dummy"));
    // Enter presses accept until another button is made the default.
    acceptButton->SetDefault();
    buttonRow->Add(acceptButton, 0, wxALL, 5);
    acceptAllButton = new wxButton(this, wxID_YESTOALL, translate(L"dummy"));
    buttonRow->Add(acceptAllButton, 0, wxALL, 5);
    declineButton = new wxButton(this, wxID_NO, translate(L"dummy"));
    buttonRow->Add(declineButton, 0, wxALL, 5);
    // With wxID_CANCEL the toolkit turns Esc into a click on this button, so Esc ends in
    // onCancelClicked.
    cancelButton = new wxButton(this, wxID_CANCEL, translate(L"Cancel"));
    buttonRow->Add(cancelButton, 0, wxALL, 5);
    bottomSizer->Add(buttonRow, 0, wxALIGN_RIGHT);
    topSizer->Add(bottomSizer, 0, wxEXPAND);

    finishTopLevel(*this, *topSizer);

    // The hooks are resolved when an event arrives, so overrides run once the derived object is
    // constructed; during this constructor the defaults would answer.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { onCloseWindow(event); });
    optionCheckBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { onCheckClicked(event); });
    acceptButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onAcceptClicked(event); });
    acceptAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onAcceptAllClicked(event); });
    declineButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onDeclineClicked(event); });
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onCancelClicked(event); });
}
}
