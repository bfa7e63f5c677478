/*
 * Shows how far a comparison has come, in a panel, in the parent window's title and on the
 * taskbar. The public class forwards to Impl, which is the panel itself. init keeps a pointer to
 * the run's statistics and starts the first phase, initNewPhase fits the controls to whether
 * totals are known, and updateProgressGui reads the current figures at each call. teardown drops
 * the pointer and restores the title, so the statistics must live from init until then.
 */
#include "ui/progress/compare_progress_panel.h"

#include "afs/secret_redaction.h"
#include "base/time_compare.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/string_tools.h"
#include "ui/progress/progress_controls.h"
#include "ui/layouts/compare_progress_layout.h"
#include "ui/progress/progress_graphs.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/taskbar.h"
#include "wx+/window_layout.h"

#include <wx/app.h>

#include <memory>

using namespace mrq;
using namespace std::chrono;

class CompareProgressPanel::Impl : public CompareProgressDlgGenerated
{
public:
    Impl(wxTopLevelWindow& parentWindow, RunStopwatch::Clock now) : CompareProgressDlgGenerated(&parentWindow), parentWindow_(parentWindow), stopwatch_(std::move(now))
    {
        kiv::setImage(*m_bitmapItemStat, kiv::loadImage("file_count")); // the desktop's white file icon vanishes on the pane
        kiv::setImage(*m_bitmapTimeStat, kiv::loadImage("time", -1, kiv::dipToPixels(16)));
        m_bitmapTimeStat->SetMinSize({-1, kiv::dipToPixels(16)});
        kiv::setImage(*m_bitmapErrors, kiv::loadImage("msg_error", kiv::dipToPixels(16)));
        kiv::setImage(*m_bitmapWarnings, kiv::loadImage("msg_warning", kiv::dipToPixels(16)));
        kiv::setImage(*m_bitmapIgnoreErrors, kiv::loadImage("error_ignore_active", kiv::dipToPixels(16)));
        kiv::setImage(*m_bitmapRetryErrors, kiv::loadImage("error_retry", kiv::dipToPixels(16)));

        kiv::Graph2D::MainAttributes graphAttributes;
        graphAttributes.minY = 0;
        graphAttributes.maxY = 2;
        graphAttributes.setXLabels(kiv::XLabelPosition::none, 0)
            .setYLabels(kiv::YLabelPosition::none, 0)
            .setBaseColors(curveColorFrame(), curveColorGrey())
            .setSelectionMode(kiv::GraphSelectionMode::none);
        m_panelProgressGraph->setAttributes(graphAttributes);

        // An invalid fill colour leaves the curve unfilled; the separator line uses this and
        // consists of its line alone.
        const auto barAttributes = [&](const wxColour& fill)
        {
            kiv::Graph2D::CurveAttributes attributes;
            attributes.setColor(graphAttributes.frameColor).setLineWidth(kiv::dipToPixels(1));
            if (fill.IsOk())
                attributes.fillAsPolygon(fill);
            return attributes;
        };
        // The graph shares the two bar objects with this class, so a later change of their
        // fraction shows after a Refresh, without adding the curves again.
        m_panelProgressGraph->addCurve(bytesBar_, barAttributes(curveColorBytes()));
        m_panelProgressGraph->addCurve(itemsBar_, barAttributes(curveColorItems()));
        m_panelProgressGraph->addCurve(std::make_shared<CurveDataProgressSeparatorLine>(), barAttributes(wxNullColour));

        Layout();
        // The inner panels have sizers of their own, which the outer Layout does not run again
        // while a panel's size stays the same.
        m_panelItemStats->Layout();
        m_panelTimeStats->Layout();
        m_panelErrorStats->Layout();
    }

    void init(const Statistics& runStats, bool ignoreErrors, size_t autoRetryCount)
    {
        runStats_ = &runStats;
        // Saved before initNewPhase, whose update already puts the progress into the title.
        titleBackup_ = parentWindow_.GetTitle();
        try
        {
            // A desktop without taskbar support is no error: the pointer stays null, and its uses
            // test for that.
            taskbar_ = std::make_unique<kiv::Taskbar>(&parentWindow_);
        }
        catch (const kiv::TaskbarNotAvailable&)
        {
        }
        // Has to come before initNewPhase, which takes the phase's start from this stopwatch.
        stopwatch_.restart();

        m_staticTextRetryCount->SetLabelText(retryCountText(autoRetryCount));
        showSizerItems(*m_sizerErrorsRetry, autoRetryCount != 0);
        ignoreErrors_ = ignoreErrors;
        showSizerItems(*m_sizerErrorsIgnore, ignoreErrors);
        Layout();
        initNewPhase();
    }

