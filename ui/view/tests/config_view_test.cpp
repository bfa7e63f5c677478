// The configuration history's model: names and types from the path, the recency order, the three
// sorts with the last session and the colour groups, renames, the calendar days across a daylight-saving
// change, the overdue mark and the texts of cells and tooltips.
#include "ui/view/config_view.h"

#include "afs/tests/mem_fs_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/format_unit.h"
#include "kiv/time.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
const PathString lastRun("/cfg/LastRun.mwr_gui");
const RgbColor red{255, 0, 0};

PathString P(const char* path) { return PathString(path); }

std::vector<std::string> rowNames(const ConfigView& view)
{
    std::vector<std::string> names;
    for (size_t row = 0; row < view.getRowCount(); ++row)
        names.push_back(std::string(view.getRow(row)->name.data(), view.getRow(row)->name.size()));
    return names;
}

ConfigFileItem item(const char* path)
{
    ConfigFileItem i;
    i.cfgFilePath = PathString(path);
    return i;
}

time_t localTime(int year, int month, int day, int hour, int minute)
{
    return *kiv::localToTimeT({year, month, day, hour, minute, 0});
}

using Names = std::vector<std::string>;
}

TEST(ConfigView, EmptyViewHasNothingToSortOrGiveBack)
{
    ConfigView view(lastRun);
    EXPECT_EQ(view.getRowCount(), 0u);
    EXPECT_TRUE(view.getItemsByLastUse().empty());
    view.setBackColor({}, red, false);
    EXPECT_FALSE(view.getRow(0));
    EXPECT_FALSE(view.getItem(P("/cfg/none")).details);
}

TEST(ConfigView, NameAndTypeFollowTheFileName)
{
    struct Case
    {
        const char* path;
        const char* name;
        CfgFileType type;
    };
    const Case cases[] = {
        {"/cfg/Backup.MWR_BATCH", "Backup", CfgFileType::batch},
        {"/cfg/Photos.mwr_gui", "Photos", CfgFileType::gui},
        {"/cfg/a.b.Mwr_Gui", "a.b", CfgFileType::gui},
        {"/cfg/.mwr_gui", "", CfgFileType::gui},
        {"/cfg/notes.txt", "notes.txt", CfgFileType::other},
        {"/cfg/mwr_batch", "mwr_batch", CfgFileType::other},
        {"relative.mwr_batch", "relative", CfgFileType::batch},
        {"/cfg/LastRun.mwr_gui", "[Last session]", CfgFileType::gui},
    };
    for (const Case& c : cases)
    {
        ConfigView view(lastRun);
        view.addCfgFiles({P(c.path)});
        const ConfigView::Details* details = view.getItem(P(c.path)).details;
        ASSERT_TRUE(details) << c.path;
        EXPECT_EQ(std::string(details->name.data(), details->name.size()), c.name) << c.path;
        EXPECT_EQ(details->cfgType, c.type) << c.path;
        EXPECT_EQ(details->isLastRunCfg, c.path == std::string("/cfg/LastRun.mwr_gui"));
    }
}

TEST(ConfigView, RecencyRoundTripsAndAnAddedPathBecomesTheMostRecent)
{
    ConfigView view(lastRun);
    ConfigFileItem second = item("/cfg/b.mwr_gui");
    second.lastSyncTime = 1234;
    second.backColor = red;
    view.setItems({item("/cfg/a.mwr_gui"), second, item("/cfg/c.mwr_batch")});
    const auto paths = [&] {
        std::vector<std::string> result;
        for (const ConfigFileItem& i : view.getItemsByLastUse())
            result.push_back(std::string(i.cfgFilePath.data(), i.cfgFilePath.size()));
        return result;
    };
    EXPECT_EQ(paths(), (Names{"/cfg/a.mwr_gui", "/cfg/b.mwr_gui", "/cfg/c.mwr_batch"}));

    view.addCfgFiles({P("/cfg/b.mwr_gui")});
    EXPECT_EQ(paths(), (Names{"/cfg/b.mwr_gui", "/cfg/a.mwr_gui", "/cfg/c.mwr_batch"}));
    EXPECT_EQ(view.getItemsByLastUse()[0].lastSyncTime, 1234);
    EXPECT_EQ(view.getItemsByLastUse()[0].backColor, red);

    // Letter case makes two files.
    view.addCfgFiles({P("/cfg/A.mwr_gui")});
    EXPECT_EQ(view.getRowCount(), 4u);
    EXPECT_EQ(rowNames(view).back(), "A"); // appended until the next sort
}

