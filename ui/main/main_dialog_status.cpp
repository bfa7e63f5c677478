// The centre status text: a permanent text and temporary messages queued in front of it, each shown for
// a few seconds in the highlight look before the permanent text comes back in its own look.
#include "ui/main/main_dialog.h"

#include "ui/view/status_text_stack.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/layout_helpers.h"
#include "wx+/window_layout.h"

#include <thread>

namespace mrq
{
namespace
{
// The highlight look: bold, in the temporary status colour.
void setStatusLook(wxStaticText& label, bool highlight, const wxColour& highlightColour)
{
    wxFont font = label.GetFont();
    font.SetWeight(highlight ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    kiv::setFontNow(label, font);
    label.SetForegroundColour(highlight ? highlightColour : wxNullColour);
}
}

wxColour MainDialog::getTemporaryStatusColour()
{
    return kiv::enhanceContrast(wxColour(31, 57, 226), kiv::getSysColor(wxSYS_COLOUR_WINDOW), 5);
}

void MainDialog::setStatusInfo(const wxString& text, bool highlight)
{
    if (setPermanentStatusText(statusTexts, text))
    {
        setStatusLook(*statusCenterLabel, highlight, getTemporaryStatusColour());
        kiv::setTextIfChanged(*statusCenterLabel, text);
        fitStatusRow();
    }
    statusTextHighlighted = highlight;
}

void MainDialog::showTemporaryStatus(const wxString& text)
{
    if (queueTemporaryStatus(statusTexts, statusCenterLabel->GetLabelText(), text))
    {
        setStatusLook(*statusCenterLabel, true, getTemporaryStatusColour());
        popStatusInfo();
    }
}

void MainDialog::popStatusInfo()
{
    const std::optional<StatusTextPop<wxString>> pop = popStatusText(statusTexts);
    if (!pop)
        return;
    if (pop->permanent)
    {
        setStatusInfo(pop->text, statusTextHighlighted);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + temporaryStatusDuration;
    guiQueue.processAsync([until] { std::this_thread::sleep_until(until); }, [this] { popStatusInfo(); });
    kiv::setTextIfChanged(*statusCenterLabel, pop->text);
    fitStatusRow();
}
}
