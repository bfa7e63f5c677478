// The main window's bars giving room as the window narrows (ui/view/bar_room_rules.h decides): the
// big buttons' faces, the category buttons folded into the view settings menu, the status row's
// form, and the least width each bar needs, which the window's minimum is made of.
#include "ui/main/main_dialog.h"

#include "ui/main/button_faces.h"
#include "ui/main/folder_pair.h"
#include "ui/view/bar_room_rules.h"
#include "wx+/layout_helpers.h"
#include "ui/view/view_filter_buttons.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "wx+/window_layout.h"

#include <wx/stattext.h>

namespace mrq
{
namespace
{
int leastRowWidth(wxSizer& row);

int leastWidth(wxSizerItem& item)
{
    if (wxWindow* window = item.GetWindow())
        return window->GetEffectiveMinSize().x + kiv::getHorizontalBorder(item);
    if (wxSizer* sizer = item.GetSizer())
        return leastRowWidth(*sizer) + kiv::getHorizontalBorder(item);
    return item.GetMinSize().x + kiv::getHorizontalBorder(item);
}

// What a row's shown items take each at its own least width. A box sizer's own minimum gives every
// item of the same proportion as much as the widest of them, yet where the row is shorter than that it
// gives each item at least its minimum: the row works down to this width.
int leastRowWidth(wxSizer& row)
{
    const auto* box = dynamic_cast<const wxBoxSizer*>(&row);
    if (!box || box->GetOrientation() != wxHORIZONTAL)
        return row.CalcMin().x;
    int width = 0;
    for (wxSizerItem* item : row.GetChildren())
        if (item->IsShown())
            width += leastWidth(*item);
    return width;
}

// The row's item holding the window directly, or null.
wxSizerItem* itemOf(wxSizer& row, const wxWindow& window)
{
    for (wxSizerItem* item : row.GetChildren())
        if (item->GetWindow() == &window)
            return item;
    return nullptr;
}
}

MainBarWidths MainDialog::measureMainBar() const
{
    MainBarWidths widths{
        .compareWithTexts = getFaceMinWidth(*compareButton, FaceForm::withTexts),
        .compareAlone = getFaceMinWidth(*compareButton, FaceForm::pictureAlone),
        .cancel = getCancelWidth(true),
        .cancelAlone = getCancelWidth(false),
        .settings = leastRowWidth(*compareSettingsButton->GetContainingSizer()),
        .syncWithTexts = getFaceMinWidth(*syncButton, FaceForm::withTexts),
        .syncAlone = getFaceMinWidth(*syncButton, FaceForm::pictureAlone),
    };
    for (wxSizerItem* item : topButtonsSizer->GetChildren())
        if (item->IsSpacer())
            widths.gaps += leastWidth(*item);
    return widths;
}

void MainDialog::fitMainBar()
{
    // Docked at a side, the bar stands as a column, as wide as its widest button wants.
    const bool texts = topButtonsSizer->GetOrientation() == wxVERTICAL || mainBarShowsTexts(topButtonsPanel->GetClientSize().x, measureMainBar());
    const FaceForm form = texts ? FaceForm::withTexts : FaceForm::pictureAlone;
    if (getFaceForm(*compareButton) == form && getFaceForm(*syncButton) == form)
        return;
    setFaceForm(*compareButton, form);
    setFaceForm(*syncButton, form);
    cancelButton->SetMinSize({getCancelWidth(texts), cancelButton->GetMinSize().y});
    topButtonsPanel->Layout();
}

int MainDialog::getCancelWidth(bool besideTexts) const
{
    // Beside texts as wide as Compare's face is at least; beside pictures alone its own width.
    return besideTexts ? std::max(cancelOwnWidth, kiv::dipToPixels(170)) : cancelOwnWidth;
}

std::vector<kiv::ToggleButton*> MainDialog::getViewTogglesOfView() const
{
    std::vector<kiv::ToggleButton*> toggles;
    for (wxSizerItem* item : viewButtonsSizer->GetChildren())
        if (auto* toggle = dynamic_cast<kiv::ToggleButton*>(item->GetWindow()); toggle && toggle != viewTypeToggle)
            if (toggle->IsShown() || foldedViewToggles.contains(toggle))
                toggles.push_back(toggle);
    return toggles;
}

wxWindow* MainDialog::getStatisticsCaption() const
{
    for (wxSizerItem* item : viewSettingsSizer->GetChildren())
        if (auto* caption = dynamic_cast<wxStaticText*>(item->GetWindow()))
            return caption;
    return nullptr;
}

ViewBarWidths MainDialog::measureViewBar(const std::vector<kiv::ToggleButton*>& toggles) const
{
    ViewBarWidths widths;
    widths.fixed = leastRowWidth(*viewSettingsSizer);
    for (kiv::ToggleButton* toggle : toggles)
    {
        const int width = leastWidth(*itemOf(*viewButtonsSizer, *toggle));
        widths.buttons.push_back(width);
        if (toggle->IsShown())
            widths.fixed -= width;
    }
    if (wxWindow* caption = getStatisticsCaption())
    {
        widths.caption = leastWidth(*itemOf(*viewSettingsSizer, *caption));
        if (caption->IsShown())
            widths.fixed -= widths.caption;
    }
    return widths;
}

int MainDialog::getViewBarLeastWidth() const
{
    return measureViewBar(getViewTogglesOfView()).fixed;
}

void MainDialog::fitViewSettingsBar()
{
    const std::vector<kiv::ToggleButton*> toggles = getViewTogglesOfView();
    // Docked at a side, the bar stands as a column that the window's height does not limit.
    const ViewBarFit fit = viewSettingsSizer->GetOrientation() == wxVERTICAL
                               ? ViewBarFit{toggles.size(), true}
                               : fitViewBar(viewSettingsPanel->GetClientSize().x, measureViewBar(toggles));
    bool changed = false;
    const auto show = [&changed](wxWindow& window, bool shown) {
        if (window.IsShown() != shown)
        {
            window.Show(shown);
            changed = true;
        }
    };
    foldedViewToggles.clear();
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        show(*toggles[i], i < fit.buttonsShown);
        if (i >= fit.buttonsShown)
            foldedViewToggles.insert(toggles[i]);
    }
    if (wxWindow* caption = getStatisticsCaption())
        show(*caption, fit.captionShown);
    if (changed)
        viewSettingsPanel->Layout();
}

