// ctest-labels: gui
// The configuration history grid on a private display: the module functions with and without its data,
// selecting added files without an event, the log link opened through a fake xdg-open with the path
// unchanged and the selection kept, one error popup when the opener is missing, and painting.
#include "ui/grids/cfg_grid.h"

#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "ui/grids/tests/grid_host_testutil.h"
#include "wx+/color_tools.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace mrq;

namespace
{
namespace fs = std::filesystem;

PathString P(const std::string& path) { return PathString(path); }

class CfgGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        cfggrid::init(*grid_);
        // The counter lets a test prove that a selection made by the program raised no event.
        grid_->Bind(kiv::GRID_EVT_SELECT_RANGE, [this](kiv::GridSelectEvent&) { ++selectEvents_; });
        // A fatal failure in SetUp keeps the test body from running on a window that is not shown.
        ASSERT_TRUE(host_.show());
    }

    ConfigView& view() { return cfggrid::getDataView(*grid_); }

    // The event goes straight to the grid's handlers and is processed before the call returns,
    // with no real mouse involved. The result is true if a handler consumed it, and false if none
    // did or the handler skipped it so that others may act on it.
    bool sendClick(wxEventType type, size_t row, HoverAreaCfg hover)
    {
        kiv::GridClickEvent event(type, static_cast<int64_t>(row), static_cast<kiv::HoverArea>(hover), wxPoint(300, 10));
        return grid_->GetEventHandler()->ProcessEvent(event);
    }

    kiv::HoverArea hoverOf(size_t row, ColumnTypeCfg column)
    {
        wxClientDC dc(&grid_->getCellArea());
        return grid_->getDataSource()->getMouseHover(dc, row, kiv::ColumnType(column), 0, 40);
    }

    // A folder holding an xdg-open that writes its arguments, one per line, to the record file.
    static fs::path makeFakeOpener(const fs::path& record)
    {
        // TMPDIR has to be set, since getenv returns null otherwise and no path can be built from
        // that.
        const fs::path folder = fs::path(std::getenv("TMPDIR")) / "fake-bin";
        fs::create_directories(folder);
        const fs::path script = folder / "xdg-open";
        // The arguments are written to a .part file that is then renamed, so a test polling for
        // the record never sees it half written. "$@" passes each argument on unsplit. The
        // record's path stands in single quotes and must not contain one itself. The temporary
        // stream is closed at the end of the statement, before the script can be run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".part'\nmv '" << record.string()
                              << ".part' '" << record.string() << "'\n";
        // The owner's execute bit is needed for the script to be started through PATH.
        fs::permissions(script, fs::perms::owner_all);
        return folder;
    }

    // Members are initialised in order of declaration, so the host has to stay above the two
    // pointers taken from it.
    test::GridHost host_{L"history", wxSize(400, 300)};
    wxFrame* frame_ = &host_.frame();
    kiv::Grid* grid_ = &host_.grid();
    int selectEvents_ = 0;
};
}

TEST(CfgGridModule, TheOverdueRedReadsOnTheLightAndTheDarkWindow)
{
    for (const wxColour& window : {wxColour(255, 255, 255), wxColour(30, 30, 30)})
    {
        const wxColour red = getOverdueTextColour(window);
        EXPECT_GE(kiv::contrastRatio(kiv::relativeLuminance(red), kiv::relativeLuminance(window)), 4.5) << window.GetAsString().utf8_string();
        // Contrast alone would also accept black or white, so the red part has to exceed twice the
        // green one.
        EXPECT_GT(red.Red(), 2 * red.Green()) << "still a red: " << red.GetAsString().utf8_string();
    }
}

TEST(CfgGridModule, AGridWithoutTheHistoryIsAProgrammingError)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"plain");
    kiv::Grid grid(frame);
    // Each call works on a grid that cfggrid::init never saw, and each has to throw.
    const std::vector<std::function<void()>> calls{
        [&] { cfggrid::getDataView(grid); }, [&] { cfggrid::getSyncOverdueDays(grid); }, [&] { cfggrid::setSyncOverdueDays(grid, 3); },
        [&] { cfggrid::addAndSelect(grid, {P("/a")}, false); }};
    // ADD_FAILURE is reached only if the call returns normally. The loop then goes on, so one run
    // reports each function that fails to throw.
    for (const auto& call : calls)
        try
        {
            call();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            const std::string text = e.what();
            // The message is checked in two pieces around the brackets; what stands between them
            // is left open.
            EXPECT_NE(text.find("cfg_grid.cpp["), std::string::npos) << text;
            EXPECT_NE(text.find("] cfggrid was not initialized."), std::string::npos) << text;
        }
    // Destroy only schedules a top-level window for deletion. The grid on the stack is therefore
    // destroyed first, at the end of the scope, and leaves its parent by itself.
    frame->Destroy();
}

