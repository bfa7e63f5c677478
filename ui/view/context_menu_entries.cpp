/*
 * Builds the two context menus as lists of entries, each carrying its command and that command's
 * arguments. Both menus begin with getSelectionEntries; the tree then adds rename and delete, the
 * grid external applications, copy, rename and delete. Entries that cannot act on the selection
 * are mostly kept and disabled, so the menu's layout stays steady. Directions, temporary exclusion
 * and synchronising go by the combined selection, while filters and the counts of existing items
 * go by the left and right lists, which for the tree are the same list.
 */
#include "ui/view/context_menu_entries.h"

#include "ui/view/main_utility_rules.h"
#include "ui/view/external_app_commands.h"
#include "ui/view/partial_sync_selection.h"
#include "ui/view/selection_operations.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
using kiv::translate;

MenuEntry separator()
{
    MenuEntry entry;
    entry.separator = true;
    return entry;
}

MenuEntry namedEntry(std::wstring label, const char* imageName, bool enabled, SelectionCommand command)
{
    MenuEntry entry;
    entry.label = std::move(label);
    // Null means no named image: the image stays none, and callers may set a system icon
    // afterwards. Assigning a null pointer to the std::string would be undefined behaviour.
    if (imageName)
    {
        entry.image = MenuImage::named;
        entry.imageName = imageName;
    }
    entry.enabled = enabled;
    entry.command = command;
    return entry;
}

// The image an entry's direction would give the first selected item; fixed images when there is none
// or it is equal.
SyncOperation getDirectionImage(const std::vector<FileSystemObject*>& selection, SyncDirection direction)
{
    // The first item alone is asked, so in a mixed selection the picture may not fit the others.
    // For an equal or absent first item the picture depends on the direction alone.
    if (!selection.empty() && selection.front()->getSyncOperation() != SyncOperation::equal)
        return selection.front()->previewSyncOperation(direction);
    switch (direction)
    {
        case SyncDirection::right: return SyncOperation::overwriteRight;
        case SyncDirection::left: return SyncOperation::overwriteLeft;
        case SyncDirection::none: break;
    }
    return SyncOperation::doNothing;
}

void addDirectionEntries(std::vector<MenuEntry>& menu, const std::vector<FileSystemObject*>& selection, bool rtlLayout)
{
    // One item that is not equal enables all three directions.
    const bool enabled = selectionIncludesNonEqualItem(selection);
    // In a right-to-left layout the shortcut texts swap but the directions do not: "left to right"
    // then shows Alt+Left and still carries SyncDirection::right.
    const std::wstring altRight = rtlLayout ? L"\tAlt+Left" : L"\tAlt+Right";
    const std::wstring altLeft = rtlLayout ? L"\tAlt+Right" : L"\tAlt+Left";
    // In words: the operation's picture that would otherwise say it is hidden where GTK hides menu pictures.
    const struct
    {
        std::wstring label;
        SyncDirection direction;
    } entries[] = {{translate(L"Set direction: left to right") + altRight, SyncDirection::right},
                   {translate(L"Set direction: none") + L"\tAlt+Down", SyncDirection::none},
                   {translate(L"Set direction: right to left") + altLeft, SyncDirection::left}};
    for (const auto& e : entries)
    {
        MenuEntry entry;
        entry.label = e.label;
        entry.image = MenuImage::operation;
        // Worked out per direction, so the three entries can show three different outcomes for the
        // same first item.
        entry.operation = getDirectionImage(selection, e.direction);
        entry.enabled = enabled;
        entry.command = SelectionCommand::setDirection;
        entry.direction = e.direction;
        menu.push_back(entry);
    }
}

// A phrase shown as a label: '&' would otherwise mark the next letter as the entry's key.
std::wstring toMenuLabel(const PathString& phrase)
{
    // "R&D" becomes "R&&D", which the menu shows as "R&D". This is for the label alone; the
    // entry's phrase keeps the single '&' for the filter.
    return kiv::replaceCopy(kiv::utfConvert<std::wstring>(phrase.view()), L"&", L"&&");
}

MenuEntry phraseEntry(std::wstring label, const FilterPhraseChoice& phrase, bool include)
{
    MenuEntry entry;
    entry.label = std::move(label);
    entry.command = SelectionCommand::addFilterPhrase;
    entry.phrase = phrase;
    entry.include = include;
    return entry;
}

