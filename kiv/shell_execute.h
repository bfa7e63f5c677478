// Starting other programs: a user's own command line through /bin/sh with its output captured, a
// program with an argument vector (never through a shell), documents, folders and addresses with the
// desktop's default application (xdg-open), quoting of an argument for a shell command line, and of
// a whole command line for messages.
// runConsoleCommand, runShellCommand and shellExecute raise SysError, and SysErrorTimeOut when their
// time-out passes: the program is never terminated, it runs on and is reaped when it ends. The open
// and show functions raise FileError and never report a time-out.
//
// Time-outs are optional milliseconds: none waits without limit, 0 starts without waiting (the exit
// code comes back only when the program has already ended, otherwise SysErrorTimeOut).
#pragma once

#include "kiv/path_string.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv
{
using TimeoutMs = std::optional<int32_t>;

struct ConsoleResult
{
    // The exit status; a program ended by a signal gives 128 + the signal number, as a shell reports it.
    int32_t exitCode = 0;
    // Standard output and standard error together, in the order written (both go into one file). No
    // encoding is assumed.
    std::string output;
};

struct ShellCommandResult
{
    int32_t exitCode = 0;
    std::wstring output; // decoded by decodeCommandOutput
};

// Runs the program (a path, or a name searched in PATH) with the arguments (argv[1] on), standard
// input from /dev/null and its output captured in an unnamed temporary file. The child inherits no
// other file descriptor.
ConsoleResult runConsoleCommand(const PathString& programPath, const std::vector<Utf8String>& arguments, TimeoutMs timeout);

// Variables for a child's environment only (name, value): this process's own stays untouched, since
// setenv is unsafe while other threads may read the environment.
using EnvironmentEntries = std::vector<std::pair<Utf8String, Utf8String>>;

// The user's own command line, run by "/bin/sh -c". Values that go into such a line belong in
// quoteCommandArg, or in extraEnvironment (a same-named variable of ours is replaced) to be referred
// to as "$name". A non-zero exit code is no error here.
ShellCommandResult runShellCommand(const Utf8String& commandLine, TimeoutMs timeout, const EnvironmentEntries& extraEnvironment = {});

// Valid UTF-8 (a U+FFFD in it counts as invalid) is decoded as UTF-8; other bytes through the
// locale's character set (LC_CTYPE), and when that fails too, as UTF-8 with U+FFFD for what is invalid.
//   "gr\xC3\xBC\xC3\x9F"           => L"grüß"
//   "\xFC" with charset ISO-8859-1 => L"ü"
std::wstring decodeCommandOutput(std::string_view output);
std::wstring decodeCommandOutput(std::string_view output, const char* charset);

// One argument as a single word of a POSIX shell command line: in single quotes unless it consists
// only of characters that no shell treats specially; a single quote inside becomes '\''. Nothing in
// a quoted argument is ever expanded or run.
//   /tmp/file.txt => /tmp/file.txt        a b => 'a b'        "" => ''
//   $(rm x)       => '$(rm x)'            it's => 'it'\''s'
Utf8String quoteCommandArg(const Utf8String& arg);

// Splits a command line at spaces; double quotes group and are removed, with no escape rules.
//   prog "a b" c""d "e  => prog, a b, cd, e          "" => one empty argument
std::vector<std::wstring> parseCommandLine(const std::wstring& commandLine);

// A command line as messages name it: between double quotes as a path, but as it is once it holds
// quotes of its own (single or double), where one more pair would read as nested quotes.
//   echo out; exit 1             => "echo out; exit 1"
//   "/opt/app" '/tmp/a b.job'    => "/opt/app" '/tmp/a b.job'
std::wstring quoteCommand(const std::wstring& commandLine);
std::wstring quoteCommand(const PathString& commandLine); // bytes that are not UTF-8 show as U+FFFD

// Starts an executable file directly with the arguments; anything else (a document, a folder, an
// address) is handed to xdg-open, which takes no arguments. Returns the exit code of the started
// process. Standard input is /dev/null; standard output and error are the caller's.
int32_t shellExecute(const PathString& filePath, const std::vector<Utf8String>& arguments, TimeoutMs timeout);

// Opens a file, folder or web address with the desktop's default application and returns at once.
void openWithDefaultApp(const PathString& itemPath); // throw FileError

// Shows the item selected in the desktop's file manager (org.freedesktop.FileManager1 on the session
// bus); without one, its parent folder is opened with the default application.
void showInExplorer(const PathString& itemPath); // throw FileError
}
