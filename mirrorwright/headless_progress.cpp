/*
 * Reports a run's progress as text lines instead of a window, through an output that brings its
 * own write function, clock and terminal facts. Regular updates are held back by an interval,
 * while a new phase, an error or warning and the end write at once. On a terminal the current line
 * stays open for rewriting, so other text has to end it first. The figures are read afresh from
 * the run's statistics for each line; these are held by reference and must outlive the dialog.
 */
#include "mirrorwright/headless_progress.h"

#include "afs/secret_redaction.h"
#include "base/log/log_text.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/view/progress_figures.h"

#include <cerrno>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
constexpr milliseconds TERMINAL_REFRESH_INTERVAL{250};
constexpr seconds LOG_LINE_INTERVAL{5};

// "Synchronizing... 40% – 2/5 items – 400 bytes/1000 bytes – 1 error – Copying file "a""
std::wstring formatProgressLine(const Statistics& stats)
{
    const ProgressStats processed = stats.getStatsCurrent();
    const ProgressStats total = stats.getStatsTotal();
    const std::wstring dash = L" \u2013 ";

    std::wstring line = phaseStatusText(stats, false /*paused*/);
    // With both totals negative there is no percentage: the line then gives just the processed
    // items, or no count at all while that is zero.
    if (total.items >= 0 || total.bytes >= 0)
    {
        const double totalSum = static_cast<double>(total.items) + static_cast<double>(total.bytes);
        // Items and bytes are simply added: 2 of 5 items and 400 of 1000 bytes give 402/1005,
        // shown as 40%. A phase with nothing to do has the sum 0 and shows 0% instead of dividing
        // by zero.
        const double fraction = totalSum == 0 ? 0 : (static_cast<double>(processed.items) + static_cast<double>(processed.bytes)) / totalSum;
        line += L' ' + kiv::formatPercent(fraction, 0);
        line += dash + kiv::formatNumber(processed.items) + L'/' + kiv::translatePlural(L"1 item", L"%x items", total.items);
        line += dash + kiv::formatFileSize(processed.bytes) + L'/' + kiv::formatFileSize(total.bytes);
    }
    else if (processed.items != 0)
        line += dash + kiv::translatePlural(L"1 item", L"%x items", processed.items);

    const ErrorStats errorStats = stats.getErrorStats();
    if (errorStats.errorCount != 0)
        line += dash + kiv::translatePlural(L"1 error", L"%x errors", errorStats.errorCount);
    if (errorStats.warningCount != 0)
        line += dash + kiv::translatePlural(L"1 warning", L"%x warnings", errorStats.warningCount);

    // A status may name a folder by the phrase the user typed, with the password in it.
    if (const std::wstring status = kiv::replaceCopy(redactSecrets(stats.currentStatusText()), L'\n', L' '); !status.empty())
        line += dash + status;
    return line;
}

class HeadlessProgressDialog : public SyncProgressDialog
{
public:
    // The stopwatch runs from construction. Its start reads the clock from out_, because the
    // parameter has been moved from by then; this relies on out_ being declared before
    // stopwatchStart_.
    HeadlessProgressDialog(const SyncProgressDialogArgs& args, HeadlessProgressOutput output)
        : stats_(args.syncStats),
          out_(std::move(output)),
          ignoreErrors_(args.ignoreErrors),
          postSyncAction_(args.postSyncAction),
          stopwatchStart_(out_.now())
    {
    }

    CloseResult close(bool /*autoClose*/, bool /*restoreParent*/, SyncResult finalResult,
                      const kiv::SharedRef<const std::vector<kiv::LogEntry>>& /*log*/) override
    {
        // Written regardless of the interval, so the last figures shown are the final ones; the
        // result then gets a line of its own.
        writeProgress();
        endLineInPlace();
        write(getSyncResultLabel(finalResult) + L'\n');
        return {.autoClose = true, .windowRect = {}};
    }

    wxWindow* getWindowIfVisible() override { return nullptr; }

    void initNewPhase(int /*itemsTotal*/, int64_t /*bytesTotal*/, ProcessPhase /*phase*/) override
    {
        // The handler's figures already hold the new phase; each phase keeps a line of its own.
        endLineInPlace();
        writeProgress();
    }

    void notifyProgressChange(int /*itemsDelta*/, int64_t /*bytesDelta*/) override {}