// tree: the one list is both the left and the right selection.
MenuEntry getFilterMenu(const std::wstring& label, const char* imageName, bool include, const std::vector<FileSystemObject*>& selectionLeft,
                        const std::vector<FileSystemObject*>& selectionRight, bool tree)
{
    // For the tree, adding both lists would count one item twice and turn its submenu into the
    // entry for a multiple selection.
    const size_t itemCount = tree ? selectionLeft.size() : selectionLeft.size() + selectionRight.size();
    // With nothing selected this entry is returned as it is, disabled. With one item it only opens
    // the submenu, so it has no command of its own.
    MenuEntry menu = namedEntry(label, imageName, itemCount > 0, SelectionCommand::none);
    if (itemCount == 1)
    {
        // A tree item offers phrases from both sides. In the grid the single item is in one of the
        // two lists, and the phrases come from that list's side; front() is valid because the
        // count is 1.
        const std::vector<FilterPhraseChoice> choices = tree ? getFilterPhraseChoicesBothSides(*selectionLeft.front())
                                                        : !selectionLeft.empty() ? getFilterPhraseChoices(*selectionLeft.front(), SelectSide::left)
                                                                                 : getFilterPhraseChoices(*selectionRight.front(), SelectSide::right);
        for (const FilterPhraseChoice& choice : choices)
            menu.submenu.push_back(phraseEntry(toMenuLabel(choice.phrase), choice, include));
    }
    else if (itemCount > 1)
    {
        // Several items share one entry that runs the command directly, without a submenu, and
        // carries the phrases of the whole selection.
        MenuEntry entry = phraseEntry(label + L" <" + translate(L"multiple selection") + L">",
                                      {getFilterPhrasesOfSelection(selectionLeft, tree ? selectionLeft : selectionRight), true}, include);
        // The image is set here because phraseEntry, made for submenu entries, sets none.
        entry.image = MenuImage::named;
        entry.imageName = imageName;
        return entry;
    }
    return menu;
}

void addFilterAndIncludeEntries(std::vector<MenuEntry>& menu, const std::vector<FileSystemObject*>& selection,
                                const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight,
                                bool tree, bool showExcluded)
{
    menu.push_back(getFilterMenu(translate(L"&Include via filter:"), "filter_include", true, selectionLeft, selectionRight, tree));
    menu.push_back(getFilterMenu(translate(L"&Exclude via filter:"), "filter_exclude", false, selectionLeft, selectionRight, tree));

    // The first item decides between the two entries. Including is offered when excluded items are
    // shown and the first one is inactive; in all other cases, also with nothing selected, the
    // entry excludes.
    if (!showExcluded || selection.empty() || selection.front()->isActive())
    {
        MenuEntry entry = namedEntry(translate(L"Exclude temporarily") + L"\tSpace", "checkbox_false", !selection.empty(), SelectionCommand::setIncluded);
        // Needed because MenuEntry::include starts as true; the including entry below relies on
        // that default.
        entry.include = false;
        menu.push_back(entry);
    }
    else
        menu.push_back(namedEntry(translate(L"Include temporarily") + L"\tSpace", "checkbox_true", true, SelectionCommand::setIncluded));
}

bool hasSyncOperation(const std::vector<FileSystemObject*>& selection)
{
    // The test runs on the expanded list and not on the selection as given, so the entry can be
    // enabled by an item the user did not pick directly. One acting operation is enough; an empty
    // list gives false.
    const std::vector<FileSystemObject*> expanded = expandSelectionForPartialSync(selection);
    return std::any_of(expanded.begin(), expanded.end(), [](const FileSystemObject* item) { return isActingSyncOperation(item->getSyncOperation()); });
}

size_t countExisting(const std::vector<FileSystemObject*>& selection, SelectSide side)
{
    return static_cast<size_t>(std::count_if(selection.begin(), selection.end(), [&](const FileSystemObject* item)
    {
        // The side is a runtime value, but isEmpty takes it as a template argument, hence one call
        // for each side.
        return side == SelectSide::left ? !item->isEmpty<SelectSide::left>() : !item->isEmpty<SelectSide::right>();
    }));
}

