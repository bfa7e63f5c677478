// ctest-labels: gui
// Opening and saving configuration files on a real main window; the file dialogs, the batch-job dialog
// and the popups are answered by script.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/merge_config.h"
#include "ui/view/batch_job_rules.h"
#include "kiv/file_path.h"
#include "kiv/utf.h"
#include "wx+/event_pump.h"
#include "wx+/popup_dialog.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

namespace mrq
{
// The tests reach the window's configuration state and its load and save methods through these
// static forwarders, which keep no state themselves. Those returning a non-const reference hand
// out the window's live object, so a test edits a setting by assigning through them.
struct MainDialogTestAccess
{
    static MwrGuiConfig& currentConfig(MainDialog& w) { return w.currentConfig; }
    // Returned by value from getCurrentGuiConfig(), unlike the live currentConfig above. Tests
    // compare written files with this result, because it is what the window itself reports as its
    // settings.
    static MwrGuiConfig shownConfig(MainDialog& w) { return w.getCurrentGuiConfig(); }
    static const std::vector<PathString>& activeFiles(MainDialog& w) { return w.activeConfigFiles; }
    static GlobalConfig& globalConfig(MainDialog& w) { return w.globalConfig; }
    static void setLastUsedConfig(MainDialog& w, const MwrGuiConfig& cfg, const std::vector<PathString>& files) { w.setLastUsedConfig(cfg, files); }
    static bool trySaveConfig(MainDialog& w, const PathString* path) { return w.trySaveConfig(path); }
    static bool trySaveBatchConfig(MainDialog& w, const PathString* path) { return w.trySaveBatchConfig(path); }
    static void onConfigSave(MainDialog& w) { w.onConfigSave(); }
    static void onConfigLoad(MainDialog& w) { w.onConfigLoad(); }
    static bool loadConfiguration(MainDialog& w, const std::vector<PathString>& files, bool ignoreBroken = false)
    {
        return w.loadConfiguration(files, ignoreBroken);
    }
    // Worked out afresh on each call by comparing the reported settings with the last saved ones.
    // A load can therefore leave the window changed without anybody having edited anything.
    static bool hasUnsavedChanges(MainDialog& w) { return !(w.getCurrentGuiConfig() == w.lastSavedConfig); }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;

namespace
{
namespace fs = std::filesystem;

// The same name gives the same path each time, and whatever an earlier call left there is deleted
// first. A caller thus starts with an existing, empty folder, but cannot keep files from one call
// to the next.
PathString tempFolder(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return PathString(folder.string());
}

PathString operator/(const PathString& folder, const char* name)
{
    return kiv::appendPath(folder, PathString(name));
}

bool exists(const PathString& path)
{
    return fs::exists(path.c_str());
}

// The notes serve as a marker: after a load or save, the tests read them to tell which
// configuration ended up in the window or the file.
MwrGuiConfig configWithNotes(const wchar_t* notes)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.notes = notes;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/data/left");
    return cfg;
}

// Every text the dialog shows: labels and the contents of its text views.
std::wstring dialogTexts(wxWindow& window)
{
    // Collected depth first: a child's own text comes before that of its descendants, and each
    // piece ends with a line break. The text of the window passed in is not included, just that of
    // what lies below it.
    std::wstring texts;
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            texts += label->GetLabel().ToStdWstring() + L"\n";
        else if (auto* view = dynamic_cast<wxRichTextCtrl*>(child))
            texts += view->GetValue().ToStdWstring() + L"\n";
        // Controls may sit inside panels, so every child is searched too, whether or not it had
        // text itself.
        texts += dialogTexts(*child);
    }
    return texts;
}

// A file dialog's answer: the chosen path, as if typed.
std::function<int(wxDialog&)> choosePath(const PathString& path, std::wstring* proposedName = nullptr)
{
    // The path is copied into the lambda, which runs later, when the dialog is up. The
    // proposedName pointer is stored as it is, so the string behind it must outlive the script's
    // use of this answer.
    return [path, proposedName](wxDialog& dialog)
    {
        // The cast to a reference throws std::bad_cast if some other kind of dialog asks for this
        // answer.
        auto& fileDialog = dynamic_cast<wxFileDialog&>(dialog);
        // Has to be read before SetPath below, which replaces the name the window proposed.
        if (proposedName)
            *proposedName = fileDialog.GetFilename().ToStdWstring();
        fileDialog.SetPath(wxString::FromUTF8(path.c_str()));
        // the chooser takes the name once it has read the folder
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return fileDialog.GetPath() == wxString::FromUTF8(path.c_str()); }))
            << fileDialog.GetPath() << " " << fileDialog.GetFilename() << " " << fileDialog.GetDirectory();
        return wxID_OK;
    };
}

