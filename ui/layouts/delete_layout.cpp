/*
 * Builds the delete confirmation in the constructor: header, item list and foot go into one
 * vertical sizer, then the events are connected. The list sits on a panel with its own sizer,
 * while the check box and buttons are children of the dialog. Public members give a derived window
 * access to the controls, and it reacts by overriding the virtual methods bound at the end.
 */
#include "ui/layouts/delete_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>
#include <wx/statline.h>

namespace mrq
{
using namespace layout;

wxString DeleteDlgGenerated::defaultTitle()
{
    return tr(L"Delete Items");
}

DeleteDlgGenerated::DeleteDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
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
    // Horizontal, as the list is the panel's only content: a 60 pixel indent, a line, then the
    // list with all remaining width.
    auto* contentSizer = new wxBoxSizer(wxHORIZONTAL);
    contentSizer->Add(60, 0, 0, 0, 5);
    contentSizer->Add(new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND, 5);
    m_textCtrlItemList = makeItemList(content);
    contentSizer->Add(m_textCtrlItemList, 1, wxEXPAND, 5);
    kiv::finishPanel(*content, *contentSizer);
    topSizer->Add(content, 1, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxEXPAND);
    // The freedesktop trash, under the name the desktops show.
    m_checkBoxRecycleBin = new wxCheckBox(this, wxID_ANY, tr(L"&Trash"), wxDefaultPosition, wxDefaultSize, 0);
    m_sizerStdButtons->Add(m_checkBoxRecycleBin, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Separates the check box at the left from the buttons at the right by taking all spare width
    // of the foot.
    m_sizerStdButtons->Add(0, 0, 1, wxEXPAND, 5);
    m_buttonDelete = makeDefaultButton(this, wxID_OK, L"dummy");
    m_sizerStdButtons->Add(m_buttonDelete, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    // Takes the buttons by role, after both have been added to the sizer.
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonDelete).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &DeleteDlgGenerated::onClose, this);
    // Fires on user clicks only. SetValue sends no event, so a window that sets the tick in code
    // must update whatever depends on it itself.
    m_checkBoxRecycleBin->Bind(wxEVT_CHECKBOX, &DeleteDlgGenerated::onToggleRecycleBin, this);
    m_buttonDelete->Bind(wxEVT_BUTTON, &DeleteDlgGenerated::onConfirm, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &DeleteDlgGenerated::onCancel, this);
}
}
