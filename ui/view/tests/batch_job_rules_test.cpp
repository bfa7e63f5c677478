/*
 * Checks the batch dialog's explanation text, in which the launcher's path replaces each %x, and
 * how two options decide the look of its controls. Both come back as plain values, so no window is
 * needed.
 */
#include "ui/view/batch_job_rules.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
TEST(BatchJobRules, theExplanationNamesTheLauncherAsOneShellWord)
{
    // A trailing slash in the folder is not doubled. Quotes appear only where the path needs them;
    // an apostrophe closes the quoted part, follows escaped and opens it again, so it's becomes
    // it'\''s.
    const struct
    {
        const char* installDir;
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {"/opt/mw", L"To start: %x", L"To start: /opt/mw/Mirrorwright <Konfigurationsdatei>.mwr_batch"},
        {"/opt/mw/", L"%x", L"/opt/mw/Mirrorwright <Konfigurationsdatei>.mwr_batch"},
        {"/home/anna/My Apps", L"%x", L"'/home/anna/My Apps/Mirrorwright' <Konfigurationsdatei>.mwr_batch"},
        {"/home/it's", L"%x", L"'/home/it'\\''s/Mirrorwright' <Konfigurationsdatei>.mwr_batch"},
        {"/opt/mw", L"%x or %x", L"/opt/mw/Mirrorwright <Konfigurationsdatei>.mwr_batch or /opt/mw/Mirrorwright <Konfigurationsdatei>.mwr_batch"},
        {"/opt/mw", L"no placeholder", L"no placeholder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getBatchJobExplanation(c.text, c.installDir, L"Konfigurationsdatei"), c.expected) << c.installDir;
}

TEST(BatchJobRules, ignoredErrorsLeaveNothingToDecide)
{
    // Runs all four combinations, which shows that neither option affects the other's picture.
    for (const bool ignoreErrors : {false, true})
        for (const bool runMinimized : {false, true})
        {
            const BatchDialogLook look = getBatchDialogLook({.runMinimized = runMinimized, .ignoreErrors = ignoreErrors});
            EXPECT_EQ(look.errorHandlingEnabled, !ignoreErrors);
            EXPECT_EQ(look.ignoreErrorsImageInColour, ignoreErrors);
            EXPECT_EQ(look.runMinimizedImageInColour, runMinimized);
        }
}
}
