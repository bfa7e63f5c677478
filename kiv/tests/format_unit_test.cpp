#include "kiv/format_unit.h"

#include "kiv/tests/child_process_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

using namespace kiv;

namespace
{
// No test in this file calls formatNumber itself: the locale is read once per process, so the
// end-to-end cases run in children that set the environment first.
class LocaleNumbers : public testing::Test
{
protected:
    void SetUp() override
    {
        localeFolder_ = test::testLocaleFolder();
        if (localeFolder_.empty())
            GTEST_SKIP() << "localedef could not compile the test locales";
        ::setenv("LOCPATH", localeFolder_.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("LOCPATH"); }

    std::string localeFolder_;
};

std::unique_ptr<const impl::IntegerFormat> readFormat(const char* localeName)
{
    std::unique_ptr<const impl::IntegerFormat> format = impl::readIntegerFormat(localeName);
    EXPECT_NE(format, nullptr) << localeName;
    return format;
}
}

TEST_F(LocaleNumbers, groupingFollowsTheLocale)
{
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

TEST_F(LocaleNumbers, unavailableLocaleIsNoFormat)
{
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
            for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG"})
                ::unsetenv(variable);
            ::setenv(c.localeVariable, c.locale, 1);
            const std::wstring text = formatNumber(1234567) + L"|" + formatNumber(-12345) + L"|" + formatNumber(0);
            std::printf("%s", utfConvert<std::string>(text).c_str());
            return 0;
        });
        EXPECT_EQ(child.exitCode, 0);
        EXPECT_EQ(child.output, c.expected) << c.localeVariable << "=" << c.locale;
    }
}

// The C library's newlocale keeps its copy of LOCPATH when LOCPATH is set (a few bytes per call); the
// tests set LOCPATH, the program never does.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}
