// ctest-labels: gui
// External applications run from a real main window on selected items: one command line per item
// with each value quoted for the shell (a pre-quoted macro the same), names that a shell would run
// arriving byte for byte and running nothing, the question before 11 items, the first failing line
// stopping the rest with a popup, and the desktop defaults run without a shell.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/main/tests/recording_commands_testutil.h"

#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"
#include "base/config/external_apps.h"
#include "base/path_filter.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mrq
{
// Each test adds items to a BaseFolderPair, hands them through the access struct to the window's
// openExternalApplication, and compares the commands recorded with the argument lists it expects.
// The fixture holds the recorder, the window and the pair, so its tests share one setup. The
// record grows through a test: a later waitForCalls counts the calls of earlier runs too. The left
// files are entries of the pair only, since these tests check the command lines and need no such
// files on disk.
struct MainDialogTestAccess
{
    MainDialog& w;

    void run(const char* cmdLine, const std::vector<FileSystemObject*>& left, const std::vector<FileSystemObject*>& right = {})
    {
        w.openExternalApplication(PathString(cmdLine), true, left, right);
    }
    bool& confirmMassInvoke() { return w.globalConfig.confirmDlgs.confirmCommandMassInvoke; }
};
}

using namespace mrq;
namespace fs = std::filesystem;
using Call = test::RecordingCommands::Call;

namespace
{
// What a dialog shows: the labels of its windows and the values of its text fields.
std::wstring allTexts(const wxWindow& window)
{
    std::wstring text = window.GetLabel().ToStdWstring() + L"\n";
    if (const auto* field = dynamic_cast<const wxTextCtrl*>(&window))
        text += field->GetValue().ToStdWstring() + L"\n";
    // wxRichTextCtrl is not derived from wxTextCtrl, so the cast above misses it and it needs one
    // of its own.
    if (const auto* field = dynamic_cast<const wxRichTextCtrl*>(&window))
        text += field->GetValue().ToStdWstring() + L"\n";
    // Goes down through all child windows. Each piece of text ends in a line break, so a search
    // cannot match across two windows.
    for (const wxWindow* child : window.GetChildren())
        text += allTexts(*child);
    return text;
}

// Finds the command by its exact description. If none matches, the test is marked as failed but
// runs on with an empty command.
PathString defaultCommand(const wchar_t* description)
{
    for (const ExternalApp& app : getDefaultExternalApps(PathString()))
        if (app.description == description)
            return app.cmdLine;
    ADD_FAILURE() << "no default command";
    return {};
}

// The order of the members matters: the recorder is there before the window and outlives it,
// access needs the window, and base needs the folders declared above it.
struct ExternalAppsWindow : testing::Test
{
    test::RecordingCommands commands;
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // TMPDIR has to be set for the test process, as the path is built straight from getenv's
    // result. The names with shell syntax below refer to the same variable.
    const fs::path tmp = std::getenv("TMPDIR");
    // The blank makes every left path need quoting, even that of a plain name such as "c.txt".
    const fs::path leftFolder = tmp / "left side";
    std::shared_ptr<BaseFolderPair> base = std::make_shared<BaseFolderPair>(
        createNativeItemPath(PathString(leftFolder.c_str())), FolderAvailability::available, createNativeItemPath(PathString((tmp / "right").c_str())),
        FolderAvailability::available, std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());

    // Returns the items in the order of the names. The pointers refer to objects in base, so they
    // are good only as long as base lives.
    std::vector<FileSystemObject*> leftFiles(const std::vector<std::string>& names)
    {
        std::vector<FileSystemObject*> items;
        for (const std::string& name : names)
            items.push_back(&base->addFileLeftOnly(PathString(name), {1'000'000, 1, 0, false}));
        return items;
    }
    std::string leftPath(const std::string& name) const { return (leftFolder / name).string(); }
};
}

TEST_F(ExternalAppsWindow, eachItemGivesOneCommandLineAndAPreQuotedMacroTheSame)
{
    const std::vector<FileSystemObject*> items = leftFiles({"a b.txt", "c.txt"});
    access.run("record-args %item_path%", items);
    access.run("record-args \"%item_path%\" %item_name%", items);
    // Two runs with two items each give four calls. An unquoted path would fall apart at the blank
    // in "left side", and one quoted twice would not arrive as the bare path.
    EXPECT_EQ(commands.waitForCalls(4), (std::vector<Call>{{"record-args", leftPath("a b.txt")},
                                                           {"record-args", leftPath("c.txt")},
                                                           {"record-args", leftPath("a b.txt"), "a b.txt"},
                                                           {"record-args", leftPath("c.txt"), "c.txt"}}));
}

TEST_F(ExternalAppsWindow, namesAShellWouldRunArriveByteForByteAndRunNothing)
{
    // The file that the first three names would create if a shell ran them. It has to be missing
    // at the end.
    const fs::path victim = tmp / "ran";
    // Each name tries another piece of shell syntax: command substitution, backticks, both kinds
    // of quotes followed by a semicolon, and a line break with a pipe.
    const std::vector<std::string> names{"$(touch \"$TMPDIR/ran\")", "`touch \"$TMPDIR/ran\"`", "it's \"quoted\"; touch \"$TMPDIR\"/ran",
                                         "new\nline | touch ran"};
    access.run("record-args %item_name% %item_paths%", leftFiles(names));

    const std::vector<Call> calls = commands.waitForCalls(names.size());
    ASSERT_EQ(calls.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        // %item_name% differs from call to call while %item_paths% lists all items, so each call
        // has 1 + 1 + 4 = 6 strings.
        Call expected{"record-args", names[i]};
        for (const std::string& name : names)
            expected.push_back(leftPath(name));
        EXPECT_EQ(calls[i], expected);
    }
    // Checked only after all four calls have been recorded; before that, a missing file would
    // prove nothing.
    EXPECT_FALSE(fs::exists(victim));
}

