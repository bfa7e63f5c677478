// mwbench-gui mainops [FILES]: the main window's operations, each against a peer measured in the same
// run. On a comparison result of 1,000,000 rows held in memory, fastest of five each, the window and
// its peer in turn:
//   the refresh after a view filter button is toggled   vs  the view's filter alone              <= 1.5x
//   select all rows + set their direction               vs  one walk over the tree setting it    <= 2x
//   export of the file list (CSV file)                  vs  getValue of every exported cell      <= 1.3x
// On two folder trees of FILES files (100,000) written to the temporary folder, nine rounds each, the
// peer and the window in turn; the ratio is the median of the nine rounds' own ratios:
//   Compare from the window                             vs  the comparison engine alone, called
//                                                           as mwbench compare does, same settings <= 1.2x
//   Synchronize from the window (compares first)        vs  the headless batch run of the same
//                                                           job from a temporary installation      <= 1.2x
// The scans read the disk through the page cache, and their time moves by a sixth from one round to
// the next, more than the window adds: the fastest round of either side is more luck than speed, so
// the ratio of two fastest rounds (also printed) swings by as much. A round's peer and window run
// within two seconds of each other, on the machine as it is then.
// Before each synchronisation the right tree is put back: per folder of 100 files one is older on the
// right, one missing there and one only there, so a Mirror job updates, creates and deletes. The
// measured window neither reads nor writes the configuration folder; its log and the batch run's go
// to the scratch folder, and "opening" the exported list runs a stand-in xdg-open that does nothing.
#include "bench/bench_registry.h"
#include "bench/bench_callback.h"
#include "bench/bench_timing.h"

