/*
 * Shows a run in one top-level window, from its first phase to the page with its result and log.
 * Figures are polled: a refresh takes a snapshot of the run's statistics and writes it to labels,
 * graphs, window titles, taskbar and tray icon. The refresh also dispatches pending events, and
 * while the run is paused it does not return, which holds up the caller. Button handlers therefore
 * just set flags and pass on requests, which the waiting loops and the run pick up. close() comes
 * last; once it drops the statistics pointer, later refreshes and samples do nothing.
 */
#include "ui/progress/sync_progress_window.h"

#include "base/log/log_text.h"
#include "base/run_pause.h"
#include "afs/secret_redaction.h"
#include "base/time_compare.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "ui/grids/log_panel.h"
#include "ui/progress/progress_controls.h"
#include "ui/layouts/sync_progress_layout.h"
#include "ui/progress/progress_graphs.h"
#include "ui/progress/tray_icon.h"
#include "ui/progress/app_icon.h"
#include "ui/view/progress_figures.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/steady_attributes.h"
#include "wx+/taskbar.h"
#include "wx+/window_layout.h"
#include "wx+/window_stacking.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

using namespace mrq;
using namespace std::chrono;

namespace
{


// Paused is tested before cancelled, and cancelled before the phase, so a paused run shows the
// pause picture whatever its phase. A value outside the enumeration gives null, which
// imageOrEmpty() turns into an empty image.
const char* phaseImageName(const Statistics& stats, bool paused)
{
    if (paused)
        return "status_pause";
    if (stats.taskCancelled())
        return "result_error";
    switch (stats.getCurrentPhase())
    {
        case ProcessPhase::none:
        case ProcessPhase::scanning:
            return "status_scanning";
        case ProcessPhase::comparingContent:
            return "status_binary_compare";
        case ProcessPhase::synchronizing:
            return "status_syncing";
    }
    return nullptr;
}

// An aborted run shares the error picture. A value outside the enumeration gives an empty image.
wxImage resultImage(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess:
            return kiv::loadImage("result_success");
        case SyncResult::finishedWarning:
            return kiv::loadImage("result_warning");
        case SyncResult::finishedError:
        case SyncResult::aborted:
            return kiv::loadImage("result_error");
    }
    return {};
}

// Writes the straight line from the present point to the expected end. The object is changed in
// place because setupGraphs() has handed the same one to a graph, which shows the new values when
// it is next drawn.
void setEstimate(CurveDataEstimate& estimate, double startX, double endX, double startY, double endY)
{
    estimate.startX = startX;
    estimate.endX = endX;
    estimate.startY = startY;
    estimate.endY = endY;
}

void setMarker(CurveDataTimeMarker& marker, double x, double y)
{
    marker.x = x;
    marker.y = y;
}

wxImage imageOrEmpty(const char* name) { return name ? kiv::loadImage(name) : wxImage(); }

// The object is not itself a window: the widgets belong to window_, and deriving from wxEvtHandler
// lets their events be bound to its member functions. All waiting happens inside
// updateProgressDisplay() and close(), on the thread that calls them.
class SyncProgressWindow : public wxEvtHandler, public SyncProgressDialog
{
public:
    SyncProgressWindow(const SyncProgressDialogArgs& args, SyncProgressWindowClock clock);
    ~SyncProgressWindow() override;

    CloseResult close(bool autoClose, bool restoreParent, SyncResult finalResult, const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log) override;
    // Null while the window is hidden in the notification area. It needs a live window_, so it is
    // not for use after close().
    wxWindow* getWindowIfVisible() override { return window_->IsShown() ? window_ : nullptr; }
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override;
    // The deltas are ignored: the sample takes the absolute figures from the statistics, so those
    // have to be up to date before this call.
    void notifyProgressChange(int /*itemsDelta*/, int64_t /*bytesDelta*/) override { addProgressSample(); }
    void notifyLogEntry(const kiv::LogEntry& /*entry*/) override {}
    // May run event handlers, and returns only after the pause has ended if the run is paused.
    void updateGui() override { updateProgressDisplay(true); }
    bool getOptionIgnoreErrors() const override { return ignoreErrors_; }
    void setOptionIgnoreErrors(bool ignoreErrors) override
    {
        ignoreErrors_ = ignoreErrors;
        updateStaticDisplay();
    }
    PostSyncAction getOptionPostSyncAction() const override
    {
        panel_->m_choicePostSyncAction->Disable(); // too late to change it now
        return postSyncChoice_.getSelectedValue();
    }
    bool getOptionAutoCloseDialog() const override { return panel_->m_checkBoxAutoClose->GetValue(); }
    void timerSetStatus(bool active) override { stopwatch_.setRunning(active); }
    bool timerIsRunning() const override { return stopwatch_.isRunning(); }
    int64_t pauseAndGetTotalTimeMs() override { return duration_cast<milliseconds>(stopwatch_.stop()).count(); }

private:
    void updateStaticDisplay();
    // The figures of one refresh, read once, so that labels, graph lines and markers agree even if
    // the run moves on meanwhile. seconds is elapsed as a floating-point number, the x value of
    // the graphs.
    struct Snapshot
    {
        nanoseconds elapsed;
        double seconds;
        ProgressStats processed;
        ProgressStats total;
        bool haveTotals;
    };
    Snapshot takeSnapshot() const;
    void updateProgressDisplay(bool allowYield);
    void showOverallProgress(const Snapshot& now, bool& layoutNeeded);
    void showAmounts(const Snapshot& now, bool& layoutNeeded);
    void showSpeedAndTimeLeft(const Snapshot& now, bool& layoutNeeded);
    // The window's state and the hold of the run's workers go together.
    void setPaused(bool paused);
    void waitWhilePaused();
    void publishStatus(const std::wstring& status, const std::wstring& progress);
    void minimizeToTray();
    void restoreFromTray(bool activate);
    void addProgressSample();
    void setupGraphs();
    void showSummary(SyncResult result, const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log);
    // One round of a wait: the events that are due, then a sleep until 50 ms later.
    void waitStep();