    // With the pointer cleared, a late updateProgressGui returns at once and cannot overwrite the
    // restored title.
    void teardown()
    {
        runStats_ = nullptr;
        parentWindow_.SetTitle(titleBackup_);
        taskbar_.reset();
    }

    // Needs the statistics set by init; unlike updateProgressGui it does not test for null.
    void initNewPhase()
    {
        // The stopwatch runs on from phase to phase, so the estimators get its present reading as
        // their start: a phase entered after 40 seconds begins at 40, not at 0.
        estimators_.startPhase(stopwatch_.elapsed());

        const bool haveTotals = totalsKnown(runStats_->getStatsTotal());
        if (taskbar_)
            taskbar_->setStatus(haveTotals ? kiv::Taskbar::Status::normal : kiv::Taskbar::Status::indeterminate);
        for (wxWindow* window : {static_cast<wxWindow*>(m_staticTextProcessed), static_cast<wxWindow*>(m_staticTextRemaining),
                                 static_cast<wxWindow*>(m_staticTextItemsRemaining), static_cast<wxWindow*>(m_staticTextBytesRemaining),
                                 static_cast<wxWindow*>(m_staticTextTimeRemaining)})
            window->Show(haveTotals);
        showSizerItems(*m_sizerProgressGraph, haveTotals);

        Layout();
        m_panelItemStats->Layout();
        m_panelTimeStats->Layout();
        // Without yielding, so that no other event handler runs in the middle of the phase change.
        updateProgressGui(false);
    }

    // Title and taskbar are updated even while the panel is hidden; the figures in it are not.
    void updateProgressGui(bool allowYield)
    {
        if (!runStats_)
            return;
        const nanoseconds elapsed = stopwatch_.elapsed();
        const ProgressStats processed = runStats_->getStatsCurrent();
        const ProgressStats total = runStats_->getStatsTotal();
        const bool haveTotals = totalsKnown(total);

        if (haveTotals)
        {
            // With a fraction of 0.25 the title begins with "25%", followed by the phase. Without
            // totals the number of processed items stands in its place.
            const double fraction = totalFraction(processed, total);
            setParentTitle(kiv::formatPercent(fraction, 0) + L' ' + phaseStatusText(*runStats_, false));
            if (taskbar_)
                taskbar_->setProgress(fraction);
        }
        else
            setParentTitle(kiv::formatNumber(processed.items) + L' ' + phaseStatusText(*runStats_, false));
        // The flag is set here but cleared in showFigures. If the panel is hidden when new
        // estimates are ready, they stay due and appear with the first update that can be seen.
        if (haveTotals && estimators_.update(elapsed, processed))
            speedTextsDue_ = true;

        // A changed text lays out the whole main window, whose pane keeps the panel hidden for the
        // first second: the figures wait until someone can see them.
        if (IsShown())
            showFigures(elapsed, processed, total, haveTotals);

        // Yielding handles waiting events, clicks among them, while Update only repaints this
        // panel. The argument true makes a nested call return quietly. Handlers may end the run,
        // so this is the last step and nothing after it uses the statistics.
        if (allowYield)
            wxTheApp->Yield(true);
        else
            Update();
    }