#include "bench/gui/bench_comparison.h"
#include "bench/gui/bench_gui_start.h"
#include "bench/gui/bench_installation.h"
#include "base/build_info.h"
#include "base/compare/lock_holder.h"
#include "base/compare/pair_settings.h"
#include "base/compare/run_comparison.h"
#include "base/config/job_config.h"
#include "base/config/program_folders.h"
#include "kiv/memory_release.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/main_dialog.h"
#include "ui/view/file_list_export.h"
#include "ui/view/selection_operations.h"
#include "wx+/event_pump.h"
#include "wx+/shots/shot_registry.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mrq
{
struct MainDialogOpsBench
{
    static MainDialog& open(const GlobalConfig& globalCfg)
    {
        MainDialog::create(MwrGuiConfig(), {}, globalCfg, PathString(), false);
        MainDialog* newest = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* mainDlg = dynamic_cast<MainDialog*>(window); mainDlg && !mainDlg->IsBeingDeleted())
                newest = mainDlg;
        newest->Unbind(wxEVT_IDLE, &MainDialog::onStartupUpdateCheck, newest);
        newest->sessionFilesSaved = true; // nothing is saved at the end
        return *newest;
    }

    // No start-up task reads the error logs while the window's first events run.
    static void holdStartupTasks(MainDialog& window, bool hold) { window.operationInProgress = hold; }

    static void setConfig(MainDialog& window, const MwrGuiConfig& cfg) { window.setConfig(cfg, {}); }
    static void clearResult(MainDialog& window) { window.clearComparisonResult(true); }

    static void showResult(MainDialog& window, const std::shared_ptr<BaseFolderPair>& base)
    {
        window.comparisonResult = {base};
        filegrid::setData(*window.centerGrid, window.comparisonResult);
        treegrid::setData(*window.overviewGrid, window.comparisonResult);
        window.setGridViewType(GridViewType::difference);
    }

    static bool equalShown(const MainDialog& window) { return window.equalToggle->isActive(); }

    // The user's click on the equal rows' button: its state flips, then the window refreshes.
    static void toggleEqualAndRefresh(MainDialog& window)
    {
        window.equalToggle->setActive(!window.equalToggle->isActive());
        window.updateGui();
    }

    // The filter with the equal rows' button the other way, as the refresh's click has it: a filter
    // that leaves the rows on view as they are does less than the one the click makes.
    static void filterAlone(MainDialog& window, bool showEqual)
    {
        filegrid::getDataView(*window.centerGrid).applyDifferenceFilter(true, true, true, true, true, true, showEqual, true);
    }

    // Ctrl+A in the left grid, then a direction for the selection, as its key sets it: the window's
    // setSyncDirectionOfSelection, in its steps, so that the report shows where the time goes.
    struct SelectAndSetSteps
    {
        double select = 0;
        double set = 0;
        double refresh = 0;
        double total() const { return select + set + refresh; }
    };
    static SelectAndSetSteps selectAllAndSetDirection(MainDialog& window, SyncDirection direction)
    {
        SelectAndSetSteps steps;
        std::vector<FileSystemObject*> selection;
        steps.select = mwbench::secondsOf([&]
        {
            window.leftGrid->selectAllRows(kiv::SelectEventMode::notify);
            selection = window.getGridSelectionForRecursiveCommand();
        });
        DirectionChange change = DirectionChange::none;
        std::optional<SyncStatistics> statistics;
        steps.set = mwbench::secondsOf([&] { change = setSyncDirectionOfSelection(selection, direction, window.comparisonResult, statistics); });
        steps.refresh = mwbench::secondsOf([&] { window.updateGuiAfterDirectionChange(change, statistics ? &*statistics : nullptr); });
        return steps;
    }

    static void clickCompare(MainDialog& window)
    {
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
        window.onCompare(click);
    }

    static void clickSynchronize(MainDialog& window)
    {
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
        window.onStartSync(click);
    }

    static void exportFileList(MainDialog& window) { window.onMenuExportFileList(); }

    // What the export reads: the text of every exported cell of every shown row, each taken into a
    // row's buffer. The characters taken, so that nothing is left out.
    static size_t readExportedCells(const MainDialog& window)
    {
        struct Source
        {
            const kiv::GridData* data;
            std::vector<int32_t> columns;
        };
        std::vector<Source> sources;
        for (const kiv::Grid* grid : {window.leftGrid, window.centerGrid, window.rightGrid})
            sources.push_back({grid->getDataSource().get(), getExportedColumns(grid->getColumnConfig(), grid == window.centerGrid)});
        size_t chars = 0;
        std::wstring row;
        for (size_t r = 0, rows = window.centerGrid->getRowCount(); r < rows; ++r)
        {
            row.clear();
            for (const Source& source : sources)
                for (const int32_t column : source.columns)
                    row += source.data->getValue(r, static_cast<kiv::ColumnType>(column));
            chars += row.size();
        }
        return chars;
    }

    static const GlobalConfig& globalConfig(const MainDialog& window) { return window.globalConfig; }
    static std::string exportFolder(const MainDialog& window) { return std::string(window.tempFileBuffer.getFolderPath().view()); }
    static const FolderComparison& result(const MainDialog& window) { return window.comparisonResult; }
};
}

namespace
{
using namespace mrq;
namespace fs = std::filesystem;

constexpr int rounds = 5;

// The peer of select all + set direction: every item of the tree gets the direction, in one walk.
void setDirectionOfTree(ContainerObject& container, SyncDirection direction)
{
    for (FilePair* file : container.files())
        file->setSyncDir(direction);
    for (SymlinkPair* link : container.symlinks())
        link->setSyncDir(direction);
    for (FolderPair* folder : container.subfolders())
    {
        folder->setSyncDir(direction);
        setDirectionOfTree(*folder, direction);
    }
}

void printPeer(const char* what, double seconds) { std::printf("%-58s %8.2f ms (fastest of %d)\n", what, seconds * 1e3, rounds); }

void printRatio(const char* what, double seconds, double ratio, const char* limit)
{
    std::printf("%-58s %8.2f ms  %6.2fx peer (limit %s)\n", what, seconds * 1e3, ratio, limit);
}

void printMeasured(const char* what, double seconds, double peer, const char* limit) { printRatio(what, seconds, seconds / peer, limit); }

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Rounds of a peer and the measured operation run in turn, each pair on the machine as it is then.
class PairedRounds
{
public:
    void add(double peerSeconds, double measuredSeconds)
    {
        peer_.push_back(peerSeconds);
        measured_.push_back(measuredSeconds);
    }

