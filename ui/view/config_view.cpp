/*
 * Keeps the entries in a map keyed by path and the row order in a vector of pointers to the map's
 * nodes. The pointers hold because a map never moves its nodes, but a row has to leave the vector
 * before its node is erased. Adding a path gives it the highest recency rank and appends a row for
 * a new one. Calls that change an entry sort again when the changed values feed the current sort
 * column, while addCfgFiles and setSortDirection leave the order alone until sortRows runs. The
 * free functions turn one entry into cell text, tooltip and overdue mark.
 */
#include "ui/view/config_view.h"

#include "base/config/program_folders.h"
#include "base/log/log_text.h"
#include "base/time_compare.h"
#include "kiv/file_path.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace mrq
{
namespace
{
bool endsWithNoCase(std::string_view text, std::string_view ending)
{
    // The length test comes first: for a shorter text, text.end() - ending.size() would point
    // before its beginning.
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - ending.size(),
                      [](char a, char b) { return kiv::asciiToLower(a) == kiv::asciiToLower(b); });
}

// Cuts at the last dot, so "a.b.mwr_gui" gives "a.b". Without a dot rfind returns npos and substr
// keeps the whole name.
std::string_view beforeLastDot(std::string_view name) { return name.substr(0, name.rfind('.')); }

// Compares the displayed names, not the paths: entries of the same name from two folders rank as
// equal.
bool lessByName(const ConfigView::Details& a, const ConfigView::Details& b)
{
    return kiv::compareNatural(std::string_view(a.name.data(), a.name.size()), std::string_view(b.name.data(), b.name.size())) < 0;
}

int64_t secondsSinceMidnight(const kiv::TimeComp& tc) { return tc.hour * 3600 + tc.minute * 60 + tc.second; }
}

const PathString& getLastRunConfigFilePath()
{
    // Built at the first call, so the configuration folder is asked for then and not at program
    // start.
    static const PathString path = kiv::appendPath(getConfigDirPath(), PathString("LastRun.mwr_gui"));
    return path;
}

// Derives from the path alone what can be derived. The recency rank stays 0 here; addCfgFiles sets
// it right after.
ConfigView::Details ConfigView::makeDetails(const PathString& filePath) const
{
    Details details;
    details.cfgItem.cfgFilePath = filePath;
    // Has to come before the test of the endings: the last session's file normally ends in
    // ".mwr_gui" too and would otherwise appear under its plain file name.
    if (kiv::compareNativePath(filePath, lastRunCfgPath_) == 0)
    {
        details.name = PathString(kiv::utfConvert<std::string>(L"[" + kiv::translate(L"Last session") + L"]"));
        details.isLastRunCfg = true;
        details.cfgType = CfgFileType::gui;
        return details;
    }
    const PathString fileName = kiv::getItemName(filePath);
    const std::string_view name(fileName.data(), fileName.size());
    // A name with neither ending keeps its extension and the type other: "notes.txt" stays
    // "notes.txt".
    if (endsWithNoCase(name, ".mwr_gui"))
    {
        details.name = PathString(beforeLastDot(name));
        details.cfgType = CfgFileType::gui;
    }
    else if (endsWithNoCase(name, ".mwr_batch"))
    {
        details.name = PathString(beforeLastDot(name));
        details.cfgType = CfgFileType::batch;
    }
    else
        details.name = fileName;
    return details;
}

void ConfigView::addCfgFiles(const std::vector<PathString>& filePaths)
{
    // Ranks go on from the highest in use: with 5 as the highest, adding A and B gives them 6 and
    // 7. A path listed twice ends with the later rank.
    int next = 0;
    for (const auto& [path, details] : items_)
        next = std::max(next, details.lastUseIndex);

    for (const PathString& filePath : filePaths)
    {
        // For a known path try_emplace changes nothing, so its statistics, colour and notes
        // survive and it merely becomes more recent.
        auto [it, inserted] = items_.try_emplace(filePath);
        if (inserted)
        {
            it->second = makeDetails(filePath);
            sortedRows_.push_back(&*it);
        }
        it->second.lastUseIndex = ++next;
    }
}