    void showFigures(nanoseconds elapsed, const ProgressStats& processed, const ProgressStats& total, bool haveTotals)
    {
        // Collects whether a text has changed, so that one layout at the end serves them all.
        bool layoutNeeded = false;
        // Secrets are taken out before the text reaches the screen, and line breaks become spaces
        // to keep the status on one line.
        kiv::setTextIfChanged(*m_staticTextStatus, kiv::replaceCopy(redactSecrets(runStats_->currentStatusText()), L'\n', L' '), &layoutNeeded);
        kiv::setTextIfChanged(*m_staticTextItemsProcessed, kiv::formatNumber(processed.items), &layoutNeeded);
        if (haveTotals)
        {
            bytesBar_->fraction = partFraction(processed.bytes, total.bytes);
            itemsBar_->fraction = partFraction(processed.items, total.items);
            kiv::setTextIfChanged(*m_staticTextBytesProcessed, L'(' + kiv::formatFileSize(processed.bytes) + L')', &layoutNeeded);
            // With 50 items in total and 20 processed this shows 30.
            kiv::setTextIfChanged(*m_staticTextItemsRemaining, kiv::formatNumber(total.items - processed.items), &layoutNeeded);
            kiv::setTextIfChanged(*m_staticTextBytesRemaining, L'(' + kiv::formatFileSize(total.bytes - processed.bytes) + L')', &layoutNeeded);
        }
        else
            kiv::setTextIfChanged(*m_staticTextBytesProcessed, L"", &layoutNeeded);

        showErrorCounters({*m_staticTextErrors, *m_staticTextWarnings, *m_panelErrorStats, *m_bitmapErrors, *m_staticTextErrorCount,
                           *m_bitmapWarnings, *m_staticTextWarningCount},
                          runStats_->getErrorStats(), layoutNeeded);

        // The cast drops fractions: 61.9 seconds are shown as 61.
        kiv::setTextIfChanged(*m_staticTextTimeElapsed, formatTimeSpan(duration_cast<seconds>(elapsed).count(), false), &layoutNeeded);

        if (haveTotals)
        {
            if (speedTextsDue_)
            {
                speedTextsDue_ = false;
                // Changes a copy of the present attributes, so the range and colours set in the
                // constructor are kept.
                kiv::Graph2D::MainAttributes attributes = m_panelProgressGraph->getAttributes();
                attributes.setCornerText(estimators_.speed().getBytesPerSecText(), kiv::GraphCorner::topLeft)
                    .setCornerText(estimators_.speed().getItemsPerSecText(), kiv::GraphCorner::bottomLeft);
                m_panelProgressGraph->setAttributes(attributes);

                // The estimate rests on the remaining bytes, not on the items; while there is
                // none, a dash is shown.
                const std::optional<double> remaining = estimators_.remainingSec(total.bytes - processed.bytes);
                kiv::setTextIfChanged(*m_staticTextTimeRemaining, remaining ? kiv::formatRemainingTime(*remaining) : L"\u2014", &layoutNeeded);
            }
            // Needed at each update with totals, because the bars' fractions change without the
            // graph being told.
            m_panelProgressGraph->Refresh();
        }

        if (layoutNeeded)
        {
            Layout();
            m_panelItemStats->Layout();
            m_panelTimeStats->Layout();
            if (m_panelErrorStats->IsShown())
                m_panelErrorStats->Layout();
        }
    }

    bool isIgnoringErrors() const { return ignoreErrors_; }
    // One way only: once errors are ignored, nothing but a new init resets it.
    void setIgnoreErrors()
    {
        ignoreErrors_ = true;
        showSizerItems(*m_sizerErrorsIgnore, true);
        Layout();
    }

    RunStopwatch& stopwatch() { return stopwatch_; }

    void setParentTitle(const wxString& title)
    {
        // Setting a title goes to the window system, so an unchanged one is left alone.
        if (parentWindow_.GetTitle() != title)
            parentWindow_.SetTitle(title);
    }

private:
    wxTopLevelWindow& parentWindow_;
    wxString titleBackup_;
    RunStopwatch stopwatch_;
    // Not owned; null before init and after teardown.
    const Statistics* runStats_ = nullptr;
    std::unique_ptr<kiv::Taskbar> taskbar_;
    PhaseEstimators estimators_;
    bool speedTextsDue_ = false;
    const std::shared_ptr<CurveDataProgressBar> bytesBar_ = std::make_shared<CurveDataProgressBar>(true);
    const std::shared_ptr<CurveDataProgressBar> itemsBar_ = std::make_shared<CurveDataProgressBar>(false);
    bool ignoreErrors_ = false;
};

// The new panel is a child of the parent window, which deletes it along with its other children,
// so there is no delete here.
CompareProgressPanel::CompareProgressPanel(wxTopLevelWindow& parentWindow, RunStopwatch::Clock now) : impl_(new Impl(parentWindow, std::move(now))) {}

wxWindow* CompareProgressPanel::getAsWindow() { return impl_; }
void CompareProgressPanel::init(const Statistics& runStats, bool ignoreErrors, size_t autoRetryCount) { impl_->init(runStats, ignoreErrors, autoRetryCount); }
void CompareProgressPanel::teardown() { impl_->teardown(); }
void CompareProgressPanel::initNewPhase() { impl_->initNewPhase(); }
void CompareProgressPanel::updateProgressGui(bool allowYield) { impl_->updateProgressGui(allowYield); }
bool CompareProgressPanel::isIgnoringErrors() const { return impl_->isIgnoringErrors(); }
void CompareProgressPanel::setIgnoreErrors(bool ignoreErrors)
{
    // False is passed over without effect; the option cannot be switched off this way.
    if (ignoreErrors)
        impl_->setIgnoreErrors();
}
void CompareProgressPanel::setStopwatchRunning(bool running) { impl_->stopwatch().setRunning(running); }
bool CompareProgressPanel::isStopwatchRunning() const { return impl_->stopwatch().isRunning(); }
nanoseconds CompareProgressPanel::stopStopwatch() { return impl_->stopwatch().stop(); }
void CompareProgressPanel::setParentTitle(const wxString& title) { impl_->setParentTitle(title); }
