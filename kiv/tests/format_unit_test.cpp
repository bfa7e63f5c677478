/*
 * Checks how numbers, file sizes, percentages, remaining times and local dates turn into text
 * under different locales and time zones. Functions that take a locale name or a format as an
 * argument are called directly in the test process. Those that depend on the user's locale run in
 * a child process, which sets its environment, writes the texts to standard output and leaves the
 * comparison to the parent. The test locales are found through LOCPATH, which the fixture sets
 * before the test body, so before a child starts or a locale is read.
 */
#include "kiv/format_unit.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using namespace kiv;

namespace
{
// No test in this file calls formatNumber itself: the locale is read once per process, so the
// end-to-end cases run in children that set the environment first.
class LocaleNumbers : public testing::Test
{
protected:
    // An empty folder name means there are no test locales. GTEST_SKIP then returns from SetUp
    // before LOCPATH is changed, and the test body does not run, so a missing localedef is not
    // reported as a failure.
    void SetUp() override
    {
        localeFolder_ = test::testLocaleFolder();
        if (localeFolder_.empty())
            GTEST_SKIP() << "localedef could not compile the test locales";
        env_.set("LOCPATH", localeFolder_);
    }

    std::string localeFolder_;
    // A member and not a local of SetUp, so that the setting lasts through the test body and
    // reaches the children started there.
    test::ScopedEnv env_;
};

// Can return null: ASSERT macros need a function returning void, so the failure is only recorded
// here and the caller tests the pointer before using it.
std::unique_ptr<const impl::IntegerFormat> readFormat(const char* localeName)
{
    std::unique_ptr<const impl::IntegerFormat> format = impl::readIntegerFormat(localeName);
    EXPECT_NE(format, nullptr) << localeName;
    return format;
}
}

TEST_F(LocaleNumbers, groupingFollowsTheLocale)
{
    // Digits are grouped from the right. With 3;2 the first group has three digits and the 2
    // repeats, so 12345678 splits into 678, 45, 23 and 1. INT64_MIN is among the cases because its
    // magnitude, 9223372036854775808, does not fit int64_t: negating the number first would
    // overflow.
    const struct
    {
        const char* locale;
        int64_t number;
        const wchar_t* expected;
    } cases[] = {
        {"en_US.UTF-8", 0, L"0"},
        {"en_US.UTF-8", 999, L"999"},
        {"en_US.UTF-8", 1000, L"1,000"},
        {"en_US.UTF-8", -1234, L"-1,234"},
        {"en_US.UTF-8", 1234567, L"1,234,567"},
        {"en_US.UTF-8", INT64_MIN, L"-9,223,372,036,854,775,808"},
        {"en_US.UTF-8", INT64_MAX, L"9,223,372,036,854,775,807"},
        {"de_DE.UTF-8", 1234567, L"1.234.567"},
        {"de_DE.UTF-8", -100000, L"-100.000"},
        {"en_IN.UTF-8", 12345678, L"1,23,45,678"}, // grouping 3;2
        {"en_IN.UTF-8", 123, L"123"},
        {"en_IN.UTF-8", 1234, L"1,234"},
        {"en_IN.UTF-8", -12345, L"-12,345"},
        {"en_IN.UTF-8", INT64_MIN, L"-92,23,37,20,36,85,47,75,808"},
        {"hi_IN.UTF-8", 12345678, L"12,345,678"}, // the C library's hi_IN groups by 3 only
        {"fr_FR.UTF-8", -1234567, L"-1\u202F234\u202F567"},
        {"C", 1234567, L"1234567"},
        {"C", INT64_MIN, L"-9223372036854775808"},
    };
    for (const auto& c : cases)
    {
        const auto format = readFormat(c.locale);
        if (format)
        {
            EXPECT_EQ(impl::formatInteger(c.number, *format), c.expected) << c.locale << " " << c.number;
        }
    }
}