    void onClose(wxCloseEvent& event);
    void onIconize(wxIconizeEvent& event);
    void onKeyPressed(wxKeyEvent& event);
    void onParentKeyPressed(wxKeyEvent& event);
    void onPause(wxCommandEvent& event);
    void onStop(wxCommandEvent& event);

    SyncProgressWindowClock clock_;
    wxWeakRef<wxTopLevelWindow> window_; // null once destroyed, by close() or by whoever owns it last
    // A child of window_ and destroyed with it, so no widget may be touched after window_ is gone.
    SyncProgressPanelGenerated* panel_;
    const std::wstring runTitle_;
    RunStopwatch stopwatch_;
    wxFrame* const ownerFrame_;
    const std::function<void()> cancelRequest_;
    // Points to the caller's object, which has to stay alive until close() drops the pointer. Null
    // means that the run is over; refreshes, samples and the close box test for it.
    const Statistics* runStats_;
    RunPause* const runPause_; // may be null
    bool isPaused_ = false;
    // Set by the Close button and by the close box, read by the loop in close(). A close box used
    // during the run is remembered: the summary is then still built, but close() does not wait at
    // it.
    bool closeRequested_ = false;
    bool reshownWhileCovered_ = false;
    PhaseEstimators estimators_;
    EstimatedEnd estimatedEnd_;
    // Stopwatch time at which the current phase began. The stopwatch runs on across phases, so the
    // average speed in the summary needs this as its zero point.
    nanoseconds phaseStartTime_{0};
    // Empty until the first refresh, and an empty optional differs from any number, so 0 seconds
    // is written as well.
    std::optional<int64_t> shownElapsedSeconds_;
    wxString ownerTitleBackup_;
    std::optional<MwrTrayIcon> trayIcon_; // while minimised to the notification area
    std::unique_ptr<kiv::Taskbar> taskbar_;
    // The curve objects are shared between this window, which fills them, and the graphs, which
    // draw them.
    const std::shared_ptr<CurveDataStatistics> bytesMeasured_ = std::make_shared<CurveDataStatistics>();
    const std::shared_ptr<CurveDataStatistics> itemsMeasured_ = std::make_shared<CurveDataStatistics>();
    const std::shared_ptr<CurveDataEstimate> bytesEstimate_ = std::make_shared<CurveDataEstimate>();
    const std::shared_ptr<CurveDataEstimate> itemsEstimate_ = std::make_shared<CurveDataEstimate>();
    const std::shared_ptr<CurveDataTimeMarker> bytesNowMarker_ = std::make_shared<CurveDataTimeMarker>();
    const std::shared_ptr<CurveDataTimeMarker> itemsNowMarker_ = std::make_shared<CurveDataTimeMarker>();
    const std::shared_ptr<CurveDataTimeMarker> bytesEndMarker_ = std::make_shared<CurveDataTimeMarker>();
    const std::shared_ptr<CurveDataTimeMarker> itemsEndMarker_ = std::make_shared<CurveDataTimeMarker>();
    bool ignoreErrors_ = false;
    EnumChoice<PostSyncAction> postSyncChoice_;
};

// With a main window, a dialog that belongs to it; without one, an independent frame, which then
// needs the application's icons itself.
wxTopLevelWindow* createTopLevelWindow(wxFrame* parentFrame)
{
    if (parentFrame)
        return new kiv::SteadyAttributesWindow<wxDialog>(parentFrame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER,
                                                    L"dialog");
    auto frame = new kiv::SteadyAttributesWindow<wxFrame>(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                                     L"frame");
    frame->SetIcons(getAppIconBundle());
    return frame;
}