// Builds the view anew. Notes and preview colours set earlier are lost, as they are not part of
// ConfigFileItem.
void ConfigView::setItems(const std::vector<ConfigFileItem>& items)
{
    items_.clear();
    sortedRows_.clear();
    std::vector<PathString> paths;
    paths.reserve(items.size());
    // The input starts with the most recent item, but addCfgFiles ranks its last path highest,
    // hence the reversal: X, Y, Z get the ranks 3, 2, 1.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        paths.push_back(it->cfgFilePath);
    addCfgFiles(paths);
    // Replaces the whole cfgItem but not the name, type and rank beside it. at() finds every path,
    // since all were added just above.
    for (const ConfigFileItem& item : items)
        items_.at(item.cfgFilePath).cfgItem = item;
    sortRows();
}

std::vector<ConfigFileItem> ConfigView::getItemsByLastUse() const
{
    std::vector<const Details*> byUse;
    for (const auto& [path, details] : items_)
        byUse.push_back(&details);
    // Ranks are unique, so the result does not depend on the map's order.
    std::sort(byUse.begin(), byUse.end(), [](const Details* a, const Details* b) { return a->lastUseIndex > b->lastUseIndex; });
    std::vector<ConfigFileItem> result;
    result.reserve(byUse.size());
    for (const Details* details : byUse)
        result.push_back(details->cfgItem);
    return result;
}

void ConfigView::removeItems(const std::vector<PathString>& filePaths)
{
    const std::set<PathString> removed(filePaths.begin(), filePaths.end());
    // Rows go before the map entries: the test reads the path inside the node, which no longer
    // exists after items_.erase.
    std::erase_if(sortedRows_, [&](const Entry* entry) { return removed.contains(entry->first); });
    for (const PathString& path : removed)
        items_.erase(path);
    // A removal can reorder the remaining rows in the name order alone, where a colour group
    // stands at its first member. With A red, B none, C red the rows are A, C, B; without A they
    // have to become B, C.
    sortRowsIf(sortDirection_.column == ColumnTypeCfg::name);
}

void ConfigView::renameItem(const PathString& pathOld, const PathString& pathNew)
{
    const auto it = items_.find(pathOld);
    if (it == items_.end())
        return;
    // A copy, because erasing the entry destroys the original before its values are carried over.
    const Details old = it->second;
    std::erase(sortedRows_, &*it);
    items_.erase(it);

    // Name and type are derived afresh from the new path. If the new path is already listed, its
    // entry is reused and overwritten below, so one row remains for both.
    addCfgFiles({pathNew});
    Details& renamed = items_.at(pathNew);
    ConfigFileItem& item = renamed.cfgItem;
    // The fields are carried over one by one because assigning the whole cfgItem would bring back
    // the old path.
    item.lastSyncTime = old.cfgItem.lastSyncTime;
    item.logFilePath = old.cfgItem.logFilePath;
    item.logResult = old.cfgItem.logResult;
    item.itemsProcessed = old.cfgItem.itemsProcessed;
    item.bytesProcessed = old.cfgItem.bytesProcessed;
    item.totalTimeMs = old.cfgItem.totalTimeMs;
    item.errors = old.cfgItem.errors;
    item.warnings = old.cfgItem.warnings;
    item.backColor = old.cfgItem.backColor;
    renamed.lastUseIndex = old.lastUseIndex; // a rename does not make the item more recent
    renamed.notes = old.notes;
    // Matters when the new path was already listed and had a preview colour; a fresh entry has
    // none.
    renamed.backColorPreview.reset();
    sortRows();
}

void ConfigView::setBackColor(const std::vector<PathString>& filePaths, const std::optional<RgbColor>& color, bool previewOnly)
{
    for (const PathString& path : filePaths)
        if (const auto it = items_.find(path); it != items_.end())
        {
            // A preview leaves the stored colour alone, so neither the row order nor the result of
            // getItemsByLastUse changes while the user tries colours.
            if (previewOnly)
                it->second.backColorPreview = color;
            else
            {
                it->second.cfgItem.backColor = color;
                it->second.backColorPreview.reset();
            }
        }
    // Stored colours form the groups of the name order; the other two orders do not read them.
    if (!previewOnly)
        sortRowsIf(sortDirection_.column == ColumnTypeCfg::name);
}

void ConfigView::setNotes(const PathString& filePath, const std::wstring& notes)
{
    // No sort follows, as no order depends on the notes.
    if (const auto it = items_.find(filePath); it != items_.end())
        it->second.notes = notes;
}