TEST(ConfigView, LastSessionFirstByNameAscendingLastOtherwise)
{
    ConfigView view(lastRun);
    ConfigFileItem a = item("/cfg/a.mwr_gui");
    a.lastSyncTime = 100;
    a.logFilePath = test::MemFs::makeRoot("logs");
    a.logResult = SyncResult::finishedWarning;
    ConfigFileItem b = item("/cfg/b.mwr_gui");
    b.lastSyncTime = 200;
    b.logFilePath = test::MemFs::makeRoot("logs");
    b.logResult = SyncResult::finishedError;
    ConfigFileItem last = item("/cfg/LastRun.mwr_gui");
    last.lastSyncTime = 300;
    view.setItems({a, b, item("/cfg/c.mwr_gui"), last});

    struct Case
    {
        ColumnTypeCfg column;
        bool ascending;
        Names names;
    };
    const Case cases[] = {
        {ColumnTypeCfg::name, true, {"[Last session]", "a", "b", "c"}},
        {ColumnTypeCfg::name, false, {"c", "b", "a", "[Last session]"}},
        {ColumnTypeCfg::lastSync, true, {"b", "a", "c", "[Last session]"}},
        {ColumnTypeCfg::lastSync, false, {"c", "a", "b", "[Last session]"}},
        {ColumnTypeCfg::lastLog, true, {"b", "a", "c", "[Last session]"}},  // errors before warnings, no log after
        {ColumnTypeCfg::lastLog, false, {"a", "b", "c", "[Last session]"}},
    };
    for (const Case& c : cases)
    {
        view.setSortDirection(c.column, c.ascending);
        view.sortRows();
        EXPECT_EQ(rowNames(view), c.names) << static_cast<int>(c.column) << " " << c.ascending;
    }
}

TEST(ConfigView, ColourGroupsSitAtTheirFirstMember)
{
    ConfigView view(lastRun);
    ConfigFileItem a = item("/cfg/A.mwr_gui"), b = item("/cfg/B.mwr_gui"), c = item("/cfg/C.mwr_gui");
    a.backColor = red;
    c.backColor = red;
    view.setItems({a, b, c});
    EXPECT_EQ(rowNames(view), (Names{"A", "C", "B"}));
    view.setSortDirection(ColumnTypeCfg::name, false);
    view.sortRows();
    EXPECT_EQ(rowNames(view), (Names{"B", "C", "A"}));

    view.setSortDirection(ColumnTypeCfg::name, true);
    view.removeItems({P("/cfg/A.mwr_gui"), P("/cfg/absent")});
    EXPECT_EQ(rowNames(view), (Names{"B", "C"}));

    // A preview neither sorts nor stays after the colour is chosen.
    view.setBackColor({P("/cfg/C.mwr_gui")}, RgbColor{0, 0, 255}, true);
    EXPECT_EQ(view.getItem(P("/cfg/C.mwr_gui")).details->backColorPreview, (RgbColor{0, 0, 255}));
    view.setBackColor({P("/cfg/C.mwr_gui")}, std::nullopt, false);
    EXPECT_FALSE(view.getItem(P("/cfg/C.mwr_gui")).details->backColorPreview);
    EXPECT_FALSE(view.getItem(P("/cfg/C.mwr_gui")).details->cfgItem.backColor);
}

TEST(ConfigView, RenameKeepsNotesColourStatisticsAndRecency)
{
    ConfigView view(lastRun);
    ConfigFileItem old = item("/cfg/old.mwr_gui");
    old.lastSyncTime = 77;
    old.errors = 3;
    old.backColor = red;
    view.setItems({item("/cfg/newer.mwr_gui"), old});
    view.setNotes(P("/cfg/old.mwr_gui"), L"weekly");
    view.setBackColor({P("/cfg/old.mwr_gui")}, RgbColor{1, 2, 3}, true);
    const int recency = view.getItem(P("/cfg/old.mwr_gui")).details->lastUseIndex;

    view.renameItem(P("/cfg/old.mwr_gui"), P("/cfg/Renamed.mwr_batch"));
    EXPECT_FALSE(view.getItem(P("/cfg/old.mwr_gui")).details);
    const ConfigView::Details* renamed = view.getItem(P("/cfg/Renamed.mwr_batch")).details;
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->notes, L"weekly");
    EXPECT_EQ(renamed->cfgItem.backColor, red);
    EXPECT_EQ(renamed->cfgItem.lastSyncTime, 77);
    EXPECT_EQ(renamed->cfgItem.errors, 3);
    EXPECT_EQ(renamed->lastUseIndex, recency);
    EXPECT_FALSE(renamed->backColorPreview);
    EXPECT_EQ(renamed->cfgType, CfgFileType::batch);
    EXPECT_EQ(view.getRowCount(), 2u);

    view.renameItem(P("/cfg/absent"), P("/cfg/x"));
    EXPECT_EQ(view.getRowCount(), 2u);
}