// The initialisers depend on the order in which the members are declared: stopwatch_ reads the
// clock already moved into clock_, panel_ needs window_ as its parent, and postSyncChoice_ works
// on a control of panel_. The statistics are kept by address, not copied.
SyncProgressWindow::SyncProgressWindow(const SyncProgressDialogArgs& args, SyncProgressWindowClock clock)
    : clock_(std::move(clock)),
      window_(createTopLevelWindow(args.parentFrame)),
      panel_(new SyncProgressPanelGenerated(window_)),
      runTitle_(joinJobNames(args.jobNames)),
      stopwatch_(clock_.now),
      ownerFrame_(args.parentFrame),
      cancelRequest_(args.userRequestCancel),
      runStats_(&args.syncStats),
      runPause_(args.runPause),
      postSyncChoice_(*panel_->m_choicePostSyncAction, makePostSyncChoices(args.parentFrame != nullptr))
{
    panel_->m_panelProgress->SetMinSize({kiv::dipToPixels(550), kiv::dipToPixels(340)});
    auto windowSizer = new wxBoxSizer(wxVERTICAL);
    windowSizer->Add(panel_, 1, wxEXPAND);
    window_->SetSizer(windowSizer);

    window_->Bind(wxEVT_CLOSE_WINDOW, &SyncProgressWindow::onClose, this);
    window_->Bind(wxEVT_ICONIZE, &SyncProgressWindow::onIconize, this);
    window_->Bind(wxEVT_CHAR_HOOK, &SyncProgressWindow::onKeyPressed, this);
    panel_->m_buttonClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { closeRequested_ = true; });
    panel_->m_buttonPause->Bind(wxEVT_BUTTON, &SyncProgressWindow::onPause, this);
    panel_->m_buttonStop->Bind(wxEVT_BUTTON, &SyncProgressWindow::onStop, this);
    panel_->m_bpButtonMinimizeToTray->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { minimizeToTray(); });
    // The main window outlives this object, so the binding has to be taken back, in close() or in
    // the destructor; otherwise a key press there would reach a dead handler.
    if (ownerFrame_)
        ownerFrame_->Bind(wxEVT_CHAR_HOOK, &SyncProgressWindow::onParentKeyPressed, this);

    new kiv::MouseMoveWindow(*window_);
    kiv::setRelativeFontSize(*panel_->m_staticTextPhase, 1.5);
    kiv::setRelativeFontSize(*panel_->m_staticTextPercentTotal, 1.5);
    if (ownerFrame_)
        ownerTitleBackup_ = ownerFrame_->GetTitle();
    // Taskbar progress is optional. Where it is not available taskbar_ stays null, and each use
    // tests for that.
    try
    {
        taskbar_ = std::make_unique<kiv::Taskbar>(window_);
    }
    catch (const kiv::TaskbarNotAvailable&)
    {
    }

    panel_->m_notebookResult->Hide();
    panel_->m_buttonClose->Hide();
    kiv::layoutStandardButtons(*panel_->m_sizerStdButtons, kiv::StandardButtons().setAccept(panel_->m_buttonPause).setCancel(panel_->m_buttonStop));

    // 16 pixels at normal scale, for example 24 at a scale factor of 1.5.
    const int scaled16 = static_cast<int>(std::round(16 * kiv::getDpiScaleFactor()));
    if (const wxImage& trayImage = kiv::loadImage("minimize_to_tray"); trayImage.IsOk())
        panel_->m_bpButtonMinimizeToTray->SetBitmapLabel(kiv::bitmapFromImage(trayImage));
    kiv::setImage(*panel_->m_bitmapItemStat, kiv::loadImage("file_count")); // the desktop's white file icon vanishes on the pane
    kiv::setImage(*panel_->m_bitmapTimeStat, kiv::loadImage("time", -1, scaled16));
    panel_->m_bitmapTimeStat->SetMinSize({-1, scaled16});
    kiv::setImage(*panel_->m_bitmapErrors, kiv::loadImage("msg_error", scaled16));
    kiv::setImage(*panel_->m_bitmapWarnings, kiv::loadImage("msg_warning", scaled16));
    kiv::setImage(*panel_->m_bitmapIgnoreErrors, kiv::loadImage("error_ignore_active", scaled16));
    kiv::setImage(*panel_->m_bitmapRetryErrors, kiv::loadImage("error_retry", scaled16));

    setupGraphs();
    panel_->m_sizerReservedWidth->SetMinSize({kiv::dipToPixels(70), -1});
    panel_->m_staticTextRetryCount->SetLabelText(retryCountText(args.autoRetryCount));
    // A retry count of 0 means no automatic retry, and the row disappears instead of showing a
    // zero.
    showSizerItems(*panel_->m_sizerErrorsRetry, args.autoRetryCount != 0);

    ignoreErrors_ = args.ignoreErrors;
    postSyncChoice_.setSelectedValue(args.postSyncAction);
    panel_->m_checkBoxAutoClose->SetValue(args.autoCloseDialog);
    updateStaticDisplay();

    // Comes after the labels and pictures are filled in, since SetSizeHints fits the window to its
    // content and makes that the minimum size. The size reached here is handed on together with
    // the saved rectangle.
    windowSizer->SetSizeHints(window_);
    kiv::WindowLayout::setInitial(*window_, kiv::WindowLayout::toScreenRect(args.windowRect), window_->GetSize());
    panel_->m_buttonStop->SetDefault();

    if (args.showProgress)
    {
        window_->Show();
        updateProgressDisplay(true);
        kiv::setFocusIfActive(*panel_->m_buttonStop);
    }
    else
        minimizeToTray();
}

// Gives both graphs the same build from one table: the bytes graph carries its time labels on top,
// the items graph at the bottom. Called once, from the constructor; later changes go through the
// shared curve objects and the corner text.
void SyncProgressWindow::setupGraphs()
{
    // Lines made readable on their backgrounds; the fills keep the curves' own colours.
    const wxColour windowColour = kiv::getSysColor(wxSYS_COLOUR_WINDOW);
    const wxColour bytesLine = kiv::enhanceContrast(curveColorBytes(), windowColour, 4.5);
    const wxColour itemsLine = kiv::enhanceContrast(curveColorItems(), windowColour, 4.5);
    const wxColour greyLine = kiv::enhanceContrast(curveColorGrey(), windowColour, 4.5);
    // The marker is drawn over the grey fill of the estimate, so its contrast is measured against
    // that grey and not against the window colour.
    const wxColour bytesMarker = kiv::enhanceContrast(curveColorBytes(), curveColorGrey(), 4.5);
    const wxColour itemsMarker = kiv::enhanceContrast(curveColorItems(), curveColorGrey(), 4.5);

    struct GraphParts
    {
        kiv::Graph2D* graph;
        kiv::XLabelPosition xLabels;
        std::shared_ptr<kiv::LabelFormatter> yFormatter;
        std::shared_ptr<CurveDataStatistics> measured;
        std::shared_ptr<CurveDataEstimate> estimate;
        std::shared_ptr<CurveDataTimeMarker> nowMarker, endMarker;
        wxColour line, fill, marker;
    };
    for (const GraphParts& parts :
         {GraphParts{panel_->m_panelGraphBytes, kiv::XLabelPosition::top, std::make_shared<LabelFormatterBytes>(), bytesMeasured_, bytesEstimate_,
                     bytesNowMarker_, bytesEndMarker_, bytesLine, curveColorBytes(), bytesMarker},
          GraphParts{panel_->m_panelGraphItems, kiv::XLabelPosition::bottom, std::make_shared<LabelFormatterItemCount>(), itemsMeasured_,
                     itemsEstimate_, itemsNowMarker_, itemsEndMarker_, itemsLine, curveColorItems(), itemsMarker}})
    {
        kiv::Graph2D::MainAttributes attributes;
        attributes.setXLabels(parts.xLabels, window_->GetCharHeight() + kiv::dipToPixels(2), std::make_shared<LabelFormatterTimeElapsed>())
            .setYLabels(kiv::YLabelPosition::right, kiv::dipToPixels(70), parts.yFormatter)
            .setBaseColors(kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT), windowColour)
            .setSelectionMode(kiv::GraphSelectionMode::none);
        parts.graph->setAttributes(attributes);

        // Later curves are drawn over earlier ones.
        parts.graph->addCurve(parts.measured, kiv::Graph2D::CurveAttributes().setColor(parts.line).setLineWidth(kiv::dipToPixels(1)).fillUnderCurve(parts.fill));
        parts.graph->addCurve(parts.estimate,
                              kiv::Graph2D::CurveAttributes().setColor(greyLine).setLineWidth(kiv::dipToPixels(1)).fillUnderCurve(curveColorGrey()));
        parts.graph->addCurve(parts.nowMarker, kiv::Graph2D::CurveAttributes().setColor(parts.marker).setLineWidth(kiv::dipToPixels(2)));
        parts.graph->addCurve(parts.endMarker, kiv::Graph2D::CurveAttributes().setColor(greyLine).setLineWidth(kiv::dipToPixels(2)));
    }

    const int legendSize = window_->GetCharHeight();
    // Rounded to whole pixels: a scale factor of 1.25 gives 1, 1.5 gives 2.
    const int borderWidth = static_cast<int>(std::round(kiv::getDpiScaleFactor()));
    kiv::setImage(*panel_->m_bitmapGraphKeyBytes, kiv::createRectangleImage({legendSize, legendSize}, curveColorBytes(), bytesLine, borderWidth));
    kiv::setImage(*panel_->m_bitmapGraphKeyItems, kiv::createRectangleImage({legendSize, legendSize}, curveColorItems(), itemsLine, borderWidth));
}