void ConfigView::setLastRunStats(const std::vector<PathString>& filePaths, time_t lastSyncTime, const AbstractPath& logFilePath,
                                 SyncResult result, int itemsProcessed, int64_t bytesProcessed, int64_t totalTimeMs, int errorCount,
                                 int warningCount)
{
    for (const PathString& path : filePaths)
        if (const auto it = items_.find(path); it != items_.end())
        {
            ConfigFileItem& item = it->second.cfgItem;
            item.lastSyncTime = lastSyncTime;
            item.logFilePath = logFilePath;
            item.logResult = result;
            item.itemsProcessed = itemsProcessed;
            item.bytesProcessed = bytesProcessed;
            item.totalTimeMs = totalTimeMs;
            item.errors = errorCount;
            item.warnings = warningCount;
        }
    // The name order reads name, colour and the last session flag, none of which a run's outcome
    // changes.
    sortRowsIf(sortDirection_.column != ColumnTypeCfg::name);
}

void ConfigView::setLastInSyncTime(const std::vector<PathString>& filePaths, time_t lastSyncTime)
{
    for (const PathString& path : filePaths)
        if (const auto it = items_.find(path); it != items_.end())
            it->second.cfgItem.lastSyncTime = lastSyncTime;
    sortRowsIf(sortDirection_.column != ColumnTypeCfg::name);
}

ConfigView::ItemLookup ConfigView::getItem(const PathString& filePath) const
{
    const auto it = items_.find(filePath);
    if (it == items_.end())
        return {};
    // Searches the rows by node address, in time proportional to their number. The row found is
    // valid until the order changes, the pointer until the entry is removed or renamed.
    const auto row = std::find(sortedRows_.begin(), sortedRows_.end(), &*it);
    return {&it->second, static_cast<size_t>(row - sortedRows_.begin())};
}

void ConfigView::sortRowsIf(bool condition)
{
    if (condition)
        sortRows();
}

void ConfigView::sortRows()
{
    const bool ascending = sortDirection_.ascending;
    switch (sortDirection_.column)
    {
        // Sorts by name, then gathers the colour groups. With A red, B none, C red, the partition
        // behind A moves C ahead of B and returns the place after C; one step back and the loop's
        // increment continue at B. Being stable, it keeps names in order inside and outside the
        // group. The colour reference points into the map node, so it holds while the row pointers
        // move.
        case ColumnTypeCfg::name:
        {
            std::sort(sortedRows_.begin(), sortedRows_.end(), [](const Entry* a, const Entry* b) {
                if (a->second.isLastRunCfg != b->second.isLastRunCfg)
                    return a->second.isLastRunCfg;
                return lessByName(a->second, b->second);
            });
            // Every colour group sits at the place of its alphabetically first member.
            for (auto it = sortedRows_.begin(); it != sortedRows_.end(); ++it)
                if (const std::optional<RgbColor>& color = (*it)->second.cfgItem.backColor)
                    it = std::stable_partition(it + 1, sortedRows_.end(),
                                               [&](const Entry* e) { return e->second.cfgItem.backColor == color; }) - 1;
            // Mirroring the finished order keeps the groups together and puts the last session at
            // the bottom.
            if (!ascending)
                std::reverse(sortedRows_.begin(), sortedRows_.end());
            break;
        }
        case ColumnTypeCfg::lastSync:
            // Ascending means the most recent first: time 200 stands before 100, and entries with
            // time 0 follow. The last session is placed before the direction is looked at, so it
            // stays at the end both ways.
            std::sort(sortedRows_.begin(), sortedRows_.end(), [ascending](const Entry* a, const Entry* b) {
                if (a->second.isLastRunCfg != b->second.isLastRunCfg)
                    return b->second.isLastRunCfg;
                return ascending ? a->second.cfgItem.lastSyncTime > b->second.cfgItem.lastSyncTime
                                 : a->second.cfgItem.lastSyncTime < b->second.cfgItem.lastSyncTime;
            });
            break;
        case ColumnTypeCfg::lastLog:
            // Four keys in turn: last session at the end, entries with a log before those without,
            // the result, then the name. The direction turns round the result alone; names ascend
            // either way.
            std::sort(sortedRows_.begin(), sortedRows_.end(), [ascending](const Entry* a, const Entry* b) {
                const Details& da = a->second;
                const Details& db = b->second;
                if (da.isLastRunCfg != db.isLastRunCfg)
                    return db.isLastRunCfg;
                if (hasLogFile(da) != hasLogFile(db))
                    return hasLogFile(da);
                // Testing one side is enough here, since both have a log or both have none at this
                // point.
                if (hasLogFile(da) && da.cfgItem.logResult != db.cfgItem.logResult)
                    return ascending ? da.cfgItem.logResult > db.cfgItem.logResult : da.cfgItem.logResult < db.cfgItem.logResult;
                return lessByName(da, db);
            });
            break;
    }
}

