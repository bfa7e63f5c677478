/*
 * Turns a run's summary and optional log into ready strings and image names, so that the window
 * only has to display them. The remaining values stay empty unless remainingShown is set.
 */
#include "ui/view/result_area_texts.h"

#include "base/log/log_text.h"
#include "base/time_compare.h"
#include "kiv/format_unit.h"

#include <algorithm>

namespace mrq
{
namespace
{
const char* getResultImage(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess: return "result_success";
        case SyncResult::finishedWarning: return "result_warning";
        case SyncResult::finishedError:
        case SyncResult::aborted: return "result_error";
    }
    // Reached only by a value outside the cases above; callers must expect null.
    return nullptr;
}

std::wstring inParentheses(int64_t bytes) { return L"(" + kiv::formatFileSize(bytes) + L")"; }
}

const char* getLogMessageMarker(const std::vector<kiv::LogEntry>& log)
{
    // Each call searches the whole log, so an error behind many warnings is still found first.
    const auto has = [&](kiv::MessageType type)
    { return std::any_of(log.begin(), log.end(), [&](const kiv::LogEntry& entry) { return entry.type == type; }); };
    if (has(kiv::MessageType::error))
        return "msg_error";
    if (has(kiv::MessageType::warning))
        return "msg_warning";
    return nullptr;
}

ResultAreaTexts getResultAreaTexts(const ProcessSummary& summary, const std::vector<kiv::LogEntry>* log)
{
    ResultAreaTexts texts;
    texts.resultImage = getResultImage(summary.result);
    texts.messageMarker = log ? getLogMessageMarker(*log) : nullptr;
    texts.statusText = getSyncResultLabel(summary.result);
    texts.processedItems = kiv::formatNumber(summary.statsProcessed.items);
    texts.processedBytes = inParentheses(summary.statsProcessed.bytes);

    // A total of 0 counts as known, and one known total is enough.
    const bool totalsKnown = summary.statsTotal.items >= 0 || summary.statsTotal.bytes >= 0;
    // With 10 items in total and 4 processed, 6 remain; equal statistics hide the values.
    texts.remainingShown = totalsKnown && !(summary.statsTotal == summary.statsProcessed);
    if (texts.remainingShown)
    {
        texts.remainingItems = kiv::formatNumber(summary.statsTotal.items - summary.statsProcessed.items);
        texts.remainingBytes = inParentheses(summary.statsTotal.bytes - summary.statsProcessed.bytes);
    }
    // Milliseconds become seconds: 61000 is passed as 61.
    texts.totalTime = formatTimeSpan(summary.totalTimeMs / 1000, true /*forceHours*/);
    return texts;
}
}