// Samples are stamped with the stopwatch's time for the whole run, not for the phase. With the
// statistics dropped there is nothing to read, and a late notification is ignored.
void SyncProgressWindow::addProgressSample()
{
    if (!runStats_)
        return;
    const double seconds = duration<double>(stopwatch_.elapsed()).count();
    const ProgressStats processed = runStats_->getStatsCurrent();
    bytesMeasured_->appendSample(seconds, static_cast<double>(processed.bytes));
    itemsMeasured_->appendSample(seconds, processed.items);
}

// Also covers an object destroyed without close(), or after an exception left close() early. After
// a normal close() the binding is already gone and Unbind finds nothing; the weak reference turns
// null once the window has been deleted.
SyncProgressWindow::~SyncProgressWindow()
{
    if (ownerFrame_)
        ownerFrame_->Unbind(wxEVT_CHAR_HOOK, &SyncProgressWindow::onParentKeyPressed, this);
    if (window_)
        window_->Destroy();
}

// The end of the step is fixed before the events run, so their time counts: after 12 ms of
// handlers it sleeps 38 ms, after 70 ms not at all. Yield(true) returns quietly if a yield is
// already under way, where Yield(false) would complain.
void SyncProgressWindow::waitStep()
{
    const steady_clock::time_point stepEnd = clock_.now() + milliseconds(50);
    wxTheApp->Yield(true);
    if (const steady_clock::time_point now = clock_.now(); now < stepEnd)
        clock_.sleep(duration_cast<milliseconds>(stepEnd - now));
}

// During the run this does what Stop does and also leaves the close request behind. Lifting the
// pause is necessary: otherwise waitWhilePaused() would go on holding the run, which could not get
// to its end and call close(). At the summary only the flag matters.
void SyncProgressWindow::onClose(wxCloseEvent& event)
{
    event.Veto(); // only close() ends the window
    closeRequested_ = true;
    if (runStats_)
    {
        cancelRequest_();
        setPaused(false);
        updateStaticDisplay();
    }
}

// The main window follows when this one is minimised or brought back. Comparing the states first
// avoids asking for a state it already has.
void SyncProgressWindow::onIconize(wxIconizeEvent& event)
{
    if (ownerFrame_ && ownerFrame_->IsIconized() != event.IsIconized())
        ownerFrame_->Iconize(event.IsIconized());
    event.Skip();
}

// Escape acts as Stop while that button is shown and as Close at the summary, where Stop is
// hidden. The event goes through the button's handler, so key and click take the same path; other
// keys are passed on.
void SyncProgressWindow::onKeyPressed(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
    {
        event.Skip();
        return;
    }
    wxButton* target = panel_->m_buttonStop->IsShown() ? panel_->m_buttonStop : panel_->m_buttonClose;
    wxCommandEvent click(wxEVT_BUTTON, target->GetId());
    click.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(click);
}

// Escape in the main window counts for the run as well. Other keys must be skipped, or the main
// window would lose its keyboard input while a run is shown.
void SyncProgressWindow::onParentKeyPressed(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
    {
        event.Skip();
        return;
    }
    window_->SetFocus();
    onKeyPressed(event);
}

// The same button pauses and continues. The click that continues arrives through the events
// dispatched by waitWhilePaused(), whose loop ends when the flag is cleared.
void SyncProgressWindow::onPause(wxCommandEvent& /*event*/)
{
    setPaused(!isPaused_);
    updateStaticDisplay();
}

void SyncProgressWindow::setPaused(bool paused)
{
    isPaused_ = paused;
    if (runPause_)
        runPause_->setPaused(paused);
}

// The cancel request goes out before the hold is lifted, so that a paused run does not carry on
// with work before it has been made. The window stays: the run ends by itself and then calls
// close().
void SyncProgressWindow::onStop(wxCommandEvent& /*event*/)
{
    cancelRequest_();
    setPaused(false);
    updateStaticDisplay();
}

// The arguments are ignored in favour of the statistics, which must already describe the new
// phase. The graphs are emptied but time runs on: a phase that begins after 30 seconds has its
// first sample at x = 30. That sample and the start time come before the final refresh, which
// already feeds the restarted estimators.
void SyncProgressWindow::initNewPhase(int /*itemsTotal*/, int64_t /*bytesTotal*/, ProcessPhase /*phase*/)
{
    updateStaticDisplay();
    bytesMeasured_->clear();
    itemsMeasured_->clear();
    setEstimate(*bytesEstimate_, 0, 0, 0, 0);
    setEstimate(*itemsEstimate_, 0, 0, 0, 0);
    for (CurveDataTimeMarker* marker : {bytesNowMarker_.get(), itemsNowMarker_.get(), bytesEndMarker_.get(), itemsEndMarker_.get()})
        setMarker(*marker, 0, 0);
    addProgressSample();
    phaseStartTime_ = stopwatch_.elapsed();
    estimators_.startPhase(phaseStartTime_);
    estimatedEnd_.startPhase();
    updateProgressDisplay(false);
}