// Every test gets a new object of this class, and with it its own main window fixture and an
// emptied folder.
class ConfigFilesTest : public testing::Test
{
protected:
    test::MainWindowFixture fixture;
    // Refers to the window owned by fixture. Members are initialised in the order of declaration,
    // so fixture must stay above this line.
    MainDialog& window = fixture.window();
    const PathString folder = tempFolder("jobs");
};

// Covers both ways a typed name can end: "New" has no extension and becomes "New.mwr_gui", while
// "Job.MWR_GUI" already has one in capitals and stays as typed.
TEST_F(ConfigFilesTest, saveAsAppendsTheExtensionKeepsCapitalsAndWritesWhatReadsBackEqual)
{
    Access::currentConfig(window) = configWithNotes(L"first");
    std::wstring proposed;
    {
        kiv::test::ModalScript script;
        script.answer(L"Save File", choosePath(folder / "New", &proposed));
        // With a null path the save asks for a file name, which the scripted dialog supplies.
        ASSERT_TRUE(Access::trySaveConfig(window, nullptr));
    }
    EXPECT_EQ(proposed, L"SyncSettings.mwr_gui");
    const PathString written = folder / "New.mwr_gui";
    ASSERT_TRUE(exists(written));
    EXPECT_EQ(Access::activeFiles(window), std::vector{written});
    EXPECT_EQ(readMergedConfig({written}).config, Access::shownConfig(window));

    {
        kiv::test::ModalScript script;
        script.answer(L"", choosePath(folder / "Job.MWR_GUI", &proposed));
        ASSERT_TRUE(Access::trySaveConfig(window, nullptr));
    }
    EXPECT_EQ(proposed, L"New.mwr_gui"); // the single active file's name
    EXPECT_TRUE(exists(folder / "Job.MWR_GUI"));
    // This name would appear if the extension were compared with regard to case and then appended
    // a second time.
    EXPECT_FALSE(exists(folder / "Job.MWR_GUI.mwr_gui"));

    // a cancelled dialog saves nothing
    kiv::test::ModalScript script;
    script.answer(L"", wxID_CANCEL);
    EXPECT_FALSE(Access::trySaveConfig(window, nullptr));
    // The file of the previous save stays the active one after the cancel.
    EXPECT_EQ(Access::activeFiles(window), std::vector{folder / "Job.MWR_GUI"});
}

// A batch job file holds the window's settings plus batch settings of its own. Saving in place has
// to update the former and keep the latter as they stand in the file.
TEST_F(ConfigFilesTest, batchJobsKeepTheirOwnSettingsWhenSavedInPlace)
{
    Access::currentConfig(window) = configWithNotes(L"job");
    std::wstring proposed;
    {
        kiv::test::ModalScript script;
        // Two dialogs follow each other here: the batch dialog, answered with "save as", then the
        // file dialog. The answers are listed in that order.
        script.answer(L"", static_cast<int>(BatchDialogResult::saveAs));
        script.answer(L"Save File", choosePath(folder / "Nightly", &proposed));
        ASSERT_TRUE(Access::trySaveBatchConfig(window, nullptr));
    }
    EXPECT_EQ(proposed, L"BatchRun.mwr_batch");
    const PathString job = folder / "Nightly.mwr_batch";
    ASSERT_TRUE(exists(job));
    EXPECT_EQ(readBatchConfigFile(job).config.guiCfg, Access::shownConfig(window));

    MwrBatchConfig minimised = readBatchConfigFile(job).config;
    // The flag is changed in the file alone, behind the window's back. It survives the save below
    // only if the batch settings are taken from the file.
    minimised.batchCfg.minimizeProgressDialog = true;
    writeBatchConfigFile(minimised, job);
    Access::currentConfig(window).mainCfg.notes = L"changed";
    Access::onConfigSave(window); // no dialog: the script would fail on one

    const MwrBatchConfig reread = readBatchConfigFile(job).config;
    EXPECT_TRUE(reread.batchCfg.minimizeProgressDialog);
    EXPECT_EQ(reread.guiCfg.mainCfg.notes, L"changed");

    // Save as... for the job proposes its name as a GUI file in its folder
    kiv::test::ModalScript script;
    script.answer(L"", choosePath(folder / "Nightly.mwr_gui", &proposed));
    ASSERT_TRUE(Access::trySaveConfig(window, nullptr));
    EXPECT_EQ(proposed, L"Nightly.mwr_gui");
}