TEST_F(CfgGridTest, TheDefaultLastSyncColumnShowsItsHeaderAndATypicalValueWhole)
{
    for (const kiv::ColumnAttribute& column : getCfgGridDefaultColumns())
        if (column.type == kiv::ColumnType(ColumnTypeCfg::lastSync))
        {
            // The offset is the column's width in the default layout, so it has to hold both the
            // header and the longer kind of cell text.
            EXPECT_GE(column.offset, host_.columnWidthFor(grid_->getDataSource()->getColumnLabel(column.type), true));
            EXPECT_GE(column.offset, host_.columnWidthFor(L"12 days", false));
        }
}

TEST_F(CfgGridTest, NotesInATipKeepTheirLinesAndShowOtherControlCharacters)
{
    ConfigFileItem item;
    item.cfgFilePath = P("/cfg/noted.mwr_gui");
    view().setItems({item});
    view().setNotes(item.cfgFilePath, L"line one\nline\ttwo");
    // The row is looked up by path, and the assertion stops the test before a row that was not
    // found could be used.
    const ConfigView::ItemLookup row = view().getItem(item.cfgFilePath);
    ASSERT_NE(row.details, nullptr);
    // The line feed survives, while the tab is replaced by its visible symbol U+2409.
    EXPECT_EQ(grid_->getDataSource()->getToolTip(row.row, kiv::ColumnType(ColumnTypeCfg::name), kiv::HoverArea::none),
              L"line one\nline\u2409two");
}

TEST_F(CfgGridTest, AddAndSelectSelectsExactlyThePathsWithoutAnEvent)
{
    // The paths are given out of order, yet all three rows end up selected.
    cfggrid::addAndSelect(*grid_, {P("/cfg/b.mwr_gui"), P("/cfg/a.mwr_gui"), P("/cfg/c.mwr_batch")}, false);
    EXPECT_EQ(grid_->getSelectedRows(), (std::vector<size_t>{0, 1, 2}));
    cfggrid::addAndSelect(*grid_, {P("/cfg/c.mwr_batch"), P("/cfg/A.mwr_gui")}, true); // letter case: a new item
    // c is already listed and gets no second row, while A differs from a, so three rows become
    // four.
    EXPECT_EQ(grid_->getRowCount(), 4u);
    EXPECT_EQ(grid_->getSelectedRows(), (std::vector<size_t>{1, 3})); // A, a, b, c
    // The count covers both addAndSelect calls above.
    EXPECT_EQ(selectEvents_, 0);

    // Zero is the value before anything was set.
    EXPECT_EQ(cfggrid::getSyncOverdueDays(*grid_), 0);
    cfggrid::setSyncOverdueDays(*grid_, 7);
    EXPECT_EQ(cfggrid::getSyncOverdueDays(*grid_), 7);
}

TEST_F(CfgGridTest, ALinkClickOpensTheLogUnchangedAndKeepsTheSelection)
{
    const fs::path record = fs::path(std::getenv("TMPDIR")) / "opened.txt";
    // The fake folder comes first so that its xdg-open is found before a real one. The old PATH
    // has to stay behind it, because the script itself needs mv.
    kiv::test::ScopedEnv env("PATH", makeFakeOpener(record).string() + ":" + std::getenv("PATH"));

    // The blank, the dollar sign and both kinds of quotes would be changed if the path went
    // through a shell unquoted. No file is created under this name; only the argument handed over
    // counts.
    const std::string logPath = std::string(std::getenv("TMPDIR")) + "/my logs/run $HOME 'single' \"double\".html";
    cfggrid::addAndSelect(*grid_, {P("/cfg/job.mwr_batch"), P("/cfg/remote.mwr_gui")}, false);
    view().setLastRunStats({P("/cfg/job.mwr_batch")}, 1000, createNativeItemPath(P(logPath)), SyncResult::finishedWarning, 1, 2, 3, 0, 1);
    // This log lies in the in-memory file system, so xdg-open could not open it and the row must
    // offer no link.
    view().setLastRunStats({P("/cfg/remote.mwr_gui")}, 1000, test::MemFs::makeRoot("logs"), SyncResult::finishedSuccess, 1, 2, 3, 0, 0);
    grid_->clearSelection(kiv::SelectEventMode::silent);
    // The end of the range is exclusive: 1 to 2 selects row 1 alone, so the selection differs from
    // the row clicked below.
    grid_->selectRange(1, 2, true);

    ASSERT_EQ(hoverOf(0, ColumnTypeCfg::lastLog), static_cast<kiv::HoverArea>(HoverAreaCfg::link));
    EXPECT_EQ(hoverOf(0, ColumnTypeCfg::name), static_cast<kiv::HoverArea>(HoverAreaCfg::noLink));
    EXPECT_EQ(hoverOf(1, ColumnTypeCfg::lastLog), static_cast<kiv::HoverArea>(HoverAreaCfg::noLink)); // not a local file
    // Row 5 is beyond the two items and yields no hover area at all.
    EXPECT_EQ(hoverOf(5, ColumnTypeCfg::lastLog), kiv::HoverArea::none);

    EXPECT_TRUE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 0, HoverAreaCfg::link));
    // The opener runs as a separate process, so the test waits up to 500 * 10 ms = 5 seconds for
    // its record. If none appears, the text read below is empty and the comparison fails.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::stringstream recorded;
    recorded << in.rdbuf();
    // The script writes one line per argument, so this also proves that the path arrived as a
    // single argument.
    EXPECT_EQ(recorded.str(), logPath + "\n");
    // Row 0 was clicked, but the handler consumed the event, so the grid did not move the
    // selection from row 1.
    EXPECT_EQ(grid_->getSelectedRows(), std::vector<size_t>{1});

    EXPECT_TRUE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, 0, HoverAreaCfg::link));     // handled, not passed on
    EXPECT_FALSE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, 0, HoverAreaCfg::noLink));  // goes on to open the configuration
    // Outside the link a press is left unhandled, so the grid can still select the row.
    EXPECT_FALSE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 1, HoverAreaCfg::noLink));
}

