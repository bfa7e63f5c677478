/*
 * Pins the exact text of the batch summary: the start time as local ISO 8601 with a numeric
 * offset, and the JSON byte for byte, including member order, indentation and final newline. Both
 * tests format the same fixed instant under a scoped time zone, so the host's own zone cannot
 * change the result.
 */
#include "mirrorwright/batch_summary.h"

#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// 2026-12-17 12:00:00 UTC
const std::chrono::system_clock::time_point noonUtc = std::chrono::system_clock::from_time_t(1797508800);
}

TEST(BatchSummary, StartTimeIsLocalWithTheOffsetOfThatTime)
{
    const struct
    {
        const char* zone;
        const char* expected;
    } cases[] = {
        {"UTC", "2026-12-17T12:00:00+00:00"},
        {"Asia/Kolkata", "2026-12-17T17:30:00+05:30"},
        {"America/St_Johns", "2026-12-17T08:30:00-03:30"},
    };
    for (const auto& c : cases)
    {
        // Constructed per iteration, so one case's zone ends before the next begins.
        const kiv::test::ScopedTimeZone tz(c.zone);
        EXPECT_EQ(formatStartTime(noonUtc), c.expected) << c.zone;
    }
}

TEST(BatchSummary, TenMembersInOrderWithTheWritersEscaping)
{
    const kiv::test::ScopedTimeZone tz("UTC");
    ProcessSummary summary;
    summary.startTime = noonUtc;
    summary.result = SyncResult::aborted;
    // 5,000,000,000 does not fit in 32 bits, so a narrowed byte count would show.
    summary.statsProcessed = {3, 5'000'000'000};
    // Negative totals must be written unchanged as -1.
    summary.statsTotal = {-1, -1};
    // Whole seconds are truncated, not rounded: 61,999 ms gives 61.
    summary.totalTimeMs = 61'999;

    EXPECT_EQ(formatBatchSummaryJson(summary, 2, 1, L"/logs/a\"b\\c\td\x01\x1f\u00e9.log"),
              "{\n"
              "    \"syncResult\": \"cancelled\",\n"
              "    \"startTime\": \"2026-12-17T12:00:00+00:00\",\n"
              "    \"totalTimeSec\": 61,\n"
              "    \"errors\": 2,\n"
              "    \"warnings\": 1,\n"
              "    \"totalItems\": -1,\n"
              "    \"totalBytes\": -1,\n"
              "    \"processedItems\": 3,\n"
              "    \"processedBytes\": 5000000000,\n"
              "    \"logFile\": \"/logs/a\\\"b\\\\c\\td\\u0001\\u001F\xC3\xA9.log\"\n"
              "}\n");

    // The aborted result is checked above as "cancelled"; these are the other words.
    for (const auto& [result, word] : std::vector<std::pair<SyncResult, std::string>>{
             {SyncResult::finishedSuccess, "success"}, {SyncResult::finishedWarning, "warning"}, {SyncResult::finishedError, "error"}})
    {
        summary.result = result;
        EXPECT_TRUE(formatBatchSummaryJson(summary, 0, 0, L"").starts_with("{\n    \"syncResult\": \"" + word + "\",\n"));
    }
}
