/*
 * Checks how the settings dialog validates its input and how the controls for the global-only
 * settings are filled and read back. checkShownSettings goes through filter, versioning folder,
 * log folder and email, and returns the first problem together with the history entries gathered
 * up to there. The two halves share a convention: an empty string means an option is off, while a
 * single blank means it is on but was left empty. Reading the controls produces that blank, and
 * the validation refuses it.
 */
#include "ui/view/global_only_settings.h"
#include "ui/view/settings_validation.h"

#include "afs/device_factory.h"
#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// Initialized for its effect: at namespace scope the native back end is registered before the
// first test runs.
const BackEnd localDevice = registerBackEnd(nativeBackEnd());

// Agrees to whatever filter change is proposed, for tests that are about the later checks.
const ConfirmFilterChanges accept = [](const std::wstring&) { return FilterChangeAnswer::change; };

SyncSettings versioning(const char* folder, int maxAge, int minCount, int maxCount)
{
    SyncSettings s;
    s.deletionPolicy = DeletionPolicy::versioning;
    s.versioningFolder = folder;
    s.versioningStyle = VersioningStyle::timestampFile;
    s.maxAgeDays = maxAge;
    s.minCount = minCount;
    s.maxCount = maxCount;
    return s;
}

// Pass "" for an option that is off and " " for one that is on without a value. The rows below
// depend on this difference.
GlobalOnlySettings misc(const char* logFolder, const char* email)
{
    GlobalOnlySettings m;
    m.logFolderPhrase = logFolder;
    m.notifyEmail = email;
    return m;
}

TEST(SettingsValidation, failuresNamePageFieldAndMessage)
{
    // An empty sync or common means that those settings are not shown and so not checked. An empty
    // problem means the row must pass.
    struct Case
    {
        const char* exclude;
        std::optional<SyncSettings> sync;
        std::optional<GlobalOnlySettings> common;
        std::optional<SettingsProblem> problem;
    };
    const auto onSync = [](SettingsField field, const wchar_t* message) { return SettingsProblem{SyncConfigPanel::sync, field, message}; };
    // The count rule is strict and tied to an age: with 30 days, a minimum of 5 and a maximum of 5
    // are refused, while 4 and 5 pass. With 0 days even 9 and 5 pass.
    const Case cases[] = {
        {"C:\\x", std::nullopt, std::nullopt, SettingsProblem{SyncConfigPanel::filter, SettingsField::excludeFilter, L""}},
        {"", versioning("", 0, 0, 0), std::nullopt, onSync(SettingsField::versioningFolder, L"Please enter a target folder.")},
        {"", versioning(" ", 0, 0, 0), std::nullopt, onSync(SettingsField::versioningFolder, L"Please enter a target folder.")},
        {"", versioning("/v", 30, 5, 5), std::nullopt,
         onSync(SettingsField::minCount, L"Minimum version count must be smaller than maximum count.")},
        {"", versioning("/v", 30, 4, 5), std::nullopt, std::nullopt},
        {"", versioning("/v", 0, 9, 5), std::nullopt, std::nullopt}, // a minimum without an age is never refused
        {"", std::nullopt, misc(" ", ""), onSync(SettingsField::logFolder, L"Please enter a folder path.")},
        {"", std::nullopt, misc("", " "), onSync(SettingsField::email, L"Please enter a valid email address.")},
        {"", std::nullopt, misc("", "no address"), onSync(SettingsField::email, L"Please enter a valid email address.")},
        {"", std::nullopt, misc("/logs", " me@example.com "), std::nullopt},
        {"", std::nullopt, misc("", ""), std::nullopt},
    };
    for (const Case& c : cases)
    {
        FilterConfig filter;
        filter.exclude = c.exclude;
        // Cancelling makes the row with "C:\x" fail, with an empty message because there is
        // nothing further to tell the user. The other rows pass the filter check with the same
        // answer, so an empty exclude mask raises no question.
        const ConfirmFilterChanges cancel = [](const std::wstring&) { return FilterChangeAnswer::cancel; };
        const SettingsCheck check = checkShownSettings(filter, c.sync, c.common ? &*c.common : nullptr, {}, cancel);
        // Has to be an ASSERT: it ends the test on a mismatch, before the code below dereferences
        // a problem that is not there.
        ASSERT_EQ(check.problem.has_value(), c.problem.has_value()) << c.exclude << " " << (c.common ? c.common->notifyEmail : "");
        if (c.problem)
        {
            EXPECT_EQ(check.problem->page, c.problem->page);
            EXPECT_EQ(check.problem->field, c.problem->field);
            EXPECT_EQ(check.problem->message, c.problem->message);
        }
    }
}