    void print(const char* peerName, const char* measuredName, const char* limit) const
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < peer_.size(); ++i)
            ratios.push_back(measured_[i] / peer_[i]);
        const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
        const double fastestPeer = *std::min_element(peer_.begin(), peer_.end());
        const double fastestMeasured = *std::min_element(measured_.begin(), measured_.end());
        std::printf("%-58s %8.2f ms (median of %zu; fastest %.2f ms)\n", peerName, medianOf(peer_) * 1e3, peer_.size(), fastestPeer * 1e3);
        printRatio(measuredName, medianOf(measured_), medianOf(ratios), limit);
        std::printf("  ratios of the %zu rounds %.2fx-%.2fx, median above; fastest to fastest %.2fx\n", ratios.size(), *lowest, *highest,
                    fastestMeasured / fastestPeer);
    }

private:
    std::vector<double> peer_;
    std::vector<double> measured_;
};

constexpr int roundsOnDisk = 9;

// A click comes to a window at rest: what the steps before it left to paint and lay out is done
// before the timer starts, not charged to the click.
void settle() { kiv::pumpEventsFor(std::chrono::milliseconds(100)); }

// ---- The two trees on disk ----

constexpr int filesPerFolder = 100;
constexpr time_t treeTime = 1'700'000'000;

void writeFile(const fs::path& path, time_t modTime)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path.string());
    const std::string content = "content of " + path.filename().string() + '\n';
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    const timespec times[2] = {{modTime, 0}, {modTime, 0}};
    const bool timed = ::futimens(fd, times) == 0;
    ::close(fd);
    if (!written || !timed)
        throw std::runtime_error("cannot write " + path.string());
}

void setModTime(const fs::path& path, time_t modTime)
{
    const timespec times[2] = {{modTime, 0}, {modTime, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path.string());
}

class FolderTrees
{
public:
    FolderTrees(const fs::path& root, size_t fileCount) : left_(root / "left"), right_(root / "right")
    {
        for (size_t f = 0; f * filesPerFolder < fileCount; ++f)
            folders_.push_back(fs::path("group " + std::to_string(f / 10)) / ("folder " + std::to_string(f % 10)));
        for (const fs::path& folder : folders_)
        {
            fs::create_directories(left_ / folder);
            fs::create_directories(right_ / folder);
            for (int i = 0; i < filesPerFolder; ++i)
            {
                writeFile(left_ / folder / fileName(i), treeTime);
                if (i != 1)
                    writeFile(right_ / folder / fileName(i), treeTime);
            }
        }
        resetRight();
    }

    const fs::path& left() const { return left_; }
    const fs::path& right() const { return right_; }

    // Per folder: file 0 older on the right, file 1 missing there, one file only there.
    void resetRight() const
    {
        for (const fs::path& folder : folders_)
        {
            setModTime(right_ / folder / fileName(0), treeTime - 3600);
            fs::remove(right_ / folder / fileName(1));
            writeFile(right_ / folder / "right only.dat", treeTime);
        }
    }

    // What a Mirror run leaves: the right tree as the left one.
    bool isMirrored() const
    {
        const fs::path& folder = folders_.front();
        return fs::exists(right_ / folder / fileName(1)) && !fs::exists(right_ / folder / "right only.dat");
    }

private:
    static std::string fileName(int i) { return "file " + std::to_string(i) + ".dat"; }

    fs::path left_;
    fs::path right_;
    std::vector<fs::path> folders_;
};

// The headless batch run of the job from the installation, as a user without a display starts it;
// the seconds to its end. Throws when it does not end with exit code 0.
double runBatchJob(const mwbench::TempInstallation& installation, const fs::path& jobFile, const fs::path& runFolder)
{
    const mwbench::ProgramLaunch launch{{installation.program().string(), jobFile.string()},
                                        mwbench::TempInstallation::freshUserEnvironment(runFolder), runFolder.string(),
                                        (runFolder / "output.txt").string()};
    int status = 0;
    const double seconds = mwbench::secondsOf([&] { ::waitpid(mwbench::startProgram(launch), &status, 0); });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the batch run ended with status " + std::to_string(status) + ":\n" + mwbench::tailOfFile(launch.outputFile));
    return seconds;
}

// The window's settings for the trees: a Mirror job without database, files deleted for good, the
// log into the scratch folder; the batch job is the same.
MwrBatchConfig makeJob(const FolderTrees& trees, const fs::path& logFolder)
{
    MwrBatchConfig job;
    MainConfiguration& mainCfg = job.guiCfg.mainCfg;
    mainCfg.firstPair.folderPhraseLeft = PathString(trees.left().c_str());
    mainCfg.firstPair.folderPhraseRight = PathString(trees.right().c_str());
    mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent;
    mainCfg.logFolderPhrase = PathString(logFolder.c_str());
    job.batchCfg.autoCloseSummary = true;
    return job;
}

void removeExports(const MainDialog& window)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(MainDialogOpsBench::exportFolder(window), ec))
        fs::remove(entry.path(), ec);
}

