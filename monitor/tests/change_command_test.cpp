#include "monitor/change_command.h"
#include "monitor/folder_monitor.h"

#include "kiv/file_error.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace nwt;
using namespace kiv::test;

TEST(ChangeCommand, ChangedPathArrivesByteExactAndNeverRuns)
{
    TempFolder tmp;
    const std::string cd = "cd " + std::string(kiv::quoteCommandArg(native(tmp.path())).view()) + " && ";
    const std::pair<std::string, std::string> forms[] = {
        {"printf '%s' \"$change_path\" > out", "%s"},
        {"printf '%s' %change_path% > out", "%s"},
        {"printf '%s' \"%Change_Path%\" > out", "%s"},
        {"printf '%s' '%CHANGE_PATH%' > out", "%s"},
        {"printf '%s' \"in %change_path% 'q'\" > out", "in %s 'q'"},
        {"printf '%s' 'in %change_path% \"q\"' > out", "in %s \"q\""},
        // substitutions read their words afresh, also inside double quotes
        {"printf '%s' \"$(printf '%s' %change_path%)\" > out", "%s"},
        {"printf '%s' \"$(printf '%s' \"in %change_path%\")\" > out", "in %s"},
        {"printf '%s' \"`printf '%s' %change_path%`\" > out", "%s"},
        {"printf '%s' \"${unset_variable:-%change_path%}\" > out", "%s"},
        {"printf '%s' ${unset_variable:-%change_path%} > out", "%s"},
        {"printf '%s' \"$(printf '%s' \"$(printf '%s' %change_path%)\")\" > out", "%s"},
    };
    for (const std::string name : {"a\"; touch x; \"", "$(touch x)", "`touch x`", "new\nline", "-lead", "it's \\ %HOME%", "bad\xFF", "two  blanks",
                                   "a)b}c", "x'; touch x; '"})
        for (const auto& [form, expected] : forms)
        {
            executeChangeCommand(native(cd + form), native(tmp / name), L"Create");
            const std::string want = kiv::replaceCopy(expected, "%s", tmp / name);
            EXPECT_EQ(readFile(tmp / "out"), want) << form << " with " << name;
            EXPECT_FALSE(exists(tmp / "x")) << form << " with " << name;
        }

    executeChangeCommand(native(cd + "printf '%s' \"$change_action\" > out"), native(""), L"Base Folder Unavailable");
    EXPECT_EQ(readFile(tmp / "out"), "Base Folder Unavailable");
}

TEST(ChangeCommand, FailuresNameTheCommandAndTheExitCode)
{
    EXPECT_EQ(fileErrorText([] { executeChangeCommand(native("echo line; exit 1"), native("/p"), L"Update"); }),
              "Command \"echo line; exit 1\" failed.\n\nExit code 1: line");
    EXPECT_EQ(fileErrorText([] { executeChangeCommand(native("kill -9 $$"), native("/p"), L"Update"); }),
              "Command \"kill -9 $$\" failed.\n\nExit code 137");
    // the command as run: %change_path% already turned into its reference, whose quotes stand alone
    EXPECT_EQ(fileErrorText([] { executeChangeCommand(native("exit 2 %change_path%"), native("/p"), L"Update"); }),
              "Command exit 2 \"$change_path\" failed.\n\nExit code 2");
    // a job started through its launcher, each path in quotes of its own
    EXPECT_EQ(fileErrorText([] { executeChangeCommand(native("\"/bin/false\" \"/home/kim/Weekly.mwr_batch\""), native("/p"), L"Update"); }),
              "Command \"/bin/false\" \"/home/kim/Weekly.mwr_batch\" failed.\n\nExit code 1");
}

// What a failed command shows: its line and its output, each address without its password.
TEST(ChangeCommand, FailuresShowNoPassword)
{
    for (const std::string password : {"pa/ss", "my secret", "pa|ss", "pa\"ss", "pa'ss", "p<w>", "pa\tss", "p%40ss", "p@ss"})
    {
        const std::string command = "echo \"$change_path\" >&2; exit 3 # curl -s ftp://bob:" + password + "@127.0.0.1:1/x";
        const std::string error = fileErrorText([&] { executeChangeCommand(native(command), native("ftp://bob:" + password + "@127.0.0.1:1/y"), L"Update"); });
        EXPECT_EQ(error, "Command echo \"$change_path\" >&2; exit 3 # curl -s ftp://bob:***@127.0.0.1:1/x failed.\n\n"
                         "Exit code 3: ftp://bob:***@127.0.0.1:1/y")
            << password;
    }
}

namespace
{
class RecordingUi : public MonitorUi
{
public:
    std::vector<std::wstring> shown;
    void showError(const std::wstring& message) override { shown.push_back(message); }
    std::optional<CancelReason> updateStatus(const PathString*) override { return CancelReason::requestExit; }
    std::optional<CancelReason> reportError(const std::wstring&) override { return CancelReason::requestExit; }
};
}

TEST(FolderMonitor, BlankConfigurationIsShownAndNotMonitored)
{
    MonitorPlatform untouchable; // every call would throw std::bad_function_call
    const struct
    {
        MwrRealConfig config;
        std::wstring shown;
    } cases[] = {
        {{{PathString(" "), PathString("\t")}, PathString("true"), 10}, L"A folder input field is empty."},
        {{{}, PathString("true"), 10}, L"A folder input field is empty."},
        {{{PathString("/d")}, PathString("  \t "), 10}, L"Command \"\" failed."},
    };
    for (const auto& c : cases)
    {
        RecordingUi ui;
        EXPECT_EQ(runFolderMonitor(c.config, ui, untouchable), CancelReason::requestConfigWindow);
        EXPECT_EQ(ui.shown, std::vector<std::wstring>{c.shown});
    }
}