std::vector<LocalMenuEntry> MainDialog::makeFoldedViewToggleEntries()
{
    std::vector<LocalMenuEntry> entries;
    for (kiv::ToggleButton* toggle : getViewTogglesOfView())
        if (foldedViewToggles.contains(toggle))
        {
            const auto count = statisticsShown.find(toggle);
            std::wstring label = toggle->GetToolTipText().ToStdWstring();
            if (count != statisticsShown.end())
                label += L" (" + kiv::formatNumber(count->second) + L")";
            entries.push_back({label, wxNullImage, true, [this, toggle] { toggleViewButton(*toggle); }, toggle->isActive()});
        }
    return entries;
}

void MainDialog::fitStatusRow()
{
    const auto applyForm = [this](StatusRowForm form) {
        const auto setSide = [form](const FileView::ItemStats& stats, wxWindow& foldersIcon, wxStaticText& foldersLabel, wxWindow& filesIcon,
                                    wxStaticText& filesLabel, wxStaticText& dataLabel) {
            const StatusBarSideTexts texts = getStatusBarSideTexts(stats, form);
            foldersIcon.Show(texts.folderIconShown);
            filesIcon.Show(texts.fileIconShown);
            kiv::setTextIfChanged(foldersLabel, texts.folderLabel);
            kiv::setTextIfChanged(filesLabel, texts.fileLabel);
            kiv::setTextIfChanged(dataLabel, texts.sizeLabel);
        };
        setSide(statusStatsLeft, *leftFoldersIcon, *leftFoldersLabel, *leftFilesIcon, *leftFilesLabel, *leftDataLabel);
        setSide(statusStatsRight, *rightFoldersIcon, *rightFoldersLabel, *rightFilesIcon, *rightFilesLabel, *rightDataLabel);
    };

    // Each form measured as the row would show it: the labels' own sizes, the pictures each form shows.
    std::array<int, statusRowFormCount> widths{};
    for (size_t form = 0; form < statusRowFormCount; ++form)
    {
        applyForm(static_cast<StatusRowForm>(form));
        widths[form] = leastRowWidth(*statusPanel->GetSizer());
    }
    applyForm(mrq::fitStatusRow(statusPanel->GetClientSize().x, widths));
    statusPanel->Layout();
}
}
