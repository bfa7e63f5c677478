#include "ui/layouts/download_progress_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

DownloadProgressDlgGenerated::DownloadProgressDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                                           const wxSize& size, long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    // No background of its own: the window stays on the toolkit's face.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* headerRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapHeader = makeBitmap(this);
    headerRow->Add(m_bitmapHeader, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    m_staticTextHeader = makeText(this, L"dummy");
    headerRow->Add(m_staticTextHeader, 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    headerRow->Add(20, 0, 0, 0, 5);
    topSizer->Add(headerRow, 0, 0, 5);

    // Not expanded: the column is as wide as the wider of gauge and details and stays at the left.
    auto* progressColumn = new wxBoxSizer(wxVERTICAL);
    m_gaugeProgress = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    m_gaugeProgress->SetValue(0);
    progressColumn->Add(m_gaugeProgress, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);
    m_staticTextDetails = makeText(this, L"dummy");
    progressColumn->Add(m_staticTextDetails, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    topSizer->Add(progressColumn, 0, wxBOTTOM | wxRIGHT | wxLEFT, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    // The default button, yet of normal weight: the window's only choice is to stop.
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_buttonCancel->SetDefault();
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    kiv::finishTopLevel(*this, *topSizer);

    m_buttonCancel->Bind(wxEVT_BUTTON, &DownloadProgressDlgGenerated::onCancel, this);
}
}
