// ctest-labels: gui
// Nightwatcher's window: the first start, a job given on the command line (monitoring at once, the
// window never shown; a file with missing elements warns and shows the window), the folder rows, drops
// of configuration files and folders, Save as with its proposals and a failing target, help through
// the opener, and closing that saves LastRun.mwr_real (also when Quit comes from the tray).
#include "monitor/window/main_dialog.h"

#include "monitor/window/about_text.h"
#include "base/build_info.h"
#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "wx+/event_pump.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/statbmp.h>

#include <fstream>

using namespace nwt;
using kiv::test::native;
using kiv::test::TempFolder;

namespace
{
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Wraps the elements in a root of type REAL, format 2. The body is inserted as it is, so a test
// can leave an element out on purpose.
std::string realFile(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"REAL\" XmlFormat=\"2\">\n" + body + "</Mirrorwright>\n";
}

// A complete job: two folders, so the window needs one further row, and a delay of 7, which cannot
// be mistaken for the default of 10.
const std::string WEEKLY_BODY = "<Directories><Item>/data/a</Item><Item>/data/b</Item></Directories><Delay>7</Delay><Commandline>echo hi</Commandline>\n";

// What the window asked of its services, and the scripted answers they give back. The tests change
// the answers between steps.
struct Recorded
{
    std::vector<std::pair<MwrRealConfig, std::wstring>> runs;
    std::vector<bool> shownDuringRun;
    // By default a run ends at once with the wish to see the window; requestExit stands for Quit
    // instead.
    CancelReason answer = CancelReason::requestConfigWindow;
    std::vector<std::wstring> urls;
    std::vector<std::pair<PathString, PathString>> fileDialogs; // folder, proposed name
    // Empty means the file chooser was cancelled. A set value is not used up: each later chooser
    // gets it too until the test replaces it.
    std::optional<PathString> chosenFile;
};

// Each test gets a fresh temporary folder and a fresh record, so no last run or answer carries
// over.
struct MainDialogWindow : testing::Test
{
    MainDialogServices services(MainDialog** dialog = nullptr)
    {
        // The lambdas hold a pointer to the fixture, so a window must not call its services once
        // the test's fixture is gone.
        return {
            .runFolderMonitor =
                [this, dialog](const MwrRealConfig& config, const std::wstring& jobName) {
                    recorded.runs.emplace_back(config, jobName);
                    recorded.shownDuringRun.push_back(dialog && *dialog && (*dialog)->IsShown());
                    return recorded.answer;
                },
            .openUrl = [this](const std::wstring& url) { recorded.urls.push_back(url); },
            .chooseFile =
                [this](wxWindow&, bool, const PathString& folder, const PathString& name) {
                    recorded.fileDialogs.emplace_back(folder, name);
                    return recorded.chosenFile;
                },
        };
    }

    // The window as the program makes it; closing it is the test's (it destroys itself).
    MainDialog* open(const std::string& configFile = "")
    {
        return new MainDialog(native(configFile), native(lastRun()), services());
    }

    // Lies in the temporary folder and does not exist until a window saves it, so closing a window
    // leaves the user's own last run alone.
    std::string lastRun() const { return temp / "LastRun.mwr_real"; }

    // Sends the event straight to the button. The handlers have run when this returns, except for
    // work they put off to the event loop.
    void click(wxWindow& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }
    // The frame binds its commands on the menus themselves, so the event has to go to the menu
    // that holds the id: Help and About to one, everything else to the file menu.
    void menu(MainDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(dialog.menuBar);
        (id == wxID_HELP || id == wxID_ABOUT ? dialog.menuHelp : dialog.menuFile)->ProcessEvent(event);
    }
    // Reads through getConfiguration, so the result is what would be saved: the first row's
    // phrase, then the further rows from top to bottom.
    std::vector<PathString> rowPaths(MainDialog& dialog) const { return dialog.getConfiguration().directories; }

