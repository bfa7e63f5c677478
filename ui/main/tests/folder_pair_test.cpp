// ctest-labels: gui
// The folder pairs alone, with recording calls in place of the main window: values round trip, the
// buttons' tooltips, drops on a folder field, and the local menus' commands with the change calls
// they cause.
#include "ui/main/folder_pair.h"

#include "base/config/settings_elements.h"
#include "kiv/file_access.h"
#include "wx+/context_menu.h"
#include "wx+/shell_item_drop.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace mrq;

namespace
{
// Stands in for the main window by counting change calls and keeping loaded file lists. The
// functions from make() capture this, so the object has to stay at its address and outlive their
// use.
struct RecordedCalls
{
    // Keyed by the names used in make(); a name appears once its call has been made.
    std::map<std::string, int> counts;
    // One element per loadConfigFiles call, kept apart from counts: takeOnlyCall() neither sees
    // nor clears loads, so tests check them here.
    std::vector<std::vector<PathString>> loaded;
    MainConfiguration mainConfig;

    FolderPairCalls make()
    {
        // getMainConfig returns a copy of mainConfig as it is at the time of the call, not as it
        // was when make() ran.
        return {.getMainConfig = [this] { return mainConfig; },
                .onLocalCompCfgChange = [this] { ++counts["comparison"]; },
                .onLocalSyncCfgChange = [this] { ++counts["sync"]; },
                .onLocalFilterCfgChange = [this] { ++counts["filter"]; },
                .loadConfigFiles = [this](const std::vector<PathString>& paths) { loaded.push_back(paths); },
                .setDeviceParallelOps = [this](const PathString&, size_t) { ++counts["parallelOps"]; },
                .onFolderPathChanged = [this] { ++counts["pathChanged"]; }};
    }
    // The one change call of a command, or "" when it made none; several calls fail the test.
    std::string takeOnlyCall()
    {
        // Sums over all names, so two calls of one kind fail just as two different calls do:
        // {"sync": 1} gives "sync", while {"sync": 2} has a total of 2 and fails the check.
        std::string only;
        int total = 0;
        for (const auto& [name, count] : counts)
        {
            total += count;
            if (count > 0)
                only = name;
        }
        // A non-fatal check: after a failure the counts are still cleared, so the next command is
        // judged on its own calls.
        EXPECT_LE(total, 1) << "one command, one refresh";
        counts.clear();
        return only;
    }
};

// The member order matters: the initializer of pair uses frame, the three paths and calls, so
// these must be declared before it. GoogleTest builds a new fixture for each test, so the
// recordings start empty.
struct PairFixture : testing::Test
{
    PairFixture()
    {
        // Member initializers run before this body, so the panel already exists when the frame is
        // shown.
        frame->Show();
    }
    // Destroying the frame takes its child windows along, which is why pair has no delete of its
    // own.
    ~PairFixture() override { frame->Destroy(); }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "pairs", wxDefaultPosition, wxSize(800, 200));
    PathString lastLeft, lastRight, lastKeyFile;
    RecordedCalls calls;
    FolderPairPanel* pair = new FolderPairPanel(frame, *frame, calls.make(), {lastLeft, lastRight, lastKeyFile});
};

// Has both folder phrases and all three kinds of local settings, so a round trip notices a part
// that gets lost. Tests that need a variation change their own copy.
LocalPairConfig fullPair()
{
    return {.folderPhraseLeft = "/data/left",
            .folderPhraseRight = "sftp://host/x",
            .localCompareSettings = CompareSettings{.compareVariant = CompareVariant::content,
                                                    .symlinkHandling = SymlinkHandling::follow,
                                                    .ignoreTimeShiftMinutes = {60, 90}},
            .localSyncSettings = SyncSettings{.directions = getDefaultDirections(SyncVariant::mirror),
                                              .deletionPolicy = DeletionPolicy::versioning,
                                              .versioningFolder = "/versions",
                                              .versioningStyle = VersioningStyle::timestampFile,
                                              .maxAgeDays = 30},
            .localFilter = FilterConfig{.include = "*.txt", .exclude = "/tmp/", .timeSpan = 3, .timeSpanUnit = TimeSpanUnit::lastDays}};
}