void measureInMemory(MainDialog& window)
{
    constexpr size_t rowCount = 1'000'000;
    const std::shared_ptr<BaseFolderPair> base = mwbench::makeComparison(rowCount);
    MainDialogOpsBench::showResult(window, base);

    double refresh = 1e9;
    double filter = 1e9;
    for (int i = 0; i < rounds; ++i) // each filter on the state the refresh before it left
    {
        refresh = std::min(refresh, mwbench::secondsOf([&] { MainDialogOpsBench::toggleEqualAndRefresh(window); }));
        const bool showEqual = MainDialogOpsBench::equalShown(window);
        filter = std::min(filter, mwbench::secondsOf([&] { MainDialogOpsBench::filterAlone(window, !showEqual); }));
        MainDialogOpsBench::filterAlone(window, showEqual); // back to what the window shows
    }
    printPeer("view filter alone, 1,000,000 rows (peer)", filter);
    printMeasured("refresh after a view filter button is toggled", refresh, filter, "1.5x");

    // The window and the peer in turn, so that both meet the machine of the same minutes; each turns
    // the direction the other one set, so that every round changes every row.
    MainDialogOpsBench::SelectAndSetSteps selectAndSet{1e9};
    double treeWalk = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        if (const auto steps = MainDialogOpsBench::selectAllAndSetDirection(window, SyncDirection::right); steps.total() < selectAndSet.total())
            selectAndSet = steps;
        treeWalk = std::min(treeWalk, mwbench::secondsOf([&] { setDirectionOfTree(*base, SyncDirection::left); }));
    }
    printPeer("one walk over the tree setting the direction (peer)", treeWalk);
    printMeasured("select all + set direction, 1,000,000 rows", selectAndSet.total(), treeWalk, "2x");
    std::printf("  of it: selection %.2f ms, directions %.2f ms, refresh %.2f ms\n", selectAndSet.select * 1e3, selectAndSet.set * 1e3,
                selectAndSet.refresh * 1e3);

    // In turn as well: the two read some 60 MB of cell texts, and on a machine whose memory is busy
    // for a while, two blocks of rounds one after the other met different machines.
    size_t chars = 0;
    double cells = 1e9;
    double exported = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        cells = std::min(cells, mwbench::secondsOf([&] { chars = MainDialogOpsBench::readExportedCells(window); }));
        exported = std::min(exported, mwbench::secondsOf([&] { MainDialogOpsBench::exportFileList(window); }));
        removeExports(window);
    }
    std::printf("%-58s %8.2f ms (fastest of %d, %zu characters)\n", "getValue of every exported cell (peer)", cells * 1e3, rounds, chars);
    printMeasured("export of the file list", exported, cells, "1.3x");
}