// Writes what changes with an event, not with progress: phase, pause, cancellation and the
// ignore-errors row. Whoever changes one of these calls it.
void SyncProgressWindow::updateStaticDisplay()
{
    if (!runStats_)
        return;
    panel_->m_staticTextPhase->SetLabelText(phaseStatusText(*runStats_, isPaused_));
    kiv::setImage(*panel_->m_bitmapStatus, imageOrEmpty(phaseImageName(*runStats_, isPaused_)));
    if (taskbar_)
    {
        const ProgressStats total = runStats_->getStatsTotal();
        // Paused wins over the rest. The indeterminate state is for totals that are both negative;
        // one known total is enough for normal.
        taskbar_->setStatus(isPaused_                             ? kiv::Taskbar::Status::paused
                            : total.items < 0 && total.bytes < 0 ? kiv::Taskbar::Status::indeterminate
                                                                 : kiv::Taskbar::Status::normal);
    }
    panel_->m_buttonPause->SetLabel(isPaused_ ? kiv::translate(L"&Continue") : kiv::translate(L"&Pause"));
    showSizerItems(*panel_->m_sizerErrorsIgnore, ignoreErrors_);
    panel_->Layout();
    panel_->m_panelProgress->Layout();
}

void SyncProgressWindow::publishStatus(const std::wstring& status, const std::wstring& progress)
{
    const ProgressCaption caption = makeProgressCaption(status, progress, runTitle_, ownerFrame_ != nullptr);
    // The main window, hidden or not, shows the progress in its title; the window lists name the
    // progress window by the same title.
    for (wxTopLevelWindow* titled : {static_cast<wxTopLevelWindow*>(ownerFrame_), static_cast<wxTopLevelWindow*>(window_.get())})
        if (titled && titled->GetTitle() != caption.title)
            titled->SetTitle(caption.title);
    if (trayIcon_)
        trayIcon_->setToolTip(caption.toolTip);
}

// Dereferences runStats_, so the caller has to test it first, as updateProgressDisplay() does.
SyncProgressWindow::Snapshot SyncProgressWindow::takeSnapshot() const
{
    const nanoseconds elapsed = stopwatch_.elapsed();
    const ProgressStats total = runStats_->getStatsTotal();
    return {elapsed, duration<double>(elapsed).count(), runStats_->getStatsCurrent(), total, totalsKnown(total)};
}

// One refresh. With allowYield, events are dispatched at the end and a paused run is held there.
// Without it the window is just repainted, which callers need that are themselves in the middle of
// a handler or a change of the window. The yield stays the last step because its handlers may
// pause, stop or hide the window, and the snapshot would be out of date.
void SyncProgressWindow::updateProgressDisplay(bool allowYield)
{
    if (!runStats_)
        return;
    // A cancellation need not come from this window's buttons, so it is looked for at each
    // refresh.
    if (runStats_->taskCancelled())
        updateStaticDisplay();

    const Snapshot now = takeSnapshot();
    bool panelLayoutNeeded = false;
    bool figuresLayoutNeeded = false;
    kiv::setTextIfChanged(*panel_->m_staticTextStatus, kiv::replaceCopy(redactSecrets(runStats_->currentStatusText()), L'\n', L' '));
    showOverallProgress(now, panelLayoutNeeded);
    showAmounts(now, figuresLayoutNeeded);
    showErrorCounters({*panel_->m_staticTextErrors, *panel_->m_staticTextWarnings, *panel_->m_panelErrorStats, *panel_->m_bitmapErrors,
                       *panel_->m_staticTextErrorCount, *panel_->m_bitmapWarnings, *panel_->m_staticTextWarningCount},
                      runStats_->getErrorStats(), figuresLayoutNeeded);
    // Formatting a time span reads the time zone; the text changes once a second, not once a refresh.
    if (const int64_t elapsedSeconds = duration_cast<seconds>(now.elapsed).count(); elapsedSeconds != shownElapsedSeconds_)
    {
        kiv::setTextIfChanged(*panel_->m_staticTextTimeElapsed, formatTimeSpan(elapsedSeconds, false), &figuresLayoutNeeded);
        shownElapsedSeconds_ = elapsedSeconds;
    }
    // When update() returns false, speed and time left keep their text; the end of the graph's
    // estimate is still moved by showOverallProgress().
    if (estimators_.update(now.elapsed, now.processed))
        showSpeedAndTimeLeft(now, figuresLayoutNeeded);
    panel_->m_panelGraphBytes->Refresh();
    panel_->m_panelGraphItems->Refresh();

    // The headline and the figures are flagged separately, so a changed number lays out the inner
    // panels without the whole window.
    if (panelLayoutNeeded)
        panel_->Layout();
    if (figuresLayoutNeeded)
    {
        panel_->m_panelProgress->Layout();
        panel_->m_panelItemStats->Layout();
        panel_->m_panelTimeStats->Layout();
        if (panel_->m_panelErrorStats->IsShown())
            panel_->m_panelErrorStats->Layout();
    }

    // A window manager may let the main window cover this one: showing it anew puts it on top again.
    // Once per covering, so that a main window kept above it (always on top) does not make it flicker.
    const bool covered = ownerFrame_ && window_->IsShown() && kiv::compareStacking(*window_, *ownerFrame_) == kiv::StackingOrder::secondAbove;
    if (covered && !reshownWhileCovered_)
    {
        window_->Hide();
        window_->Show();
    }
    // The flag follows the present state: covered for three refreshes in a row, the window is
    // shown anew at the first one only; once it has been on top again, the next covering counts as
    // new.
    reshownWhileCovered_ = covered;

    if (!allowYield)
        window_->Update();
    else if (isPaused_)
        waitWhilePaused();
    else
        wxTheApp->Yield(true);
}