// ProcessEvent runs the handlers before it returns, so the effects of a drop can be checked right
// after this call.
void dropOn(wxWindow& window, const std::vector<PathString>& paths)
{
    kiv::FileDropEvent event(paths);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// Keeps the menu's order, so a position in the expected list is also the index by which tests run
// a command. A separator shows up as an empty label.
std::vector<std::wstring> labelsOf(const std::vector<LocalMenuEntry>& entries)
{
    std::vector<std::wstring> labels;
    for (const LocalMenuEntry& entry : entries)
        labels.push_back(entry.label);
    return labels;
}

// Keeps "not checked" (false) apart from "cannot be checked" (nullopt), which is what separators
// and the removal entry have.
std::vector<std::optional<bool>> checksOf(const std::vector<LocalMenuEntry>& entries)
{
    std::vector<std::optional<bool>> checks;
    for (const LocalMenuEntry& entry : entries)
        checks.push_back(entry.checked);
    return checks;
}
using Checks = std::vector<std::optional<bool>>;
}

TEST_F(PairFixture, valuesRoundTripWithoutPathEventAndAbsentSettingsAreRemoved)
{
    // The order counts: the empty record follows the full one, so settings left over from the
    // first would make the second comparison fail.
    for (const LocalPairConfig& cfg : {fullPair(), LocalPairConfig{}, LocalPairConfig{.folderPhraseLeft = "/only/left"}})
    {
        pair->setValues(cfg);
        EXPECT_EQ(pair->getValues(), cfg);
    }
    // Covers all three setValues calls: filling in values from the program is not a user's change
    // and reports nothing, not even a changed path.
    EXPECT_EQ(calls.takeOnlyCall(), "");

    // The last record had no local settings: every button back to the bare tooltip.
    EXPECT_EQ(pair->localCompareButton->GetToolTipText(), "Local comparison settings");
    EXPECT_EQ(pair->localSyncButton->GetToolTipText(), "Local synchronization settings");
    EXPECT_EQ(pair->localFilterButton->GetToolTipText(), "Local filter");
}

TEST_F(PairFixture, tooltipsNameTheLocalVariantsAndTheFilter)
{
    LocalPairConfig cfg = fullPair();
    cfg.localSyncSettings->directions = DirectionByDiff{.leftOnly = SyncDirection::left}; // no preset
    pair->setValues(cfg);
    EXPECT_EQ(pair->localCompareButton->GetToolTipText(), "Local comparison settings\n(File content)");
    EXPECT_EQ(pair->localSyncButton->GetToolTipText(), "Local synchronization settings\n(Custom)");
    // The filter from fullPair() also has a time span of 3 days, which this tooltip leaves out.
    EXPECT_EQ(pair->localFilterButton->GetToolTipText(), "Local filter\n\nInclude:\n    *.txt\n\nExclude:\n    /tmp/");
}

TEST_F(PairFixture, droppedConfigurationFilesLoadAndFoldersFillTheField)
{
    const std::filesystem::path tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    // The name contains a configuration file's extension but does not end with it, and the path is
    // a real folder, so it must be treated as a folder.
    const std::filesystem::path folderPath = tmp / "x.mwr_gui.d";
    // Accepts a folder that already exists, so the test can run repeatedly with the same path.
    std::filesystem::create_directories(folderPath);
    const PathString folder(folderPath.string());
    pair->setValues({.folderPhraseLeft = "/before"});

    // The upper-case extension must be recognised as well. The test does not create this file; the
    // drop is sorted by the name.
    const std::vector<PathString> job{PathString("/jobs/Job.MWR_BATCH"), folder};
    dropOn(*pair->leftPanel, job);
    // One configuration file makes the whole drop a load: the list arrives complete and in order,
    // including the folder.
    EXPECT_EQ(calls.loaded, std::vector<std::vector<PathString>>{job});
    EXPECT_EQ(pair->getValues().folderPhraseLeft, PathString("/before"));
    EXPECT_EQ(calls.takeOnlyCall(), "");

    dropOn(*pair->leftPanel, {folder});
    // Still the one load from the first drop, so the folder alone did not start another.
    EXPECT_EQ(calls.loaded.size(), 1u);
    EXPECT_EQ(pair->getValues().folderPhraseLeft, folder);
    // Unlike setValues, a drop is a user's change and reports the new path once.
    EXPECT_EQ(calls.takeOnlyCall(), "pathChanged");
}

