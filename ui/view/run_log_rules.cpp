/*
 * Builds retry texts, dates failures, and counts, judges and merges log entries. LogCounter is the
 * only part with state between calls; the rest works on its arguments alone.
 */
#include "ui/view/run_log_rules.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <algorithm>

using namespace mrq;

std::wstring mrq::autoRetryStatusPrefix(uint64_t retryNumber)
{
    std::wstring prefix = kiv::translate(L"Automatic retry");
    // retryNumber counts from 0, and the first retry is shown without a number.
    if (retryNumber > 0)
        prefix += L' ' + kiv::formatNumber(static_cast<int64_t>(retryNumber + 1));
    return prefix + L" \u2013 ";
}

std::wstring mrq::autoRetryStatusPostfix(const std::wstring& msg)
{
    return L" \u2013 " + kiv::translate(L"Error") + L": " + kiv::replaceCopy(msg, L'\n', L' ');
}

int64_t mrq::failureLogTime(std::chrono::system_clock::time_point systemNow, std::chrono::steady_clock::time_point steadyNow,
                            std::chrono::steady_clock::time_point failTime)
{
    using namespace std::chrono;
    // The age comes from the steady clock, which adjustments of the system time do not move. A
    // failure 5 s ago at system second 1000 gives 995.
    return duration_cast<seconds>(systemNow.time_since_epoch() - (steadyNow - failTime)).count();
}

ErrorStats LogCounter::count(const std::vector<kiv::LogEntry>& log)
{
    // scanned_ survives the call: after 5 entries, a log grown to 7 has only indexes 5 and 6 read.
    // Between calls the log may only grow at its end; reordering it, as mergeByTime does, would
    // break the link between index and counted entry.
    for (; scanned_ < log.size(); ++scanned_)
        if (log[scanned_].type == kiv::MessageType::error)
            ++stats_.errorCount;
        else if (log[scanned_].type == kiv::MessageType::warning)
            ++stats_.warningCount;
    return stats_;
}

SyncResult mrq::decideRunResult(const std::vector<kiv::LogEntry>& log, bool cancelled)
{
    const auto has = [&](kiv::MessageType type) { return std::any_of(log.begin(), log.end(), [&](const kiv::LogEntry& e) { return e.type == type; }); };
    if (cancelled)
        return SyncResult::aborted;
    if (has(kiv::MessageType::error))
        return SyncResult::finishedError;
    if (has(kiv::MessageType::warning))
        return SyncResult::finishedWarning;
    // An empty log also ends here.
    return SyncResult::finishedSuccess;
}

void mrq::mergeByTime(std::vector<kiv::LogEntry>& log, std::vector<kiv::LogEntry>&& extra)
{
    if (extra.empty())
        return;
    log.insert(log.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    // Stability puts the log's own entries before extra ones of the same time: times 1, 3 merged
    // with 2, 3 give 1, 2, 3, 3, the extra 3 last.
    std::stable_sort(log.begin(), log.end(), [](const kiv::LogEntry& lhs, const kiv::LogEntry& rhs) { return lhs.time < rhs.time; });
}
