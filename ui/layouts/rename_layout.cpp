/*
 * Stacks a header, a content panel and a foot with two buttons in one vertical sizer, then
 * connects the close event and both buttons to virtual hooks that a derived window overrides. The
 * panel has a sizer of its own for the grid, the hint and the name field, which is finished before
 * the panel joins the dialog's sizer.
 */
#include "ui/layouts/rename_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>

namespace mrq
{
using namespace layout;

wxString RenameDlgGenerated::defaultTitle()
{
    return tr(L"Rename Items");
}

RenameDlgGenerated::RenameDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                       long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    // The helper creates both header widgets; keeping its pointers lets a derived window replace
    // the dummy text and set the image.
    const Header header = addHeader(*this, *topSizer, L"dummy");
    m_bitmapHeader = header.bitmap;
    m_staticTextHeader = header.text;
    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);
    m_gridNamePreview = new kiv::Grid(content);
    // One scroll unit is 5 pixels in either direction, so 40 units move the view by 200 pixels.
    m_gridNamePreview->SetScrollRate(5, 5);
    contentSizer->Add(m_gridNamePreview, 1, wxEXPAND, 5);
    m_staticLinePreview = new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    contentSizer->Add(m_staticLinePreview, 0, wxEXPAND, 5);
    m_staticTextPlaceholders = makeGreyText(content, L"Placeholders represent differences between the names.");
    // No wxBOTTOM: the name field below brings its own top border, so the gap is 10 and not 20.
    contentSizer->Add(m_staticTextPlaceholders, 0, wxTOP | wxRIGHT | wxLEFT, 10);
    m_textCtrlNewName = new wxTextCtrl(content, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    // With proportion 0, wxEXPAND stretches the field in width only; its height stays that of one
    // line.
    contentSizer->Add(m_textCtrlNewName, 0, wxALL | wxEXPAND, 10);
    kiv::finishPanel(*content, *contentSizer);
    topSizer->Add(content, 1, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    m_buttonRename = makeDefaultButton(this, wxID_OK, L"&Rename");
    m_sizerStdButtons->Add(m_buttonRename, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonRename).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &RenameDlgGenerated::onClose, this);
    m_buttonRename->Bind(wxEVT_BUTTON, &RenameDlgGenerated::onConfirm, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &RenameDlgGenerated::onCancel, this);
}
}
