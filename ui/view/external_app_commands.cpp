/*
 * Turns a configured command and the items selected in a grid into runnable shell lines, along
 * with the decisions around a run. Control goes from collectNonNativeFiles, which names the files
 * that need a temporary copy, to getItemPathInfo, which finds those copies through a lookup, and
 * then to getExternalAppCommandLines, which fills the records into the command. Records made
 * before the copies exist carry the not-available text instead. Work that depends on the side is
 * written once as a template over SelectSide, and the public functions pick the instance at run
 * time. No state is kept between calls.
 */
#include "ui/view/external_app_commands.h"

#include "ui/view/main_utility_rules.h"
#include "afs/command_failure.h"
#include "afs/device_factory.h"
#include "afs/secret_redaction.h"
#include "base/config/external_apps.h"
#include "base/config/item_macros.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
using AFS = AbstractFileSystem;

PathString toPath(const std::string& text) { return PathString(text.c_str(), text.size()); }

// Local items keep their name bytes; only other devices need their display form.
PathString getShownPath(const AbstractPath& path)
{
    // An empty native path is the sign of a device without local paths. getSideValues and
    // collectNonNativeFiles use the same test, so the three have to agree.
    const PathString nativePath = getLocalPath(path);
    if (!nativePath.empty())
        return nativePath;
    return toPath(kiv::utfConvert<std::string>(AFS::getDisplayPath(path)));
}

// Null for folders and other items that are not files; callers test the result before using it.
const FilePair* asFile(const FileSystemObject& item) { return dynamic_cast<const FilePair*>(&item); }

template <SelectSide side>
std::optional<FileDescriptor> extractFileDescriptorOf(const FileSystemObject& item)
{
    const FilePair* file = asFile(item);
    // Both tests are needed: a file pair may exist only on the other side, and then there is no
    // file here to describe.
    if (!file || file->isEmpty<side>())
        return std::nullopt;
    return FileDescriptor{file->getAbstractPath<side>(), file->getAttributes<side>()};
}

// Filled by position in getSideValues. The fields share one type, so the compiler does not notice
// when their order changes.
struct SideValues
{
    PathString itemPath;
    PathString itemName;
    PathString parentPath;
    PathString localPath;
};

template <SelectSide side>
SideValues getSideValues(const FileSystemObject& item, const TempCopyLookup& tempCopyOf)
{
    // Without a configured base folder there is no path to build, so this returns before any path
    // is asked for. The not-available text is then made for an empty path.
    if (AFS::isNullDevice(item.base().getFolderPath<side>()))
        return {{}, {}, {}, getLocalPathNotAvailableText(L"")};

    const AbstractPath itemPath = item.getAbstractPath<side>();
    SideValues values{getShownPath(itemPath), item.getItemName<side>(), getShownPath(item.parent().getAbstractPath<side>()), {}};

    // Three sources in order, each tried only while the path is still empty: the native path, the
    // temporary copy, the not-available text. A folder on another device goes straight to the
    // text, because extractFileDescriptorOf gives nothing for it. The text has angle brackets
    // around it, so the local path never ends up empty.
    values.localPath = getLocalPath(itemPath);
    if (values.localPath.empty())
        if (const std::optional<FileDescriptor> file = extractFileDescriptorOf<side>(item))
            values.localPath = tempCopyOf(*file);
    if (values.localPath.empty())
        values.localPath = getLocalPathNotAvailableText(kiv::utfConvert<std::wstring>(values.itemPath.view()));
    return values;
}

template <SelectSide side>
std::vector<ItemPathInfo> getItemPathInfoOf(const std::vector<FileSystemObject*>& selection, const TempCopyLookup& tempCopyOf)
{
    std::vector<ItemPathInfo> records;
    for (const FileSystemObject* item : selection)
    {
        // Both sides are worked out whichever macros the command uses, so tempCopyOf is also asked
        // about files for which no copy was ever wanted and must answer those with an empty path.
        const SideValues own = getSideValues<side>(*item, tempCopyOf);
        const SideValues other = getSideValues<getOtherSide<side>>(*item, tempCopyOf);
        // Own and other values alternate in the field order of ItemPathInfo; a swapped pair would
        // compile and exchange the sides.
        records.push_back({own.itemPath, other.itemPath, own.itemName, other.itemName, own.parentPath, other.parentPath, own.localPath,
                           other.localPath});
    }
    return records;
}