// The percentage in the title, the icon and the taskbar; the graphs' estimate and markers.
void SyncProgressWindow::showOverallProgress(const Snapshot& now, bool& layoutNeeded)
{
    const ProgressStats& processed = now.processed;
    const ProgressStats& total = now.total;
    if (now.haveTotals)
    {
        const double fraction = totalFraction(processed, total);
        const std::wstring percent = kiv::formatPercent(fraction, 0);
        publishStatus(phaseStatusText(*runStats_, isPaused_), percent);
        kiv::setTextIfChanged(*panel_->m_staticTextPercentTotal, L' ' + percent, &layoutNeeded);
        if (trayIcon_)
            trayIcon_->setProgress(fraction);
        if (taskbar_)
            taskbar_->setProgress(fraction);
        // The graphs show a line from now to the expected end. With 3 of 8 GB done after 60
        // seconds and an end at 160, it runs from (60, 3 GB) to (160, 8 GB), with one marker at
        // either point.
        const double end = estimatedEnd_.atRefresh(now.seconds, processed.bytes == total.bytes);
        setEstimate(*bytesEstimate_, now.seconds, end, static_cast<double>(processed.bytes), static_cast<double>(total.bytes));
        setEstimate(*itemsEstimate_, now.seconds, end, processed.items, total.items);
        setMarker(*bytesNowMarker_, now.seconds, static_cast<double>(processed.bytes));
        setMarker(*itemsNowMarker_, now.seconds, processed.items);
        setMarker(*bytesEndMarker_, end, static_cast<double>(total.bytes));
        setMarker(*itemsEndMarker_, end, total.items);
    }
    else
    {
        // Without totals there is no percentage, so the title carries the number of items and the
        // tray icon a fixed 1.0. Estimate and markers are not touched and keep what initNewPhase()
        // or an earlier refresh gave them.
        publishStatus(phaseStatusText(*runStats_, isPaused_), kiv::formatNumber(processed.items));
        kiv::setTextIfChanged(*panel_->m_staticTextPercentTotal, L"", &layoutNeeded);
        if (trayIcon_)
            trayIcon_->setProgress(1.0);
    }
    // Sampled at the snapshot's time, so the measured curve ends exactly where the markers for the
    // present stand.
    bytesMeasured_->appendSample(now.seconds, static_cast<double>(processed.bytes));
    itemsMeasured_->appendSample(now.seconds, processed.items);
}

// Remaining is total minus processed: 1,700 of 4,210 items leave 2,510. Without totals that would
// come out negative, so a dash stands for the items and the byte fields are emptied.
void SyncProgressWindow::showAmounts(const Snapshot& now, bool& layoutNeeded)
{
    kiv::setTextIfChanged(*panel_->m_staticTextItemsProcessed, kiv::formatNumber(now.processed.items), &layoutNeeded);
    if (now.haveTotals)
    {
        kiv::setTextIfChanged(*panel_->m_staticTextBytesProcessed, L'(' + kiv::formatFileSize(now.processed.bytes) + L')', &layoutNeeded);
        kiv::setTextIfChanged(*panel_->m_staticTextItemsRemaining, kiv::formatNumber(now.total.items - now.processed.items), &layoutNeeded);
        kiv::setTextIfChanged(*panel_->m_staticTextBytesRemaining, L'(' + kiv::formatFileSize(now.total.bytes - now.processed.bytes) + L')',
                              &layoutNeeded);
    }
    else
    {
        kiv::setTextIfChanged(*panel_->m_staticTextBytesProcessed, L"", &layoutNeeded);
        kiv::setTextIfChanged(*panel_->m_staticTextItemsRemaining, L"\u2014", &layoutNeeded);
        kiv::setTextIfChanged(*panel_->m_staticTextBytesRemaining, L"", &layoutNeeded);
    }
}

void SyncProgressWindow::showSpeedAndTimeLeft(const Snapshot& now, bool& layoutNeeded)
{
    for (const auto& [graph, text] : {std::pair{panel_->m_panelGraphBytes, estimators_.speed().getBytesPerSecText()},
                                      std::pair{panel_->m_panelGraphItems, estimators_.speed().getItemsPerSecText()}})
    {
        // The attributes are read, changed and set back as a whole, so the axes and colours from
        // setupGraphs() survive the new corner text.
        kiv::Graph2D::MainAttributes attributes = graph->getAttributes();
        attributes.setCornerText(text, kiv::GraphCorner::topLeft);
        graph->setAttributes(attributes);
    }
    if (!now.haveTotals)
    {
        kiv::setTextIfChanged(*panel_->m_staticTextTimeRemaining, L"\u2014", &layoutNeeded);
        return;
    }
    // Time left is estimated from the remaining bytes. Without a result the label shows a dash,
    // while the graph's end is worked out with 0 seconds left.
    const std::optional<double> remaining = estimators_.remainingSec(now.total.bytes - now.processed.bytes);
    kiv::setTextIfChanged(*panel_->m_staticTextTimeRemaining, remaining ? kiv::formatRemainingTime(*remaining) : L"\u2014", &layoutNeeded);
    estimatedEnd_.considerEstimate(now.seconds, remaining.value_or(0), now.elapsed);
    // showOverallProgress() has already set the end in this refresh, from the estimate before; the
    // newer value replaces it before the graphs are drawn.
    bytesEstimate_->endX = itemsEstimate_->endX = bytesEndMarker_->x = itemsEndMarker_->x = estimatedEnd_.value();
}

// Holding the run here is what pausing means; the paused time is not the run's.
void SyncProgressWindow::waitWhilePaused()
{
    const bool wasRunning = stopwatch_.isRunning();
    stopwatch_.setRunning(false);
    // The stopwatch is put back in a destructor because waitStep() can be left by an exception
    // from a handler or from the supplied sleep function. It gets its former state, so a stopwatch
    // that stood still before the pause is not started.
    struct Restore
    {
        RunStopwatch& watch;
        bool running;
        ~Restore() { watch.setRunning(running); }
    } restore{stopwatch_, wasRunning};
    // Pause, Stop and the close box clear the flag from handlers that run inside waitStep().
    while (isPaused_)
        waitStep();
}