TEST_F(ConfigFilesTest, aFileOfAnotherKindIsNotSavedInPlace)
{
    const PathString other = folder / "notes.txt";
    std::ofstream(other.c_str()) << "keep";
    // Makes the text file the active one without reading it, so that the following save meets an
    // extension that is neither of the two known ones.
    Access::setLastUsedConfig(window, MwrGuiConfig(), {other});
    std::wstring shown;
    {
        kiv::test::ModalScript script;
        // The texts are gathered while the popup still exists; the script calls this from within
        // onConfigSave, and shown is checked once that has returned.
        script.answer(L"", [&](wxDialog& popup) { shown = dialogTexts(popup); return 0; });
        Access::onConfigSave(window);
    }
    EXPECT_NE(shown.find(L"Cannot open file \"" + kiv::utfConvert<std::wstring>(other) + L"\"."), std::wstring::npos) << shown;
    EXPECT_NE(shown.find(L"Unexpected file extension: \"txt\"\nExpected: mwr_gui, mwr_batch"), std::wstring::npos) << shown;
    std::ifstream in(other.c_str());
    // The empty braces stand for the end-of-stream iterator, so the whole file is read and
    // compared.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

// The steps build on each other: each starts from the file and window state the one before left
// behind, so their order matters.
TEST_F(ConfigFilesTest, unsavedChangesOfASingleFileAreAskedAbout)
{
    const PathString job = folder / "job.mwr_gui";
    writeGuiConfigFile(configWithNotes(L"on disk"), job);
    ASSERT_TRUE(Access::loadConfiguration(window, {job}));
    // The window now differs from what was loaded, which is what brings up the question.
    Access::currentConfig(window).mainCfg.notes = L"edited";

    // Cancel: nothing is loaded
    {
        kiv::test::ModalScript script;
        script.answer(L"job.mwr_gui", static_cast<int>(kiv::ConfirmationButton::cancel));
        // An empty list asks for a fresh configuration. The cancelled question makes the load
        // return false.
        EXPECT_FALSE(Access::loadConfiguration(window, {}));
    }
    EXPECT_EQ(Access::activeFiles(window), std::vector{job});

    // Save: the file gets the changes
    {
        kiv::test::ModalScript script;
        script.answer(L"job.mwr_gui", static_cast<int>(kiv::ConfirmationButton::accept));
        // The same file is saved and then loaded again, so the window continues with "edited" as
        // its unchanged state.
        EXPECT_TRUE(Access::loadConfiguration(window, {job}));
    }
    EXPECT_EQ(readMergedConfig({job}).config.mainCfg.notes, L"edited");

    // Don't save with "Never save changes": no question from then on, the file untouched
    Access::currentConfig(window).mainCfg.notes = L"dropped";
    {
        kiv::test::ModalScript script;
        script.answer(L"job.mwr_gui",
                      [](wxDialog& popup)
                      {
                          std::wstring texts = dialogTexts(popup);
                          EXPECT_NE(texts.find(L"Do you want to save changes to \"job.mwr_gui\"?"), std::wstring::npos) << texts;
                          for (wxWindow* child : popup.GetChildren())
                              if (auto* check = dynamic_cast<wxCheckBox*>(child))
                              {
                                  // SetValue changes the box without sending an event, so the
                                  // click event is sent by hand for the popup's handler to notice
                                  // the tick.
                                  check->SetValue(true);
                                  wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
                                  click.SetEventObject(check);
                                  check->ProcessWindowEvent(click);
                              }
                          wxWindow* decline = popup.FindWindow(wxID_NO);
                          wxCommandEvent press(wxEVT_BUTTON, wxID_NO);
                          press.SetEventObject(decline);
                          decline->ProcessWindowEvent(press);
                          // Hands back the code set by the popup's own handling of the button,
                          // instead of one made up by the test.
                          return popup.GetReturnCode();
                      });
        EXPECT_TRUE(Access::loadConfiguration(window, {}));
    }
    EXPECT_FALSE(Access::globalConfig(window).confirmDlgs.confirmSaveConfig);
    EXPECT_EQ(readMergedConfig({job}).config.mainCfg.notes, L"edited");
    EXPECT_TRUE(Access::activeFiles(window).empty());

    // changes to no file: no question, the window keeps no file
    Access::currentConfig(window).mainCfg.notes = L"again";
    // The previous step switched the question off. It is switched on again so that its absence
    // below is due to there being no active file, not to this setting.
    Access::globalConfig(window).confirmDlgs.confirmSaveConfig = true;
    EXPECT_TRUE(Access::loadConfiguration(window, {job}));
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"edited");
}

