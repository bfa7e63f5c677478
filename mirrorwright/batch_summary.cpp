/*
 * Renders a run's totals as JSON and writes text to descriptor 1, keeping nothing between calls.
 * formatBatchSummaryJson fills one object, fetching the result word and the start time from the
 * helpers above it, and serializes it last. Formatting and writing are separate functions, so the
 * text is complete before its first byte goes out.
 */
#include "mirrorwright/batch_summary.h"

#include "kiv/json.h"
#include "kiv/utf.h"

#include <cerrno>
#include <ctime>
#include <string_view>

#include <unistd.h>

namespace mrq
{
namespace
{
// The aborted case leaves the switch to reach the last return, so a value outside the enumeration
// reads "cancelled" too.
const char* getSyncResultWord(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess:
            return "success";
        case SyncResult::finishedWarning:
            return "warning";
        case SyncResult::finishedError:
            return "error";
        case SyncResult::aborted:
            break;
    }
    return "cancelled";
}
}

std::string formatStartTime(std::chrono::system_clock::time_point startTime)
{
    const time_t seconds = std::chrono::system_clock::to_time_t(startTime);
    std::tm local{};
    // Fails when the year does not fit into std::tm; the summary then carries an empty startTime.
    if (!::localtime_r(&seconds, &local))
        return {};
    char buffer[64] = {};
    const size_t length = std::strftime(buffer, sizeof(buffer), "%Y-%m-%dT%H:%M:%S%z", &local);
    // strftime returns 0 when the text does not fit; the check also keeps length - 2 from wrapping
    // around.
    if (length < 2)
        return {};
    const std::string_view text(buffer, length);
    // %z gives "+0530"; cutting before the last two characters yields "+05" and "30".
    return std::string(text.substr(0, length - 2)) + ':' + std::string(text.substr(length - 2));
}

std::string formatBatchSummaryJson(const ProcessSummary& summary, int errorCount, int warningCount, const std::wstring& logFileDisplayPath)
{
    kiv::JsonValue root(kiv::JsonValue::Type::object);
    root.members.insertOrAssign("syncResult", kiv::JsonValue(getSyncResultWord(summary.result)));
    root.members.insertOrAssign("startTime", kiv::JsonValue(formatStartTime(summary.startTime)));
    // Whole seconds, rounded towards zero: 1999 ms gives 1.
    root.members.insertOrAssign("totalTimeSec", kiv::JsonValue(static_cast<int64_t>(summary.totalTimeMs / 1000)));
    root.members.insertOrAssign("errors", kiv::JsonValue(static_cast<int32_t>(errorCount)));
    root.members.insertOrAssign("warnings", kiv::JsonValue(static_cast<int32_t>(warningCount)));
    root.members.insertOrAssign("totalItems", kiv::JsonValue(static_cast<int32_t>(summary.statsTotal.items)));
    root.members.insertOrAssign("totalBytes", kiv::JsonValue(static_cast<int64_t>(summary.statsTotal.bytes)));
    root.members.insertOrAssign("processedItems", kiv::JsonValue(static_cast<int32_t>(summary.statsProcessed.items)));
    root.members.insertOrAssign("processedBytes", kiv::JsonValue(static_cast<int64_t>(summary.statsProcessed.bytes)));
    root.members.insertOrAssign("logFile", kiv::JsonValue(kiv::utfConvert<std::string>(logFileDisplayPath)));
    return kiv::serializeJson(root, "\n", "    ");
}

void writeToStandardOutput(const std::string& text)
{
    // One call for the whole text; only a partial write of a huge text to a pipe would need more.
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        // Interrupted before anything was written, so the same range is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // Zero ends the loop as well, since repeating a write without progress could spin forever.
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}
}
