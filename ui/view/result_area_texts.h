// What the main window's result area shows for the last long operation: the result image, the
// marker for errors or warnings in its log, the result text, processed and (when the totals are known
// and differ) remaining items and bytes, and the total time. Pure functions; nothing fails.
//
//   stopped, log with a warning  => "result_error", marker "msg_warning", L"Stopped"
//   totals unknown (-1, -1)      => no "Remaining:" values
#pragma once

#include "base/log/process_summary.h"
#include "kiv/extra_log.h"

#include <string>
#include <vector>

namespace mrq
{
struct ResultAreaTexts
{
    const char* resultImage = nullptr;  // none for an unknown result
    const char* messageMarker = nullptr; // "msg_error", "msg_warning" or none
    std::wstring statusText;
    std::wstring processedItems;
    std::wstring processedBytes; // "(" + size + ")"
    bool remainingShown = false; // with the "Processed:" and "Remaining:" labels
    std::wstring remainingItems;
    std::wstring remainingBytes;
    std::wstring totalTime; // hours always shown

    bool operator==(const ResultAreaTexts&) const = default;
};

// log: none for a run without one (the log button is then hidden).
ResultAreaTexts getResultAreaTexts(const ProcessSummary& summary, const std::vector<kiv::LogEntry>* log);

// The marker of a log: an error entry wins over warnings.
const char* getLogMessageMarker(const std::vector<kiv::LogEntry>& log);
}