    TempFolder temp;
    Recorded recorded;
};

// Tells when a window is really gone, since wxWidgets may put its deletion off. The handler points
// to this object, which therefore has to outlive the window.
struct ClosedWatch
{
    explicit ClosedWatch(wxWindow& window)
    {
        window.Bind(wxEVT_DESTROY, [this, &window](wxWindowDestroyEvent& event) {
            // Destroy events travel up from child windows to their parents, so without this
            // comparison the end of any child control would count as the end of the window.
            if (event.GetEventObject() == &window)
                destroyed = true;
            event.Skip();
        });
    }
    bool destroyed = false;
};
}

TEST(MainDialogRules, DropsSaveNamesAndJobNames)
{
    const PathString lastRun("/c/LastRun.mwr_real");
    // Case does not matter and a text file after the configuration does no harm. The extension
    // must end the file name: in "/j/a.mwr_real.d/file" it belongs to a folder. A remote address
    // and an empty drop are refused.
    const struct
    {
        std::vector<PathString> dropped;
        bool accepted;
    } drops[] = {
        {{PathString("/j/Weekly.mwr_batch")}, true}, {{PathString("/j/x.MWR_REAL"), PathString("/j/a.txt")}, true},
        {{PathString("/j/notes.txt")}, false},      {{PathString("/j/a.mwr_real.d/file")}, false},
        {{PathString("sftp://host/j/Weekly.mwr_real")}, false}, {{}, false},
    };
    for (const auto& d : drops)
        EXPECT_EQ(acceptsConfigFileDrop(d.dropped), d.accepted) << (d.dropped.empty() ? "none" : d.dropped.front().c_str());

    // The automatic last-run file counts as no file at all, so its name is not proposed. A real
    // job gives its name with the extension swapped or, for "plain", added.
    EXPECT_EQ(proposedSaveName({}, lastRun), PathString("Kestrum.mwr_real"));
    EXPECT_EQ(proposedSaveName(lastRun, lastRun), PathString("Kestrum.mwr_real"));
    EXPECT_EQ(proposedSaveName(PathString("/j/Weekly.mwr_batch"), lastRun), PathString("Weekly.mwr_real"));
    EXPECT_EQ(proposedSaveName(PathString("/j/plain"), lastRun), PathString("plain.mwr_real"));

    // A foreign extension is kept as part of the name: "Out.txt" becomes "Out.txt.mwr_real". An
    // existing one in capitals counts and stays as typed.
    EXPECT_EQ(withConfigExtension(PathString("/j/Out")), PathString("/j/Out.mwr_real"));
    EXPECT_EQ(withConfigExtension(PathString("/j/Out.MWR_REAL")), PathString("/j/Out.MWR_REAL"));
    EXPECT_EQ(withConfigExtension(PathString("/j/Out.txt")), PathString("/j/Out.txt.mwr_real"));

    EXPECT_EQ(jobNameOf(PathString("/j/Weekly.mwr_batch"), lastRun), L"Weekly");
    EXPECT_EQ(jobNameOf(lastRun, lastRun), L"");
    EXPECT_EQ(jobNameOf({}, lastRun), L"");
}

TEST(MainDialogRules, TitleAndAboutNameTheSharedBuildVersion)
{
    EXPECT_EQ(defaultWindowTitle(), L"Nightwatcher " + mrq::getVersionText() + L" \u2013 Automated Synchronization");
    EXPECT_EQ(aboutMainText(), L"Nightwatcher\n\n" + mrq::buildInfoLine());
}

TEST_F(MainDialogWindow, FirstStartShowsOneEmptyRowAndClosingSavesIt)
{
    MainDialog* dialog = open();
    // The watch is set up before anything closes the window, because the destroy event comes only
    // once.
    ClosedWatch watch(*dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), defaultWindowTitle());
    EXPECT_EQ(dialog->getConfiguration(), (MwrRealConfig{{PathString()}, PathString(), 10}));
    EXPECT_FALSE(dialog->buttonRemoveFirstFolder->IsShown());
    EXPECT_TRUE(kiv::test::waitForFocus(*dialog->buttonStart));
    EXPECT_TRUE(recorded.runs.empty());

    // Neither setPath nor ChangeValue raises a text event, so the edits must reach the saved file
    // without the window being told of them.
    dialog->firstFolderSelector().setPath(PathString("/data/x"));
    dialog->textCommand->ChangeValue("echo");
    // Escape arrives as a char hook event on the frame and closes it like the close button would.
    // The dialog pointer is dead once the watch reports the destruction.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog->GetEventHandler()->ProcessEvent(escape);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return watch.destroyed; }));
    EXPECT_EQ(readConfig(native(lastRun())).config, (MwrRealConfig{{PathString("/data/x")}, PathString("echo"), 10}));
}