TEST(ConfigView, CalendarDaysCountMidnightsAcrossDaylightSavingChanges)
{
    kiv::test::ScopedTimeZone tz("Europe/Berlin");
    struct Case
    {
        time_t time;
        time_t now;
        int days;
    };
    const Case cases[] = {
        {localTime(2026, 10, 24, 23, 59), localTime(2026, 10, 25, 0, 1), 1},  // the night of the October change
        {localTime(2026, 10, 24, 1, 0), localTime(2026, 10, 25, 23, 0), 1},   // a 25-hour day
        {localTime(2026, 3, 28, 12, 0), localTime(2026, 3, 29, 12, 0), 1},    // a 23-hour day
        {localTime(2026, 10, 25, 0, 0), localTime(2026, 10, 25, 23, 59), 0},
        {localTime(2026, 10, 18, 12, 0), localTime(2026, 10, 25, 9, 0), 7},
        {localTime(2026, 10, 26, 8, 0), localTime(2026, 10, 25, 9, 0), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendarDaysSince(c.time, c.now), c.days) << c.time << " " << c.now;
}

TEST(ConfigView, LastSyncTextAndTheOverdueMark)
{
    kiv::test::ScopedTimeZone tz("Europe/Berlin");
    const time_t now = localTime(2026, 10, 25, 12, 0);
    ConfigView::Details details;
    const auto textFor = [&](time_t lastSync) {
        details.cfgItem.lastSyncTime = lastSync;
        return getCfgCellText(details, ColumnTypeCfg::lastSync, now);
    };
    EXPECT_EQ(textFor(localTime(2026, 10, 25, 9, 5)), L"09:05");
    EXPECT_EQ(textFor(localTime(2026, 10, 24, 9, 5)), L"1 day");
    EXPECT_EQ(textFor(localTime(2026, 10, 20, 9, 5)), L"5 days");
    EXPECT_EQ(textFor(0), L"");
    details.isLastRunCfg = true;
    EXPECT_EQ(textFor(localTime(2026, 10, 24, 9, 5)), L"");
    details.isLastRunCfg = false;

    struct Case
    {
        int daysAgo;
        int overdueDays;
        bool red;
    };
    const Case cases[] = {{7, 7, true}, {6, 7, false}, {30, 0, false}, {8, 7, true}};
    for (const Case& c : cases)
    {
        details.cfgItem.lastSyncTime = localTime(2026, 10, 25 - c.daysAgo, 12, 0);
        EXPECT_EQ(isSyncOverdue(details, c.overdueDays, now), c.red) << c.daysAgo << " " << c.overdueDays;
    }
}

TEST(ConfigView, LogTextsAndTheRunSummary)
{
    ConfigView::Details details;
    details.notes = L"my notes";
    EXPECT_EQ(getCfgCellText(details, ColumnTypeCfg::lastLog, 0), L""); // no log
    EXPECT_EQ(getCfgToolTip(details, ColumnTypeCfg::lastLog, false), L"my notes");

    ConfigFileItem& item = details.cfgItem;
    item.logFilePath = test::MemFs::makeRoot("logs");
    item.logResult = SyncResult::finishedError;
    item.errors = 2;
    item.warnings = 0;
    item.itemsProcessed = 12;
    item.bytesProcessed = 2048;
    item.totalTimeMs = 3'723'000;
    EXPECT_EQ(getCfgCellText(details, ColumnTypeCfg::lastLog, 0), L"Completed with errors");
    EXPECT_EQ(getCfgToolTip(details, ColumnTypeCfg::name, false), L"my notes");
    EXPECT_EQ(getCfgToolTip(details, ColumnTypeCfg::lastLog, true),
              L"Completed with errors\n    Errors: 2\n    Items processed: 12 (" + kiv::formatFileSize(2048) + L")\n    Total time: 01:02:03");
    const std::wstring remote = getCfgToolTip(details, ColumnTypeCfg::lastLog, false);
    EXPECT_EQ(remote.substr(remote.rfind(L'\n') + 1), AFS::getDisplayPath(item.logFilePath));

    item.logResult = static_cast<SyncResult>(9);
    EXPECT_EQ(getCfgCellText(details, ColumnTypeCfg::lastLog, 0), L"");
}