void SyncProgressWindow::minimizeToTray()
{
    // An existing icon means that the window is already hidden.
    if (trayIcon_)
        return;
    if (!MwrTrayIcon::available())
    {
        // Hidden without an icon, the window could not be reached again, not even for Pause or Stop.
        window_->Show();
        window_->Iconize(true);
        if (ownerFrame_)
            ownerFrame_->Iconize(true);
        return;
    }
    trayIcon_.emplace([this] { restoreFromTray(true); }, [this] { restoreFromTray(true); });
    // Must follow the creation of the icon: tool tip and progress are written only while trayIcon_
    // exists. No events are dispatched, so no click can come between here and the hiding.
    updateProgressDisplay(false); // the icon's tool tip and progress

    window_->Iconize(true);
    if (ownerFrame_)
        ownerFrame_->Iconize(true);
    clock_.sleep(milliseconds(150)); // the window manager's minimising, before the windows go
    window_->Hide();
    if (ownerFrame_)
        ownerFrame_->Hide();
}

// Does nothing without a tray icon, so showSummary() can call it in any state. The main window is
// shown before the progress window that belongs to it. activate is false when the run ends, so
// that the summary does not take the focus from other work.
void SyncProgressWindow::restoreFromTray(bool activate)
{
    if (!trayIcon_)
        return;
    trayIcon_.reset();
    if (ownerFrame_)
    {
        ownerFrame_->Show();
        ownerFrame_->Iconize(false);
    }
    window_->Show();
    window_->Iconize(false);
    updateStaticDisplay();
    updateProgressDisplay(false);
    if (activate)
    {
        if (ownerFrame_)
            ownerFrame_->Raise();
        window_->Raise();
        panel_->m_bpButtonMinimizeToTray->SetFocus();
    }
}

// Turns the running window into the result window. Its first half needs the statistics: a last
// refresh, average speeds and the return from the notification area. Then the pointer is dropped,
// and the controls are rearranged around the result.
void SyncProgressWindow::showSummary(SyncResult result, const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log)
{
    // Holds back repainting until the method returns, so the intermediate layouts are not seen.
    wxWindowUpdateLocker freeze(window_);
    // Unpaused first, so that the last refresh does not write the paused status into title and
    // labels.
    setPaused(false);
    updateProgressDisplay(false);

    // Average over the last phase alone: begun at 30 seconds and ended at 150 with 2.4 GB done, it
    // gives 20 MB a second.
    const double phaseSeconds = duration<double>(stopwatch_.elapsed() - phaseStartTime_).count();
    const ProgressStats processed = runStats_->getStatsCurrent();
    const ProgressStats total = runStats_->getStatsTotal();
    std::wstring bytesSpeed, itemsSpeed;
    // Guards the divisions below; for a phase without measurable length the corner texts stay
    // empty.
    if (std::abs(phaseSeconds) >= 0x1p-52)
    {
        bytesSpeed = kiv::replaceCopy(kiv::translate(L"%x/sec"), L"%x", kiv::formatFileSize(std::llround(processed.bytes / phaseSeconds)));
        itemsSpeed = kiv::replaceCopy(kiv::translate(L"%x/sec"), L"%x",
                                      kiv::replaceCopy(kiv::translate(L"%x items"), L"%x", kiv::formatThreeDigitPrecision(processed.items / phaseSeconds)));
    }
    for (const auto& [graph, text] : {std::pair{panel_->m_panelGraphBytes, bytesSpeed}, std::pair{panel_->m_panelGraphItems, itemsSpeed}})
    {
        kiv::Graph2D::MainAttributes attributes = graph->getAttributes();
        attributes.setCornerText(text, kiv::GraphCorner::topLeft);
        graph->setAttributes(attributes);
    }

    // When everything is done, "remaining" is zero and the caption "processed" says nothing new.
    // Unknown totals do not count as done.
    if (total.items >= 0 && total.bytes >= 0 && processed == total)
        for (wxWindow* window : {static_cast<wxWindow*>(panel_->m_staticTextProcessed), static_cast<wxWindow*>(panel_->m_staticTextRemaining),
                                 static_cast<wxWindow*>(panel_->m_staticTextItemsRemaining),
                                 static_cast<wxWindow*>(panel_->m_staticTextBytesRemaining)})
            window->Hide();
    // The result's heading ends with the result: a run stopped or failed part way says what remained
    // in its figures, not with a percentage beside "Completed with errors".
    panel_->m_staticTextPercentTotal->Hide();
    panel_->m_staticTextTimeRemaining->Hide();
    kiv::setTextIfChanged(*panel_->m_staticTextTimeElapsed, formatTimeSpan(duration_cast<std::chrono::seconds>(stopwatch_.elapsed()).count(), true));

    // Has to come before runStats_ is cleared, because the refresh inside it would otherwise do
    // nothing. It also removes the tray icon. The test after it brings back a window that was
    // minimised without one.
    restoreFromTray(false);
    if (window_->IsIconized())
        window_->Iconize(false);
    runStats_ = nullptr; // from here on the window shows the end; updates and the close box change nothing

    kiv::setImage(*panel_->m_bitmapStatus, resultImage(result));
    panel_->m_staticTextPhase->SetLabelText(getSyncResultLabel(result));
    if (taskbar_)
        taskbar_->setStatus(result == SyncResult::finishedSuccess   ? kiv::Taskbar::Status::normal
                            : result == SyncResult::finishedWarning ? kiv::Taskbar::Status::warning
                                                                    : kiv::Taskbar::Status::error);
    publishStatus(getSyncResultLabel(result), L"");

    panel_->m_bpButtonMinimizeToTray->Hide();
    for (wxButton* button : {panel_->m_buttonStop, panel_->m_buttonPause})
    {
        button->Disable();
        button->Hide();
    }
    panel_->m_buttonClose->Show();
    panel_->m_buttonClose->Enable();
    showSizerItems(*panel_->m_sizerErrorHandling, false);
    if (!ownerFrame_)
        panel_->m_checkBoxAutoClose->Hide();
    kiv::layoutStandardButtons(*panel_->m_sizerStdButtons, kiv::StandardButtons().setAccept(panel_->m_buttonClose));
    showSizerItems(*panel_->m_sizerStatusText, false);
    panel_->m_staticlineFooter->Hide();

    // The progress panel becomes the first page of the result notebook.
    wxNotebook& notebook = *panel_->m_notebookResult;
    notebook.SetPadding({kiv::dipToPixels(8), kiv::dipToPixels(8)});
    // The sizer lets go of the panel before the panel changes its parent, and the notebook has to
    // be the parent before it can take the panel as a page.
    panel_->m_sizerRoot->Detach(panel_->m_panelProgress);
    panel_->m_panelProgress->Reparent(&notebook);
    notebook.AddPage(panel_->m_panelProgress, kiv::translate(L"Progress"), true);
    auto logPanel = new LogPanel(&notebook);
    // The page's size from the start: at its own fitted size the log's grid is narrower than its scrollbar.
    logPanel->SetSize(panel_->m_panelProgress->GetSize());
    logPanel->setLog(log.ptr());
    notebook.AddPage(logPanel, kiv::translate(L"Log"), false);
    const int imageSize = kiv::dipToPixels(16);
    const wxImage& progressImage = kiv::loadImage("progress", imageSize);
    const wxImage& logImage = kiv::loadImage("log_file", imageSize);
    // Both pictures or neither: page 0 uses picture 0 and page 1 picture 1, so a missing one would
    // shift the other. AssignImageList hands the list to the notebook, which deletes it.
    if (progressImage.IsOk() && logImage.IsOk())
    {
        auto images = new wxImageList(imageSize, imageSize);
        kiv::addToImageList(*images, progressImage);
        kiv::addToImageList(*images, logImage);
        notebook.AssignImageList(images);
        for (size_t page = 0; page < notebook.GetPageCount(); ++page)
            notebook.SetPageImage(page, static_cast<int>(page));
    }
    // A single error entry opens the log page at once; warnings alone leave the progress page in
    // front.
    if (std::any_of(log.ref().begin(), log.ref().end(), [](const kiv::LogEntry& e) { return e.type == kiv::MessageType::error; }))
        notebook.SetSelection(1);
    notebook.Show();

    panel_->Layout();
    panel_->m_panelProgress->Layout();
    panel_->m_panelItemStats->Layout();
    panel_->m_panelTimeStats->Layout();
    if (panel_->m_panelErrorStats->IsShown())
        panel_->m_panelErrorStats->Layout();

    panel_->m_buttonClose->SetDefault();
    kiv::setFocusIfActive(*panel_->m_buttonClose);
}