TEST_F(MainDialogWindow, JobOnTheCommandLineMonitorsAtOnceAndQuitSavesWhatRan)
{
    writeFile(temp / "Weekly.mwr_real", realFile(WEEKLY_BODY));
    // Must be set before the window is made, because the constructor itself starts monitoring and
    // has the answer by the time it returns.
    recorded.answer = CancelReason::requestExit;
    MainDialog* dialog = new MainDialog(native(temp / "Weekly.mwr_real"), native(lastRun()), services());
    ClosedWatch watch(*dialog);
    ASSERT_EQ(recorded.runs.size(), 1u);
    EXPECT_EQ(recorded.runs[0].first, (MwrRealConfig{{PathString("/data/a"), PathString("/data/b")}, PathString("echo hi"), 7}));
    EXPECT_EQ(recorded.runs[0].second, L"Weekly");
    EXPECT_FALSE(dialog->IsShown());
    // The test does not close the window; the exit request alone leads to its destruction from the
    // event loop.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return watch.destroyed; }));
    EXPECT_EQ(readConfig(native(lastRun())).config, recorded.runs[0].first);
}

TEST_F(MainDialogWindow, ConfigureAfterAJobShowsItTitledWithItsPath)
{
    writeFile(temp / "Weekly.mwr_real", realFile(WEEKLY_BODY));
    MainDialog* dialog = new MainDialog(native(temp / "Weekly.mwr_real"), native(lastRun()), services());
    ASSERT_EQ(recorded.runs.size(), 1u);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle().utf8_string(), temp / "Weekly.mwr_real");
    // The job's first folder sits in the fixed first row, so two folders make one further row.
    EXPECT_EQ(dialog->additionalFolders().size(), 1u);
    dialog->Destroy();
}

TEST_F(MainDialogWindow, AboutShowsNightwatchersOwnPicture)
{
    // The pictures must be loaded before the first loadImage call; the release at the end of the
    // test pairs with this.
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    const wxImage& own = kiv::loadImage(aboutImageName(false));
    ASSERT_TRUE(own.IsOk());
    EXPECT_STRNE(aboutImageName(true), aboutImageName(false));
    EXPECT_TRUE(kiv::loadImage(aboutImageName(true)).IsOk());

    std::vector<wxImage> pictures;
    kiv::test::ModalScript script;
    // The popup is modal and blocks the menu call, so its answer has to be scripted beforehand.
    // The callback inspects the popup while it is open, and its return value closes it.
    script.answer(L"About", [&](wxDialog& popup) {
        // A std::function because the lambda calls itself to walk the child windows at every
        // depth.
        std::function<void(wxWindow&)> collect = [&](wxWindow& window) {
            // Hidden controls and those without a valid image are left out, so the count below
            // covers what a user would see.
            if (auto* image = dynamic_cast<wxStaticBitmap*>(&window); image && image->IsShown() && image->GetBitmap().IsOk())
                pictures.push_back(image->GetBitmap().ConvertToImage());
            for (wxWindow* child : window.GetChildren())
                collect(*child);
        };
        collect(popup);
        return wxID_OK;
    });
    MainDialog* dialog = open();
    menu(*dialog, wxID_ABOUT);
    EXPECT_EQ(script.answered(), std::vector<std::wstring>{L"About"});
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].GetSize(), own.GetSize());
    // wxImage stores three bytes per pixel, red, green and blue, hence 3 * width * height.
    // Transparency is kept in a separate array and not compared.
    EXPECT_EQ(std::vector<unsigned char>(pictures[0].GetData(), pictures[0].GetData() + 3 * own.GetWidth() * own.GetHeight()),
              std::vector<unsigned char>(own.GetData(), own.GetData() + 3 * own.GetWidth() * own.GetHeight()));
    dialog->Destroy();
    kiv::releaseImageResources();
}