template <SelectSide side>
std::optional<AbstractPath> getFolderToShowForMissingItemOf(const FileSystemObject& item)
{
    if (!item.isEmpty<side>())
        return std::nullopt;

    // A folder starts the search at itself, any other item at its parent. The folder is known to
    // be missing, so the loop's first round merely steps up from it.
    const ContainerObject* container = dynamic_cast<const FolderPair*>(&item);
    if (!container)
        container = &item.parent();
    // The cast fails at the top of the hierarchy, which ends the loop. For a/b/c.txt with b
    // missing and a present on this side, b is passed over and the path of a is returned; with a
    // missing too, the base folder's path is.
    while (const FolderPair* folder = dynamic_cast<const FolderPair*>(container))
    {
        if (!folder->isEmpty<side>())
            return folder->getAbstractPath<side>();
        container = &folder->parent();
    }
    return item.base().getFolderPath<side>();
}

bool contains(const PathString& cmdLine, std::string_view macro) { return cmdLine.view().find(macro) != std::string_view::npos; }

// The single macros and their fields, in the order they are replaced.
struct SingleMacro
{
    std::string_view macro;
    PathString ItemPathInfo::*field;
};
constexpr SingleMacro singleMacros[] = {
    {"%item_path%", &ItemPathInfo::itemPath},     {"%item_path2%", &ItemPathInfo::itemPath2},
    {"%local_path%", &ItemPathInfo::localPath},   {"%local_path2%", &ItemPathInfo::localPath2},
    {"%item_name%", &ItemPathInfo::itemName},     {"%item_name2%", &ItemPathInfo::itemName2},
    {"%parent_path%", &ItemPathInfo::parentPath}, {"%parent_path2%", &ItemPathInfo::parentPath2},
};
// List macros have no counterpart for the other side, so each reads a field of the item's own
// side.
constexpr SingleMacro listMacros[] = {
    {"%item_paths%", &ItemPathInfo::itemPath},
    {"%local_paths%", &ItemPathInfo::localPath},
    {"%item_names%", &ItemPathInfo::itemName},
    {"%parent_paths%", &ItemPathInfo::parentPath},
};
}

std::vector<ItemPathInfo> getItemPathInfo(const std::vector<FileSystemObject*>& selection, SelectSide side, const TempCopyLookup& tempCopyOf)
{
    return side == SelectSide::left ? getItemPathInfoOf<SelectSide::left>(selection, tempCopyOf)
                                    : getItemPathInfoOf<SelectSide::right>(selection, tempCopyOf);
}

PathString getLocalPathNotAvailableText(const std::wstring& itemPath)
{
    // The path goes in after the translation, so the text looked up stays constant.
    const std::wstring text = L"<" + kiv::replaceCopy(kiv::translate(L"Local path not available for %x."), L"%x", itemPath) + L">";
    return toPath(kiv::utfConvert<std::string>(text));
}

std::optional<FileDescriptor> extractFileDescriptor(const FileSystemObject& item, SelectSide side)
{
    return side == SelectSide::left ? extractFileDescriptorOf<SelectSide::left>(item) : extractFileDescriptorOf<SelectSide::right>(item);
}

void collectNonNativeFiles(const std::vector<FileSystemObject*>& selection, SelectSide side, const PathString& cmdLine,
                           const std::function<bool(const FileDescriptor&)>& hasCopy, std::set<FileDescriptor>& workLoad)
{
    const auto collect = [&](SelectSide fileSide)
    {
        // Only adds to workLoad, so entries the caller already had are kept, and the set drops a
        // file that is met twice.
        for (const FileSystemObject* item : selection)
            if (const std::optional<FileDescriptor> file = extractFileDescriptor(*item, fileSide))
                if (getLocalPath(file->path).empty() && !hasCopy(*file))
                    workLoad.insert(*file);
    };
    // The closing percent sign is part of the search: "%local_path%" is found neither in
    // "%local_paths%" nor in "%local_path2%", so each macro needs its own test.
    if (contains(cmdLine, "%local_path%") || contains(cmdLine, "%local_paths%"))
        collect(side);
    if (contains(cmdLine, "%local_path2%"))
        collect(side == SelectSide::left ? SelectSide::right : SelectSide::left);
}

ExternalAppKind getExternalAppKind(const PathString& cmdLine)
{
    // The kind is not stored with the command but found by comparison with the built-in list. A
    // default entry edited by as little as one space therefore counts as an ordinary command and
    // goes through the shell.
    const std::vector<ExternalApp> defaults = getDefaultExternalApps(PathString());
    for (const ExternalApp& app : defaults)
        if (app.cmdLine == cmdLine)
        {
            if (app.description == L"Show in file manager")
                return ExternalAppKind::showInFileManager;
            if (app.description == L"Open with default application")
                return ExternalAppKind::openWithDefaultApp;
        }
    return ExternalAppKind::command;
}