// Ends the display and destroys the window, so it is the last call on this object that may touch
// widgets. With autoClose the caller decides whether the main window comes back; after a summary
// it always does, because the user has just closed the window in front of it.
SyncProgressDialog::CloseResult SyncProgressWindow::close(bool autoClose, bool restoreParent, SyncResult finalResult,
                                                          const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log)
{
    if (autoClose)
        runStats_ = nullptr;
    else
    {
        showSummary(finalResult, log);
        // The caller is held here until a Close click or the close box sets the flag; if it was
        // set during the run, the loop is not entered.
        while (!closeRequested_)
            waitStep();
        restoreParent = true;
    }

    if (ownerFrame_)
    {
        // Unbound before the window goes, since the handler uses window_. The title is put back
        // here because each refresh had replaced it.
        ownerFrame_->Unbind(wxEVT_CHAR_HOOK, &SyncProgressWindow::onParentKeyPressed, this);
        ownerFrame_->SetTitle(ownerTitleBackup_);
        if (restoreParent)
        {
            ownerFrame_->Show();
            if (ownerFrame_->IsIconized())
                ownerFrame_->Iconize(false);
        }
    }
    // The checkbox and the window's rectangle are read before Destroy(), while the widgets still
    // exist.
    const CloseResult result{getOptionAutoCloseDialog(), kiv::WindowLayout::toSavedRect(kiv::WindowLayout::getBeforeClose(*window_))};
    window_->Destroy();
    return result;
}
}

std::vector<EnumChoice<PostSyncAction>::Entry> mrq::makePostSyncChoices(bool hasParentFrame)
{
    // Every entry names what happens: an empty one reads as a choice not made.
    std::vector<EnumChoice<PostSyncAction>::Entry> entries{{L"", kiv::translate(L"Do nothing"), PostSyncAction::none}};
    // Exit is offered only if there is a main window to exit. Its text is borrowed from a menu, so
    // the mnemonic is stripped: "E&xit" becomes "Exit".
    if (hasParentFrame)
        entries.push_back({L"", wxStripMenuCodes(kiv::translate(L"E&xit")).ToStdWstring(), PostSyncAction::exit});
    entries.push_back({L"", kiv::translate(L"System: Sleep"), PostSyncAction::sleep});
    entries.push_back({L"", kiv::translate(L"System: Shut down"), PostSyncAction::shutdown});
    return entries;
}

std::unique_ptr<SyncProgressDialog> mrq::createSyncProgressWindow(const SyncProgressDialogArgs& args, SyncProgressWindowClock clock)
{
    return std::make_unique<SyncProgressWindow>(args, std::move(clock));
}

// Supplies the real clock and a real sleep; the other overload lets the caller control time.
std::unique_ptr<SyncProgressDialog> mrq::createSyncProgressWindow(const SyncProgressDialogArgs& args)
{
    return createSyncProgressWindow(args, {[] { return steady_clock::now(); }, [](milliseconds delay) { std::this_thread::sleep_for(delay); }});
}