TEST_F(MainDialogWindow, MissingElementsWarnShowTheWindowAndDoNotStart)
{
    // The delay element is left out. The folder and command are still read, and the delay falls
    // back to 10.
    writeFile(temp / "partial.mwr_real", realFile("<Directories><Item>/data/a</Item></Directories><Commandline>c</Commandline>\n"));
    kiv::test::ModalScript script;
    // Scripted before the window exists, since the warning already appears while it is being
    // constructed.
    script.answer(L"Warning", wxID_CANCEL);
    MainDialog* dialog = open(temp / "partial.mwr_real");
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_TRUE(recorded.runs.empty());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->getConfiguration().delay, 10u);
    dialog->Destroy();
}

// The field stops at its limit of 2000000000 while the configuration still returns 3000000000, so
// saving an untouched job does not shorten its delay. The value fits 32 unsigned bits but not a
// signed int.
TEST_F(MainDialogWindow, ADelayBeyondTheSpinRangeComesBackAsItWas)
{
    writeFile(temp / "long.mwr_real", realFile("<Directories><Item>/data/a</Item></Directories><Delay>3000000000</Delay><Commandline>c</Commandline>\n"));
    MainDialog* dialog = new MainDialog(native(temp / "long.mwr_real"), native(lastRun()), services());
    EXPECT_EQ(dialog->spinDelay->GetValue(), 2'000'000'000);
    EXPECT_EQ(dialog->getConfiguration().delay, 3'000'000'000u);
    dialog->Destroy();
}

TEST_F(MainDialogWindow, RowsMoveThePhrasesAndARemovedRowIsDestroyedLater)
{
    MainDialog* dialog = open();
    dialog->firstFolderSelector().setPath(PathString("/one"));
    // Adding puts an empty phrase into the first row and moves "/one" down into a new further row.
    click(*dialog->buttonAddFolder);
    EXPECT_EQ(rowPaths(*dialog), (std::vector<PathString>{PathString(), PathString("/one")}));
    EXPECT_TRUE(dialog->buttonRemoveFirstFolder->IsShown());

    click(*dialog->buttonRemoveFirstFolder); // the first row takes the top further row's phrase
    EXPECT_EQ(rowPaths(*dialog), (std::vector<PathString>{PathString("/one")}));
    EXPECT_FALSE(dialog->buttonRemoveFirstFolder->IsShown());

    std::vector<PathString> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(PathString("/r" + std::to_string(i)));
    dialog->insertAddFolder(nine, 0);
    // Measured on a real row, as the height depends on font and theme. The nine rows ask for the
    // height of eight; the ninth is reached by scrolling.
    const int rowHeight = dialog->additionalFolders().front()->GetSize().GetHeight();
    EXPECT_GT(rowHeight, 0);
    EXPECT_EQ(dialog->scrolledFolders->GetMinSize().GetHeight(), 8 * rowHeight);

    // A row's own remove button: exactly that row leaves at once; its window goes after the click.
    DirectoryPanel* third = dialog->additionalFolders()[2];
    ClosedWatch rowWatch(*third);
    click(*third->buttonRemove);
    // The row must survive this point: the click is handled by a button inside it, and deleting
    // the row at once would delete the sender of a running event.
    EXPECT_FALSE(rowWatch.destroyed);
    std::vector<PathString> expected{PathString("/one")};
    // Index 2 is missing because the third further row held "/r2"; the others keep their order.
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8})
        expected.push_back(PathString("/r" + std::to_string(i)));
    EXPECT_EQ(rowPaths(*dialog), expected);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return rowWatch.destroyed; }));
    dialog->Destroy();
}