// Formats no installed locale may have: separators of several characters, a last group that does not
// repeat, no separator at all.
TEST(IntegerFormat, groupsOfAnyFormat)
{
    // The last size repeats until the digits run out: {1, 2} cuts 12345 into 5, 34 and 12. INT_MAX
    // as the last size takes all remaining digits, so 123456789 splits into 789 and 123456. An
    // empty list or an empty separator leaves the digits unbroken, and a group that is just full
    // gets no separator in front, as in -123.
    const struct
    {
        std::vector<int> grouping;
        const wchar_t* separator;
        int64_t number;
        const wchar_t* expected;
    } cases[] = {
        {{3}, L"<>", 1234567, L"1<>234<>567"},
        {{3}, L"<>", -123, L"-123"},
        {{3, INT_MAX}, L",", 123456789, L"123456,789"},
        {{1, 2}, L".", -12345, L"-12.34.5"},
        {{3}, L"", 1234567, L"1234567"},
        {{}, L",", -1234567, L"-1234567"},
        {{2}, L"'", INT64_MIN, L"-9'22'33'72'03'68'54'77'58'08"},
    };
    // Longer than the longest expected text, so that formatIntegerInto has to replace the content:
    // characters left over from it would fail the first comparison.
    std::wstring reused = L"a text longer than the numbers, held before";
    for (const auto& c : cases)
    {
        const impl::IntegerFormat format{c.grouping, c.separator};
        EXPECT_EQ(impl::formatInteger(c.number, format), c.expected) << c.number;
        impl::formatIntegerInto(c.number, format, reused); // each case in the string of the one before
        EXPECT_EQ(reused, c.expected) << c.number;
    }
}

TEST_F(LocaleNumbers, unavailableLocaleIsNoFormat)
{
    // The missing locale is reported as null at this level; the fallback to plain digits shows
    // only in formatNumber, in the xx_YY case below.
    EXPECT_EQ(impl::readIntegerFormat("xx_YY.UTF-8"), nullptr);
}

TEST_F(LocaleNumbers, formatNumberUsesTheUsersLocale)
{
    const struct
    {
        const char* localeVariable;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"LC_ALL", "de_DE.UTF-8", "1.234.567|-12.345|0"},
        {"LC_NUMERIC", "en_IN.UTF-8", "12,34,567|-12,345|0"},
        {"LANG", "en_US.UTF-8", "1,234,567|-12,345|0"},
        {"LC_NUMERIC", "fr_FR.UTF-8", "1\u202F234\u202F567|-12\u202F345|0"}, // LC_CTYPE stays C
        {"LC_ALL", "xx_YY.UTF-8", "1234567|-12345|0"}, // not installed: plain digits, as the C locale
    };
    for (const auto& c : cases)
    {
        const auto child = test::runInChild([&]
        {
            // LC_ALL outranks LC_NUMERIC, which outranks LANG, so a variable inherited from the
            // caller's shell could hide the one under test. They have to go before the first
            // formatting call.
            for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG"})
                ::unsetenv(variable);
            ::setenv(c.localeVariable, c.locale, 1);
            // The child reports both ways of formatting in one line. For en_US it prints
            // 1,234,567|-12,345|0#1,234,567#-12,345#0, where the part after the first # comes from
            // the NumberFormatter.
            std::wstring text = formatNumber(1234567) + L"|" + formatNumber(-12345) + L"|" + formatNumber(0);
            const NumberFormatter formatter; // the same texts, each written into the string of the one before
            std::wstring reused = L"held before";
            for (const int64_t number : {1234567, -12345, 0})
            {
                formatter.format(number, reused);
                text += L"#" + reused;
                // The set has to cover the digits, the minus sign and the locale's separators. The
                // separate exit code tells this failure from a wrong text.
                if (reused.find_first_not_of(formatter.getCharacters()) != std::wstring::npos)
                    return 3; // a search would pass over this number
            }
            // This child never calls setlocale, so the C library could not encode U+202F from a
            // wide string; the text is converted before printing.
            std::printf("%s", utfConvert<std::string>(text).c_str());
            return 0;
        });
        EXPECT_EQ(child.exitCode, 0);
        std::string expected = c.expected;
        // The formatter's half holds the same numbers with # in place of |, so its expected text
        // is derived from the first half.
        for (char& ch : expected)
            ch = ch == '|' ? '#' : ch;
        EXPECT_EQ(child.output, c.expected + ("#" + expected)) << c.localeVariable << "=" << c.locale;
    }
}

