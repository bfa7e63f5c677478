/*
 * Reads the arguments into a CommandLine in one pass and puts its folder pairs into a
 * configuration. readCommandLine tests each argument for help, then for the switches, and treats
 * the rest as a file path sorted by its extension; -dirpair and -sendto move the loop index past
 * what they consume. replaceDirectories works on the pairs collected there and checks everything
 * before its first change. Apart from that configuration, the functions share no state and hand
 * back their results by value.
 */
#include "mirrorwright/command_line.h"

#include "afs/resolve_path.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
bool isSwitch(std::string_view argument, std::string_view name) { return kiv::equalAsciiNoCase(argument, name); }

// Where a list of items or a folder ends.
bool isAnySwitch(std::string_view argument)
{
    // Only whole switch names count, so an item such as "-photos" still passes as a folder. Help
    // forms end a list too: "-dirpair /a -h" throws for the missing folder and shows no help.
    return isSwitch(argument, "-edit") || isSwitch(argument, "-dirpair") || isSwitch(argument, "-sendto") || isHelpArgument(argument);
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool endsWithAsciiNoCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && kiv::equalAsciiNoCase(text.substr(text.size() - ending.size()), ending);
}

// Compares the pair with a default one given the same folders, so whatever else the equality
// operator of LocalPairConfig looks at counts as a local setting, without a list of fields to
// maintain here.
bool pairHasNoLocalSettings(const LocalPairConfig& pair)
{
    LocalPairConfig plain;
    plain.folderPhraseLeft = pair.folderPhraseLeft;
    plain.folderPhraseRight = pair.folderPhraseRight;
    return pair == plain;
}
}

bool isHelpArgument(std::string_view argument)
{
    size_t prefix = 0;
    while (prefix < argument.size() && (argument[prefix] == '-' || argument[prefix] == '/'))
        ++prefix;
    if (prefix == 0)
        return false;
    const std::string_view rest = argument.substr(prefix);
    return kiv::equalAsciiNoCase(rest, std::string_view("help")) || kiv::equalAsciiNoCase(rest, std::string_view("h")) || rest == "?";
}

kiv::PathString getSendToFolder(const kiv::PathString& item)
{
    kiv::PathString path = item;
    if (const std::string_view text = item.view(); kiv::startsWithAsciiNoCase(text, std::string_view("file://")))
    {
        std::string_view rest = text.substr(7);
        if (const size_t slash = rest.find('/'); slash != std::string_view::npos)
            rest.remove_prefix(slash); // the host part: empty or "localhost"
        // Decoding follows the cut, so an encoded slash cannot be mistaken for the end of the
        // host.
        path = kiv::PathString(kiv::urlDecode(rest));
    }
    try
    {
        // A missing item, a folder or a file without a parent path falls through to the return of
        // the path itself.
        if (kiv::getItemTypeIfExists(path) == kiv::ItemType::file)
            if (const std::optional<kiv::PathString> parent = kiv::getParentFolderPath(path))
                return *parent;
    }
    catch (const kiv::FileError&) {} // the type cannot be read: the path stays what it is
    return path;
}