// First one file is opened through the dialog, whose filter is inspected on the way; then two
// files are loaded directly to check the merging.
TEST_F(ConfigFilesTest, openMergesSeveralFilesAndListsCapitalisedNames)
{
    const PathString first = folder / "A.MWR_GUI";
    const PathString second = folder / "b.mwr_batch";
    writeGuiConfigFile(configWithNotes(L"a"), first);
    writeBatchConfigFile({configWithNotes(L"b"), {}}, second);

    kiv::test::ModalScript script;
    script.answer(L"",
                  [&](wxDialog& dialog)
                  {
                      auto& fileDialog = dynamic_cast<wxFileDialog&>(dialog);
                      const std::wstring types = fileDialog.GetWildcard().ToStdWstring();
                      // File patterns are matched with regard to case here, so each letter is
                      // given in both forms: "[mM][wW][rR]" accepts "MWR", "mwr" and "Mwr". The
                      // bars around the text check that the two patterns form one complete filter
                      // entry.
                      EXPECT_NE(types.find(L"|*.[mM][wW][rR]_[gG][uU][iI];*.[mM][wW][rR]_[bB][aA][tT][cC][hH]|"), std::wstring::npos) << types;
                      // the names as the file chooser matches them
                      GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(fileDialog.GetHandle()));
                      EXPECT_NE(filters, nullptr);
                      if (filters)
                          for (const char* name : {"X.MWR_GUI", "x.mwr_gui", "Job.Mwr_Batch"})
                          {
                              // The first member says which of the others are filled in; here that
                              // is the display name alone.
                              GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, name, nullptr};
                              EXPECT_TRUE(gtk_file_filter_filter(GTK_FILE_FILTER(filters->data), &info)) << name;
                              GtkFileFilterInfo other{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, "notes.txt", nullptr};
                              // The counter-check: a filter that let every file through would pass
                              // the test above but fail this one.
                              EXPECT_FALSE(gtk_file_filter_filter(GTK_FILE_FILTER(filters->data), &other));
                          }
                      // Frees the list nodes only; the filters themselves belong to the file
                      // chooser.
                      g_slist_free(filters);
                      // a chosen file, as the chooser reports it once it has read the folder
                      fileDialog.SetPath(wxString::FromUTF8(second.c_str()));
                      EXPECT_TRUE(kiv::pumpEventsUntil(
                          [&]
                          {
                              wxArrayString paths;
                              fileDialog.GetPaths(paths);
                              // The size is tested first, so the first element is not read while
                              // the chooser still reports no path.
                              return paths.size() == 1 && paths[0] == wxString::FromUTF8(second.c_str());
                          }));
                      return wxID_OK;
                  });
    Access::onConfigLoad(window);
    EXPECT_EQ(Access::activeFiles(window), std::vector{second});
    EXPECT_EQ(Access::globalConfig(window).mainDlg.cfgFileLastSelected, second);

    EXPECT_TRUE(Access::loadConfiguration(window, {first, second}));
    EXPECT_EQ(Access::activeFiles(window), (std::vector{first, second}));
    // The notes are joined in the order of the list with an empty line between them: "a" and "b"
    // give "a\n\nb".
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"a\n\nb"); // merged
}

