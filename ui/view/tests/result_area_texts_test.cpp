// The result area after a long operation: images by result and log, and the processed and remaining
// figures shown only where the totals say something.
#include "ui/view/result_area_texts.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// The totals come from the caller because they decide whether the remaining figures appear. A case
// that leaves out totalTimeMs has a run time of 0 ms.
ProcessSummary summary(SyncResult result, ProgressStats processed, ProgressStats total, int64_t totalTimeMs = 0)
{
    ProcessSummary s;
    s.result = result;
    s.statsProcessed = processed;
    s.statsTotal = total;
    s.totalTimeMs = totalTimeMs;
    return s;
}

std::vector<kiv::LogEntry> logOf(std::initializer_list<kiv::MessageType> types)
{
    std::vector<kiv::LogEntry> log;
    for (const kiv::MessageType type : types)
        log.push_back({0, type, kiv::Utf8String("x")});
    return log;
}
}

TEST(ResultAreaTexts, imagesAndMarkers)
{
    const std::vector<kiv::LogEntry> warning = logOf({kiv::MessageType::info, kiv::MessageType::warning});
    const std::vector<kiv::LogEntry> error = logOf({kiv::MessageType::warning, kiv::MessageType::error, kiv::MessageType::warning});

    // Totals of -1 stand for totals that never became known. The image follows the result and the
    // marker follows the log, so an aborted run shows the error image beside a mere warning
    // marker.
    const ResultAreaTexts stopped = getResultAreaTexts(summary(SyncResult::aborted, {}, {-1, -1}), &warning);
    EXPECT_STREQ(stopped.resultImage, "result_error");
    EXPECT_STREQ(stopped.messageMarker, "msg_warning");
    EXPECT_EQ(stopped.statusText, L"Stopped");

    // The error sits between two warnings, so neither the first nor the last entry may decide: the
    // most severe type does.
    EXPECT_STREQ(getResultAreaTexts(summary(SyncResult::finishedWarning, {}, {}), &error).messageMarker, "msg_error");
    EXPECT_STREQ(getResultAreaTexts(summary(SyncResult::finishedSuccess, {}, {}), nullptr).resultImage, "result_success");
    EXPECT_EQ(getResultAreaTexts(summary(SyncResult::finishedSuccess, {}, {}), nullptr).messageMarker, nullptr); // no log
    EXPECT_EQ(getLogMessageMarker(logOf({kiv::MessageType::info})), nullptr);
}

TEST(ResultAreaTexts, remainingOnlyForKnownDifferentTotals)
{
    // 3'725'999 ms is 3725 whole seconds, that is 3600 + 120 + 5, giving 01:02:05. The 999 ms are
    // cut off, not rounded up. Remaining is total minus processed: 5 - 3 = 2 items and 1000 - 10 =
    // 990 bytes.
    const ResultAreaTexts partly = getResultAreaTexts(summary(SyncResult::aborted, {3, 10}, {5, 1000}, 3'725'999), nullptr);
    EXPECT_EQ(partly.processedItems, L"3");
    EXPECT_EQ(partly.processedBytes, L"(10 bytes)");
    EXPECT_TRUE(partly.remainingShown);
    EXPECT_EQ(partly.remainingItems, L"2");
    EXPECT_EQ(partly.remainingBytes, L"(990 bytes)");
    EXPECT_EQ(partly.totalTime, L"01:02:05");

    EXPECT_FALSE(getResultAreaTexts(summary(SyncResult::finishedSuccess, {5, 10}, {5, 10}), nullptr).remainingShown);
    // Without the check for -1, the subtraction would give -1 - 5 = -6 items.
    EXPECT_FALSE(getResultAreaTexts(summary(SyncResult::finishedSuccess, {5, 10}, {-1, -1}), nullptr).remainingShown);
    EXPECT_EQ(getResultAreaTexts(summary(SyncResult::finishedSuccess, {}, {}, 999), nullptr).totalTime, L"00:00:00");
}
