#include "ui/layouts/sync_confirmation_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/statline.h>

#include <array>

namespace mrq
{
using namespace layout;

SyncConfirmationDlgGenerated::SyncConfirmationDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                                           const wxSize& size, long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapSync = makeBitmap(this);
    header->Add(m_bitmapSync, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 10);
    m_staticTextCaption = makeText(this, L"dummy");
    header->Add(m_staticTextCaption, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    topSizer->Add(header, 0, 0, 5);

    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    m_panelStatistics = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelStatistics, wxSYS_COLOUR_WINDOW);
    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(40, 0, 0, 0, 5);
    panelSizer->Add(0, 0, 1, 0, 5);
    panelSizer->Add(new wxStaticLine(m_panelStatistics, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND, 5);

    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* variantRow = new wxBoxSizer(wxHORIZONTAL);
    variantRow->Add(makeText(m_panelStatistics, L"Variant:"), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
    variantRow->Add(0, 0, 1, wxEXPAND, 5);
    m_staticTextSyncVariant = makeBoldText(m_panelStatistics, L"dummy");
    variantRow->Add(m_staticTextSyncVariant, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_bitmapSyncVariant = makeBitmap(m_panelStatistics);
    variantRow->Add(m_bitmapSyncVariant, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    variantRow->Add(0, 0, 1, wxEXPAND, 5);
    content->Add(variantRow, 0, wxEXPAND | wxALL, 5);
    content->Add(new wxStaticLine(m_panelStatistics, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* statistics = new wxBoxSizer(wxVERTICAL);
    statistics->Add(makeText(m_panelStatistics, L"Statistics:"), 0, wxALL, 5);
    wxFlexGridSizer* grid = makeFlexGrid(2, 7, 2, 10);
    // Read from the outside in: the left side's deletions, updates, creations, the bytes, then the right
    // side's creations, updates, deletions.
    const std::array<const wchar_t*, 7> tooltips{
        L"Number of files and folders that will be deleted", L"Number of files that will be updated",
        L"Number of files and folders that will be created", L"Total bytes to copy",
        L"Number of files and folders that will be created", L"Number of files that will be updated",
        L"Number of files and folders that will be deleted"};
    const std::array<wxStaticBitmap**, 7> bitmaps{&m_bitmapDeleteLeft, &m_bitmapUpdateLeft,  &m_bitmapCreateLeft, &m_bitmapData,
                                                  &m_bitmapCreateRight, &m_bitmapUpdateRight, &m_bitmapDeleteRight};
    const std::array<wxStaticText**, 7> texts{&m_staticTextDeleteLeft, &m_staticTextUpdateLeft,  &m_staticTextCreateLeft, &m_staticTextData,
                                              &m_staticTextCreateRight, &m_staticTextUpdateRight, &m_staticTextDeleteRight};
    for (size_t column = 0; column < bitmaps.size(); ++column)
    {
        *bitmaps[column] = makeBitmap(m_panelStatistics);
        (*bitmaps[column])->SetToolTip(tr(tooltips[column]));
        grid->Add(*bitmaps[column], 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);
    }
    for (size_t column = 0; column < texts.size(); ++column)
    {
        *texts[column] = makeText(m_panelStatistics, L"dummy");
        (*texts[column])->SetToolTip(tr(tooltips[column]));
        grid->Add(*texts[column], 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);
    }
    statistics->Add(grid, 0, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 5);
    content->Add(statistics, 0, wxEXPAND | wxALL, 5);
    panelSizer->Add(content, 0, 0, 5);

    panelSizer->Add(new wxStaticLine(m_panelStatistics, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND, 5);
    panelSizer->Add(0, 0, 1, 0, 5);
    panelSizer->Add(40, 0, 0, 0, 5);
    kiv::finishPanel(*m_panelStatistics, *panelSizer);
    topSizer->Add(m_panelStatistics, 0, wxEXPAND, 5);

    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* bottom = new wxBoxSizer(wxVERTICAL);
    m_checkBoxDontShowAgain = new wxCheckBox(this, wxID_ANY, tr(L"&Don't show this dialog again"), wxDefaultPosition, wxDefaultSize, 0);
    bottom->Add(m_checkBoxDontShowAgain, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_sizerStdButtons = new wxBoxSizer(wxHORIZONTAL);
    m_buttonStartSync = makeDefaultButton(this, wxID_OK, L"Start");
    m_sizerStdButtons->Add(m_buttonStartSync, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM | wxRIGHT | wxLEFT, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM | wxRIGHT, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonStartSync).setCancel(m_buttonCancel));
    bottom->Add(m_sizerStdButtons, 0, wxALIGN_RIGHT, 5);
    topSizer->Add(bottom, 1, wxEXPAND, 5);

    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &SyncConfirmationDlgGenerated::onClose, this);
    m_buttonStartSync->Bind(wxEVT_BUTTON, &SyncConfirmationDlgGenerated::onStartSync, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &SyncConfirmationDlgGenerated::onCancel, this);
}
}
