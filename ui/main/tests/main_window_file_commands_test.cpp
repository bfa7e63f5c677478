// ctest-labels: gui
// Copy, delete and rename of selected items from a real main window on real temporary folders: items
// missing on the side they were selected on ask nothing, a deletion moves the files into the trash of
// the test's own XDG_DATA_HOME and drops their rows while one stopped at an error keeps the rest, the
// rename dialog gets the old names left first, and a copy lands in the target folder with the source
// kept.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "afs/native/native.h"
#include "base/path_filter.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/grids/file_grid.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mrq
{
// The fixture writes small files into two folders and describes them in a BaseFolderPair, which
// the access struct puts into the window as if it were a comparison result. A test then passes
// selected items per side to a window command while a ModalScript answers the dialogs. Afterwards
// it looks at the disk, and for deletions also at the number of rows. Files and pair have to
// agree, because the commands act on the disk while the grid shows the pair.
struct MainDialogTestAccess
{
    MainDialog& w;

    void show(const std::shared_ptr<BaseFolderPair>& base)
    {
        w.comparisonResult = {base};
        filegrid::setData(*w.centerGrid, w.comparisonResult);
        filegrid::getDataView(*w.centerGrid).updateView([](const FileSystemObject&) { return true; });
    }
    size_t rowsTotal() { return filegrid::getDataView(*w.centerGrid).rowsTotal(); } // the view filter of the next refresh shows them
    void remove(const std::vector<FileSystemObject*>& l, const std::vector<FileSystemObject*>& r, bool useRecycleBin = true)
    {
        w.deleteSelectedFiles(l, r, useRecycleBin);
    }
    void rename(const std::vector<FileSystemObject*>& l, const std::vector<FileSystemObject*>& r) { w.renameSelectedFiles(l, r); }
    void copy(const std::vector<FileSystemObject*>& l, const std::vector<FileSystemObject*>& r) { w.copyToAlternateFolder(l, r); }
    void setCopyTarget(const std::string& folder) { w.globalConfig.mainDlg.copyToTargetFolder = PathString(folder); }
};
}

using namespace mrq;
namespace fs = std::filesystem;

