/*
 * Checks the window title, the save state and the job names against tables of configurations and
 * active files. The title test follows the whole path: getSaveState compares the current
 * configuration with the saved one, getJobNames turns paths into names, and makeWindowTitle joins
 * both with the mark for an elevated run. The other tests take the first two functions one by one.
 * Both need the path in lastRun, because a file at that path gets special treatment.
 */
#include "ui/view/window_title_rules.h"

#include "base/build_info.h"

#include <gtest/gtest.h>

#include <functional>

namespace mrq
{
namespace
{
using kiv::PathString;

const PathString lastRun("/home/u/.config/Mirrorwright/LastRun.mwr_gui");

// Has to differ from a plain FilterConfig, or the case with the factory filter could not tell the
// two defaults apart.
FilterConfig userDefaultFilter()
{
    FilterConfig filter;
    filter.exclude = PathString("*.tmp\n/.Trash-*/");
    return filter;
}

// Asks for the version at run time, so the expected titles stay right when the version changes.
std::wstring program()
{
    return L"Mirrorwright " + getVersionText();
}

TEST(WindowTitle, namesTheActiveFilesTheProgramAndTheUnsavedMark)
{
    struct Case
    {
        std::vector<PathString> activeFiles;
        bool unchanged;
        bool elevated;
        std::wstring title;
    };
    const std::wstring subtitle = L" \u2013 Folder Comparison and Synchronization";
    // A single file shows its folder in brackets, several show only their names joined by a plus
    // sign. The last session alone reads like no file at all and gets its bracketed name only
    // beside another file. The root mark follows the program name, ahead of the subtitle.
    for (const Case& c : {
             Case{{}, true, false, program() + subtitle},
             Case{{}, false, false, L"*" + program() + subtitle},
             Case{{PathString("/home/u/Jobs/Backup.mwr_gui")}, true, false, L"Backup [/home/u/Jobs] \u2013 " + program()},
             Case{{PathString("/home/u/Jobs/A.mwr_gui"), PathString("/srv/B.mwr_batch")}, false, false, L"*A + B \u2013 " + program()},
             Case{{lastRun}, true, false, program() + subtitle},
             Case{{lastRun, PathString("/srv/B.mwr_batch")}, true, false, L"[Last session] + B \u2013 " + program()},
             Case{{PathString("/Root.mwr_batch")}, false, true, L"*Root [/] \u2013 " + program() + L" (root)"},
             Case{{PathString("Relative.mwr_gui")}, true, false, L"Relative \u2013 " + program()}, // no parent folder to show
             Case{{}, true, true, program() + L" (root)" + subtitle},
         })
    {
        MwrGuiConfig saved;
        MwrGuiConfig current = saved;
        if (!c.unchanged)
            current.mainCfg.notes = L"edited";
        const SaveState state = getSaveState(current, saved, userDefaultFilter(), c.activeFiles, lastRun);
        EXPECT_EQ(makeWindowTitle(state, getJobNames(c.activeFiles, lastRun), c.elevated), c.title);
    }
}

TEST(SaveState, comparesValuesNotEdits)
{
    const MwrGuiConfig defaults = makeDefaultGuiConfig(userDefaultFilter());
    const PathString job("/home/u/Jobs/Backup.mwr_gui");

    struct Case
    {
        const char* name;
        std::function<void(MwrGuiConfig&)> edit;
        std::vector<PathString> activeFiles;
        bool isDefault;
        bool unchanged;
        bool maySave;
    };
    // An unchanged configuration may be saved only when two files are active; a single job, the
    // last session or no file needs a change first.
    for (const Case& c : {
             Case{"fresh window", [](MwrGuiConfig&) {}, {}, true, true, false},
             Case{"first change", [](MwrGuiConfig& cfg) { cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/data"); }, {}, false, false, true},
             Case{"changed and back", [](MwrGuiConfig& cfg) { cfg.mainCfg.ignoreErrors = !cfg.mainCfg.ignoreErrors; cfg.mainCfg.ignoreErrors = !cfg.mainCfg.ignoreErrors; },
                  {job}, true, true, false},
             Case{"view type", [](MwrGuiConfig& cfg) { cfg.gridViewType = GridViewType::difference; }, {job}, false, false, true},
             Case{"two files, no change", [](MwrGuiConfig&) {}, {job, PathString("/srv/B.mwr_batch")}, true, true, true},
             Case{"last session, no change", [](MwrGuiConfig&) {}, {lastRun}, true, true, false},
             Case{"filter of the factory", [](MwrGuiConfig& cfg) { cfg.mainCfg.globalFilter = FilterConfig(); }, {}, false, false, true},
         })
    {
        MwrGuiConfig current = defaults;
        c.edit(current);
        // The defaults also serve as the saved configuration, so isDefault and unchanged agree in
        // every case here.
        const SaveState state = getSaveState(current, defaults, userDefaultFilter(), c.activeFiles, lastRun);
        EXPECT_EQ(state.isDefault, c.isDefault) << c.name;
        EXPECT_EQ(state.unchanged, c.unchanged) << c.name;
        EXPECT_EQ(state.maySave, c.maySave) << c.name;
    }
}

TEST(SaveState, aSingleFileIsNamedUnlessItIsTheLastSession)
{
    const MwrGuiConfig cfg;
    const PathString job("/home/u/Jobs/Backup.mwr_gui");
    // The same configuration is passed as current and saved, so singleFile depends on the list of
    // files alone.
    EXPECT_EQ(getSaveState(cfg, cfg, {}, {job}, lastRun).singleFile, job);
    EXPECT_EQ(getSaveState(cfg, cfg, {}, {lastRun}, lastRun).singleFile, std::nullopt);
    // Letter case makes another file on Linux: not the last session's.
    const PathString otherCase("/home/u/.config/Mirrorwright/lastrun.mwr_gui");
    EXPECT_EQ(getSaveState(cfg, cfg, {}, {otherCase}, lastRun).singleFile, otherCase);
    EXPECT_EQ(getSaveState(cfg, cfg, {}, {job, lastRun}, lastRun).singleFile, std::nullopt);
    EXPECT_EQ(getSaveState(cfg, cfg, {}, {}, lastRun).singleFile, std::nullopt);
}

TEST(JobNames, lastSessionInBracketsOthersWithoutExtension)
{
    // Only the last extension goes, whatever its letter case: Nightly.copy.MWR_BATCH becomes
    // Nightly.copy. The names keep the order of the paths.
    EXPECT_EQ(getJobNames({lastRun, PathString("/home/u/Jobs/Backup.mwr_gui"), PathString("/srv/Nightly.copy.MWR_BATCH")}, lastRun),
              (std::vector<std::wstring>{L"[Last session]", L"Backup", L"Nightly.copy"}));
    EXPECT_TRUE(getJobNames({}, lastRun).empty());
}
}
}
