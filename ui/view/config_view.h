// The history of configuration files as the history grid shows it: one entry per file path (paths
// compared byte for byte, as the local file system does), with a display name and type derived from
// the path, the last run's outcome, a colour, notes and a recency rank, in an order sorted by name
// (colour groups kept together), last synchronisation or last log. Plus the texts of its cells and
// tooltips. Nothing here reports errors; out of memory ends a call with std::bad_alloc. GUI thread only.
//
//   /cfg/Backup.MWR_BATCH     => name "Backup", type batch
//   /cfg/LastRun.mwr_gui      => name "[Last session]", type gui, sorted first by name ascending
//   A red, B none, C red      => by name: A, C, B; descending B, C, A
#pragma once

#include "base/config/config_history.h"
#include "base/settings_enums.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
enum class CfgFileType
{
    other = 0,
    gui = 1,
    batch = 2,
};

// The configuration folder's "LastRun.mwr_gui", computed once.
const PathString& getLastRunConfigFilePath();

class ConfigView
{
public:
    struct Details
    {
        ConfigFileItem cfgItem;
        PathString name;
        int lastUseIndex = 0; // larger: used more recently; unique within the view
        bool isLastRunCfg = false;
        std::wstring notes;
        CfgFileType cfgType = CfgFileType::other;
        std::optional<RgbColor> backColorPreview; // while the user chooses a colour
    };

    struct SortDirection
    {
        ColumnTypeCfg column = ColumnTypeCfg::name;
        bool ascending = true;
        bool operator==(const SortDirection&) const = default;
    };

    explicit ConfigView(PathString lastRunCfgPath = getLastRunConfigFilePath()) : lastRunCfgPath_(std::move(lastRunCfgPath)) {}
    ConfigView(const ConfigView&) = delete;
    ConfigView& operator=(const ConfigView&) = delete;

    // Most recently used first, as getItemsByLastUse gives them back.
    void setItems(const std::vector<ConfigFileItem>& items);
    std::vector<ConfigFileItem> getItemsByLastUse() const;

    // The last path becomes the most recent; new entries go to the end until the next sort.
    void addCfgFiles(const std::vector<PathString>& filePaths);
    void removeItems(const std::vector<PathString>& filePaths);
    // Keeps notes, colour, statistics and recency; drops a preview colour.
    void renameItem(const PathString& pathOld, const PathString& pathNew);
    void setBackColor(const std::vector<PathString>& filePaths, const std::optional<RgbColor>& color, bool previewOnly);
    void setNotes(const PathString& filePath, const std::wstring& notes);
    void setLastRunStats(const std::vector<PathString>& filePaths, time_t lastSyncTime, const AbstractPath& logFilePath, SyncResult result,
                         int itemsProcessed, int64_t bytesProcessed, int64_t totalTimeMs, int errorCount, int warningCount);
    void setLastInSyncTime(const std::vector<PathString>& filePaths, time_t lastSyncTime);

    struct ItemLookup
    {
        const Details* details = nullptr; // null when absent
        size_t row = 0;
    };
    ItemLookup getItem(const PathString& filePath) const;
    const Details* getRow(size_t row) const { return row < sortedRows_.size() ? &sortedRows_[row]->second : nullptr; }
    size_t getRowCount() const { return sortedRows_.size(); }

    void setSortDirection(ColumnTypeCfg column, bool ascending) { sortDirection_ = {column, ascending}; }
    SortDirection getSortDirection() const { return sortDirection_; }
    void sortRows();

private:
    using Entry = std::map<PathString, Details>::value_type;

    void sortRowsIf(bool sortedByName);
    Details makeDetails(const PathString& filePath) const;

    PathString lastRunCfgPath_;
    std::map<PathString, Details> items_; // paths in byte order: letter case makes two files
    std::vector<Entry*> sortedRows_;
    SortDirection sortDirection_;
};

// Days between the local midnights of the time and of now: 23- and 25-hour days still count as one;
// negative for a later day; 0 when either cannot be converted to local time.
//   yesterday 23:59, now 00:01 => 1      the same day => 0
int calendarDaysSince(time_t time, time_t now);

// "Name", "Last sync" (a day count, or today's time of day), "Log" (the result text).
std::wstring getCfgCellText(const ConfigView::Details& details, ColumnTypeCfg column, time_t now);
// Red from this many calendar days on; 0 turns the mark off.
bool isSyncOverdue(const ConfigView::Details& details, int syncOverdueDays, time_t now);
// A log path off the null device.
bool hasLogFile(const ConfigView::Details& details);
// The last run's summary for the log column, ending with the log's place unless it is a local file;
// the notes for the other columns and without a log.
std::wstring getCfgToolTip(const ConfigView::Details& details, ColumnTypeCfg column, bool logIsLocalFile);
}