void measureOnDisk(MainDialog& window, const mwbench::TempInstallation& installation, size_t fileCount)
{
    const FolderTrees trees(installation.folder() / "trees", fileCount);
    const MwrBatchConfig job = makeJob(trees, installation.folder() / "logs");
    MainDialogOpsBench::setConfig(window, job.guiCfg);
    const fs::path jobFile = installation.folder() / "Mirror.mwr_batch";
    writeBatchConfigFile(job, PathString(jobFile.c_str()));

    const GlobalConfig& globalCfg = MainDialogOpsBench::globalConfig(window);
    const auto compareAlone = [&]
    {
        std::unique_ptr<LockHolder> locks;
        mwbench::QuietCallback callback;
        WarningDialogs warnings = globalCfg.warnDlgs;
        const MainConfiguration& mainCfg = job.guiCfg.mainCfg;
        return runComparison(warnings, static_cast<int>(globalCfg.fileTimeTolerance), {}, globalCfg.runWithBackgroundPriority,
                             globalCfg.lockDirectoriesDuringSync, locks, makeFolderPairCompareConfigs(mainCfg), mainCfg.deviceParallelOps, callback);
    };
    PairedRounds compareRounds;
    for (int i = 0; i < roundsOnDisk; ++i)
    {
        FolderComparison kept; // freed untimed, as the window's result
        const double engine = mwbench::secondsOf([&] { kept = compareAlone(); });
        kept.clear();
        MainDialogOpsBench::clearResult(window);
        // Both results' pages go back to the system untimed as well: the comparison gives back what
        // is free once its readers are done, and the window's turn alone would pay for both results.
        kiv::releaseFreedMemory();
        settle();
        compareRounds.add(engine, mwbench::secondsOf([&] { MainDialogOpsBench::clickCompare(window); }));
        if (MainDialogOpsBench::result(window).empty())
            throw std::runtime_error("the window's comparison has no result");
    }
    const std::string files = std::to_string(fileCount);
    compareRounds.print(("comparison engine alone, 2 x " + files + " files (peer)").c_str(), "Compare from the window", "1.2x");

    PairedRounds syncRounds;
    for (int i = 0; i < roundsOnDisk; ++i)
    {
        trees.resetRight();
        const double batch = runBatchJob(installation, jobFile, installation.folder() / ("run" + std::to_string(i)));
        if (!trees.isMirrored())
            throw std::runtime_error("the batch run did not synchronize the trees");
        trees.resetRight();
        MainDialogOpsBench::clearResult(window);
        kiv::releaseFreedMemory(); // as before a Compare: the batch run starts with no old result
        settle();
        syncRounds.add(batch, mwbench::secondsOf([&] { MainDialogOpsBench::clickSynchronize(window); }));
        if (!trees.isMirrored())
            throw std::runtime_error("the window did not synchronize the trees");
    }
    syncRounds.print(("headless batch run of the Mirror job, " + files + " files (peer)").c_str(), "Synchronize from the window, comparing first",
                     "1.2x");
}

// A stand-in for the desktop's xdg-open, first in PATH: the exported list is "opened" at no cost.
void putQuietXdgOpenFirst(const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path script = folder / "xdg-open";
    std::FILE* file = std::fopen(script.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + script.string());
    std::fputs("#!/bin/sh\nexit 0\n", file);
    std::fclose(file);
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (folder.string() + ':' + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

int runMainOps(const std::vector<std::string>& args)
{
    const size_t fileCount = args.empty() ? 100'000 : std::stoul(args[0]);
    const mwbench::BenchGui gui("mainops");
    if (!gui.started())
        return 1;
    kiv::ensureShotImages();

    // The installation's folder is also the scratch space: the trees, the logs, the window's temporary files.
    const mwbench::TempInstallation installation("Mirrorwright_x64");
    ::setenv("TMPDIR", (installation.folder() / "tmp").c_str(), 1);
    fs::create_directories(installation.folder() / "tmp");
    putQuietXdgOpenFirst(installation.folder() / "bin");

    GlobalConfig globalCfg(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    globalCfg.welcomeDialogLastVersion = getVersionTextUtf8();
    globalCfg.confirmDlgs.confirmSyncStart = false;
    globalCfg.progressDlgAutoClose = true;
    globalCfg.soundFileCompareFinished.clear();
    globalCfg.soundFileSyncFinished.clear();
    globalCfg.soundFileAlertPending.clear();
    MainDialog& window = MainDialogOpsBench::open(globalCfg);
    // The start-up task that reads the error logs runs half a second after the start, and skips
    // itself while an operation is marked; then the commands may run (they run only while nothing
    // else does).
    MainDialogOpsBench::holdStartupTasks(window, true);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1); std::chrono::steady_clock::now() < end;)
    {
        kiv::pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    MainDialogOpsBench::holdStartupTasks(window, false);

    measureInMemory(window);
    measureOnDisk(window, installation, fileCount);

    window.Destroy();
    kiv::pumpEvents();
    return 0;
}

const mwbench::BenchCommand mainOpsCommand{
    "mainops", "[FILES]: the main window's refresh, select all + direction and export on 1,000,000 rows, Compare and Synchronize on "
               "2 x FILES files, each against its peer",
    runMainOps};
}