int calendarDaysSince(time_t time, time_t now)
{
    const kiv::TimeComp nowLocal = kiv::getLocalTime(now);
    const kiv::TimeComp timeLocal = kiv::getLocalTime(time);
    if (!kiv::isValid(nowLocal) || !kiv::isValid(timeLocal))
        return 0;
    // Takes both times back to their local midnight: yesterday 23:59 and today 00:01 become 86400
    // seconds apart, not 120.
    const int64_t delta = (now - secondsSinceMidnight(nowLocal)) - (time - secondsSinceMidnight(timeLocal));
    // Around a clock change midnights lie 23 or 25 hours apart, 0.96 or 1.04 days. Rounding gives
    // 1 for both, where cutting off would give 0 for the first.
    return static_cast<int>(std::lround(static_cast<double>(delta) / (24 * 3600)));
}

bool hasLogFile(const ConfigView::Details& details)
{
    return !AFS::isNullDevice(details.cfgItem.logFilePath);
}

std::wstring getCfgCellText(const ConfigView::Details& details, ColumnTypeCfg column, time_t now)
{
    switch (column)
    {
        case ColumnTypeCfg::name:
            return kiv::utfConvert<std::wstring>(details.name);
        case ColumnTypeCfg::lastSync:
        {
            const time_t lastSync = details.cfgItem.lastSyncTime;
            if (details.isLastRunCfg || lastSync <= 0)
                return {};
            // A difference of 0 falls through to the time of day below; any other is shown as a
            // day count.
            if (const int days = calendarDaysSince(lastSync, now); days != 0)
                return kiv::translatePlural(L"1 day", L"%x days", days);
            return kiv::formatTime(L"%R", kiv::getLocalTime(lastSync));
        }
        case ColumnTypeCfg::lastLog:
            if (details.isLastRunCfg || !hasLogFile(details))
                return {};
            return getSyncResultLabel(details.cfgItem.logResult);
    }
    return {};
}

bool isSyncOverdue(const ConfigView::Details& details, int syncOverdueDays, time_t now)
{
    // The limit itself counts: with 7, an entry is marked at 7 days but not at 6. Without the
    // first test a limit of 0 would mark entries synchronised today.
    return syncOverdueDays > 0 && calendarDaysSince(details.cfgItem.lastSyncTime, now) >= syncOverdueDays;
}

std::wstring getCfgToolTip(const ConfigView::Details& details, ColumnTypeCfg column, bool logIsLocalFile)
{
    if (column != ColumnTypeCfg::lastLog || details.isLastRunCfg || !hasLogFile(details))
        return details.notes;

    const ConfigFileItem& item = details.cfgItem;
    std::wstring tip = getSyncResultLabel(item.logResult);
    // Errors and warnings get a line when there are some; item count and total time are shown even
    // when they are 0.
    if (item.errors > 0)
        tip += L"\n    " + kiv::translate(L"Errors:") + L" " + kiv::formatNumber(item.errors);
    if (item.warnings > 0)
        tip += L"\n    " + kiv::translate(L"Warnings:") + L" " + kiv::formatNumber(item.warnings);
    tip += L"\n    " + kiv::translate(L"Items processed:") + L" " + kiv::formatNumber(item.itemsProcessed) + L" (" +
           kiv::formatFileSize(item.bytesProcessed) + L")";
    // Whole seconds, the rest cut off: 1999 ms counts as 1 second.
    tip += L"\n    " + kiv::translate(L"Total time:") + L" " + formatTimeSpan(item.totalTimeMs / 1000, true);
    if (!logIsLocalFile)
        tip += L"\n" + AFS::getDisplayPath(item.logFilePath);
    return tip;
}
}