void addRenameAndDelete(std::vector<MenuEntry>& menu, size_t existing)
{
    // Zero and one share the singular label; with zero the entry is disabled.
    menu.push_back(namedEntry((existing < 2 ? translate(L"&Rename") : translate(L"Multi-&Rename")) + L"\tF2", "rename", existing > 0,
                              SelectionCommand::rename));
    // No named image is passed, since the recycle bin picture comes from the system and is set on
    // the next line.
    MenuEntry deleteEntry = namedEntry(translate(L"&Delete") + L"\t(Shift+)Del", nullptr, existing > 0, SelectionCommand::deleteItems);
    deleteEntry.image = MenuImage::recycleBin;
    menu.push_back(deleteEntry);
}

// The entries both menus begin with: directions, filters, include or exclude, synchronise.
std::vector<MenuEntry> getSelectionEntries(const std::vector<FileSystemObject*>& selection, const std::vector<FileSystemObject*>& selectionLeft,
                                           const std::vector<FileSystemObject*>& selectionRight, bool tree, bool rtlLayout, bool showExcluded)
{
    std::vector<MenuEntry> menu;
    addDirectionEntries(menu, selection, rtlLayout);
    menu.push_back(separator());
    addFilterAndIncludeEntries(menu, selection, selectionLeft, selectionRight, tree, showExcluded);
    menu.push_back(separator());
    menu.push_back(namedEntry(translate(L"&Synchronize selection") + L"\tEnter", "start_sync_selection", hasSyncOperation(selection),
                              SelectionCommand::synchronizeSelection));
    return menu;
}

std::wstring getExternalAppShortcut(size_t position)
{
    // Positions count from 0: the first application shows the double click and the key 0, the
    // second the key 1, and the ninth, at position 8, is the last to show a key.
    if (position == 0)
        return L"\tD-Click, 0";
    if (position <= 8)
        return L"\t" + std::to_wstring(position);
    return {}; // the key 9 runs the tenth all the same
}
}

std::vector<MenuEntry> getTreeContextMenu(const std::vector<FileSystemObject*>& selection, bool rtlLayout, bool showExcluded)
{
    // One list serves as combined, left and right selection; the flag true tells the filter
    // entries not to count it twice.
    std::vector<MenuEntry> menu = getSelectionEntries(selection, selection, selection, true, rtlLayout, showExcluded);
    menu.push_back(separator());
    // Counts existing sides, not items: a single item present on both sides gives 2 and so the
    // label "Multi-Rename".
    addRenameAndDelete(menu, countExisting(selection, SelectSide::left) + countExisting(selection, SelectSide::right));
    return menu;
}

std::vector<MenuEntry> getGridContextMenu(const std::vector<FileSystemObject*>& selection, const std::vector<FileSystemObject*>& selectionLeft,
                                          const std::vector<FileSystemObject*>& selectionRight, bool rtlLayout, bool showExcluded,
                                          const std::vector<ExternalApp>& externalApps)
{
    std::vector<MenuEntry> menu = getSelectionEntries(selection, selectionLeft, selectionRight, false, rtlLayout, showExcluded);

    // Without applications this separator would stand directly next to the one before the copy
    // entry.
    if (!externalApps.empty())
        menu.push_back(separator());
    const bool anySelected = !selectionLeft.empty() || !selectionRight.empty();
    for (size_t i = 0; i < externalApps.size(); ++i)
    {
        const ExternalApp& app = externalApps[i];
        const bool fileManager = getExternalAppKind(app.cmdLine) == ExternalAppKind::showInFileManager;
        // An entry is disabled only when its command needs an item and none is selected. The file
        // manager and commands without an item macro stay available with an empty selection.
        MenuEntry entry = namedEntry(translate(app.description) + getExternalAppShortcut(i), nullptr,
                                     fileManager || !hasItemMacro(app.cmdLine) || anySelected, SelectionCommand::openExternalApp);
        if (fileManager)
            entry.image = MenuImage::fileManager;
        // An index into the list passed in, so it has to be looked up in that same list when the
        // entry is chosen.
        entry.externalAppIndex = i;
        menu.push_back(entry);
    }

    // Each list is counted on its own side: an item selected on the left but existing only on the
    // right adds nothing, and copy, rename and delete stay disabled if it is the only one.
    const size_t existing = countExisting(selectionLeft, SelectSide::left) + countExisting(selectionRight, SelectSide::right);
    menu.push_back(separator());
    menu.push_back(namedEntry(translate(L"&Copy to...") + L"\tCtrl+T", nullptr, existing > 0, SelectionCommand::copyTo));
    menu.push_back(separator());
    addRenameAndDelete(menu, existing);
    return menu;
}
}
