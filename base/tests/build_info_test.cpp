// The build line: the stamp's parse table, the version and word size, and the date left out when the
// stamp does not read.
#include "base/build_info.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(BuildInfo, ParseBuildTimeTable)
{
    // The rows cover any letter case of a right month name and reject everything else whole: a
    // stamp with one flaw must give a default TimeComp, never a partly filled one.
    const struct
    {
        const char* stamp;
        kiv::TimeComp expected;
    } cases[] = {
        {"Dec 07 2026 09:05:03", {2026, 12, 7, 9, 5, 3}},
        {"DEC 07 2026 09:05:03", {2026, 12, 7, 9, 5, 3}},
        {"dec 07 2026 09:05:03", {2026, 12, 7, 9, 5, 3}},
        {"Jan 31 2027 23:59:59", {2027, 1, 31, 23, 59, 59}},
        {"Dec  7 2026 09:05:03", {}}, // the compiler's blank-padded day
        {"Dec 07 2026 09:05:03 ", {}}, // trailing space
        {"Dez 07 2026 09:05:03", {}},
        {"Dec 07 26 09:05:03", {}},
        {"Dec 07 2026 09:05", {}},
        {"", {}},
    };
    // The quotes around the stamp in the failure message make a trailing space or an empty stamp
    // visible.
    for (const auto& c : cases)
        EXPECT_EQ(parseBuildTime(c.stamp), c.expected) << '"' << c.stamp << '"';
}

TEST(BuildInfo, ThisBuildsStampReadsAndVersionIsTwoNumbers)
{
    EXPECT_TRUE(kiv::isValid(getCompileTime())) << "the configured stamp must be zero-padded";
    const std::wstring version = getVersionText();
    const std::string full = MW_VERSION;
    EXPECT_EQ(std::count(version.begin(), version.end(), L'.'), 1) << version;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that MW_VERSION begins with the short version. The added dot keeps "1.2" from passing for a
    // full version such as "1.25.0".
    EXPECT_EQ(full.rfind(std::string(version.begin(), version.end()) + ".", 0), 0u) << full;
    EXPECT_EQ(getBuildArchitectureText(), sizeof(void*) == 8 ? L"64-bit" : L"32-bit");
}

TEST(BuildInfo, LineWithAndWithoutDate)
{
    const kiv::TimeComp date{2026, 12, 7, 9, 5, 3};
    EXPECT_EQ(buildInfoLine(L"1.2", L"64-bit", date), L"Version: 1.2 \u2022 \u200E64-bit \u2022 " + kiv::formatTime(L"%x", date));
    EXPECT_EQ(buildInfoLine(L"1.2", L"64-bit", {}), L"Version: 1.2 \u2022 \u200E64-bit");
}
