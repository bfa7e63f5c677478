/*
 * Shows or hides progress controls and fills in the error and warning counts; changes that call
 * for a new layout are gathered in the caller's flag, except in showSizerItems, which reports
 * nothing.
 */
#include "ui/progress/progress_controls.h"

#include "kiv/format_unit.h"
#include "wx+/window_layout.h"

void mrq::showIfChanged(wxWindow& window, bool show, bool& layoutNeeded)
{
    if (window.IsShown() != show)
    {
        window.Show(show);
        layoutNeeded = true;
    }
}

void mrq::showSizerItems(wxSizer& sizer, bool show)
{
    for (wxSizerItem* item : sizer.GetChildren())
        item->Show(show);
}

void mrq::showErrorCounters(const ErrorCounterControls& controls, const ErrorStats& stats, bool& layoutNeeded)
{
    const bool errors = stats.errorCount != 0;
    const bool warnings = stats.warningCount != 0;
    showIfChanged(controls.errorsLabel, errors, layoutNeeded);
    showIfChanged(controls.warningsLabel, warnings, layoutNeeded);
    showIfChanged(controls.countsPanel, errors || warnings, layoutNeeded);
    // With both counts zero the remaining controls are left as they were. With 2 errors and 0
    // warnings the panel is shown, but only the error image and text are shown with it.
    if (!controls.countsPanel.IsShown())
        return;
    showIfChanged(controls.errorImage, errors, layoutNeeded);
    showIfChanged(controls.errorCountText, errors, layoutNeeded);
    showIfChanged(controls.warningImage, warnings, layoutNeeded);
    showIfChanged(controls.warningCountText, warnings, layoutNeeded);
    if (errors)
        kiv::setTextIfChanged(controls.errorCountText, kiv::formatNumber(stats.errorCount), &layoutNeeded);
    if (warnings)
        kiv::setTextIfChanged(controls.warningCountText, kiv::formatNumber(stats.warningCount), &layoutNeeded);
}
