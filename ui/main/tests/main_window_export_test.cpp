// ctest-labels: gui
// "Export file list" from a real main window: the file in the window's temporary folder named after
// the active configurations, the rows and columns the grids show with the separator of the number
// format, opened with the desktop's application; a folder that cannot take the file gives one error
// popup and leaves nothing behind.
#include "ui/main/main_dialog.h"
#include "ui/grids/file_grid.h"
#include "ui/view/file_list_export.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/main/tests/recording_commands_testutil.h"
#include "ui/main/tests/sample_result_testutil.h"

#include "kiv/tests/child_process_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace mrq
{
// Exports the file list of a window whose result is made up in memory, and compares the bytes of
// the CSV file with what the grids give. The access struct puts a sample result into the window
// and its grids without any comparison, and calls the menu handler directly. The export ends in a
// desktop command that is recorded, and the argument of that call leads the tests to the file.
// Everything is set up when the test object is built, so a test body begins with the rows already
// shown.
struct MainDialogTestAccess
{
    MainDialog& w;

    void showResult()
    {
        // The result is stored in the window first and the grids are filled from that member, so
        // the export and the grids work on the same objects.
        w.comparisonResult = {test::makeSampleResult()};
        test::showInGrids(w.comparisonResult, *w.leftGrid, *w.centerGrid, *w.rightGrid, *w.overviewGrid);
    }
    // Names that a plain copy must not take as they are, in nested folders, one side missing.
    void showOddNames()
    {
        auto base = test::makeSampleResult();
        // The 10 is the file size that the expected cells contain as ",10,".
        const FileAttributes attr{1'000'000, 10, 0, false};
        FolderPair& sub = base->subfolders()[0]->addFolder("sub f\xC3\xB6lder", {}, "sub f\xC3\xB6lder", {});
        // The third from the left of the letters in "bro\xC3ken" is followed by a lone lead byte:
        // 0xC3 needs a continuation byte, and "k" is none, so the name is not valid UTF-8. The
        // names beginning with "=", "@" and "-" are those a spreadsheet could take for formulas.
        for (const char* name : {"\xC3\xBC.txt", "=sum.txt", "q\"uote.txt", "a,b.txt", "bro\xC3ken.txt", "a long plain name of a file.txt",
                                 "a long plain name with \xC3\xA9.txt", "@at", "-minus"})
            sub.addFile(name, attr, name, attr).setContentResult(ContentResult::equal);
        sub.addFileLeftOnly("left only.txt", attr).setSyncDir(SyncDirection::right);
        w.comparisonResult = {base};
        test::showInGrids(w.comparisonResult, *w.leftGrid, *w.centerGrid, *w.rightGrid, *w.overviewGrid);
    }
    // The center grid is left out, as it has no item paths to show.
    void setPathForm(ItemPathFormat format)
    {
        for (kiv::Grid* grid : {w.leftGrid, w.rightGrid})
            filegrid::setItemPathForm(*grid, format);
    }
    // The rows as the grids' texts make them, cell by cell.
    std::string rowsOfGridTexts(char separator) const
    {
        std::string rows;
        for (size_t row = 0; row < w.centerGrid->getRowCount(); ++row)
        {
            // Left, center, right is the order of the columns in a line of the file. The row
            // number is shared by the three grids.
            for (const kiv::Grid* grid : {w.leftGrid, w.centerGrid, w.rightGrid})
                for (const int32_t column : getExportedColumns(grid->getColumnConfig(), grid == w.centerGrid))
                {
                    // The grid is checked first because the column numbers of the center grid
                    // belong to another enumeration, where the same number would mean something
                    // else.
                    const bool pathCell = grid != w.centerGrid && static_cast<ColumnTypeRim>(column) == ColumnTypeRim::path;
                    rows += formatCsvValue(separator, grid->getDataSource()->getValue(row, static_cast<kiv::ColumnType>(column)),
                                           pathCell ? CsvCellKind::nameOrPath : CsvCellKind::plain);
                    // Every cell is followed by the separator, the last one too, so a row ends
                    // with the separator and then the line break.
                    rows += separator;
                }
            rows += "\r\n";
        }
        return rows;
    }
    // Sets the paths alone; the jobs need not exist, since the tests use them just for the name of
    // the exported file.
    void setActiveFiles(const std::vector<PathString>& files) { w.activeConfigFiles = files; }
    void exportFileList() { w.onMenuExportFileList(); }
    std::filesystem::path tempFolder() const { return w.tempFileBuffer.getFolderPath().c_str(); }
};
}

using namespace mrq;
namespace fs = std::filesystem;