TEST_F(CfgGridTest, AFailedOpenGivesOneErrorPopup)
{
    const fs::path emptyBin = fs::path(std::getenv("TMPDIR")) / "empty-bin";
    fs::create_directories(emptyBin);
    // PATH consists of the empty folder alone, so no xdg-open can be found.
    kiv::test::ScopedEnv env("PATH", emptyBin.string());

    const std::string logPath = std::string(std::getenv("TMPDIR")) + "/run.log";
    cfggrid::addAndSelect(*grid_, {P("/cfg/job.mwr_batch")}, false);
    view().setLastRunStats({P("/cfg/job.mwr_batch")}, 1000, createNativeItemPath(P(logPath)), SyncResult::finishedError, 1, 2, 3, 1, 0);

    kiv::test::ModalScript script;
    // The answer is queued before the click, because the popup is modal and opens while the event
    // is still being processed. For the same reason the number of answered popups can be checked
    // right after the call.
    script.answer(L"", wxID_OK);
    EXPECT_TRUE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 0, HoverAreaCfg::link));
    EXPECT_EQ(script.answered().size(), 1u);
    // Row 0 is still selected from addAndSelect; the failed open changes nothing.
    EXPECT_EQ(grid_->getSelectedRows(), std::vector<size_t>{0});
}

TEST_F(CfgGridTest, RowsWithColoursNotesAndOverdueTimesPaint)
{
    // Each item covers a painting case: red is 10 days old against a limit of 7 and has a dark
    // background, preview gets its colour through setBackColor, plain has a line break in its
    // name, and last is the last session.
    ConfigFileItem red, preview, plain, last;
    red.cfgFilePath = P("/cfg/red.mwr_gui");
    red.backColor = RgbColor{200, 30, 30};
    red.lastSyncTime = std::time(nullptr) - 10 * 24 * 3600;
    preview.cfgFilePath = P("/cfg/preview.mwr_batch");
    plain.cfgFilePath = P("/cfg/plain\nname.txt");
    last.cfgFilePath = getLastRunConfigFilePath();
    view().setItems({red, preview, plain, last});
    view().setNotes(P("/cfg/red.mwr_gui"), L"line one\nline two");
    view().setBackColor({P("/cfg/preview.mwr_batch")}, RgbColor{250, 250, 120}, true);
    cfggrid::setSyncOverdueDays(*grid_, 7);
    // Two of the four rows are selected, so both states are painted.
    grid_->selectRange(0, 2, true);
    // Refresh only marks the window as dirty and Update paints it at once, so each state is really
    // drawn. No pixels are compared; the loop shows that painting gets through for the enabled and
    // the disabled grid.
    for (bool enabled : {true, false})
    {
        grid_->Enable(enabled);
        grid_->Refresh();
        grid_->Update();
        kiv::test::waitUntilSettled(*frame_);
    }
    EXPECT_EQ(grid_->getDataSource()->getColumnLabel(kiv::ColumnType(ColumnTypeCfg::lastSync)), L"Last sync");
    EXPECT_EQ(grid_->getDataSource()->getToolTip(kiv::ColumnType(ColumnTypeCfg::lastLog)), L"Log");
    EXPECT_GT(grid_->getBestColumnWidth(0), 0);
}
