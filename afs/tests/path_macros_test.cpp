/*
 * Checks how names between percent signs are replaced by times, environment variables and special
 * folders, and what stays as written. The clock is passed in through impl::MacroClock, so time
 * results do not depend on the day or the locale. The special-folder cases go through the public
 * functions and compare with the folders of the machine. The phrase is read once from left to
 * right, and inserted values are not read again.
 */
#include "afs/path_macros.h"

#include "kiv/folder_macros.h"
#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using kiv::PathString;
using kiv::test::ScopedEnv;

// Wednesday, 5 March 2025, 07:08:09
impl::MacroClock fixedClock(kiv::TimeComp time = {2025, 3, 5, 7, 8, 9}, int firstDayOfWeek = 0)
{
    // Both functions capture by value, because the clock is used after this call has returned. The
    // first day of the week counts from Monday as 0 to Sunday as 6.
    return {[time] { return time; }, [firstDayOfWeek] { return firstDayOfWeek; }};
}

TEST(PathMacros, ExpandsKnownNamesAndKeepsEverythingElse)
{
    const ScopedEnv env("MW_TEST_VAR", "value");
    // A variable set to nothing is still known and is replaced by nothing, whereas an unknown name
    // keeps its percent signs.
    const ScopedEnv empty("MW_TEST_EMPTY", "");
    const struct
    {
        const char* phrase;
        const char* expected;
    } cases[] = {
        {"/backup/%Year%-%Month%", "/backup/2025-03"},
        {"%date%|%DATE%|%Date%", "2025-03-05|2025-03-05|2025-03-05"},
        {"%Time% %TimeStamp%", "070809 2025-03-05 070809"},
        {"%Day%.%Hour%.%Min%.%Sec%.%Week%", "05.07.08.09.10"},
        {"%x%%Date%", "%x%2025-03-05"},
        {"%NoSuchName%%Year%", "%NoSuchName%2025"},
        {"100%", "100%"},
        {"a%b", "a%b"},
        {"%%", "%%"},
        {"%%%Year%", "%%2025"},
        {"", ""},
        {"a/%MW_TEST_VAR%/b", "a/value/b"},
        {"[%MW_TEST_EMPTY%]", "[]"},
        {"%mw_test_var%", "%mw_test_var%"}, // Linux environment names keep their case
        {"%MW_TEST_VAR=x%", "%MW_TEST_VAR=x%"},
        {"%%MW_TEST_VAR%%", "%value%"},
    };
    // A percent sign that closes no known name can open the next one. In "%%MW_TEST_VAR%%" the
    // first pair encloses nothing, so its second sign starts the variable, and one sign is left on
    // each side of "value".
    for (const auto& c : cases)
        EXPECT_EQ(impl::expandMacros(PathString(c.phrase), fixedClock()), c.expected) << c.phrase;
}

TEST(PathMacros, ValuesAreInsertedLiterally)
{
    // A second pass over the result would give "/d/2025-03-05/x".
    const ScopedEnv env("MW_TEST_PERCENT", "/d/%Date%");
    EXPECT_EQ(impl::expandMacros("%MW_TEST_PERCENT%/x", fixedClock()), "/d/%Date%/x");
}

TEST(PathMacros, TimeNamesHideEnvironmentVariables)
{
    const ScopedEnv env("Year", "env");
    EXPECT_EQ(impl::expandMacros("%Year%", fixedClock()), "2025");
}

TEST(PathMacros, WeekDayCountsFromTheFirstDayOfTheWeek)
{
    // The number is the distance from the first day of the week, plus one. Sunday is day 6 from
    // Monday, so a Monday start gives 6 - 0 + 1 = 7. Wednesday is day 2, and with a Sunday start
    // (2 - 6 + 7) % 7 + 1 = 4.
    const kiv::TimeComp sunday{2025, 3, 9, 12, 0, 0};
    const kiv::TimeComp wednesday{2025, 3, 5, 12, 0, 0};
    EXPECT_EQ(impl::expandMacros("%WeekDay%", fixedClock(sunday, 0)), "7"); // week starts on Monday
    EXPECT_EQ(impl::expandMacros("%WeekDay%", fixedClock(sunday, 6)), "1"); // week starts on Sunday
    EXPECT_EQ(impl::expandMacros("%weekday%", fixedClock(wednesday, 0)), "3");
    EXPECT_EQ(impl::expandMacros("%WeekDay%", fixedClock(wednesday, 6)), "4");
    EXPECT_EQ(impl::expandMacros("%WeekDay%", fixedClock(wednesday, 2)), "1"); // week starts on Wednesday

    for (int weekDay = 0; weekDay < 7; ++weekDay)
        for (int first = 0; first < 7; ++first)
        {
            const int number = impl::getWeekDayNumber(weekDay, first);
            EXPECT_GE(number, 1);
            EXPECT_LE(number, 7);
            // The two arguments count differently: weekDay has Sunday as 0, first has Monday as 0.
            // Adding 6 modulo 7 converts one to the other, so Sunday 0 becomes 6 and Monday 1
            // becomes 0.
            EXPECT_EQ(number == 1, (weekDay + 6) % 7 == first) << weekDay << " " << first;
        }
}

TEST(PathMacros, WithoutAClockTimeMacrosAreEmpty)
{
    // A default TimeComp means that no time is known. The names are still recognised, so they
    // vanish instead of staying as written.
    EXPECT_EQ(impl::expandMacros("a%Date%b%WeekDay%c", fixedClock(kiv::TimeComp())), "abc");
}

TEST(PathMacros, EveryMacroReadsTheClockAnew)
{
    int second = 0;
    // The second advances with each reading. One reading shared by the whole phrase would give
    // "00-00".
    const impl::MacroClock ticking{[&second] { return kiv::TimeComp{2025, 3, 5, 7, 8, second++}; }, [] { return 0; }};
    EXPECT_EQ(impl::expandMacros("%Sec%-%Sec%", ticking), "00-01");
}

TEST(PathMacros, SpecialFoldersIgnoreLetterCase)
{
    const std::shared_ptr<const kiv::CsidlFolderMap> folders = kiv::getCsidlFolderPaths();
    ASSERT_TRUE(folders);
    const auto desktop = folders->find("csidl_Desktop");
    if (desktop == folders->end())
        GTEST_SKIP() << "no desktop folder in this environment";
    EXPECT_EQ(expandMacros("%csidl_Desktop%/Notes"), desktop->second + "/Notes");
    EXPECT_EQ(expandMacros("%CSIDL_DESKTOP%/Notes"), desktop->second + "/Notes");
    // resolveMacro takes the bare name without percent signs and returns an empty result when
    // there is no value.
    EXPECT_FALSE(resolveMacro("csidl_NetHood")); // no Linux folder: left out
}

TEST(PathMacros, ManyPercentSignsDoNotExhaustTheStack)
{
    // Each sign could open a name, so recursion per sign would go a million calls deep.
    const PathString phrase(std::string(1'000'000, '%').c_str());
    EXPECT_EQ(impl::expandMacros(phrase, fixedClock()), phrase);
}
}
}
