#include "ui/dialogs/config_dialog.h"

#include "base/config/global_config.h"
#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "wx+/context_menu.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/spin_ctrl_fix.h"

namespace mrq
{
namespace
{
// A text box may report a typed line break as a Unicode line or paragraph separator.
PathString readFilterText(const wxTextCtrl& edit)
{
    std::wstring text = edit.GetValue().ToStdWstring();
    for (wchar_t& ch : text)
        if (ch == L'\u2028' || ch == L'\u2029')
            ch = L'\n';
    return kiv::utfConvert<PathString>(text);
}

void setIconActive(wxStaticBitmap& icon, const char* imageName, bool active)
{
    kiv::setImageColouredIf(icon, kiv::loadImage(imageName), active);
}
}

void ConfigDialog::setupFilterPage()
{
    includeEdit->SetMinSize({kiv::dipToPixels(280), -1});
    for (wxSpinCtrl* spin : {timeSpanSpin, minSizeSpin, maxSizeSpin})
        kiv::fixSpinCtrl(*spin);
    kiv::setButtonImage(*filterDefaultMenuButton, kiv::loadImage("button_arrow_right"));
}

FilterConfig ConfigDialog::readFilterConfig() const
{
    FilterConfig filter;
    filter.include = readFilterText(*includeEdit);
    filter.exclude = readFilterText(*excludeEdit);
    filter.timeSpan = timeSpanValue_.getValue();
    filter.timeSpanUnit = timeSpanUnits_->getSelectedValue();
    filter.sizeMin = minSizeValue_.getValue();
    filter.sizeMinUnit = minSizeUnits_->getSelectedValue();
    filter.sizeMax = maxSizeValue_.getValue();
    filter.sizeMaxUnit = maxSizeUnits_->getSelectedValue();
    return filter;
}

void ConfigDialog::showFilterConfig(const FilterConfig& filter)
{
    includeEdit->ChangeValue(kiv::utfConvert<std::wstring>(filter.include));
    excludeEdit->ChangeValue(kiv::utfConvert<std::wstring>(filter.exclude));
    timeSpanUnits_->setSelectedValue(filter.timeSpanUnit);
    minSizeUnits_->setSelectedValue(filter.sizeMinUnit);
    maxSizeUnits_->setSelectedValue(filter.sizeMaxUnit);
    timeSpanValue_.setValue(filter.timeSpan);
    minSizeValue_.setValue(filter.sizeMin);
    maxSizeValue_.setValue(filter.sizeMax);
    refreshFilterPage();
}

void ConfigDialog::refreshFilterPage()
{
    const FilterConfig filter = readFilterConfig();
    setPageIcon(SyncConfigPanel::filter, !isNullFilter(filter));

    setIconActive(*includeIcon, "filter_include", kiv::trimCopy(filter.include.view()) != "*");
    setIconActive(*excludeIcon, "filter_exclude", !kiv::trimCopy(filter.exclude.view()).empty());
    setIconActive(*timeSpanIcon, "cmp_time", filter.timeSpanUnit != TimeSpanUnit::none);
    setIconActive(*fileSizeIcon, "cmp_size", filter.sizeMinUnit != SizeUnit::none || filter.sizeMaxUnit != SizeUnit::none);

    timeSpanSpin->Enable(filter.timeSpanUnit == TimeSpanUnit::lastDays);
    minSizeSpin->Enable(filter.sizeMinUnit != SizeUnit::none);
    maxSizeSpin->Enable(filter.sizeMaxUnit != SizeUnit::none);

    filterDefaultButton->Enable(filter != defaultFilter_);
    filterClearButton->Enable(filter != FilterConfig{});
}

void ConfigDialog::showFilterDefaultMenu()
{
    const FilterConfig filter = readFilterConfig();
    const FilterConfig factory = getDefaultFilter();

    kiv::ContextMenu menu;
    menu.addItem(
        kiv::translate(L"&Save"),
        [this, filter] {
            defaultFilter_ = filter; // at once: Cancel does not undo it
            refreshFilterPage();
        },
        kiv::loadImage("cfg_save", kiv::dipToPixels(16)), filter != defaultFilter_);
    menu.addItem(kiv::translate(L"&Load factory default"), [this, factory] { showFilterConfig(factory); }, wxNullImage, factory != filter);
    menu.popup(*filterDefaultMenuButton, {filterDefaultMenuButton->GetSize().GetWidth(), 0});
}

void ConfigDialog::onFilterChange(wxCommandEvent&) { refreshFilterPage(); }
void ConfigDialog::onFilterDefaultClick(wxCommandEvent&) { showFilterConfig(defaultFilter_); }
void ConfigDialog::onFilterDefaultRightDown(wxMouseEvent&) { showFilterDefaultMenu(); }
void ConfigDialog::onFilterDefaultContext(wxCommandEvent&) { showFilterDefaultMenu(); }
void ConfigDialog::onFilterClearClick(wxCommandEvent&) { showFilterConfig(FilterConfig{}); }
}