TEST_F(PairFixture, comparisonMenuCreatesChangesAndRemovesWithOneRefreshEach)
{
    std::vector<LocalMenuEntry> menu = pair->pair().makeLocalCompMenu();
    EXPECT_EQ(labelsOf(menu), (std::vector<std::wstring>{L"File time and size", L"File content", L"File size", L"", L"Remove local settings"}));
    // The two nullopt values belong to the separator and the removal entry.
    EXPECT_EQ(checksOf(menu), (Checks{false, false, false, std::nullopt, std::nullopt})) << "no local settings: no variant checked";
    EXPECT_FALSE(menu[4].enabled);

    menu[2].command(); // "File size" on a pair without local settings
    EXPECT_EQ(calls.takeOnlyCall(), "comparison");
    // Choosing a variant creates the missing settings with that variant and leaves the other
    // fields at their defaults.
    EXPECT_EQ(pair->pair().getLocalCompareSettings(), (CompareSettings{.compareVariant = CompareVariant::size}));
    EXPECT_EQ(pair->localCompareButton->GetToolTipText(), "Local comparison settings\n(File size)");

    // Built again because the entries hold the check marks and enabled states from when the menu
    // was made.
    menu = pair->pair().makeLocalCompMenu();
    EXPECT_EQ(checksOf(menu), (Checks{false, false, true, std::nullopt, std::nullopt})) << "the pair's variant checked";
    EXPECT_TRUE(menu[4].enabled);
    menu[2].command(); // the variant already set still refreshes
    EXPECT_EQ(calls.takeOnlyCall(), "comparison");
    menu[4].command();
    EXPECT_EQ(calls.takeOnlyCall(), "comparison");
    EXPECT_FALSE(pair->pair().getLocalCompareSettings());
}

TEST_F(PairFixture, syncMenuSetsOnlyTheDirectionsOfExistingSettings)
{
    std::vector<LocalMenuEntry> menu = pair->pair().makeLocalSyncMenu();
    EXPECT_EQ(labelsOf(menu), (std::vector<std::wstring>{L"Two way", L"Mirror", L"Update", L"", L"Remove local settings"}));
    menu[1].command(); // "Mirror" without local settings: created with the recycle bin
    EXPECT_EQ(calls.takeOnlyCall(), "sync");
    // Fields other than the directions have the defaults of SyncSettings.
    EXPECT_EQ(pair->pair().getLocalSyncSettings(), (SyncSettings{.directions = getDefaultDirections(SyncVariant::mirror)}));
    EXPECT_EQ(pair->localSyncButton->GetToolTipText(), "Local synchronization settings\n(Mirror)");
    EXPECT_EQ(checksOf(pair->pair().makeLocalSyncMenu()), (Checks{false, true, false, std::nullopt, std::nullopt}));

    LocalPairConfig cfg = fullPair(); // versioning
    pair->setValues(cfg);
    // The temporary menu lives until the end of the full expression, so its command can run
    // directly from it.
    pair->pair().makeLocalSyncMenu()[2].command(); // "Update"
    EXPECT_EQ(calls.takeOnlyCall(), "sync");
    // The expected value is the old record with new directions, so the comparison also shows that
    // versioning, its folder and style and the 30 days survive the change.
    cfg.localSyncSettings->directions = getDefaultDirections(SyncVariant::update);
    EXPECT_EQ(pair->pair().getLocalSyncSettings(), cfg.localSyncSettings);

    pair->pair().makeLocalSyncMenu()[4].command();
    EXPECT_EQ(calls.takeOnlyCall(), "sync");
    EXPECT_FALSE(pair->pair().getLocalSyncSettings());
}

TEST_F(PairFixture, filterMenuCopiesPastesAndCutsThroughTheClipboard)
{
    // The argument is the filter found on the clipboard; nullopt means there is none, which
    // disables "&Paste".
    std::vector<LocalMenuEntry> menu = pair->pair().makeLocalFilterMenu(std::nullopt);
    EXPECT_EQ(labelsOf(menu), (std::vector<std::wstring>{L"&Copy", L"&Paste", L"", L"Cu&t"}));
    EXPECT_FALSE(menu[0].enabled); // the default filter
    EXPECT_FALSE(menu[1].enabled); // nothing to paste
    EXPECT_FALSE(menu[3].enabled);

    // Include and exclude stay at their defaults here, so the time span by itself must count as a
    // filter worth copying.
    pair->setValues({.localFilter = {.timeSpan = 2, .timeSpanUnit = TimeSpanUnit::lastDays}}); // filters by time alone
    EXPECT_TRUE(pair->pair().makeLocalFilterMenu(std::nullopt)[0].enabled);

    // Text that is not a filter must give an empty result.
    kiv::setClipboardText("no filter");
    EXPECT_FALSE(filterConfigFromXmlText(kiv::getClipboardText().value_or("").utf8_string()));

    const FilterConfig filter = fullPair().localFilter;
    pair->setValues({.localFilter = filter});
    pair->pair().makeLocalFilterMenu(std::nullopt)[0].command(); // "&Copy": no refresh
    EXPECT_EQ(calls.takeOnlyCall(), "");

    // The ASSERT ends the test if there is no text, as the next step dereferences the optional.
    const std::optional<wxString> copied = kiv::getClipboardText();
    ASSERT_TRUE(copied);
    const std::optional<FilterConfig> parsed = filterConfigFromXmlText(copied->utf8_string());
    // An empty optional never equals a value, so this also checks that parsing succeeded.
    EXPECT_EQ(parsed, filter);

    PathString left2, right2, key2;
    // The second pair gets its own recorder, so the paste must be reported by the pair that
    // receives it.
    RecordedCalls otherCalls;
    auto* other = new FolderPairPanel(frame, *frame, otherCalls.make(), {left2, right2, key2});
    menu = other->pair().makeLocalFilterMenu(parsed);
    // Stops here if pasting is disabled, rather than run the command of a disabled entry.
    ASSERT_TRUE(menu[1].enabled);
    menu[1].command();
    EXPECT_EQ(otherCalls.takeOnlyCall(), "filter");
    EXPECT_EQ(other->pair().getLocalFilter(), filter);

    // Cutting resets the filter to its default, so unlike copying it causes a refresh.
    pair->pair().makeLocalFilterMenu(std::nullopt)[3].command(); // "Cu&t"
    EXPECT_EQ(calls.takeOnlyCall(), "filter");
    EXPECT_EQ(pair->pair().getLocalFilter(), FilterConfig{});
    EXPECT_EQ(filterConfigFromXmlText(kiv::getClipboardText().value_or("").utf8_string()), filter);
}