namespace
{
constexpr int accept = static_cast<int>(kiv::ConfirmationButton::accept);
constexpr int cancel = static_cast<int>(kiv::ConfirmationButton::cancel);

struct FileCommandsWindow : testing::Test
{
    // Runs after all members are initialized, so the folders and the window declared further down
    // are ready here.
    FileCommandsWindow()
    {
        for (const fs::path& folder : {left, right})
        {
            // The folder names are the same for every test, so what an earlier one left behind has
            // to go first.
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        // Each temporary stream closes at the end of its statement, so the file is complete before
        // the window works on it.
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            std::ofstream(left / name) << name;
        std::ofstream(right / "c.txt") << "c.txt";
        std::ofstream(right / "r.txt") << "r.txt";

        base = std::make_shared<BaseFolderPair>(createNativeItemPath(PathString(left.c_str())), FolderAvailability::available,
                                                createNativeItemPath(PathString(right.c_str())), FolderAvailability::available,
                                                std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
        const FileAttributes attr{1'000'000, 5, 0, false};
        // a and b exist on the left only, c on both sides and r on the right only. The tests rely
        // on this to select items on a side where they are missing.
        a = &base->addFileLeftOnly("a.txt", attr);
        b = &base->addFileLeftOnly("b.txt", attr);
        c = &base->addFile("c.txt", attr, "c.txt", attr);
        r = &base->addFileRightOnly("r.txt", attr);
        // Comes last, so that the view is built from a pair that already has its items.
        access.show(base);
    }

    const fs::path tmp = std::getenv("TMPDIR");
    const fs::path left = tmp / "cmd-left";
    const fs::path right = tmp / "cmd-right";
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // Holds the items that a, b, c and r point to.
    std::shared_ptr<BaseFolderPair> base;
    FileSystemObject* a = nullptr;
    FileSystemObject* b = nullptr;
    FileSystemObject* c = nullptr;
    FileSystemObject* r = nullptr;
};
}

TEST_F(FileCommandsWindow, itemsMissingOnTheSideTheyWereSelectedOnAskNothing)
{
    kiv::test::ModalScript script; // any dialog would fail the test
    // r has no left file, and below a and b have no right one. Each command is thus left with
    // nothing to do, though its selection is not empty.
    access.remove({r}, {});
    access.rename({}, {a, b});
    access.copy({r}, {a});
    EXPECT_TRUE(script.answered().empty());
}

TEST_F(FileCommandsWindow, aDeletionMovesTheFilesIntoTheTrashAndDropsTheirRows)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Has to stop the test here, since a path is built from the pointer below.
    ASSERT_NE(dataHome, nullptr) << "the test process has a trash of its own";
    const size_t rowsBefore = access.rowsTotal();
    {
        kiv::test::ModalScript script;
        script.answer(L"Delete Items", cancel);
        // c is selected on the right only, so just its right file may go and its left one has to
        // stay.
        access.remove({a}, {c});
        EXPECT_TRUE(fs::exists(left / "a.txt")) << "declined";
        script.answer(L"Delete Items", accept);
        access.remove({a}, {c});
        // Both questions count, the declined one and the accepted one.
        EXPECT_EQ(script.answered().size(), 2u);
    }
    EXPECT_FALSE(fs::exists(left / "a.txt"));
    EXPECT_FALSE(fs::exists(right / "c.txt"));
    EXPECT_TRUE(fs::exists(left / "c.txt"));
    EXPECT_TRUE(fs::exists(fs::path(dataHome) / "Trash" / "files" / "a.txt"));
    EXPECT_EQ(access.rowsTotal(), rowsBefore - 1) << "a.txt is gone on both sides; c.txt stays with its left file";
}

TEST_F(FileCommandsWindow, aDeletionStoppedAtAnErrorKeepsTheRowsOfWhatIsStillThere)
{
    // a folder on disk where the result knows a file: deleting it as a file fails
    fs::create_directories(left / "x.txt" / "inside");
    FileSystemObject* x = &base->addFileLeftOnly("x.txt", {1'000'000, 5, 0, false});
    // x was added after the constructor had filled the grid, so the result is shown again before
    // the rows are counted.
    access.show(base);
    const size_t rowsBefore = access.rowsTotal();
    {
        kiv::test::ModalScript script;
        script.answer(L"Delete Items", accept);
        script.answer(L"Error", cancel); // stops the deletion
        // x comes first, so its error strikes before a is reached; the other way round a would
        // already be gone. The false deletes without the recycle bin.
        access.remove({x, a}, {}, false);
        EXPECT_EQ(script.answered().size(), 2u);
    }
    EXPECT_TRUE(fs::exists(left / "x.txt" / "inside"));
    EXPECT_TRUE(fs::exists(left / "a.txt")) << "after the stop nothing more is deleted";
    EXPECT_EQ(access.rowsTotal(), rowsBefore);
    // Both items still have their left side in the pair, matching what is left on disk.
    EXPECT_FALSE(x->isEmpty<SelectSide::left>());
    EXPECT_FALSE(a->isEmpty<SelectSide::left>());
}

TEST_F(FileCommandsWindow, theRenameDialogGetsTheOldNamesLeftItemsFirst)
{
    kiv::test::ModalScript script;
    std::vector<std::wstring> shownNames;
    script.answer(L"Rename Items", [&](wxDialog& dialog) -> int
    {
        // The cast relies on the dialog titled "Rename Items" being a RenameDialog.
        GridDataRename& names = static_cast<RenameDialog&>(dialog).getDataRename();
        // The names are collected here because the dialog is open only while this answer runs;
        // column 0 holds the old ones.
        for (size_t row = 0; row < names.getRowCount(); ++row)
            shownNames.push_back(names.getValue(row, kiv::ColumnType(0)));
        return cancel;
    });
    access.rename({b, a}, {r});
    // Within a side the order of the selection is kept, not sorted: b before a, then r from the
    // right.
    EXPECT_EQ(shownNames, (std::vector<std::wstring>{L"b.txt", L"a.txt", L"r.txt"}));
    EXPECT_TRUE(fs::exists(left / "b.txt"));
}

TEST_F(FileCommandsWindow, aCopyLandsInTheTargetFolderAndKeepsTheSource)
{
    const fs::path target = tmp / "cmd-target";
    // The target is removed and not created again, so the copy has to make the folder itself.
    fs::remove_all(target);
    // The script only accepts the dialog and enters no folder, so the target has to come from the
    // settings.
    access.setCopyTarget(target.string());
    kiv::test::ModalScript script;
    script.answer(L"Copy Items", accept);
    access.copy({a}, {r});
    // Items from both sides land directly in the one target folder: a.txt from the left next to
    // r.txt from the right.
    EXPECT_TRUE(fs::exists(target / "a.txt"));
    EXPECT_TRUE(fs::exists(target / "r.txt"));
    EXPECT_TRUE(fs::exists(left / "a.txt"));
}
