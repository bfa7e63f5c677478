/*
 * Runs real commands through the shell and the direct launcher and compares exit code, decoded
 * output, environment and time-out, then checks the quoting and parsing of command lines against
 * tables. The tests that open files or folders use FakeDesktop, whose xdg-open script writes its
 * arguments to the file "opened" and stays alive until the file "release" exists. They poll for
 * the first file and create the second, so no real desktop is involved.
 */
#include "kiv/shell_execute.h"

#include "kiv/file_error.h"
#include "kiv/sys_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kiv
{
namespace
{
using test::eventually;
using test::exists;
using test::readFile;
using test::ScopedEnv;
using test::TempFolder;
using test::writeFile;

// Waits for a condition with a generous bound; the bound only ends a test that would hang.
// Puts a folder in front of PATH and removes the session bus for the test's life.
class FakeDesktop
{
public:
    FakeDesktop()
    {
        const char* path = std::getenv("PATH");
        // The own folder comes first, so its xdg-open wins over an installed one, while the rest
        // of PATH still finds tools such as sleep that the script calls.
        env_.set("PATH", binFolder() + ":" + (path ? path : ""));
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
            env_.set(name, std::nullopt);
    }

    std::string binFolder() const { return folder_.path(); }
    std::string operator/(const std::string& name) const { return folder_ / name; }

    // xdg-open that records its arguments, then waits until the test releases it.
    void installXdgOpen() const
    {
        // The arguments are written one per line, which shows where one ends. The loop also ends
        // once the folder is gone, so a test that fails before the release leaves no script
        // running.
        writeFile(folder_ / "xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (folder_ / "opened") + "'\nwhile [ ! -e '" + (folder_ / "release") +
                      "' ] && [ -d '" + folder_.path() + "' ]; do sleep 0.01; done\n",
                  0755);
    }

private:
    // Members are destroyed in reverse order: the environment object goes first, the folder it put
    // into PATH after it.
    TempFolder folder_;
    ScopedEnv env_;
};

TEST(ShellExecute, outputOfBothStreamsComesInWriteOrderWithExitCode)
{
    const struct
    {
        const char* command;
        int32_t exitCode;
        const wchar_t* output;
    } cases[] = {
        {"printf a; printf b >&2; printf c; printf d >&2; exit 3", 3, L"abcd"},
        {"true", 0, L""},
        {"printf 'gr\\303\\274\\303\\237'", 0, L"gr\u00FC\u00DF"},
        {"echo x; kill -9 $$", 128 + 9, L"x\n"},
    };
    // A shell killed by signal 9 has no exit code of its own and is reported as 128 + 9 = 137. The
    // octal escapes in the third command are the UTF-8 bytes C3 BC and C3 9F.
    for (const auto& c : cases)
    {
        const ShellCommandResult result = runShellCommand(c.command, std::nullopt);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.command;
        EXPECT_EQ(result.output, c.output) << c.command;
    }
}

TEST(ShellExecute, argumentsReachTheProgramVerbatimWithoutShell)
{
    // printf repeats its format for every further argument, so five arguments give five bars, and
    // the empty last one shows as the second bar of the closing pair. A shell in between would
    // have expanded $HOME and run x.
    const ConsoleResult result = runConsoleCommand("printf", {"%s|", "a b", "$HOME", "\"q\"", "`x`", ""}, std::nullopt);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "a b|$HOME|\"q\"|`x`||");
}

TEST(ShellExecute, extraEnvironmentReachesOnlyTheChildByteExact)
{
    ::setenv("MW_TEST_REPLACED", "ours", 1);
    // The value holds a quote, a command substitution, a newline and the byte FF, which is not
    // valid UTF-8; the child must get them unchanged.
    const ShellCommandResult result = runShellCommand("printf '%s|%s|%s' \"$MW_TEST_VALUE\" \"$MW_TEST_REPLACED\" \"$PATH\"", std::nullopt,
                                                      {{"MW_TEST_VALUE", "a\"; $(x) `y` \xFF\nz"}, {"MW_TEST_REPLACED", "theirs"}});
    EXPECT_EQ(result.exitCode, 0);
    // The expected bytes go through the same decoder as the command's output, since the byte FF
    // has no direct wide-character form.
    EXPECT_EQ(result.output, decodeCommandOutput(std::string("a\"; $(x) `y` \xFF\nz|theirs|") + std::getenv("PATH")));
    EXPECT_STREQ(std::getenv("MW_TEST_REPLACED"), "ours");
    EXPECT_EQ(std::getenv("MW_TEST_VALUE"), nullptr);
    ::unsetenv("MW_TEST_REPLACED");
}

TEST(ShellExecute, childGetsOnlyTheStandardDescriptors)
{
    const int leaky = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(leaky, 0);
    // dup2 leaves the new descriptor without close-on-exec, so it would pass to the child unless
    // the launcher closes it.
    ASSERT_EQ(::dup2(leaky, 50), 50);
    // The shell looks for descriptor 50 in its own /proc entry and prints "leaked" if it is there.
    // read then returns status 1 at the end of its input, the only line expected.
    const ShellCommandResult result = runShellCommand("[ -e /proc/$$/fd/50 ] && echo leaked; read x; echo $?", std::nullopt);
    ::close(50);
    ::close(leaky);
    EXPECT_EQ(result.output, L"1\n"); // standard input is /dev/null: read finds its end at once
}

TEST(ShellExecute, missingProgramIsASystemError)
{
    try
    {
        runConsoleCommand("/nonexistent/program", {}, std::nullopt);
        FAIL() << "no error";
    }
    catch (const SysError& e)
    {
        EXPECT_NE(e.toString().find(L"ENOENT"), std::wstring::npos) << e.toString();
        EXPECT_NE(e.toString().find(L"posix_spawn(/nonexistent/program)"), std::wstring::npos) << e.toString();
    }
}

TEST(ShellExecute, timeOutRaisesWhileTheChildRunsOnAndIsReapedLater)
{
    const TempFolder folder;
    const std::string pidFile = folder / "pid";
    const std::string marker = folder / "done";
    // The pid is written under another name and then moved, so the test never reads a half-written
    // file. The sleep of 0.5 s outlasts the limit of 100 ms, and the marker appears only if the
    // shell lives on after the time-out.
    const std::string command = "echo $$ > '" + pidFile + ".tmp'; mv '" + pidFile + ".tmp' '" + pidFile + "'; sleep 0.5; touch '" + marker + "'";
    try
    {
        runShellCommand(Utf8String(command.c_str()), 100);
        FAIL() << "no time-out";
    }
    catch (const SysErrorTimeOut& e)
    {
        // 100 ms is shown as 0 whole seconds, with the plural; the next test covers the singular.
        EXPECT_EQ(e.toString(), L"Operation timed out after 0 seconds.");
    }
    // The time-out may strike before the shell has written its pid, hence the wait.
    ASSERT_TRUE(eventually([&] { return exists(pidFile); }));
    const std::string pid = readFile(pidFile).substr(0, readFile(pidFile).find('\n'));
    EXPECT_TRUE(eventually([&] { return exists(marker); })) << "the child was stopped";
    // A zombie keeps its /proc entry; a reaped child loses it.
    EXPECT_TRUE(eventually([&] { return !exists("/proc/" + pid); })) << "process " << pid << " was not reaped";
}

TEST(ShellExecute, timeOutTextCountsWholeSeconds)
{
    try
    {
        runShellCommand("sleep 2", 1'000);
        FAIL() << "no time-out";
    }
    catch (const SysErrorTimeOut& e)
    {
        EXPECT_EQ(e.toString(), L"Operation timed out after 1 second.");
    }
}

TEST(ShellExecute, outputDecoding)
{
    const struct
    {
        std::string bytes;
        const char* charset;
        std::wstring text;
    } cases[] = {
        {"gr\xC3\xBC\xC3\x9F", "ISO-8859-1", L"gr\u00FC\u00DF"},     // valid UTF-8 wins over the locale
        {"gr\xFC\xDF", "ISO-8859-1", L"gr\u00FC\u00DF"},             // locale charset
        {"\xEF\xBF\xBD", "ISO-8859-1", L"\u00EF\u00BF\u00BD"},       // an encoded U+FFFD is not taken as UTF-8
        {"a\xFC", "UTF-8", L"a\uFFFD"},                              // nothing else to try
        {"a\xFC", "ANSI_X3.4-1968", L"a\uFFFD"},                     // the C locale cannot decode it either
        {"", "ISO-8859-1", L""},
    };
    // In ISO-8859-1 every byte is one character, so FC and DF become ü and ß, and the three bytes
    // of an encoded U+FFFD become three characters. Where neither decoding works, the bad byte
    // turns into U+FFFD and the "a" before it is kept.
    for (const auto& c : cases)
        EXPECT_EQ(decodeCommandOutput(c.bytes, c.charset), c.text) << c.bytes << " / " << c.charset;
}

TEST(ShellExecute, quotedArgumentsAreNeverRunAsCommands)
{
    const TempFolder folder;
    const std::string marker = folder / "ran";
    const std::string hostile[] = {
        "a\"b",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "x\ntouch " + marker,
        "it's; touch " + marker,
        "' ; touch " + marker + " ; '",
        "",
        "-n",
        "*",
        "~",
        "a=b",
        "$HOME",
        "\\",
        "x\xC3\xA9y",
    };
    // Each text must come back as a single unchanged argument. Several would create the marker
    // file if any part of them ran as a command.
    for (const std::string& name : hostile)
    {
        // The format string comes first, so "-n" cannot be taken for an option, and the brackets
        // make an empty argument visible as "[]".
        const Utf8String command = "printf '[%s]' " + quoteCommandArg(Utf8String(name.c_str(), name.size()));
        const ShellCommandResult result = runShellCommand(command, std::nullopt);
        EXPECT_EQ(result.exitCode, 0) << name;
        EXPECT_EQ(result.output, L"[" + utfConvert<std::wstring>(name) + L"]") << name;
        EXPECT_FALSE(exists(marker)) << name;
    }
}

TEST(ShellExecute, quoteCommandShowsALineInOneQuotePairAtMost)
{
    const struct
    {
        std::wstring commandLine;
        std::wstring shown;
    } cases[] = {
        {L"echo out; exit 1", L"\"echo out; exit 1\""},
        {L"", L"\"\""},
        {L"\"/opt/My Apps/Mirrorwright\" \"/home/kim/Weekly.mwr_batch\"", L"\"/opt/My Apps/Mirrorwright\" \"/home/kim/Weekly.mwr_batch\""},
        {L"'/opt/My Apps/Mirrorwright' /home/kim/Weekly.mwr_batch", L"'/opt/My Apps/Mirrorwright' /home/kim/Weekly.mwr_batch"},
        {L"notify-send \"Sync done\"", L"notify-send \"Sync done\""},
        {L"echo it\\'s", L"echo it\\'s"},
    };
    // A line without quotes is wrapped in one pair for display, the empty line too; the lines that
    // already contain a quote character, even an escaped one, are shown as they are.
    for (const auto& c : cases)
        EXPECT_EQ(quoteCommand(c.commandLine), c.shown) << c.commandLine;
    EXPECT_EQ(quoteCommand(PathString("'/tmp/caf\xC3\xA9' \xFF")), L"'/tmp/caf\u00e9' \uFFFD"); // display only
}

TEST(ShellExecute, quoteCommandArgLeavesPlainWordsAlone)
{
    const struct
    {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"/tmp/file.txt", "/tmp/file.txt"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"a=b", "'a=b'"},
        {"--opt:1,2@x%y+z", "--opt:1,2@x%y+z"},
    };
    // A single quote cannot stand inside single quotes, so "it's" closes the pair, adds an escaped
    // quote and opens a new pair. "a=b" is quoted because a shell can read such a word as an
    // assignment, while the "=" free option with its colon, comma and percent sign needs nothing.
    for (const auto& c : cases)
        EXPECT_EQ(quoteCommandArg(c.arg), Utf8String(c.quoted)) << c.arg;
}

TEST(ShellExecute, parseCommandLine)
{
    using Args = std::vector<std::wstring>;
    const struct
    {
        std::wstring line;
        Args args;
    } cases[] = {
        {L"prog.exe \"a b\" c\"\"d \"e", {L"prog.exe", L"a b", L"cd", L"e"}},
        {L"one\ttwo", {L"one\ttwo"}},
        {L"\"C:\\dir\\\" x", {L"C:\\dir\\", L"x"}},
        {L"\"\"", {L""}},
        {L"   ", {}},
        {L"  a   b  ", {L"a", L"b"}},
    };
    // Only blanks outside quotes separate arguments; a tab does not. Quotes vanish inside a word,
    // so c""d gives cd, and an unclosed quote runs to the end of the line. A backslash does not
    // escape the quote after it, which lets a quoted folder end in one. A lone pair of quotes is
    // one empty argument, blanks alone are none.
    for (const auto& c : cases)
        EXPECT_EQ(parseCommandLine(c.line), c.args);
}

TEST(ShellExecute, openWithDefaultAppReturnsWhileTheApplicationRuns)
{
    const FakeDesktop desktop;
    desktop.installXdgOpen();
    const TempFolder folder;
    // Executable, as every file on a FAT volume: it must be opened, not run.
    writeFile(folder / "doc with space.sh", "#!/bin/sh\ntouch '" + (folder / "ran") + "'\n", 0755);

    // The fake xdg-open waits for "release", which is written only at the end of the test: a call
    // that waited for the application would never get there.
    openWithDefaultApp(PathString((folder / "doc with space.sh").c_str()));
    // The script's redirection creates "opened" before printf fills it, so existence alone is not
    // enough.
    ASSERT_TRUE(eventually([&] { return exists(desktop / "opened") && !readFile(desktop / "opened").empty(); }));
    EXPECT_EQ(readFile(desktop / "opened"), folder / "doc with space.sh\n");
    EXPECT_FALSE(exists(folder / "ran"));
    writeFile(desktop / "release", "");
}

TEST(ShellExecute, openWithoutDesktopToolIsAFileError)
{
    const FakeDesktop desktop;
    // PATH is now the empty folder alone, so no xdg-open can be found, not even an installed one.
    const ScopedEnv path("PATH", desktop.binFolder()); // nothing in it
    try
    {
        openWithDefaultApp("/tmp/x.txt");
        FAIL() << "no error";
    }
    catch (const FileError& e)
    {
        // rfind with position 0 tests for a prefix; what follows the error name is left open.
        EXPECT_EQ(e.toString().rfind(L"Cannot open file \"/tmp/x.txt\".\n\nENOENT", 0), 0u) << e.toString();
    }
}

TEST(ShellExecute, showInExplorerWithoutFileManagerOpensTheParentFolder)
{
    const FakeDesktop desktop;
    desktop.installXdgOpen();
    showInExplorer("/tmp/some folder/item.txt");
    ASSERT_TRUE(eventually([&] { return exists(desktop / "opened") && !readFile(desktop / "opened").empty(); }));
    EXPECT_EQ(readFile(desktop / "opened"), "/tmp/some folder\n");
    writeFile(desktop / "release", "");
}

TEST(ShellExecute, shellExecuteRunsProgramsAndOpensEverythingElse)
{
    const FakeDesktop desktop;
    desktop.installXdgOpen();
    // With "release" there beforehand xdg-open ends at once, and its record is read below without
    // polling.
    writeFile(desktop / "release", "");
    const TempFolder folder;
    // The program returns 7 only if both arguments arrive as given, the blank kept and $x not
    // expanded; otherwise it returns 1.
    writeFile(folder / "prog", "#!/bin/sh\n[ \"$1\" = 'a b' ] && [ \"$2\" = '$x' ] && exit 7\nexit 1\n", 0755);
    writeFile(folder / "doc.txt", "text", 0644);

    EXPECT_EQ(shellExecute(PathString((folder / "prog").c_str()), {"a b", "$x"}, std::nullopt), 7);
    EXPECT_EQ(shellExecute(PathString((folder / "doc.txt").c_str()), {}, std::nullopt), 0);
    EXPECT_EQ(readFile(desktop / "opened"), folder / "doc.txt\n");
}
}
}
