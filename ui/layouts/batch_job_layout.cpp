/*
 * Builds the batch job dialog top down: header, a window-coloured panel with three option columns
 * and a manual link, then the buttons. Each column is filled before it goes into the row, and the
 * row before it goes into the panel. Handlers are bound at the very end, so setting the initial
 * values cannot reach them. The bitmaps and the list of finishing actions are left for the derived
 * window to fill.
 */
#include "ui/layouts/batch_job_layout.h"

#include "ui/layouts/layout_building.h"
#include "ui/layouts/web_links.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>
#include <wx/statline.h>

namespace mrq
{
using namespace layout;

namespace
{
constexpr int ACV = wxALIGN_CENTER_VERTICAL;
constexpr int ACH = wxALIGN_CENTER_HORIZONTAL;

wxStaticLine* makeLine(wxWindow* parent, long style)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
}

// The label serves as the key for tr, so changing its wording also changes which translation is
// looked up.
wxCheckBox* makeCheck(wxWindow* parent, const wchar_t* label)
{
    return new wxCheckBox(parent, wxID_ANY, tr(label), wxDefaultPosition, wxDefaultSize, 0);
}
}

wxString BatchDlgGenerated::defaultTitle()
{
    return tr(L"Save as a Batch Job");
}

BatchDlgGenerated::BatchDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                     long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapHeader = makeBitmap(this);
    header->Add(m_bitmapHeader, 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 10);
    // Both literals join into one string, and the space ending the first keeps the words apart.
    // The %x is a placeholder for the command and stays visible until it is replaced.
    m_staticTextHeader = makeText(this, L"Create a batch file for unattended synchronization. To start, double-click this file, or run this "
                                        L"command from a desktop launcher, cron or a systemd timer: %x");
    header->Add(m_staticTextHeader, 0, wxALL | ACH | ACV, 10);
    topSizer->Add(header, 0, 0, 5);
    topSizer->Add(makeLine(this, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* options = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*options, wxSYS_COLOUR_WINDOW);
    auto* optionsSizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* progressColumn = new wxBoxSizer(wxVERTICAL);
    progressColumn->Add(makeText(options, L"Progress dialog:"), 0, wxTOP | wxRIGHT | wxLEFT, 5);
    // Two columns with as many rows as needed. Cells fill from left to right in the order of the
    // Add calls, so that order is the layout.
    wxFlexGridSizer* progressGrid = makeFlexGrid(0, 2);
    m_bitmapMinimizeToTray = makeBitmap(options);
    progressGrid->Add(m_bitmapMinimizeToTray, 0, ACV, 5);
    m_checkBoxRunMinimized = makeCheck(options, L"Run minimized");
    progressGrid->Add(m_checkBoxRunMinimized, 0, wxEXPAND | ACV, 5);
    // Fills the icon cell of the second row. Without it "Auto-close" would land in the icon column
    // instead of below "Run minimized".
    progressGrid->Add(0, 0, 1, wxEXPAND, 5);
    m_checkBoxAutoClose = makeCheck(options, L"Auto-close");
    progressGrid->Add(m_checkBoxAutoClose, 0, wxEXPAND | ACV, 5);
    progressColumn->Add(progressGrid, 0, wxALL | wxEXPAND, 5);
    columns->Add(progressColumn, 0, wxALL, 5);
    columns->Add(makeLine(options, wxLI_VERTICAL), 0, wxEXPAND, 5);

    auto* errorColumn = new wxBoxSizer(wxVERTICAL);
    auto* ignoreRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapIgnoreErrors = makeBitmap(options);
    ignoreRow->Add(m_bitmapIgnoreErrors, 0, ACV, 5);
    m_checkBoxIgnoreErrors = makeCheck(options, L"Ignore errors");
    ignoreRow->Add(m_checkBoxIgnoreErrors, 1, wxLEFT | ACV, 5);
    errorColumn->Add(ignoreRow, 0, wxTOP | wxRIGHT | wxLEFT, 5);
    auto* errorChoices = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP opens a new group, which the next radio button joins because it is created
    // without the flag. Creating them in another order would break the exclusive choice.
    m_radioBtnErrorDialogShow = new wxRadioButton(options, wxID_ANY, tr(L"&Show error message"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Setting the value in code sends no radio button event.
    m_radioBtnErrorDialogShow->SetValue(true);
    m_radioBtnErrorDialogShow->SetToolTip(tr(L"Show pop-up on errors or warnings"));
    errorChoices->Add(m_radioBtnErrorDialogShow, 0, wxALL | wxEXPAND, 5);
    m_radioBtnErrorDialogCancel = new wxRadioButton(options, wxID_ANY, tr(L"&Cancel"), wxDefaultPosition, wxDefaultSize, 0);
    m_radioBtnErrorDialogCancel->SetToolTip(tr(L"Stop synchronization at first error"));
    errorChoices->Add(m_radioBtnErrorDialogCancel, 0, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    // The left border of 15 indents both choices under the "Ignore errors" check box. Nothing here
    // ties them to its state; that is left to onToggleIgnoreErrors.
    errorColumn->Add(errorChoices, 0, wxLEFT | ACH, 15);
    columns->Add(errorColumn, 0, wxALL | ACV, 5);
    columns->Add(makeLine(options, wxLI_VERTICAL), 0, wxEXPAND, 5);

    auto* endColumn = new wxBoxSizer(wxVERTICAL);
    endColumn->Add(makeText(options, L"When finished:"), 0, wxTOP | wxRIGHT | wxLEFT, 5);
    // Created without entries: the count is 0 and the array null.
    m_choicePostSyncAction = new wxChoice(options, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    m_choicePostSyncAction->SetSelection(0);
    endColumn->Add(m_choicePostSyncAction, 0, wxALL, 5);
    columns->Add(endColumn, 0, wxALL | ACV, 5);
    columns->Add(makeLine(options, wxLI_VERTICAL), 0, wxEXPAND, 5);
    optionsSizer->Add(columns, 0, 0, 5);
    optionsSizer->Add(makeLine(options, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    optionsSizer->Add(makeWebLink(options, L"How can I schedule a batch job?", manualPageUrl(L"schedule-a-batch-job")), 0, wxALL, 10);
    kiv::finishPanel(*options, *optionsSizer);
    // The panel takes the extra height, but its own sizer holds items of proportion 0, so that
    // height stays blank below the link.
    topSizer->Add(options, 1, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    // By default wxDialog closes itself for wxID_OK and wxID_CANCEL but not for wxID_SAVE, so an
    // override of onSaveBatchJob has to end the dialog once the job is saved.
    m_buttonSaveAs = makeDefaultButton(this, wxID_SAVE, L"Save &as...");
    m_sizerStdButtons->Add(m_buttonSaveAs, 0, wxALL | ACH | ACV, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"), wxDefaultPosition, wxSize(-1, -1));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | ACV, 5);
    // Needs both buttons in the sizer already, since it arranges what is there; a button added
    // later would miss the desktop's order.
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonSaveAs).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &BatchDlgGenerated::onClose, this);
    // The handlers sit on the controls, so they run before the event climbs to the dialog. An
    // override that does not skip the event stops it there.
    m_checkBoxRunMinimized->Bind(wxEVT_CHECKBOX, &BatchDlgGenerated::onToggleRunMinimized, this);
    m_checkBoxIgnoreErrors->Bind(wxEVT_CHECKBOX, &BatchDlgGenerated::onToggleIgnoreErrors, this);
    m_buttonSaveAs->Bind(wxEVT_BUTTON, &BatchDlgGenerated::onSaveBatchJob, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &BatchDlgGenerated::onCancel, this);
}
}
