/*
 * Feeds an estimator samples of time, total items and total bytes, then checks the speeds,
 * remaining time and display texts it derives from them. A speed needs the difference between two
 * samples, so an estimator with none or one has no speed and gives empty texts.
 */
#include "base/speed_estimator.h"

#include "kiv/format_unit.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
constexpr int64_t SEC = 1'000'000'000;

TEST(SpeedEstimator, WindowKeepsTheNewestSampleAtItsEdge)
{
    // The window is in milliseconds, the samples in nanoseconds: 10,000 ms before 12 s is 2 s, so
    // (1200 - 200) bytes over 10 s gives 100.
    SpeedEstimator est(10'000);
    est.addSample(0, 0, 0);
    est.addSample(1 * SEC, 0, 100);
    est.addSample(2 * SEC, 0, 200);
    est.addSample(12 * SEC, 0, 1200);
    EXPECT_DOUBLE_EQ(*est.getBytesPerSec(), 100.0) << "from the sample at 2 s (exactly at the limit) to 12 s";
    EXPECT_DOUBLE_EQ(*est.getRemainingSec(500), 5.0);
    EXPECT_DOUBLE_EQ(*est.getRemainingSec(-500), -5.0) << "no clamping";
}

TEST(SpeedEstimator, EstimatesAndTextsTable)
{
    struct Case
    {
        const char* what;
        int64_t t1;
        int32_t items1;
        int64_t bytes1;
        std::optional<double> bytesPerSec;
        // Follows byte progress, not the presence of a speed: the same-time row has no speed but
        // does get a remaining time, because its bytes went from 0 to 5.
        bool hasRemaining;
        std::wstring itemsText;
    };
    // Below 9.95 the text keeps one decimal. 199 items in 20 s are 9.95, which one decimal would
    // show as 10.0, so from there on the text is a whole number.
    const Case cases[] = {
        {"no byte progress", 4 * SEC, 0, 0, 0.0, false, L"0.0 items/sec"},
        {"3.25 items per second", 4 * SEC, 13, 4000, 1000.0, true, L"3.2 items/sec"},
        {"9.94 items per second", 50 * SEC, 497, 0, 0.0, false, L"9.9 items/sec"},
        {"9.95 items per second: a whole number", 20 * SEC, 199, 0, 0.0, false, L"10 items/sec"},
        {"1,234.4 items per second", 10 * SEC, 12344, 0, 0.0, false, kiv::formatNumber(1234) + L" items/sec"},
        {"same time", 0, 5, 5, std::nullopt, true, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpeedEstimator est(60'000);
        est.addSample(0, 0, 0);
        est.addSample(c.t1, c.items1, c.bytes1);
        EXPECT_EQ(est.getBytesPerSec(), c.bytesPerSec);
        EXPECT_EQ(est.getRemainingSec(100).has_value(), c.hasRemaining);
        EXPECT_EQ(est.getItemsPerSecText(), c.itemsText);
        EXPECT_EQ(est.getBytesPerSecText(), c.bytesPerSec ? kiv::formatFileSize(static_cast<int64_t>(*c.bytesPerSec)) + L"/sec" : L"");
    }

    SpeedEstimator empty(10'000);
    EXPECT_FALSE(empty.getBytesPerSec());
    EXPECT_EQ(empty.getItemsPerSecText(), L"");
    empty.addSample(5, 1, 1);
    EXPECT_EQ(empty.getBytesPerSecText(), L"") << "one sample";
}
}
}
