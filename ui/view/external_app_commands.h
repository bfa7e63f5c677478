// What running an external application on selected items decides without a window: the values of
// the item macros per item (local paths from temporary copies of files on other devices), the shell
// command lines they give (each value quoted for the POSIX shell, repeated lines run once), which
// command lines are the desktop's defaults that run without a shell, the question before a run on many
// items, and how long each run is waited for. Nothing here fails.
//
//   "meld %item_path%" on left items "/a b", "/c"  => "meld '/a b'", "meld /c"
//   "echo %item_paths%" on the same items          => one line "echo '/a b' /c"
//   %local_path% of an SFTP folder                 => "<Local path not available for sftp://h/d.>" (translated)
//   11 items and the confirmation on => ask; 10 items => run
#pragma once

#include "base/file_descriptor.h"
#include "base/file_hierarchy.h"
#include "kiv/file_error.h"
#include "kiv/shell_execute.h"
#include "ui/view/main_utility_rules.h" // hasItemMacro

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mrq
{
// The single macros' values of one item; the plain ones are of the item's own grid side, the ones
// ending in 2 of the other side. Empty where that side's base folder is not configured (the local path
// then holds the not-available text).
struct ItemPathInfo
{
    PathString itemPath;    // %item_path%
    PathString itemPath2;   // %item_path2%
    PathString itemName;    // %item_name%
    PathString itemName2;   // %item_name2%
    PathString parentPath;  // %parent_path%
    PathString parentPath2; // %parent_path2%
    PathString localPath;   // %local_path%
    PathString localPath2;  // %local_path2%

    bool operator==(const ItemPathInfo&) const = default;
};

// The path of a file's temporary local copy; empty when there is none.
using TempCopyLookup = std::function<PathString(const FileDescriptor& file)>;

// One record per item, in order, `side` being the side of the grid the items were selected in. A
// local item's paths are its native paths, byte for byte; other devices give their display paths.
std::vector<ItemPathInfo> getItemPathInfo(const std::vector<FileSystemObject*>& selection, SelectSide side, const TempCopyLookup& tempCopyOf);

// "<" + translated "Local path not available for %x." + ">", the item's path as it stands.
PathString getLocalPathNotAvailableText(const std::wstring& itemPath);

// The file of an item on one side as the temporary copies know it; none for folders, links and
// items missing there.
std::optional<FileDescriptor> extractFileDescriptor(const FileSystemObject& item, SelectSide side);

// The files of the selection that a command line needs a temporary copy of: the side's own files for
// %local_path% and %local_paths%, the other side's for %local_path2%; only files on devices without
// local paths and without a copy yet (hasCopy), each once.
void collectNonNativeFiles(const std::vector<FileSystemObject*>& selection, SelectSide side, const PathString& cmdLine,
                           const std::function<bool(const FileDescriptor&)>& hasCopy, std::set<FileDescriptor>& workLoad);

// The default entries of the list are recognised by their command line, code unit by code unit.
enum class ExternalAppKind
{
    command,
    showInFileManager,    // kiv::showInExplorer of one item
    openWithDefaultApp,   // kiv::openWithDefaultApp of each item's local path, no shell involved
};
ExternalAppKind getExternalAppKind(const PathString& cmdLine);

// Before a command with item macros runs on 11 or more items, while the setting asks for it.
bool needsMassInvokeConfirmation(const PathString& cmdLine, size_t itemCount, bool confirmCommandMassInvoke);
// "Do you really want to execute the command %y for %x items?" with the configured command quoted.
std::wstring getMassInvokeQuestion(const PathString& cmdLine, size_t itemCount);

// The shell command lines of an already macro-expanded (date, time, environment) command: one per
// record with every item macro replaced, repeated lines dropped (the first stays); the command itself
// when it holds no item macro.
std::vector<PathString> getExternalAppCommandLines(const PathString& cmdLine, const std::vector<ItemPathInfo>& records);

// Up to 10 lines each is waited for 1000 / count ms (a program that runs on is no error); with more,
// each until it ends.
kiv::TimeoutMs getExternalAppTimeout(size_t commandLineCount);

// The error of a command line that ended with a non-zero exit code: "Command %x failed." naming the
// line; details the configured command, ": ", "Exit code %x" and " [" + its output + "]" (trimmed
// parts, an empty one left out with its separator).
kiv::FileError getExternalAppFailure(const PathString& cmdPhrase, const PathString& commandLine, const kiv::ShellCommandResult& result);

// The one item the file manager is shown for: the clicked grid's first item, else the other grid's.
struct SelectedItem
{
    FileSystemObject* item = nullptr;
    SelectSide side = SelectSide::left;
};
std::optional<SelectedItem> getShowInFileManagerItem(bool leftSide, const std::vector<FileSystemObject*>& selectionLeft,
                                                     const std::vector<FileSystemObject*>& selectionRight);

// For an item missing on its side: the nearest folder above it (the item itself when it is a folder)
// that exists there, else that side's base folder. None when the item exists on that side.
std::optional<AbstractPath> getFolderToShowForMissingItem(const FileSystemObject& item, SelectSide side);
}
