/*
 * Builds a small dialog from top to bottom: a panel with a sentence and a number field, then the
 * foot with its two buttons. The events are bound last, when the buttons exist, and go through
 * virtual hooks that a derived window overrides. The controls stay reachable as members, through
 * which that window sets and reads the number of days.
 */
#include "ui/layouts/highlight_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>

namespace mrq
{
using namespace layout;

wxString CfgHighlightDlgGenerated::defaultTitle()
{
    return tr(L"Highlight Configurations");
}

CfgHighlightDlgGenerated::CfgHighlightDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                                   const wxSize& size, long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_staticTextHighlight =
        makeText(content, L"Highlight configurations that have not been run for more than the following number of days:");
    // There is no bottom border because the number field below brings 5 pixels on every side: the
    // gap is 5, not 10.
    column->Add(m_staticTextHighlight, 0, wxTOP | wxRIGHT | wxLEFT, 5);
    // The upper limit still fits a 32-bit int, whose maximum is 2147483647.
    m_spinCtrlOverdueDays = makeSpin(content, 0, 2000000000, 0);
    column->Add(m_spinCtrlOverdueDays, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    contentSizer->Add(column, 1, wxALL | wxEXPAND, 5);
    kiv::finishPanel(*content, *contentSizer);
    // Not expanded: the panel keeps its best width while the line below spans the dialog.
    topSizer->Add(content, 0, 0, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    m_buttonOkay = makeDefaultButton(this, wxID_OK, L"OK");
    m_sizerStdButtons->Add(m_buttonOkay, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonOkay).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &CfgHighlightDlgGenerated::onClose, this);
    // A hook that skips the event passes it on to wxDialog's own handling of wxID_OK and
    // wxID_CANCEL, which closes the dialog. An override that does not skip has to close it itself.
    m_buttonOkay->Bind(wxEVT_BUTTON, &CfgHighlightDlgGenerated::onOkay, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &CfgHighlightDlgGenerated::onCancel, this);
}
}