TEST(SettingsValidation, passedFoldersGoToTheHistoriesEvenWhenALaterCheckFails)
{
    FilterConfig filter;
    // The log folder is valid and the address is not, so the failure comes after both folders have
    // passed.
    const GlobalOnlySettings badMail = misc("/logs", "x");
    const SettingsCheck check = checkShownSettings(filter, versioning("/v", 0, 0, 0), &badMail, {}, accept);
    ASSERT_TRUE(check.problem);
    EXPECT_EQ(check.additions.versioningFolder.view(), "/v");
    EXPECT_EQ(check.additions.logFolder.view(), "/logs");
    // The email did not pass, so neither it nor the command may enter a history, unlike the two
    // folders above.
    EXPECT_FALSE(check.additions.emailAndCommand);

    // a pair shown: neither its global-only settings nor a replace-only sync setting are checked
    const SettingsCheck pair = checkShownSettings(filter, SyncSettings{}, nullptr, {}, accept);
    EXPECT_FALSE(pair.problem);
    EXPECT_TRUE(pair.additions.versioningFolder.empty());
    EXPECT_FALSE(pair.additions.emailAndCommand);
}

TEST(GlobalOnlySettings, readBackOfTheControls)
{
    const AfsDevice deviceA = mrq::test::MemFs::makeRoot("a").afsDevice;
    const AfsDevice deviceB = mrq::test::MemFs::makeRoot("b").afsDevice;

    GlobalOnlySettings stored;
    // Device B has no row in the list passed to the read-back later. Its value of 4 can survive
    // only by being taken over from the stored map.
    setDeviceParallelOps(stored.parallelOpsPerDevice, deviceB, 4); // not listed any more: kept
    stored.autoRetryCount = 3;
    stored.autoRetryDelay = 9;
    stored.notifyEmail = "me@example.com";
    stored.notes = L"n";

    // The second and third arguments are fallbacks. The log folder is not set, so the default path
    // is displayed with the option off; the email is set, so the older address is not used.
    GlobalOnlyControls controls = getGlobalOnlyControls(stored, PathString("/default/logs"), L"older@example.com");
    EXPECT_TRUE(controls.autoRetry);
    EXPECT_FALSE(controls.changeLogFolder);
    EXPECT_EQ(controls.logFolder.view(), "/default/logs");
    EXPECT_TRUE(controls.sendEmail);
    EXPECT_EQ(controls.email, L"me@example.com");

    controls.autoRetry = false;
    controls.retryCount = 7;
    controls.changeLogFolder = true;
    // The option is on but its box is empty. It reads back as a blank and not as an empty string,
    // which would mean the default folder.
    controls.logFolder = PathString();
    controls.email = L"  ";
    controls.notes = L"\n notes \t";
    // Retry is off, so the count of 7 becomes 0, while the delay of 9 is kept for the next time
    // the option is used.
    const GlobalOnlySettings read = readGlobalOnlyControls(controls, stored.parallelOpsPerDevice, {{deviceA, 1}});
    EXPECT_EQ(read.autoRetryCount, 0u);
    EXPECT_EQ(read.autoRetryDelay, 9u);
    EXPECT_EQ(read.logFolderPhrase.view(), " ");
    EXPECT_EQ(read.notifyEmail, " ");
    EXPECT_EQ(read.notes, L"notes");
    EXPECT_EQ(read.parallelOpsPerDevice.size(), 1u); // a row at 1 leaves no entry
    EXPECT_EQ(getDeviceParallelOps(read.parallelOpsPerDevice, deviceB), 4u);

    // A stored blank stands for no usable address, so the box starts unchecked.
    stored.notifyEmail = " ";
    const GlobalOnlyControls unchecked = getGlobalOnlyControls(stored, PathString(), L"older@example.com");
    EXPECT_FALSE(unchecked.sendEmail); // the hidden box offers the newest address used before
    EXPECT_EQ(unchecked.email, L"older@example.com");
    // The box still holds the older address, but the unchecked option wins and nothing is stored.
    EXPECT_EQ(readGlobalOnlyControls(unchecked, {}, {}).notifyEmail, "");

    EXPECT_EQ(getNotifyConditionTooltip(EmailNotifyCondition::errorOnly), L"Error");
    EXPECT_EQ(getNotifyConditionTooltip(EmailNotifyCondition::errorWarning), L"Error | Warning");
    EXPECT_EQ(getNotifyConditionTooltip(EmailNotifyCondition::always), L"Error | Warning | Success");
}
}