bool needsMassInvokeConfirmation(const PathString& cmdLine, size_t itemCount, bool confirmCommandMassInvoke)
{
    // Without an item macro the command gives one line however many items are selected, so there
    // is nothing to ask about.
    return confirmCommandMassInvoke && itemCount > 10 && hasItemMacro(cmdLine);
}

std::wstring getMassInvokeQuestion(const PathString& cmdLine, size_t itemCount)
{
    // The command is put in last, so a "%x" that it contains is not taken for the count. It is
    // shown as redactSecrets returns it, not as configured.
    return kiv::replaceCopy(kiv::translatePlural(L"Do you really want to execute the command %y for one item?",
                                                 L"Do you really want to execute the command %y for %x items?", static_cast<int64_t>(itemCount)),
                            L"%y", L"\"" + kiv::utfConvert<std::wstring>(redactSecrets(cmdLine.view())) + L"\"");
}

std::vector<PathString> getExternalAppCommandLines(const PathString& cmdLine, const std::vector<ItemPathInfo>& records)
{
    // Such a command runs once even when there are no records; a command with an item macro gives
    // no line at all then.
    if (!hasItemMacro(cmdLine))
        return {cmdLine};

    std::vector<PathString> commandLines;
    for (const ItemPathInfo& record : records)
    {
        // Called back for the macros in the command: a single macro answers with one value, a list
        // macro with one value per record. The return type is spelled out because it cannot be
        // deduced from the braced return.
        const PathString line = expandItemMacros(cmdLine, [&](std::string_view macro) -> std::vector<PathString>
        {
            for (const SingleMacro& single : singleMacros)
                if (macro == single.macro)
                    return {record.*single.field};
            std::vector<PathString> values;
            for (const SingleMacro& list : listMacros)
                if (macro == list.macro)
                    for (const ItemPathInfo& each : records)
                        values.push_back(each.*list.field);
            // Still empty here when the macro is in neither table.
            return values;
        });
        // A command with only list macros gives the same line for each record, and this check
        // reduces them to one. Likewise "ls %parent_path%" on two files in /a and one in /b gives
        // two lines, in the order of their first appearance.
        if (std::find(commandLines.begin(), commandLines.end(), line) == commandLines.end())
            commandLines.push_back(line);
    }
    return commandLines;
}

kiv::TimeoutMs getExternalAppTimeout(size_t commandLineCount)
{
    // Catches zero before the division below. One line is given 1000 ms, three get 333 ms each and
    // ten get 100 ms each, so the waits together stay within a second.
    if (commandLineCount == 0 || commandLineCount > 10)
        return std::nullopt;
    return static_cast<int32_t>(1000 / commandLineCount);
}

kiv::FileError getExternalAppFailure(const PathString& cmdPhrase, const PathString& commandLine, const kiv::ShellCommandResult& result)
{
    const std::wstring phrase(kiv::trimCopy(std::wstring_view(kiv::utfConvert<std::wstring>(cmdPhrase.view()))));
    const std::wstring exitCode = kiv::replaceCopy(kiv::translate(L"Exit code %x"), L"%x", std::to_wstring(result.exitCode));
    const std::wstring output(kiv::trimCopy(std::wstring_view(result.output)));

    // With the phrase "meld", exit code 2 and the output "no file", the untranslated details are
    // "meld: Exit code 2 [no file]"; without phrase and output only "Exit code 2" remains.
    std::wstring details = phrase.empty() ? exitCode : phrase + L": " + exitCode;
    if (!output.empty())
        details += L" [" + output + L"]";
    return commandFailure(commandLine, details);
}

std::optional<SelectedItem> getShowInFileManagerItem(bool leftSide, const std::vector<FileSystemObject*>& selectionLeft,
                                                     const std::vector<FileSystemObject*>& selectionRight)
{
    const auto first = [](const std::vector<FileSystemObject*>& selection, SelectSide side) -> std::optional<SelectedItem>
    {
        // front() on an empty vector is undefined, so this test has to come first.
        if (selection.empty())
            return std::nullopt;
        return SelectedItem{selection.front(), side};
    };
    // The other grid counts only when the clicked one has no selection; with both empty the result
    // is none.
    if (leftSide)
    {
        if (auto item = first(selectionLeft, SelectSide::left))
            return item;
        return first(selectionRight, SelectSide::right);
    }
    if (auto item = first(selectionRight, SelectSide::right))
        return item;
    return first(selectionLeft, SelectSide::left);
}

std::optional<AbstractPath> getFolderToShowForMissingItem(const FileSystemObject& item, SelectSide side)
{
    return side == SelectSide::left ? getFolderToShowForMissingItemOf<SelectSide::left>(item)
                                    : getFolderToShowForMissingItemOf<SelectSide::right>(item);
}
}
