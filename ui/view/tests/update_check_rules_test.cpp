// The update check's rules: version order and answers as tables, the check byte that accepts only its
// own time, the seven-day rule both ways, and the kernel, language and country the request names.
#include "ui/view/update_check_rules.h"

#include "kiv/sys_error.h"
#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace mrq;

TEST(UpdateCheckRules, VersionOrder)
{
    // Each row asks whether the online version is newer than the running one. Parts compare as
    // numbers, not as text: 7.2 is older than 7.12 because 2 is less than 12, and a further part
    // makes 7.12.1 newer than 7.12. For a running 7.12 an online 0.1 counts as newer, as do an
    // empty answer and the unknown tag.
    const struct
    {
        const char* current;
        std::string online;
        bool newer;
    } cases[] = {
        {"7.12", "7.13", true},     {"7.12", "7.12", false},  {"7.12", "7.12.1", true}, {"7.12", "7.2", false},
        {"7.12", "8", true},        {"7.12", "6.99", false},  {"7.12", "", true},       {"7.12", "0.1", true},
        {"7.12", getUnknownVersionTag(), true},
        {"7.12.1", "7.12", false},  {"7.12", " 7.13", true},  {"7.12", "7.+13", true},
        // A running 0.x build compares an online 0.x by number: no update forever.
        {"0.1", "0.2", true},       {"0.1", "0.1", false},    {"0.1", "0.0.9", false},  {"0.1", "1.0", true},
        {"0.1", "", true},          {"0.1", getUnknownVersionTag(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersionOnline(c.current, c.online), c.newer) << c.current << " vs '" << c.online << "'";
    // Parsing is lenient: leading space and a minus sign are taken in, and a part without digits
    // reads as 0. The strict format check lies in parseVersionAnswer.
    EXPECT_EQ(parseVersionNumbers("1. 2.x.-3"), (std::vector<int64_t>{1, 2, 0, -3}));
}

TEST(UpdateCheckRules, VersionAnswers)
{
    // An accepted answer comes back unchanged; a single number without a dot is enough.
    for (const char* good : {"7.13", "1", "10.0.2"})
        EXPECT_EQ(parseVersionAnswer(good), good);
    // An empty part, a trailing space or newline, a letter and an empty answer each have to throw;
    // nothing is trimmed into shape.
    for (const char* bad : {"7..13", ".7", "7.", "7.13 ", "x7", "", "7.13\n", "<html>"})
    {
        try
        {
            parseVersionAnswer(bad);
            // Reached only when nothing was thrown. Without this line an accepted bad answer would
            // pass unnoticed.
            ADD_FAILURE() << "accepted '" << bad << "'";
        }
        catch (const kiv::SysError& e)
        {
            // The rejected text has to appear in the message unaltered. Widening it char by char
            // is enough because these inputs are plain ASCII.
            EXPECT_EQ(e.toString(), L"Unexpected server response: \"" + std::wstring(bad, bad + std::strlen(bad)) + L"\"");
        }
    }
}

TEST(UpdateCheckRules, CheckByteAndTheSevenDayRule)
{
    const int64_t now = 1'800'000'000;
    // The check byte takes the place of the lowest eight bits of the time, so a stored time is up
    // to 255 seconds off the real one. The comparison below therefore drops those bits on both
    // sides.
    const int64_t stamped = stampUpdateCheckTime(now, "1.2", 42);
    EXPECT_EQ(stamped >> 8, now >> 8);
    EXPECT_FALSE(isUpdateCheckDue(stamped, now, "1.2", 42));
    // The margin of 300 seconds around the limit is wider than the 255 seconds the check byte can
    // shift the time, so these answers hold whatever byte comes out.
    EXPECT_FALSE(isUpdateCheckDue(stamped, now + UPDATE_CHECK_INTERVAL_SEC - 300, "1.2", 42));
    EXPECT_TRUE(isUpdateCheckDue(stamped, now + UPDATE_CHECK_INTERVAL_SEC + 300, "1.2", 42));
    // The rule also runs backwards, for a clock that was set back: a stored time less than seven
    // days ahead is accepted, one further ahead makes the check due.
    EXPECT_FALSE(isUpdateCheckDue(stamped, now - UPDATE_CHECK_INTERVAL_SEC + 300, "1.2", 42));
    EXPECT_TRUE(isUpdateCheckDue(stamped, now - UPDATE_CHECK_INTERVAL_SEC - 300, "1.2", 42)) << "a time in the future";
    // Another version or computer, or a hand-edited time: as if never checked.
    EXPECT_TRUE(isUpdateCheckDue(stamped, now, "1.3", 42));
    EXPECT_TRUE(isUpdateCheckDue(stamped, now, "1.2", 43));
    int wrongBytes = 0;
    // Puts every other value into the low byte and keeps the upper bits. Each due answer adds 1,
    // so 256 values less the right one give 255.
    for (int64_t other = 0; other < 256; ++other)
        if (other != (stamped & 0xFF))
            wrongBytes += isUpdateCheckDue((stamped & ~int64_t{0xFF}) | other, now, "1.2", 42);
    EXPECT_EQ(wrongBytes, 255) << "only its own byte is accepted";
}

TEST(UpdateCheckRules, KernelLanguageAndCountry)
{
    EXPECT_EQ(kernelMajorMinor("6.1.0-18-amd64"), "6.1");
    EXPECT_EQ(kernelMajorMinor("5.15"), "5.15");
    // Text without a version falls back to 0.0 instead of failing.
    EXPECT_EQ(kernelMajorMinor("weird"), "0.0");
    // Encoding and modifier do not reach the result. A missing country becomes ZZ on its own, as
    // for fr; C, POSIX and an empty name have no language either and give zz and ZZ.
    const struct
    {
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"de_AT.UTF-8", "de", "AT"}, {"pt_BR@latin", "pt", "BR"}, {"fr", "fr", "ZZ"}, {"C", "zz", "ZZ"},
        {"POSIX", "zz", "ZZ"},       {"C.UTF-8", "zz", "ZZ"},     {"", "zz", "ZZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageAndCountry(c.locale), std::make_pair(std::string(c.language), std::string(c.country))) << c.locale;

    // In the POSIX order LC_ALL outranks LC_MESSAGES, which outranks LANG. LC_ALL has to be out of
    // the way, or the environment of the test run would decide the result.
    kiv::test::ScopedEnv env("LC_ALL", std::nullopt);
    // An empty value counts as not set, so LANG decides until LC_MESSAGES gets a real name.
    env.set("LC_MESSAGES", "");
    env.set("LANG", "sv_SE.UTF-8");
    EXPECT_EQ(userMessagesLocaleName(), "sv_SE.UTF-8");
    env.set("LC_MESSAGES", "nb_NO");
    EXPECT_EQ(userMessagesLocaleName(), "nb_NO");
}

TEST(UpdateCheckRules, StartupCheckOnAnInjectedClock)
{
    constexpr int64_t day = 24 * 3600;
    const int64_t now = 1'800'000'000;
    const struct
    {
        int64_t storedAgo; // negative: in the future
        bool alterCheckByte;
        bool query;
    } cases[] = {
        {2 * day, false, false}, {8 * day, false, true}, {2 * day, true, true}, {-2 * day, false, false}, {-8 * day, false, true},
    };
    for (const auto& c : cases)
    {
        int64_t stored = stampUpdateCheckTime(now - c.storedAgo, "1.2", 42);
        // Flipping the lowest bit moves the time by one second only, yet the byte no longer
        // matches: a check two days old, otherwise recent enough, is due again.
        if (c.alterCheckByte)
            stored ^= 1;
        EXPECT_EQ(isUpdateCheckDue(stored, now, "1.2", 42), c.query) << c.storedAgo << " " << c.alterCheckByte;
    }
    EXPECT_EQ(getUpdateSearchStatus(), L"Searching for software updates...");
    EXPECT_EQ(getUpdateCheckResultStatus(now, now), L"Software update check failed!"); // the stored time stayed
    // Two different times mean that a new one was stored, so there is no failure to report.
    EXPECT_EQ(getUpdateCheckResultStatus(now - 9 * day, now), std::nullopt);
}

TEST(UpdateCheckRules, ABuildWithoutAServiceNeitherAsksNorReminds)
{
    constexpr int64_t day = 24 * 3600;
    const int64_t now = 1'800'000'000;
    const struct
    {
        const char* what;
        bool serviceNamed;
        int64_t stored;
        StartupUpdateStep step;
    } cases[] = {
        {"service, due", true, stampUpdateCheckTime(now - 8 * day, "1.2", 42), StartupUpdateStep::query},
        {"service, never checked", true, 0, StartupUpdateStep::query},
        {"service, checked two days ago", true, stampUpdateCheckTime(now - 2 * day, "1.2", 42), StartupUpdateStep::reminderOnly},
        {"no service, due", false, stampUpdateCheckTime(now - 8 * day, "1.2", 42), StartupUpdateStep::nothing},
        {"no service, never checked", false, 0, StartupUpdateStep::nothing},
        {"no service, checked two days ago", false, stampUpdateCheckTime(now - 2 * day, "1.2", 42), StartupUpdateStep::nothing},
    };
    for (const auto& c : cases)
    {
        int machineNumberReads = 0;
        // Passed as a function so that the number is worked out on demand. The counter shows a
        // call made without a service as well as a second call made with one.
        const auto machineNumber = [&machineNumberReads] { ++machineNumberReads; return uint32_t{42}; };
        EXPECT_EQ(getStartupUpdateStep(c.serviceNamed, c.stored, now, "1.2", machineNumber), c.step) << c.what;
        // Its hash loads the cryptographic library: a start that checks nothing leaves it alone.
        EXPECT_EQ(machineNumberReads, c.serviceNamed ? 1 : 0) << c.what;
    }
}

TEST(UpdateCheckRules, NewVersionReminder)
{
    // An empty version counts as newer in isNewerVersionOnline but must not bring up the reminder,
    // so the empty case needs its own handling.
    const struct
    {
        std::string stored;
        bool reminder;
    } cases[] = {
        {"7.13", true}, {"7.12", false}, {"7.2", false}, {"", false}, // empty: no check found a version yet
        {getUnknownVersionTag(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shouldShowNewVersionMenu("7.12", c.stored), c.reminder) << c.stored;
    EXPECT_EQ(getNewVersionMenuTitle("7.13"), L"\u2605 Mirrorwright 7.13 is available! \u2605");
}