    // Nobody reads the log file of a run without a window: what went wrong is told where its output goes.
    void notifyLogEntry(const kiv::LogEntry& entry) override
    {
        if (entry.type != kiv::MessageType::error && entry.type != kiv::MessageType::warning)
            return;
        // Without this the message would be appended to the open progress line. The next progress
        // write starts a fresh line below it.
        endLineInPlace();
        out_.write(formatMessageLine(entry) + '\n');
    }

    void updateGui() override
    {
        const auto interval = out_.isTerminal ? duration_cast<nanoseconds>(TERMINAL_REFRESH_INTERVAL) : duration_cast<nanoseconds>(LOG_LINE_INTERVAL);
        // The first call writes at once. After a write at 10 s, a terminal gets the next from
        // 10.25 s on, other output from 15 s on.
        if (!lastWriteTime_ || out_.now() - *lastWriteTime_ >= interval)
            writeProgress();
    }

    bool getOptionIgnoreErrors() const override { return ignoreErrors_; }
    void setOptionIgnoreErrors(bool ignoreErrors) override { ignoreErrors_ = ignoreErrors; }
    PostSyncAction getOptionPostSyncAction() const override { return postSyncAction_; }
    bool getOptionAutoCloseDialog() const override { return true; } // nobody could close it

    void timerSetStatus(bool active) override
    {
        // A repeated call must change nothing: a second start would drop the time since the first,
        // and a second stop would read an empty start time.
        if (active == timerIsRunning())
            return;
        if (active)
            stopwatchStart_ = out_.now();
        else
        {
            stopwatchElapsed_ += out_.now() - *stopwatchStart_;
            stopwatchStart_.reset();
        }
    }
    bool timerIsRunning() const override { return stopwatchStart_.has_value(); }
    int64_t pauseAndGetTotalTimeMs() override
    {
        // Stopping comes first because stopwatchElapsed_ holds finished stretches only. Stretches
        // of 2 s and 3 s with a pause between them give 5000.
        timerSetStatus(false);
        return duration_cast<milliseconds>(stopwatchElapsed_).count();
    }

private:
    // On a terminal the current line is rewritten in place.
    void writeProgress()
    {
        // Set on every write, so a line for a new phase also postpones the next timed one.
        lastWriteTime_ = out_.now();
        std::wstring line = formatProgressLine(stats_);
        if (out_.isTerminal)
        {
            // A line longer than the terminal wraps, and the carriage return would rewrite only its end.
            if (out_.terminalColumns > 1 && line.size() >= static_cast<size_t>(out_.terminalColumns))
                line.resize(out_.terminalColumns - 1);
            // The escape sequence clears the rest of the row; otherwise a shorter line would leave
            // the tail of the longer one before it.
            write(L'\r' + line + L"\x1b[K");
            lineInPlace_ = true;
        }
        else
            write(line + L'\n');
    }

    void endLineInPlace()
    {
        // Does nothing when no line is open, so callers need not check, and output that is no
        // terminal gets no blank lines.
        if (lineInPlace_)
            write(L"\n");
        lineInPlace_ = false;
    }

    void write(const std::wstring& text) { out_.write(kiv::utfConvert<std::string>(text)); }

    const Statistics& stats_;
    HeadlessProgressOutput out_;
    bool ignoreErrors_;
    const PostSyncAction postSyncAction_;
    std::optional<steady_clock::time_point> stopwatchStart_; // empty while stopped
    steady_clock::duration stopwatchElapsed_{};
    std::optional<steady_clock::time_point> lastWriteTime_;
    bool lineInPlace_ = false;
};

void writeAllToStdErr(std::string_view text)
{
    while (!text.empty())
    {
        // One call may take only part of the text, so the loop goes on with the remainder; a call
        // interrupted by a signal is repeated.
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // a closed or full pipe: progress is not worth stopping the run for
        text.remove_prefix(static_cast<size_t>(written));
    }
}
}

HeadlessProgressOutput mrq::getStdErrProgressOutput()
{
    HeadlessProgressOutput output{.write = writeAllToStdErr, .now = [] { return steady_clock::now(); }};
    output.isTerminal = ::isatty(STDERR_FILENO) == 1;
    // The width is asked for once, so a later resize is not followed. A width of 0 or 1 leaves the
    // lines uncut.
    if (winsize size{}; output.isTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0)
        output.terminalColumns = size.ws_col;
    return output;
}

std::unique_ptr<SyncProgressDialog> mrq::createHeadlessProgressDialog(const SyncProgressDialogArgs& args, HeadlessProgressOutput output)
{
    return std::make_unique<HeadlessProgressDialog>(args, std::move(output));
}
