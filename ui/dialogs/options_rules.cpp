/*
 * Turns settings of a GlobalConfig into what the options dialog lists and shows, and turns control
 * values back into values to store. The optional dialogs become items that pair a text with two
 * functions, one reading and one writing a setting, so a list can work on them without knowing
 * which member lies behind each. The items hold no configuration themselves: the caller passes in
 * the one to read or change. The log age is a pair of conversions around one stored number, where
 * a value of 0 or less means that no log is deleted.
 */
#include "ui/dialogs/options_rules.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <algorithm>

namespace mrq
{
namespace
{
using Flag = bool GlobalConfig::*;

// The list shows each question without the name it asks about: a placeholder says in words what stands there.
std::wstring nameInWords(const std::wstring& text, const wchar_t* placeholder, const std::wstring& what)
{
    // For example, "%x" with "folder" turns "The Trash is not available for %x." into "The Trash
    // is not available for [folder].".
    return kiv::replaceCopy(text, placeholder, L"[" + what + L"]");
}

// A setting that is true while the dialog is shown.
template <class Member>
OptionalDialogItem shownWhenTrue(std::wstring text, Member GlobalConfig::*group, bool Member::*flag)
{
    // The lambdas copy the two member pointers, not an object, so an item stays valid after this
    // call and works with whichever GlobalConfig it is given.
    return {std::move(text), [=](const GlobalConfig& cfg) { return cfg.*group.*flag; }, [=](GlobalConfig& cfg, bool show) { cfg.*group.*flag = show; }};
}
}

std::vector<OptionalDialogItem> getOptionalDialogItems()
{
    using kiv::translate;
    // The number 42 picks the plural form and stands in for the count; "%y" is left over from that
    // step and is replaced by nameInWords. In English the line reads "Do you really want to
    // execute the command [command] for 42 items?".
    std::wstring massInvoke = nameInWords(kiv::translatePlural(L"Do you really want to execute the command %y for one item?",
                                                               L"Do you really want to execute the command %y for %x items?", 42),
                                          L"%y", translate(L"command"));
    // This setting has the opposite sense to the others and sits directly in GlobalConfig, so its
    // item negates on reading and on writing; dropping just one negation would make the check box
    // flip at each round trip.
    const Flag autoClose = &GlobalConfig::progressDlgAutoClose;
    return {
        shownWhenTrue(translate(L"Start synchronization now?"), &GlobalConfig::confirmDlgs, &ConfirmationDialogs::confirmSyncStart),
        shownWhenTrue(nameInWords(translate(L"Do you want to save changes to %x?"), L"%x", translate(L"configuration")), &GlobalConfig::confirmDlgs, &ConfirmationDialogs::confirmSaveConfig),
        // Shown means not closed automatically.
        {translate(L"Leave progress dialog open after synchronization. (don't auto-close)"), [=](const GlobalConfig& cfg) { return !(cfg.*autoClose); },
         [=](GlobalConfig& cfg, bool show) { cfg.*autoClose = !show; }},
        shownWhenTrue(translate(L"Please confirm you want to swap sides."), &GlobalConfig::confirmDlgs, &ConfirmationDialogs::confirmSwapSides),
        shownWhenTrue(std::move(massInvoke), &GlobalConfig::confirmDlgs, &ConfirmationDialogs::confirmCommandMassInvoke),
        shownWhenTrue(translate(L"The following folders do not yet exist:") + L" [...] " + translate(L"The folders are created automatically when needed."),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnFolderNotExisting),
        shownWhenTrue(translate(L"The following folder paths differ in case. Please use a single form in order to avoid duplicate accesses."),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnFoldersDifferInCase),
        shownWhenTrue(translate(L"One folder of the folder pair is a subfolder of the other.") + L" " + translate(L"The folder should be excluded via filter."),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnDependentFolderPair),
        shownWhenTrue(translate(L"Some files will be synchronized as part of multiple folder pairs.") + L" " +
                          translate(L"To avoid conflicts, set up exclude filters so that each updated file is included by only one folder pair."),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnDependentBaseFolders),
        shownWhenTrue(translate(L"The following folders are significantly different. Please check that the correct folders are selected for synchronization."),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnSignificantDifference),
        shownWhenTrue(translate(L"Not enough free disk space available in:"), &GlobalConfig::warnDlgs, &WarningDialogs::warnNotEnoughDiskSpace),
        shownWhenTrue(translate(L"The following items have unresolved conflicts and will not be synchronized:"), &GlobalConfig::warnDlgs,
                      &WarningDialogs::warnUnresolvedConflicts),
        shownWhenTrue(nameInWords(translate(L"The Trash is not available for %x."), L"%x", translate(L"folder")) + L" " + translate(L"Ignore and delete permanently each time the Trash is unavailable?"),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnRecycleBinNotAvailable),
        shownWhenTrue(translate(L"Cannot set directory locks for the following folders:"), &GlobalConfig::warnDlgs, &WarningDialogs::warnDirectoryLockFailed),
        shownWhenTrue(translate(L"The versioning folder must not be part of the synchronization.") + L" " + translate(L"The folder should be excluded via filter."),
                      &GlobalConfig::warnDlgs, &WarningDialogs::warnVersioningFolderPartOfSync),
    };
}

void putHiddenDialogsFirst(std::vector<OptionalDialogItem>& items, const GlobalConfig& cfg)
{
    // The predicate is true for hidden items, which moves them to the front. The partition must be
    // stable to keep the list order within both groups: A shown, B hidden, C shown, D hidden
    // becomes B, D, A, C.
    std::stable_partition(items.begin(), items.end(), [&](const OptionalDialogItem& item) { return !item.isShown(cfg); });
}

std::wstring getHiddenDialogsText(int hiddenCount)
{
    // Zero has a text of its own, since the plural pair covers only one and many; 1 gives "(1
    // dialog hidden)".
    const std::wstring count =
        hiddenCount == 0 ? kiv::translate(L"No dialogs hidden") : kiv::translatePlural(L"1 dialog hidden", L"%x dialogs hidden", hiddenCount);
    return L"(" + count + L")";
}

LogAgeControls getLogAgeControls(int logfilesMaxAgeDays, int defaultMaxAgeDays)
{
    // With a default of 30, a stored 14 gives a checked box and 14, while 0 gives an unchecked box
    // and 30, so a user who ticks the box starts from the default.
    if (logfilesMaxAgeDays > 0)
        return {.deleteOldLogs = true, .maxAgeDays = logfilesMaxAgeDays};
    return {.deleteOldLogs = false, .maxAgeDays = defaultMaxAgeDays};
}

int getStoredLogAge(bool deleteOldLogs, int maxAgeDays)
{
    // A checked box stores at least 1, because a 0 would be read back as unchecked. Unchecking
    // drops the number: 12 is stored as -1 and comes back as the default.
    return deleteOldLogs ? std::max(maxAgeDays, 1) : -1;
}

std::wstring trimSoundPath(const std::wstring& text)
{
    const auto isBlank = [](wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); };
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    // The search from the end stops at first, so a text of blanks only gives an empty range and
    // not a reversed one. For " a b " first is index 1 and last is 4, which leaves "a b"; blanks
    // inside a path are kept.
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isBlank).base();
    return std::wstring(first, last);
}
}