TEST_F(MainDialogWindow, DropsLoadConfigurationsAndFillRows)
{
    writeFile(temp / "Weekly.mwr_real", realFile(WEEKLY_BODY));
    std::ofstream(temp / "notes.txt") << "x";
    MainDialog* dialog = open();

    // A folder dropped on a row fills it; a configuration dropped on a row loads, once the drop is over.
    dialog->insertAddFolder({PathString()}, 0);
    DirectoryPanel* row = dialog->additionalFolders()[0];
    // Only the first path counts, so "other", which does not exist, has no effect.
    kiv::FileDropEvent folderDrop({native(temp.path()), native(temp / "other")});
    row->GetEventHandler()->ProcessEvent(folderDrop);
    EXPECT_EQ(row->folderSelector.getPath(), native(temp.path()));
    kiv::FileDropEvent configOnRow({native(temp / "Weekly.mwr_real")});
    row->GetEventHandler()->ProcessEvent(configOnRow);
    // Events have to be pumped here because the row puts the load off. The row pointer should not
    // be used after it, as loading sets the rows anew.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return dialog->activeConfigFile() == native(temp / "Weekly.mwr_real"); }));
    EXPECT_EQ(rowPaths(*dialog), (std::vector<PathString>{PathString("/data/a"), PathString("/data/b")}));

    // On the window itself: a configuration loads (New first), a text file is refused by the filter.
    menu(*dialog, wxID_NEW);
    EXPECT_EQ(dialog->activeConfigFile(), PathString());
    EXPECT_FALSE(acceptsConfigFileDrop({native(temp / "notes.txt")}));
    kiv::FileDropEvent configOnWindow({native(temp / "Weekly.mwr_real")});
    // Dropped on the window itself, the file is loaded before ProcessEvent returns, so no pumping
    // is needed.
    dialog->GetEventHandler()->ProcessEvent(configOnWindow);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), temp / "Weekly.mwr_real");
    dialog->Destroy();
}

TEST_F(MainDialogWindow, SaveAsProposesNamesAndAFailedWriteChangesNothing)
{
    writeFile(temp / "Weekly.mwr_batch", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"BATCH\" XmlFormat=\"23\">\n"
                                         "<FolderPairs><Pair><Left>/d/A</Left><Right>/e/B</Right></Pair></FolderPairs></Mirrorwright>\n");
    MainDialog* dialog = open();
    // chosenFile is still empty, so the chooser reports a cancel. With no active file there is no
    // folder to propose either.
    menu(*dialog, wxID_SAVEAS); // cancelled
    ASSERT_EQ(recorded.fileDialogs.size(), 1u);
    EXPECT_EQ(recorded.fileDialogs[0], std::pair(PathString(), PathString("Kestrum.mwr_real")));

    recorded.chosenFile = native(temp / "Weekly.mwr_batch");
    menu(*dialog, wxID_OPEN);
    EXPECT_EQ(dialog->activeConfigFile(), native(temp / "Weekly.mwr_batch"));
    recorded.chosenFile = native(temp / "Typed");
    menu(*dialog, wxID_SAVEAS);
    // The proposal takes the folder and name of the opened batch file but the other extension, so
    // accepting it does not overwrite the batch file.
    EXPECT_EQ(recorded.fileDialogs.back(), std::pair(native(temp.path()), PathString("Weekly.mwr_real")));
    // "Typed" got its extension before writing, and the saved file became the active one.
    EXPECT_EQ(dialog->activeConfigFile(), native(temp / "Typed.mwr_real"));
    EXPECT_EQ(readConfig(native(temp / "Typed.mwr_real")).config, dialog->getConfiguration());

    recorded.chosenFile = native(temp / "Caps.MWR_REAL");
    menu(*dialog, wxID_SAVEAS);
    EXPECT_EQ(dialog->activeConfigFile(), native(temp / "Caps.MWR_REAL"));

    // Below a regular file nothing can be written: the error is shown, title and file stay.
    kiv::test::ModalScript script;
    script.answer(L"Error", wxID_CANCEL);
    recorded.chosenFile = native(temp / "Weekly.mwr_batch/inner.mwr_real");
    // Taken before the failing save, to show that the error leaves the title as it was.
    const wxString title = dialog->GetTitle();
    menu(*dialog, wxID_SAVEAS);
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_EQ(dialog->activeConfigFile(), native(temp / "Caps.MWR_REAL"));
    EXPECT_EQ(dialog->GetTitle(), title);

    // The address goes to the recording service, so no browser starts during the test.
    menu(*dialog, wxID_HELP);
    EXPECT_EQ(recorded.urls, std::vector<std::wstring>{nightwatcherManualUrl()});
    EXPECT_NE(nightwatcherManualUrl().find(L"/manual.php?topic=nightwatcher"), std::wstring::npos);
    dialog->Destroy();
}
