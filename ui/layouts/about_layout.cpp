/*
 * Builds the about dialog's controls and sizers in the constructor, from the inner columns
 * outwards, and binds the events last. Texts reading "dummy" are placeholders, and the translator
 * grid is left empty for the derived window to fill. The member pointers own nothing: controls
 * belong to their parent window, and sizers to the sizer or window that takes them in.
 */
#include "ui/layouts/about_layout.h"

#include "ui/layouts/layout_building.h"
#include "ui/layouts/web_links.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>
#include <wx/statline.h>

namespace mrq
{
using namespace layout;

namespace
{
wxStaticLine* makeLine(wxWindow* parent, long style)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
}
}

wxString AboutDlgGenerated::defaultTitle()
{
    return tr(L"About");
}

AboutDlgGenerated::AboutDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                     long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    // Controls shown on the panel need it as their parent, not the dialog, because adding a
    // control to a sizer does not change its parent. wxTAB_TRAVERSAL lets the Tab key move between
    // the buttons inside.
    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapLogo = makeBitmap(content);
    contentSizer->Add(m_bitmapLogo, 0, wxBOTTOM, 5);
    // A border width counts only on the sides named in the flags, so this 5 has no effect and the
    // line touches its neighbours.
    contentSizer->Add(makeLine(content, wxLI_VERTICAL), 0, wxEXPAND, 5);

    m_sizerMainSection = new wxBoxSizer(wxVERTICAL);
    m_sizerMainSection->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    m_bitmapHeader = makeBitmap(content);
    m_sizerMainSection->Add(m_bitmapHeader, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_sizerMainSection->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticTextVersion = makeText(content, L"dummy");
    // Bottom alignment keeps the normal and the bold text on one lower edge if their heights
    // differ.
    versionRow->Add(m_staticTextVersion, 0, wxALIGN_BOTTOM, 5);
    m_staticTextBuild = makeBoldText(content, L"dummy");
    versionRow->Add(m_staticTextBuild, 0, wxLEFT | wxALIGN_BOTTOM, 10);
    m_sizerMainSection->Add(versionRow, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_sizerMainSection->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    m_bitmapPicture = makeBitmap(content);
    m_sizerMainSection->Add(m_bitmapPicture, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    m_sizerMainSection->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* feedbackColumn = new wxBoxSizer(wxVERTICAL);
    feedbackColumn->Add(makeText(content, L"Share your feedback and ideas:"), 0, wxTOP | wxRIGHT | wxLEFT | wxALIGN_CENTER_HORIZONTAL, 5);
    auto* linkRow = new wxBoxSizer(wxHORIZONTAL);
    m_bpButtonForum = makeBitmapButton(content);
    // The layout's only tooltip; the dialog gives the e-mail button its own.
    m_bpButtonForum->SetToolTip(tr(forumUrl().c_str()));
    linkRow->Add(m_bpButtonForum, 0, wxALL | wxEXPAND, 5);
    m_bpButtonEmail = makeBitmapButton(content);
    // No left border here: the forum button's right border already makes the gap of 5, and a
    // second one would double it to 10.
    linkRow->Add(m_bpButtonEmail, 0, wxTOP | wxBOTTOM | wxRIGHT | wxEXPAND, 5);
    feedbackColumn->Add(linkRow, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    m_sizerMainSection->Add(feedbackColumn, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    contentSizer->Add(m_sizerMainSection, 0, wxEXPAND, 5);
    contentSizer->Add(makeLine(content, wxLI_VERTICAL), 0, wxEXPAND, 5);

    auto* translatorColumn = new wxBoxSizer(wxVERTICAL);
    m_staticTextTranslation = makeText(content, L"Many thanks for translation:");
    translatorColumn->Add(m_staticTextTranslation, 0, wxALL, 5);
    m_scrolledWindowTranslators = new wxScrolledWindow(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    // Scrolling moves in steps of 10 pixels. The rate has to be set, since a scrolled window does
    // not scroll in a direction whose rate is zero.
    m_scrolledWindowTranslators->SetScrollRate(10, 10);
    kiv::setSysBackground(*m_scrolledWindowTranslators, wxSYS_COLOUR_WINDOW);
    // Zero rows means as many as the items need: five items in the two columns make three rows, 2
    // pixels apart, with 10 pixels between the columns.
    m_sizerTranslators = new wxFlexGridSizer(0, 2, 2, 10);
    m_sizerTranslators->SetFlexibleDirection(wxBOTH);
    m_sizerTranslators->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    // The list has no items yet, so names added afterwards need another layout pass before their
    // size and the scroll range are right.
    kiv::finishPanel(*m_scrolledWindowTranslators, *m_sizerTranslators);
    // Proportion 1 gives the list the height left below the caption; with no right border its
    // scroll bar reaches the column's edge.
    translatorColumn->Add(m_scrolledWindowTranslators, 1, wxEXPAND | wxLEFT, 5);
    contentSizer->Add(translatorColumn, 0, wxEXPAND | wxLEFT, 5);
    kiv::finishPanel(*content, *contentSizer);
    topSizer->Add(content, 0, wxEXPAND, 5);

    // Expanded, so that the stretch spacer keeps "Close" at the right edge, also once the dialog
    // rearranges its standard buttons.
    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxEXPAND);
    m_sizerStdButtons->Add(0, 0, 1, 0, 5);
    // With no wxID_CANCEL button in the dialog, wxDialog by default lets Escape press the wxID_OK
    // button, so this one serves both keys.
    m_buttonClose = new wxButton(this, wxID_OK, tr(L"Close"));
    m_buttonClose->SetDefault();
    m_sizerStdButtons->Add(m_buttonClose, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    kiv::finishTopLevel(*this, *topSizer);

    // The pointers name virtual functions, so an override in a derived class is the one that gets
    // called.
    Bind(wxEVT_CLOSE_WINDOW, &AboutDlgGenerated::onClose, this);
    m_bpButtonForum->Bind(wxEVT_BUTTON, &AboutDlgGenerated::onOpenForum, this);
    m_bpButtonEmail->Bind(wxEVT_BUTTON, &AboutDlgGenerated::onSendEmail, this);
    m_buttonClose->Bind(wxEVT_BUTTON, &AboutDlgGenerated::onOkay, this);
}
}