TEST_F(ExternalAppsWindow, elevenItemsAskFirstAndTenDoNot)
{
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i)
        names.push_back("f" + std::to_string(i));
    const std::vector<FileSystemObject*> eleven = leftFiles(names);
    {
        kiv::test::ModalScript script;
        script.answer(L"Confirm", static_cast<int>(kiv::ConfirmationButton::cancel));
        access.run("record-args %item_name%", eleven);
        EXPECT_EQ(script.answered().size(), 1u);
    }
    EXPECT_TRUE(access.confirmMassInvoke()) << "cancel leaves the setting";
    EXPECT_TRUE(commands.calls().empty());

    access.run("record-args %item_name%", std::vector<FileSystemObject*>(eleven.begin(), eleven.begin() + 10)); // no dialog: none scripted
    // The cancelled run recorded nothing, so these ten are the whole record. The next run brings
    // it to eleven, with its single call at the end.
    EXPECT_EQ(commands.waitForCalls(10).size(), 10u);
    access.run("record-args once", eleven); // no item macro, no question
    EXPECT_EQ(commands.waitForCalls(11).back(), (Call{"record-args", "once"}));
}

TEST_F(ExternalAppsWindow, aFailingLineStopsTheLaterOnesWithAPopup)
{
    kiv::test::ModalScript script;
    std::wstring shownText;
    script.answer(L"Error", [&](wxDialog& dialog) -> int
    {
        // The text is read while the dialog is being answered, the one moment at which the test
        // has hold of it.
        shownText = allTexts(dialog);
        return static_cast<int>(kiv::ConfirmationButton::cancel);
    });
    access.run("fail-with %item_name%", leftFiles({"one", "two"}));
    EXPECT_EQ(script.answered().size(), 1u);
    // "two" is missing because the error at "one" ended the run. No waiting is needed: the popup
    // was answered before run returned.
    EXPECT_EQ(commands.calls(), (std::vector<Call>{{"fail-with", "one"}}));
    EXPECT_NE(shownText.find(L"Command \"fail-with one\" failed."), std::wstring::npos) << shownText;
    EXPECT_NE(shownText.find(L"Exit code 1"), std::wstring::npos) << shownText;
}

TEST_F(ExternalAppsWindow, theDesktopDefaultsRunWithoutAShell)
{
    const std::vector<FileSystemObject*> items = leftFiles({"$(touch x).txt", "b.txt", "c.txt"});
    access.run(defaultCommand(L"Open with default application").c_str(), std::vector<FileSystemObject*>(items.begin(), items.begin() + 2));
    // Each item's opener runs as a process of its own: they may record in either order.
    std::vector<Call> opened = commands.waitForCalls(2);
    // Sorting makes the order fixed: both paths are the same up to the file name, and there "$"
    // comes before "b".
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<Call>{{"xdg-open", leftPath("$(touch x).txt")}, {"xdg-open", leftPath("b.txt")}}));

    access.run(defaultCommand(L"Show in file manager").c_str(), items); // the first item only; without a file manager its folder opens
    EXPECT_EQ(commands.waitForCalls(3).at(2), (Call{"xdg-open", leftFolder.string()}));
}

TEST_F(ExternalAppsWindow, aFileOnAnotherDeviceIsCopiedForItsLocalPathAndAFolderThereHasNone)
{
    const test::MemFs remoteFs("remote"); // the volume lives as long as a device of its name
    remoteFs.addFile(PathString("doc.txt"), "content");
    // A pair of its own, as the left side has to be the in-memory device while base has native
    // folders on both sides.
    auto remote = std::make_shared<BaseFolderPair>(test::MemFs::makeRoot("remote"), FolderAvailability::available,
                                                   createNativeItemPath(PathString((tmp / "r").c_str())), FolderAvailability::available,
                                                   std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    FilePair& file = remote->addFileLeftOnly(PathString("doc.txt"), {0, 7, 0, false});
    FolderPair& folder = remote->addFolder(PathString("sub"), {}, PathString(), {});

    access.run("record-args %local_path%", {&file, &folder});
    const std::vector<Call> calls = commands.waitForCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    // The command and exactly one argument; this also guards the access to calls[0][1] below.
    ASSERT_EQ(calls[0].size(), 2u);
    // The copy must still exist after the command has run. If it cannot be opened, the text read
    // is empty and the comparison fails.
    std::ifstream copy(calls[0][1], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()), "content") << calls[0][1];
    EXPECT_EQ(fs::path(calls[0][1]).extension(), ".txt");
    // The folder does not stop the run: its message takes the place of the path and arrives as one
    // argument in spite of its blanks.
    EXPECT_EQ(calls[1], (Call{"record-args", "<Local path not available for mem:remote/sub.>"}));
}
