/*
 * Builds the copy dialog from top to bottom in the constructor and then connects its events.
 * Controls on the window-coloured panel are children of that panel and placed by its sizer; header
 * and foot are children of the dialog itself. The controls a derived window works with are stored
 * in public members, valid once this constructor has run. Close, confirm and cancel are bound to
 * virtual methods, so an override takes effect without a Bind of its own.
 */
#include "ui/layouts/copy_to_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>
#include <wx/statline.h>

namespace mrq
{
using namespace layout;

namespace
{
wxCheckBox* makeTickedCheck(wxWindow* parent, const wchar_t* label)
{
    auto* check = new wxCheckBox(parent, wxID_ANY, tr(label), wxDefaultPosition, wxDefaultSize, 0);
    check->SetValue(true);
    return check;
}
}

// Static, because it serves as a default argument of the constructor, where no object exists yet.
// It is evaluated at each such call, so the title follows the translation active then.
wxString CopyToDlgGenerated::defaultTitle()
{
    return tr(L"Copy Items");
}

CopyToDlgGenerated::CopyToDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                       long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    const Header header = addHeader(*this, *topSizer, L"dummy");
    m_bitmapHeader = header.bitmap;
    m_staticTextHeader = header.text;
    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(60, 0, 0, 0, 5);
    listRow->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND, 5);
    m_textCtrlItemList = makeItemList(content);
    // Spare size reaches the list through a chain: content, listRow and the list have proportion 1
    // and wxEXPAND. The target row has proportion 0 and keeps its height.
    listRow->Add(m_textCtrlItemList, 1, wxEXPAND, 5);
    contentSizer->Add(listRow, 1, wxEXPAND, 5);
    auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
    m_comboBoxTargetFolder = new FolderHistoryBox(content, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    targetRow->Add(m_comboBoxTargetFolder, 1, wxALIGN_CENTER_VERTICAL, 5);
    m_buttonBrowse = new wxButton(content, wxID_ANY, tr(L"Browse"), wxDefaultPosition, wxDefaultSize, 0);
    m_buttonBrowse->SetToolTip(tr(L"Select a folder"));
    targetRow->Add(m_buttonBrowse, 0, wxEXPAND, 5);
    m_bpButtonOnlineStorage = makeBitmapButton(content);
    m_bpButtonOnlineStorage->SetToolTip(tr(L"Access online storage"));
    targetRow->Add(m_bpButtonOnlineStorage, 0, wxEXPAND, 5);
    contentSizer->Add(targetRow, 0, wxALL | wxEXPAND, 10);
    kiv::finishPanel(*content, *contentSizer);
    topSizer->Add(content, 1, wxEXPAND, 5);

    // The foot has to span the full width, or the stretching spacer after the options could not
    // push the buttons to the right.
    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxEXPAND);
    auto* optionColumn = new wxBoxSizer(wxVERTICAL);
    m_checkBoxKeepRelativePaths = makeTickedCheck(this, L"&Keep relative paths");
    optionColumn->Add(m_checkBoxKeepRelativePaths, 0, wxALL | wxEXPAND, 5);
    m_checkBoxOverwriteExisting = makeTickedCheck(this, L"&Overwrite existing files");
    // No wxTOP: the first check box already has 5 below it, so the gap between the two stays 5 and
    // not 10.
    optionColumn->Add(m_checkBoxOverwriteExisting, 0, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    m_sizerStdButtons->Add(optionColumn, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_sizerStdButtons->Add(0, 0, 1, wxEXPAND, 5);
    m_buttonCopy = makeDefaultButton(this, wxID_OK, L"Copy");
    m_sizerStdButtons->Add(m_buttonCopy, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonCopy).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    // The hooks skip by default, so wxDialog's own handling still follows: wxID_OK and wxID_CANCEL
    // end the dialog, and closing the window is turned into a click on Cancel. An override that
    // does not skip must end the dialog itself.
    Bind(wxEVT_CLOSE_WINDOW, &CopyToDlgGenerated::onClose, this);
    m_buttonCopy->Bind(wxEVT_BUTTON, &CopyToDlgGenerated::onConfirm, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &CopyToDlgGenerated::onCancel, this);
}
}