TEST(FolderPairFirst, usesTheMainWindowsControlsAndLabels)
{
    auto* mainWindow = new MainDialogGenerated(nullptr);
    PathString lastLeft, lastRight, lastKeyFile;
    RecordedCalls calls;
    {
        // The inner scope ends the pair's life before the window whose controls it uses is
        // destroyed.
        FolderPairFirst first(*mainWindow, calls.make(), {lastLeft, lastRight, lastKeyFile});
        const LocalPairConfig cfg = fullPair();
        first.setValues(cfg);
        EXPECT_EQ(first.getValues(), cfg);
        // Read from the main window's own box, which shows that the pair works on existing
        // controls.
        EXPECT_EQ(mainWindow->leftFolderBox->GetValue(), "/data/left");

        // The first pair also takes drops on the grid's cells, not just on its folder fields.
        dropOn(mainWindow->rightGrid->getCellArea(), {PathString("/jobs/a.mwr_gui")});
        EXPECT_EQ(calls.loaded.size(), 1u);
    }
    mainWindow->Destroy();
}

TEST_F(PairFixture, aWaitingRowHoldsItsValuesAndShowsThemOnceItsControlsAreMade)
{
    int finished = 0;
    // A start value that no box would hold, so a callback that never ran differs from one that saw
    // an empty box.
    std::wstring boxWhenFinished = L"unset";
    // With a finishing callback and a height the row starts without controls; the fixture's pair,
    // made without them, serves as the comparison.
    auto* waiting = new FolderPairPanel(frame, *frame, calls.make(), {lastLeft, lastRight, lastKeyFile},
                                        [&](FolderPairPanel& panel)
                                        {
                                            ++finished;
                                            boxWhenFinished = panel.leftFolderBox->GetValue().ToStdWstring();
                                        },
                                        31);
    EXPECT_FALSE(waiting->hasControls());
    EXPECT_TRUE(waiting->GetChildren().empty());
    EXPECT_EQ(waiting->GetEffectiveMinSize().y, 31);
    // The width already equals that of a complete row, while the height is the 31 passed in.
    EXPECT_EQ(waiting->GetEffectiveMinSize().x, pair->GetEffectiveMinSize().x);

    waiting->setValues(fullPair());
    // The values come back although there are no controls to read them from, and asking for them
    // does not create any.
    EXPECT_EQ(waiting->getValues(), fullPair());
    EXPECT_EQ(finished, 0);

    // layout() makes the missing controls, runs the callback and then fills in the held values.
    FolderPairPanelGenerated& controls = waiting->layout();
    EXPECT_TRUE(waiting->hasControls());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(boxWhenFinished, L"") << "the owner's finish comes before the values";
    EXPECT_EQ(controls.leftFolderBox->GetValue(), "/data/left");
    EXPECT_EQ(controls.localCompareButton->GetToolTipText(), "Local comparison settings\n(File content)");
    EXPECT_EQ(waiting->getValues(), fullPair());
    EXPECT_EQ(waiting->GetEffectiveMinSize(), pair->GetEffectiveMinSize()) << "as a row made with its controls";

    // A further request must not build the controls or run the callback a second time.
    waiting->makeControls();
    EXPECT_EQ(finished, 1) << "made once";
    // Both rows report to this recorder, so neither holding the values nor showing them later
    // counted as a change.
    EXPECT_EQ(calls.takeOnlyCall(), "");
}