namespace
{
// Binary mode keeps "\r\n" as it is. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ExportWindow : testing::Test
{
    // The recording is set up before the window and outlasts it, because members are destroyed in
    // reverse order. The access struct refers to the window and so comes after the fixture.
    test::RecordingCommands commands;
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // The comma operator runs showResult while the test object is built; the value itself is just
    // true.
    const bool resultShown = (access.showResult(), true);

    // The numeric locale belongs to the whole process. Resetting it here also covers a test that
    // left early at a failed ASSERT.
    ~ExportWindow() override { std::setlocale(LC_NUMERIC, "C"); }

    // The file the one recorded xdg-open call was given.
    fs::path exportedFile()
    {
        // Fits the first export of a test: the recorded calls add up, so after a second one the
        // count is no longer 1 and the path comes back empty.
        const std::vector<test::RecordingCommands::Call> calls = commands.waitForCalls(1);
        if (calls.size() != 1 || calls[0].size() != 2 || calls[0][0] != "xdg-open")
            return {};
        return calls[0][1];
    }
};
}

TEST_F(ExportWindow, theFileListIsNamedAfterTheJobsAndHoldsWhatTheGridsShow)
{
    access.setActiveFiles({PathString("/jobs/A.mwr_gui"), PathString("/jobs/B.mwr_batch")});
    access.exportFileList();

    const fs::path file = exportedFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.parent_path(), access.tempFolder());
    // The name joins the jobs without their extensions, then a tilde and four hexadecimal digits.
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("A \\+ B~[0-9a-f]{4}\\.csv"))) << file;
    EXPECT_EQ(std::distance(fs::directory_iterator(access.tempFolder()), fs::directory_iterator()), 1) << "no temporary left";

    const std::string bytes = readFile(file);
    // The literal is split after the byte order mark because a hex escape takes all hex digits
    // that follow, and the "F" of "Folder" would be one.
    const std::string head = "\xEF\xBB\xBF" "Folder Pairs\r\n/l,/r\r\n\r\n";
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_NE(bytes.find("\r\nA/a.txt,10,"), std::string::npos) << bytes;
    size_t lines = 0;
    for (size_t pos = 0; (pos = bytes.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++lines;
    // The head has three line breaks, the column labels one and the sample result six rows, which
    // makes 10.
    EXPECT_EQ(lines, 4u + 6u) << "head, labels and one line per row";
}

TEST_F(ExportWindow, aDecimalCommaSeparatesBySemicolon)
{
    const std::string localeFolder = kiv::test::testLocaleFolder();
    ASSERT_FALSE(localeFolder.empty()) << "localedef could not compile the test locales";
    // Must be set before setlocale, which searches this folder for the compiled locale.
    const kiv::test::ScopedEnv locales("LOCPATH", localeFolder);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);

    access.exportFileList();
    const fs::path file = exportedFile();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("[^~]+~[0-9a-f]{4}\\.csv"))) << file;
    EXPECT_NE(readFile(file).find("Folder Pairs\r\n/l;/r\r\n"), std::string::npos);
}

// Path cells are read from the items where they hold the grid's text: each form gives the grid's own
// text, also for names with quotes, separators, formula starts, other scripts and broken UTF-8.
TEST_F(ExportWindow, everyPathFormExportsTheTextTheGridShows)
{
    access.showOddNames();
    // The item name alone starts with "=" and gets an apostrophe in front. The relative and full
    // paths start with "A" and "/", so the same file stays without one.
    const std::pair<ItemPathFormat, std::string> formsAndCells[] = {{ItemPathFormat::itemName, "\r\n'=sum.txt,10,"},
                                                                    {ItemPathFormat::relativePath, "\r\nA/sub f\xC3\xB6lder/=sum.txt,10,"},
                                                                    {ItemPathFormat::fullPath, "\r\n/l/A/sub f\xC3\xB6lder/=sum.txt,10,"}};
    size_t exports = 0;
    for (const auto& [format, cell] : formsAndCells)
    {
        access.setPathForm(format);
        access.exportFileList();
        // Calls from earlier rounds stay in the list, so round two waits for two calls and reads
        // the last.
        const std::vector<test::RecordingCommands::Call> calls = commands.waitForCalls(++exports);
        ASSERT_EQ(calls.size(), exports);
        ASSERT_EQ(calls.back().size(), 2u);
        const std::string bytes = readFile(calls.back()[1]);
        const std::string rows = access.rowsOfGridTexts(',');
        // Without this check a shorter file would make the unsigned subtraction below wrap around,
        // and substr would throw.
        ASSERT_GE(bytes.size(), rows.size());
        EXPECT_EQ(bytes.substr(bytes.size() - rows.size()), rows) << static_cast<int>(format);
        EXPECT_NE(bytes.find(cell), std::string::npos) << bytes;
    }
}

TEST_F(ExportWindow, aFolderThatCannotTakeTheFileGivesOnePopupAndLeavesNothing)
{
    // The first export shows that the folder works and leaves one recorded call, which is why the
    // count below is still 1 after the failed one.
    access.exportFileList();
    ASSERT_FALSE(exportedFile().empty());
    const fs::path folder = access.tempFolder();
    fs::remove_all(folder);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // next export.
    std::ofstream(folder) << "a file where the folder was"; // fails for root too

    kiv::test::ModalScript script;
    script.answer(L"Error", wxID_CANCEL);
    access.exportFileList();
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_EQ(commands.calls().size(), 1u) << "nothing opened";
    EXPECT_EQ(readFile(folder), "a file where the folder was");
    fs::remove(folder);
}
