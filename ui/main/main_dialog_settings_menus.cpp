// The main window's settings menus (comparison and synchronisation variants, global filter, view
// type, view filter, layout), the view filter buttons and the filter settings button.
#include "ui/main/main_dialog.h"

#include "ui/main/folder_pair.h"
#include "ui/view/settings_menu_rules.h"
#include "ui/widgets/triple_splitter.h"
#include "wx+/buttons.h"
#include "wx+/context_menu.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"

#include <wx/wupdlock.h>

#include <array>
#include <cmath>

namespace mrq
{
namespace
{
constexpr int menuImageDip = 16;

// The view filter buttons of the layout and the default flags they stand for, in ViewFilterButton order.
struct ViewFilterBinding
{
    kiv::ToggleButton* MainDialogGenerated::* toggle;
    bool ViewFilterDefault::* flag;
};
constexpr std::array<ViewFilterBinding, viewFilterButtonCount> viewFilterBindings = {{
    {&MainDialogGenerated::excludedToggle, &ViewFilterDefault::excluded},
    {&MainDialogGenerated::equalToggle, &ViewFilterDefault::equal},
    {&MainDialogGenerated::conflictToggle, &ViewFilterDefault::conflict},
    {&MainDialogGenerated::leftOnlyToggle, &ViewFilterDefault::leftOnly},
    {&MainDialogGenerated::rightOnlyToggle, &ViewFilterDefault::rightOnly},
    {&MainDialogGenerated::leftNewerToggle, &ViewFilterDefault::leftNewer},
    {&MainDialogGenerated::rightNewerToggle, &ViewFilterDefault::rightNewer},
    {&MainDialogGenerated::differentToggle, &ViewFilterDefault::different},
    {&MainDialogGenerated::leftCreateToggle, &ViewFilterDefault::createLeft},
    {&MainDialogGenerated::rightCreateToggle, &ViewFilterDefault::createRight},
    {&MainDialogGenerated::leftUpdateToggle, &ViewFilterDefault::updateLeft},
    {&MainDialogGenerated::rightUpdateToggle, &ViewFilterDefault::updateRight},
    {&MainDialogGenerated::leftDeleteToggle, &ViewFilterDefault::deleteLeft},
    {&MainDialogGenerated::rightDeleteToggle, &ViewFilterDefault::deleteRight},
    {&MainDialogGenerated::noActionToggle, &ViewFilterDefault::doNothing},
}};

}

void MainDialog::refreshForSettingsChange(SettingsRefresh refresh)
{
    switch (refresh)
    {
        case SettingsRefresh::clearComparisonResult:
            return clearComparisonResult(true /*switchViewType*/);
        case SettingsRefresh::applySyncDirections:
            return applySyncDirections();
        case SettingsRefresh::applyFilterConfig:
            return applyFilterConfig();
    }
}

std::vector<LocalMenuEntry> MainDialog::makeCompVariantMenu()
{
    std::vector<LocalMenuEntry> entries;
    for (const ChoiceMenuEntry<CompareVariant>& e : getCompVariantMenu(getCurrentGuiConfig().mainCfg.compareSettings.compareVariant))
        entries.push_back({e.label, wxNullImage, true, [this, variant = e.choice] {
                               refreshForSettingsChange(chooseCompareVariant(currentConfig.mainCfg, variant));
                           }, e.active});
    return entries;
}

std::vector<LocalMenuEntry> MainDialog::makeSyncVariantMenu()
{
    std::vector<LocalMenuEntry> entries;
    for (const ChoiceMenuEntry<SyncVariant>& e : getSyncVariantMenu(getSyncVariant(getCurrentGuiConfig().mainCfg.syncSettings.directions)))
        entries.push_back({e.label, wxNullImage, true, [this, variant = e.choice] {
                               refreshForSettingsChange(chooseSyncVariant(currentConfig.mainCfg, variant));
                           }, e.active});
    return entries;
}

std::vector<LocalMenuEntry> MainDialog::makeGlobalFilterMenu(const std::wstring& clipboardText)
{
    const FilterConfig globalFilter = getCurrentGuiConfig().mainCfg.globalFilter;
    const GlobalFilterMenu menu = getGlobalFilterMenu(globalFilter, clipboardText);

    const auto copyFilter = [globalFilter] { kiv::setClipboardText(filterToClipboardText(globalFilter)); };
    const auto replaceFilter = [this](const FilterConfig& filter) {
        const SettingsRefresh refresh = setGlobalFilter(currentConfig.mainCfg, filter);
        updateGlobalFilterButton();
        refreshForSettingsChange(refresh);
    };
    return {
        {kiv::translate(L"&Copy"), kiv::loadImage("item_copy_sicon"), menu.copyEnabled, copyFilter},
        {kiv::translate(L"&Paste"), kiv::loadImage("item_paste_sicon"), menu.pasteFilter.has_value(),
         [replaceFilter, pasted = menu.pasteFilter.value_or(FilterConfig())] { replaceFilter(pasted); }},
        {},
        {kiv::translate(L"Cu&t"), kiv::loadImage("item_cut_sicon"), menu.copyEnabled,
         [copyFilter, replaceFilter] {
             copyFilter();
             replaceFilter(FilterConfig());
         }},
    };
}

std::vector<LocalMenuEntry> MainDialog::makeViewTypeMenu()
{
    const GridViewType active = viewTypeToggle->isActive() ? GridViewType::action : GridViewType::difference;
    std::vector<LocalMenuEntry> entries;
    for (const ChoiceMenuEntry<GridViewType>& e : getViewTypeMenu(active))
        entries.push_back({e.label, wxNullImage, true, [this, viewType = e.choice] { setGridViewType(viewType); }, e.active});
    return entries;
}

std::vector<LocalMenuEntry> MainDialog::makeViewFilterMenu()
{
    std::vector<LocalMenuEntry> entries = makeFoldedViewToggleEntries();
    if (!entries.empty())
        entries.push_back({});
    entries.push_back({kiv::translate(L"&Save as default"), kiv::loadImage("cfg_save", kiv::scaleByDpi(menuImageDip)), true,
                       [this] { saveViewFilterDefault(); }});
    return entries;
}

std::vector<LocalMenuEntry> MainDialog::makeLayoutMenu()
{
    std::vector<LocalMenuEntry> entries = {
        {kiv::translate(L"&Reset layout"), kiv::loadImage("reset_sicon"), true, [this] { resetLayout(); }}};

    std::vector<PaneEntry> panes;
    const wxAuiPaneInfoArray& allPanes = auiManager.GetAllPanes();
    for (size_t i = 0; i < allPanes.GetCount(); ++i)
        panes.push_back({allPanes[i].name.ToStdString(), allPanes[i].caption.ToStdWstring(), !allPanes[i].IsShown()});
    const std::vector<PaneEntry> hidden = getPanesToShow(panes);
    if (!hidden.empty())
        entries.push_back({});
    for (const PaneEntry& pane : hidden)
        entries.push_back({getShowPaneLabel(pane.caption), wxNullImage, true, [this, name = pane.name] {
                               auiManager.GetPane(name).Show();
                               updatePanesToBars();
                           }});
    return entries;
}

void MainDialog::onCompSettingsContext(wxEvent& /*event*/) { popupAtUpperRight(*compareMenuButton, makeCompVariantMenu()); }

void MainDialog::onSyncSettingsContext(wxEvent& /*event*/) { popupAtUpperRight(*syncMenuButton, makeSyncVariantMenu()); }

void MainDialog::onGlobalFilterContext(wxEvent& /*event*/)
{
    popupAtUpperRight(*filterMenuButton, makeGlobalFilterMenu(kiv::getClipboardText().value_or(wxString()).ToStdWstring()));
}

void MainDialog::onViewFilterContext(wxEvent& /*event*/) { popupAtUpperRight(*viewFilterMenuButton, makeViewFilterMenu()); }

void MainDialog::onSetLayoutContext(wxMouseEvent& /*event*/) { popupLocalMenu(*this, makeLayoutMenu(), wxDefaultPosition); }

void MainDialog::onToggleViewType(wxCommandEvent& /*event*/)
{
    setGridViewType(viewTypeToggle->isActive() ? GridViewType::difference : GridViewType::action);
}

void MainDialog::onViewTypeContextMouse(wxMouseEvent& /*event*/) { popupAtUpperRight(*viewTypeToggle, makeViewTypeMenu()); }

void MainDialog::onToggleViewButton(wxCommandEvent& event)
{
    if (auto* button = dynamic_cast<kiv::ToggleButton*>(event.GetEventObject()))
        toggleViewButton(*button);
}

void MainDialog::toggleViewButton(kiv::ToggleButton& button)
{
    button.setActive(!button.isActive());
    updateGui();
    overviewGrid->clearSelection(kiv::SelectEventMode::notify); // the file grids drop their tree marks
}

void MainDialog::setViewFilterDefault()
{
    for (const ViewFilterBinding& binding : viewFilterBindings)
    {
        kiv::ToggleButton& button = *(this->*binding.toggle);
        const bool active = globalConfig.viewFilterDefault.*binding.flag;
        if (button.isActive() != active)
            button.setActive(active);
    }
}

ViewFilterDefault MainDialog::getViewFilterShown() const
{
    ViewFilterDefault shown;
    for (const ViewFilterBinding& binding : viewFilterBindings)
        shown.*binding.flag = (this->*binding.toggle)->isActive();
    return shown;
}

void MainDialog::saveViewFilterDefault()
{
    std::array<bool, viewFilterButtonCount> stored{};
    std::array<ViewFilterButtonState, viewFilterButtonCount> buttons{};
    for (size_t i = 0; i < viewFilterButtonCount; ++i)
    {
        const kiv::ToggleButton& button = *(this->*viewFilterBindings[i].toggle);
        stored[i] = globalConfig.viewFilterDefault.*viewFilterBindings[i].flag;
        buttons[i] = {button.IsShown() || foldedViewToggles.contains(&button), button.isActive()};
    }
    const std::array<bool, viewFilterButtonCount> saved = getViewFilterDefaultsToSave(stored, buttons);
    for (size_t i = 0; i < viewFilterButtonCount; ++i)
        globalConfig.viewFilterDefault.*viewFilterBindings[i].flag = saved[i];

    showTemporaryStatus(kiv::translate(L"View settings saved"));
}

void MainDialog::updateGlobalFilterButton()
{
    const FilterConfig& globalFilter = currentConfig.mainCfg.globalFilter;
    setButtonImageColouredIf(*filterButton, kiv::loadImage("options_filter"), !isNullFilter(globalFilter), kiv::dipToPixels(5));
    const wxSize minSize = filterButton->GetMinSize();
    filterButton->SetMinSize({minSize.x + kiv::dipToPixels(15), minSize.y});
    filterButton->SetToolTip(getGlobalFilterTooltip(globalFilter));
}

void MainDialog::resetLayout()
{
    wxWindowUpdateLocker frozen(this);

    gridSplitter->setSashOffset(0);
    gridSplitter->updateWindowSizes();
    auiManager.LoadPerspective(defaultPerspective, false /*update*/);
    refreshFolderPairLayout(); // its update of the manager applies the perspective
    fitSideDocksToBars(); // before the toolkit lays out the default widths in a narrow window
    showLogPanel(showLogToggle->isActive());

    const int scalePercent = static_cast<int>(std::lround(kiv::getDpiScaleFactor() * 100));
    globalConfig.dpiLayouts[scalePercent].progressDlg = ProgressDialogLayout();
}
}