CommandLine readCommandLine(const std::vector<kiv::PathString>& arguments)
{
    CommandLine cmdLine;
    const auto folderExpected = [] {
        return kiv::FileError(kiv::replaceCopy(kiv::translate(L"A left and a right directory path are expected after %x."), L"%x", L"-dirpair"));
    };

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string_view argument = arguments[i].view();
        // Tested at the start of each round, so help wins over whatever follows but not over an
        // error already thrown for an earlier argument.
        if (isHelpArgument(argument))
        {
            cmdLine.helpRequested = true;
            return cmdLine;
        }
        if (isSwitch(argument, "-edit"))
            cmdLine.editOnly = true;
        else if (isSwitch(argument, "-dirpair"))
        {
            // a switch is never taken as a folder
            if (i + 2 >= arguments.size() || isAnySwitch(arguments[i + 1].view()) || isAnySwitch(arguments[i + 2].view()))
                throw folderExpected();
            // Both indexes exist here, as the check above threw otherwise. The folders are stored
            // unresolved, unlike configuration files.
            cmdLine.folderPairs.emplace_back(arguments[i + 1], arguments[i + 2]);
            // The loop's own increment then steps past the second folder: with the switch at 0,
            // reading goes on at 3.
            i += 2;
        }
        else if (isSwitch(argument, "-sendto"))
        {
            // Counted per switch, so each -sendto opens its own pair, and one without items adds
            // none. The first item becomes the left folder and the second the right one, unless
            // both name the same folder. Further items are consumed without effect, which keeps
            // them from being read as configuration files.
            size_t itemCount = 0;
            while (i + 1 < arguments.size() && !isAnySwitch(arguments[i + 1].view()))
            {
                const kiv::PathString folder = getSendToFolder(arguments[++i]);
                if (itemCount == 0)
                    cmdLine.folderPairs.emplace_back(folder, kiv::PathString());
                else if (itemCount == 1 && folder != cmdLine.folderPairs.back().first)
                    cmdLine.folderPairs.back().second = folder;
                ++itemCount;
            }
        }
        else
        {
            // An unknown switch also arrives here and normally ends in the extension error below.
            // The extension is judged on the resolved path, not on the text as typed.
            const kiv::PathString filePath = resolvePathPhrase(arguments[i]);
            if (endsWithAsciiNoCase(filePath.view(), ".mwr_gui") || endsWithAsciiNoCase(filePath.view(), ".mwr_batch"))
                cmdLine.configFiles.push_back(filePath);
            else if (endsWithAsciiNoCase(filePath.view(), ".xml"))
                cmdLine.globalConfigFile = filePath;
            else
                throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot open file %x."), L"%x", kiv::quotePath(filePath)),
                                     kiv::translate(L"Unexpected file extension:") + L" " +
                                         kiv::quotePath(kiv::PathString(kiv::getFileExtension(filePath.view()))) + L"\n" +
                                         kiv::translate(L"Expected:") + L" mwr_gui, mwr_batch, xml");
        }
    }
    return cmdLine;
}

void replaceDirectories(MainConfiguration& mainCfg, const std::vector<std::pair<kiv::PathString, kiv::PathString>>& folderPairs,
                        size_t configFileCount)
{
    // Comes before the count check: without folder pairs, several configuration files are fine and
    // the configuration stays untouched.
    if (folderPairs.empty())
        return;
    if (configFileCount > 1)
        throw kiv::FileError(kiv::translate(L"Directories cannot be set for more than one configuration file."));

    // Additional pairs are tested as well, since their settings would vanish with the clear below.
    // Nothing has been changed yet, so a throw leaves the caller's configuration as it was.
    bool localSettings = !pairHasNoLocalSettings(mainCfg.firstPair);
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        localSettings = localSettings || !pairHasNoLocalSettings(pair);
    if (localSettings)
        throw kiv::FileError(
            kiv::translate(L"The config file must not contain settings at directory pair level when directories are set via command line."));

    // Only the two folders of the first pair are overwritten; its other settings are known to be
    // defaults by now. Three folder pairs give the first pair and two additional ones, however
    // many the configuration had before.
    mainCfg.additionalPairs.clear();
    mainCfg.firstPair.folderPhraseLeft = folderPairs[0].first;
    mainCfg.firstPair.folderPhraseRight = folderPairs[0].second;
    for (size_t i = 1; i < folderPairs.size(); ++i)
    {
        LocalPairConfig pair;
        pair.folderPhraseLeft = folderPairs[i].first;
        pair.folderPhraseRight = folderPairs[i].second;
        mainCfg.additionalPairs.push_back(std::move(pair));
    }
}

std::wstring getCommandLineHelp()
{
    const std::wstring directory = kiv::translate(L"directory");
    // The switch names stand outside the translated strings, so a translation cannot alter what
    // the user has to type.
    const std::vector<std::wstring> lines{
        kiv::translate(L"Syntax:"),
        L"",
        L"Mirrorwright",
        L"    [" + kiv::translate(L"config files:") + L" *.mwr_gui/*.mwr_batch]",
        L"    [-DirPair " + directory + L" " + directory + L"]",
        L"    [-Edit]",
        L"    [" + kiv::translate(L"global config file:") + L" GlobalSettings.xml]",
        L"",
        kiv::translate(L"config files:"),
        kiv::translate(L"Any number of Mirrorwright \"mwr_gui\" and/or \"mwr_batch\" configuration files."),
        L"",
        L"-DirPair " + directory + L" " + directory,
        kiv::translate(L"Any number of alternative directory pairs for at most one config file."),
        L"",
        L"-Edit",
        kiv::translate(L"Open the selected configuration for editing only, without executing it."),
        L"",
        kiv::translate(L"global config file:"),
        kiv::translate(L"Path to an alternate GlobalSettings.xml file."),
    };
    // Starting with the first line lets each later one bring its own leading break; the fixed list
    // is never empty, so front() is valid.
    std::wstring text = lines.front();
    for (size_t i = 1; i < lines.size(); ++i)
        text += L"\n" + lines[i];
    return text;
}
}