// Contrasts a file that cannot be read at all with one in which a single value is bad: the first
// is refused unless the caller lets it through, the second loads with a warning.
TEST_F(ConfigFilesTest, brokenFilesLoadOnlyWhenLetThroughAndWarningsCountAsChanges)
{
    Access::globalConfig(window).confirmDlgs.confirmSaveConfig = false; // the loads here ask nothing
    const PathString broken = folder / "broken.mwr_gui";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load reads it.
    std::ofstream(broken.c_str()) << "<not xml";
    const PathString job = folder / "job.mwr_gui";
    writeGuiConfigFile(configWithNotes(L"before"), job);
    ASSERT_TRUE(Access::loadConfiguration(window, {job}));
    {
        kiv::test::ModalScript script;
        script.answer(L"Error", 0);
        EXPECT_FALSE(Access::loadConfiguration(window, {broken}));
    }
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"before"); // nothing loaded
    {
        kiv::test::ModalScript script;
        script.answer(L"Error", 0);
        EXPECT_TRUE(Access::loadConfiguration(window, {broken}, true)); // as a history entry is opened
    }
    // The broken file becomes the active one although nothing could be read from it, and the notes
    // are back to empty.
    EXPECT_EQ(Access::activeFiles(window), std::vector{broken});
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"");

    // an unreadable setting keeps its default: loaded, the warning shown, and offered for saving
    std::string content;
    {
        std::ifstream in(job.c_str());
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t variant = content.find("<Variant>");
    ASSERT_NE(variant, std::string::npos) << content;
    // "<Variant>" is 9 characters long, so the value starts at variant + 9 and runs up to the
    // closing tag. With the opening tag at 100 and the closing one at 115, the 6 characters from
    // 109 on are replaced and both tags stay.
    content.replace(variant + 9, content.find("</Variant>", variant) - variant - 9, "Nonsense");
    std::ofstream(job.c_str(), std::ios::trunc) << content;
    {
        kiv::test::ModalScript script;
        script.answer(L"Warning", 0);
        EXPECT_TRUE(Access::loadConfiguration(window, {job}));
        // Exactly one popup came up: the warning, with no further question or error.
        EXPECT_EQ(script.answered().size(), 1u);
    }
    // The other settings of the file are loaded as usual despite the bad value.
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"before");
    EXPECT_TRUE(Access::hasUnsavedChanges(window));
}

// The name typed is "Old", which does not exist, so a check on the typed name would find nothing
// to ask about. The question has to concern "Old.mwr_gui", the name after the extension is
// appended.
TEST_F(ConfigFilesTest, anExistingFileBehindTheAppendedExtensionIsReplacedOnlyWhenConfirmed)
{
    const PathString existing = folder / "Old.mwr_gui";
    writeGuiConfigFile(configWithNotes(L"keep"), existing);
    Access::currentConfig(window).mainCfg.notes = L"new";
    {
        kiv::test::ModalScript script;
        script.answer(L"", choosePath(folder / "Old"));
        // This popup follows the file dialog, hence the second answer. Cancelling it makes the
        // whole save return false and leaves the file as it was.
        script.answer(L"Warning", static_cast<int>(kiv::ConfirmationButton::cancel));
        EXPECT_FALSE(Access::trySaveConfig(window, nullptr));
    }
    EXPECT_EQ(readMergedConfig({existing}).config.mainCfg.notes, L"keep");
    {
        kiv::test::ModalScript script;
        script.answer(L"", choosePath(folder / "Old"));
        script.answer(L"Warning", static_cast<int>(kiv::ConfirmationButton::accept));
        EXPECT_TRUE(Access::trySaveConfig(window, nullptr));
    }
    EXPECT_EQ(readMergedConfig({existing}).config.mainCfg.notes, L"new");
}

TEST_F(ConfigFilesTest, theMenusSaveInPlaceAndStartAnew)
{
    Access::globalConfig(window).confirmDlgs.confirmSaveConfig = false;
    const PathString job = folder / "job.mwr_gui";
    writeGuiConfigFile(configWithNotes(L"old"), job);
    ASSERT_TRUE(Access::loadConfiguration(window, {job}));
    Access::currentConfig(window).mainCfg.notes = L"saved by menu";

    // Sends the item's command to the menu that owns it, as a click would. The handler has
    // finished when ProcessEvent returns, so the results can be checked right away.
    const auto chooseMenu = [&](wxMenuItem* item)
    {
        wxCommandEvent command(wxEVT_MENU, item->GetId());
        command.SetEventObject(item->GetMenu());
        item->GetMenu()->ProcessEvent(command);
    };
    chooseMenu(window.saveItem); // no dialog: the script-less harness would fail on one
    EXPECT_EQ(readMergedConfig({job}).config.mainCfg.notes, L"saved by menu");

    chooseMenu(window.newItem);
    EXPECT_TRUE(Access::activeFiles(window).empty());
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"");
    // A new configuration takes its filter from the global settings, so the expected value is read
    // from there.
    EXPECT_EQ(Access::currentConfig(window).mainCfg.globalFilter, Access::globalConfig(window).defaultFilter);
}
}