namespace
{
// Runs the texts' producers in a child whose user locale is locale (formatNumber reads it once per
// process); withCLocale also makes it the process's C locale (the decimal point of fractions).
std::vector<std::string> textsInChild(const char* locale, bool withCLocale, const std::vector<std::function<std::wstring()>>& producers)
{
    const auto child = test::runInChild([&]
    {
        for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LC_TIME", "LANG"})
            ::unsetenv(variable);
        ::setenv("LC_ALL", locale, 1);
        // The empty name makes setlocale take the locale from the environment set just above. If
        // that fails, the exit code fails the check in the parent.
        if (withCLocale && std::setlocale(LC_ALL, "") == nullptr)
            return 2;
        // One line per text, so a text must not contain a line feed itself, or the count compared
        // in expectTexts no longer matches.
        std::string output;
        // The producers run in order in one process: what one of them installs, such as a
        // translator, is still there for the next.
        for (const auto& produce : producers)
            output += utfConvert<std::string>(produce()) + "\n";
        std::fwrite(output.data(), 1, output.size(), stdout);
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << locale;
    std::vector<std::string> texts;
    split(child.output, '\n', [&](std::string_view line) { texts.emplace_back(line); });
    texts.pop_back(); // after the last line feed
    return texts;
}

// produce runs in the child while expected stays in the parent; only the position in the list ties
// the two together.
struct TextCase
{
    std::function<std::wstring()> produce;
    const char* expected;
};

void expectTexts(const char* locale, bool withCLocale, const std::vector<TextCase>& cases)
{
    std::vector<std::function<std::wstring()>> producers;
    for (const TextCase& c : cases)
        producers.push_back(c.produce);
    const std::vector<std::string> texts = textsInChild(locale, withCLocale, producers);
    // Fatal, because the loop below indexes texts by the positions of cases. It leaves this
    // function only, not the calling test.
    ASSERT_EQ(texts.size(), cases.size()) << locale;
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(texts[i], cases[i].expected) << locale << ", case " << i;
}

// This helper and the three after it capture by value, as their parameters are gone by the time
// the producer runs.
TextCase size(int64_t bytes, const char* expected)
{
    return {[=] { return formatFileSize(bytes); }, expected};
}
TextCase digits3(double value, const char* expected)
{
    return {[=] { return formatThreeDigitPrecision(value); }, expected};
}
TextCase percent(double fraction, int decimals, const char* expected)
{
    return {[=] { return formatPercent(fraction, decimals); }, expected};
}
TextCase remaining(double seconds, const char* expected)
{
    return {[=] { return formatRemainingTime(seconds); }, expected};
}

using test::ScopedTimeZone;

// A POSIX rule, so no time zone database is needed. Its sign counts westward: CET-1 is one hour
// ahead of UTC. Summer time runs from the last Sunday of March to the last Sunday of October.
constexpr const char* centralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
}

TEST_F(LocaleNumbers, fileSizesUseUnitsOf1024WithDecimalThresholds)
{
    // The unit changes when the rounded value would need four digits, not at 1024: 1023487 / 1024
    // = 999.499 stays 999 KB, while 1023488 / 1024 = 999.5 would round to 1000 and becomes 0.98
    // MB. Decimals follow the same rule: 99.9492 gives 99.9 and 99.9502 gives 100. PB is the last
    // unit, so four digits can appear there.
    expectTexts("en_US.UTF-8", false,
                {
                    size(0, "0 bytes"),
                    size(1, "1 byte"),
                    size(999, "999 bytes"),
                    size(-999, "-999 bytes"),
                    size(1000, "0.98 KB"),
                    size(10239, "10.0 KB"),
                    size(102348, "99.9 KB"),
                    size(102349, "100 KB"),
                    size(1023487, "999 KB"),
                    size(1023488, "0.98 MB"),
                    size(1048576, "1.00 MB"),
                    size(-1048576, "-1.00 MB"),
                    size(1073741824, "1.00 GB"),
                    size(1099511627776, "1.00 TB"),
                    size(1125899906842624, "1.00 PB"),
                    size(1125899906842624000, "1,000 PB"),
                    size(INT64_MAX, "8,192 PB"),
                });
}

TEST_F(LocaleNumbers, threeDigitsAndPercentages)
{
    // The rounded value decides the number of decimals: 9.995 would become 10.00, so it is shown
    // as 10.0. Halves move away from zero, -1234.5 giving -1,235. Percentages are rounded down
    // instead, so 0.999999 is still 99% and a task does not look complete too early; -0.0001 goes
    // down to -1%.
    expectTexts("en_US.UTF-8", false,
                {
                    digits3(9.994, "9.99"),
                    digits3(9.995, "10.0"),
                    digits3(99.94, "99.9"),
                    digits3(99.95, "100"),
                    digits3(-5.5, "-5.50"),
                    digits3(123.5, "124"),
                    digits3(1234.5, "1,235"),
                    digits3(-1234.5, "-1,235"),
                    percent(0.5, 0, "50%"),
                    percent(1.0, 0, "100%"),
                    percent(0.999999, 0, "99%"),
                    percent(-0.0001, 0, "-1%"),
                    percent(0.123456, 2, "12.34%"),
                    percent(0.99999, 2, "99.99%"),
                    percent(0.5, 1, "50.0%"),
                    percent(0.1234567, 12, "12.345670000%"), // at most 9 decimals printed
                });
}

TEST_F(LocaleNumbers, remainingTimeRoundsToAboutATenth)
{
    // The expected texts fit a step near a tenth of the time, taken from round values: 320 seconds
    // suggest 32, so 30, and 320 / 30 = 10.67 becomes 11 steps, 330 seconds or 5 min 30 sec. A
    // unit is kept up to and including its limit: 60 is 60 sec, and 61 rounds to the same time but
    // reads 1 min 0 sec.
    expectTexts("en_US.UTF-8", false,
                {
                    remaining(0, "0 sec"),
                    remaining(1, "1 sec"),
                    remaining(3.4, "3 sec"),
                    remaining(47, "45 sec"),
                    remaining(60, "60 sec"),
                    remaining(61, "1 min 0 sec"),
                    remaining(150, "2 min 30 sec"),
                    remaining(320, "5 min 30 sec"),
                    remaining(570, "10 min"),
                    remaining(720, "12 min"),
                    remaining(3600, "60 min"),
                    remaining(9000, "2 hours 30 min"),
                    remaining(86400, "24 hours"),
                    remaining(90000, "1 day 0 hours"), // block 3 hours: the tie between 2 and 3 goes up
                    remaining(108000, "1 day 6 hours"),
                    remaining(12 * 86400, "12 days"),
                    remaining(1.0e300, "11,574,070 days"), // capped, no overflow
                    remaining(std::nan(""), "0 sec"),
                });
}

TEST_F(LocaleNumbers, numbersFollowTheLocale)
{
    // The C locale set from the environment gives the decimal comma; grouping comes from the user's locale.
    expectTexts("de_DE.UTF-8", true,
                {
                    size(1000, "0,98 KB"),
                    size(1125899906842624000, "1.000 PB"),
                    digits3(1234.5, "1.235"),
                    percent(0.123456, 2, "12,34%"),
                    remaining(1.0e7, "120 days"),
                });
    // Neither text has decimals, so the decimal point does not matter and the child can stay in
    // the C locale.
    expectTexts("en_IN.UTF-8", false, {size(INT64_MAX, "8,192 PB"), digits3(1234567.0, "12,34,567")});
}

TEST_F(LocaleNumbers, unitTextsAreTranslatedBeforeTheNumberIsFilledIn)
{
    // Marks which texts pass through which method: plural forms come back in angle brackets, and
    // the KB text with its number moved to the end. translate compares with the text still holding
    // %x, so the reordering works only if the number is filled in afterwards.
    struct Reordering : TranslationHandler
    {
        std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const override
        {
            return replaceCopy(L"<" + (count == 1 ? singular : plural) + L">", L"%x", formatNumber(count));
        }
        std::wstring translate(const std::wstring& text) const override
        {
            return text == L"%x KB" ? L"KB: %x" : text;
        }
        bool layoutIsRtl() const override { return false; }
    };
    // Called by the first producer only, since the later ones run in the same child. Installing it
    // there leaves the translator of the test process alone.
    const auto install = [] { setTranslator(std::make_unique<Reordering>()); };
    expectTexts("en_US.UTF-8", false,
                {
                    {[&] { install(); return formatFileSize(2048); }, "KB: 2.00"},
                    {[] { return formatFileSize(1234); }, "KB: 1.21"},
                    {[] { return formatFileSize(5); }, "<5 bytes>"},
                    {[] { return formatRemainingTime(150); }, "<2 min> <30 sec>"},
                    {[] { return formatRemainingTime(1); }, "<1 sec>"},
                });
}

TEST(TimeTexts, unknownTimeUnitIsAnError)
{
    EXPECT_EQ(impl::formatTimeUnit(5, static_cast<impl::TimeUnit>(4)), L"Error");
}

TEST(TimeTexts, localTimeFollowsTheTimeZone)
{
    // The first cases have two-digit years because the test process uses the C locale's date
    // format. INT64_MAX fits time_t but no calendar date, so the raw number is shown.
    const struct
    {
        const char* zone;
        time_t utc;
        const char* expected;
    } cases[] = {
        {"UTC", 0, "01/01/70  00:00:00"},
        {centralEurope, 1704110400, "01/01/24  13:00:00"}, // 2024-01-01 12:00 UTC, winter
        {centralEurope, 1719835200, "07/01/24  14:00:00"}, // 2024-07-01 12:00 UTC, summer time
        {"UTC", -12000000000, "09/26/89  02:40:00"},       // 1589: before file times began
        {"UTC", INT64_MAX, "time_t = 9223372036854775807"},
    };
    std::wstring reused = L"a text held before";
    for (const auto& c : cases)
    {
        // Lives for one round of the loop, so both overloads are called while this zone is in
        // force.
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(utcToLocalTimeString(c.utc), utfConvert<std::wstring>(std::string(c.expected))) << c.zone << " " << c.utc;
        utcToLocalTimeString(c.utc, reused); // each case in the string of the one before
        EXPECT_EQ(reused, utfConvert<std::wstring>(std::string(c.expected))) << c.zone << " " << c.utc;
    }
}

TEST(TimeTexts, timeBeyondTheLocalCalendarFallsBackToUtc)
{
    // 23:00 UTC plus 14 hours is 13:00 on 1 January of the year 2147483648, one more than
    // INT32_MAX. The text then gives the UTC time and says so with GMT.
    const ScopedTimeZone zone("XXX-14"); // 14 hours ahead: the local year would not fit 32 bits
    const std::optional<time_t> lastHour = utcToTimeT({INT32_MAX, 12, 31, 23, 0, 0});
    ASSERT_TRUE(lastHour);
    EXPECT_EQ(utcToLocalTimeString(*lastHour), L"2147483647-12-31  23:00:00 GMT");
    std::wstring reused = L"held before";
    utcToLocalTimeString(*lastHour, reused);
    EXPECT_EQ(reused, L"2147483647-12-31  23:00:00 GMT");
}

TEST_F(LocaleNumbers, localTimeTextUsesTheLocalesFormats)
{
    // The date layout comes from the C locale, so the child has to call setlocale. The zone is set
    // inside the producer and thus in the child too; 12:00 UTC reads 14:00 in summer.
    expectTexts("de_DE.UTF-8", true,
                {{[] { const ScopedTimeZone zone(centralEurope); return utcToLocalTimeString(1719835200); }, "01.07.2024  14:00:00"}});
}

TEST(TimeTexts, automationDatesAreLocalTime)
{
    // Day 0 is 1899-12-30 and day 25569 is 1970-01-01, so 25569.5 is 0.5 * 86400 = 43200. The
    // value is read as local time: midnight in the central European zone is an hour earlier in
    // UTC, hence -3600. Dates before the year 100 or after 9999, and NaN, give no value.
    const struct
    {
        const char* zone;
        double variantTime;
        std::optional<time_t> expected;
    } cases[] = {
        {"UTC", 25569.0, 0},
        {"UTC", 25569.5, 43200},
        {"UTC", 0.0, -2209161600},
        {"UTC", -1.25, -2209161600 - 86400 + 6 * 3600}, // the fraction's sign is ignored: 1899-12-29 06:00
        {"UTC", 25569.0 + 1.4 / 86400, 1},               // rounded to the second
        {"UTC", 25569.0 + 0.9999999, 86400},             // rounds up to the next midnight
        {centralEurope, 25569.0, -3600},
        {centralEurope, 45474.5, 1719828000}, // 2024-07-01 12:00 summer time
        {"UTC", -657434.0, -59011459200},     // 0100-01-01
        {"UTC", -657435.0, std::nullopt},
        {"UTC", 2958466.0, std::nullopt}, // 10000-01-01
        {"UTC", std::nan(""), std::nullopt},
    };
    for (const auto& c : cases)
    {
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(localVariantTimeToTimeT(c.variantTime), c.expected) << c.zone << " " << c.variantTime;
    }
}

TEST_F(LocaleNumbers, firstDayOfWeekFollowsTheLocale)
{
    // Days count from Monday as 0, so Sunday is 6. An unavailable locale gives no value rather
    // than a default day.
    EXPECT_EQ(impl::readFirstDayOfWeek("de_DE.UTF-8"), 0);
    EXPECT_EQ(impl::readFirstDayOfWeek("fr_FR.UTF-8"), 0);
    EXPECT_EQ(impl::readFirstDayOfWeek("en_US.UTF-8"), 6);
    EXPECT_EQ(impl::readFirstDayOfWeek("xx_YY.UTF-8"), std::nullopt);

    // getFirstDayOfWeek takes the user's locale, so it needs a child for each locale; the number
    // travels back as text.
    expectTexts("en_US.UTF-8", false, {{[] { return numberTo<std::wstring>(getFirstDayOfWeek()); }, "6"}});
    expectTexts("de_DE.UTF-8", false, {{[] { return numberTo<std::wstring>(getFirstDayOfWeek()); }, "0"}});
}

// The C library's newlocale keeps its copy of LOCPATH when LOCPATH is set (a few bytes per call); the
// tests set LOCPATH, the program never does.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its plain name, hence the C linkage outside the
    // namespaces. The pattern is matched against the call stack of a leak, so leaks on other paths
    // are still reported.
    return "leak:__argz_add_sep\n";
}
