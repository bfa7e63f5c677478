// ctest-labels: gui
// "Show in file manager" on items of a cloud drive, from a real main window against the fake drive
// service: the folder that holds the item, the nearest existing folder of a missing item and the first
// pair's folder open as the drive's web pages, in the desktop's default application.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/main/tests/recording_commands_testutil.h"

#include "afs/gdrive/gdrive_backend.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "afs/native/native.h"
#include "base/config/external_apps.h"
#include "base/path_filter.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
// Holds the window by reference, so it must not outlive the fixture the window comes from.
struct MainDialogTestAccess
{
    MainDialog& w;

    void run(const PathString& cmdLine, const std::vector<FileSystemObject*>& left, const std::vector<FileSystemObject*>& right)
    {
        w.openExternalApplication(cmdLine, true, left, right);
    }
};
}

using namespace mrq;
using Call = test::RecordingCommands::Call;

namespace
{
// The folder "dir" has the id D and holds in.txt, while top.txt lies directly under root-1. The
// web pages expected below are built from these ids and not from the names.
const char* const driveTree = R"({"items": {
    "D": {"name": "dir", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"]},
    "i": {"name": "in.txt", "mimeType": "text/plain", "parents": ["D"], "content": "inner"},
    "f": {"name": "top.txt", "mimeType": "text/plain", "parents": ["root-1"], "content": "top"}}})";

PathString showInFileManager()
{
    // The command is found by its description, so the test uses the program's own default. If
    // there is none, the failure is noted and an empty path returned, and the test goes on.
    for (const ExternalApp& app : getDefaultExternalApps(PathString()))
        if (app.description == L"Show in file manager")
            return app.cmdLine;
    ADD_FAILURE() << "no default command";
    return {};
}

struct CloudItemsWindow : test::CloudFakeTest
{
    static constexpr const char* account = "gdrive:/anna@example.com";
    // registerBackEnd returns the entry that was there before; it is kept so that TearDown can put
    // it back for later tests.
    const BackEnd previousCloud = registerBackEnd({.kind = DeviceKind::gdrive, .phrases = gdrivePhraseHandler()});

    void SetUp() override
    {
        // The base's set-up goes first, because the account is started with service().
        CloudFakeTest::SetUp();
        test::startTestAccount(service(), driveTree, service().folder() + "/config");
    }
    void TearDown() override
    {
        globalGdriveSessionStore.set(nullptr);
        registerBackEnd(previousCloud);
    }

    std::string folderPage(const std::string& folderId) const { return "https://" + service().host() + "/drive/folders/" + folderId; }

    test::RecordingCommands commands;
};
}

TEST_F(CloudItemsWindow, theFileManagerShowsTheWebPageOfTheFolderHoldingTheItem)
{
    MwrGuiConfig cfg;
    // The left folder of the first pair is the cloud folder "dir"; the row with nothing selected
    // falls back to it.
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString(std::string(account) + "/dir");
    test::MainWindowFixture fixture({.config = cfg});
    MainDialogTestAccess access{fixture.window()};

    // The result is built by hand and no comparison runs. The cases below hold plain pointers into
    // it, so base has to live until the loop is done.
    const auto base = std::make_shared<BaseFolderPair>(createItemPathGdrive(PathString(account)), FolderAvailability::available,
                                                       createNativeItemPath(PathString("/r")), FolderAvailability::available,
                                                       std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    FolderPair& dir = base->addFolder(PathString("dir"), {}, PathString("dir"), {});
    FilePair& inner = dir.addFile(PathString("in.txt"), {0, 5, 0, false}, PathString("in.txt"), {0, 5, 0, false});
    FilePair& top = base->addFileLeftOnly(PathString("top.txt"), {0, 3, 0, false});
    // This file exists on the right only. For the left side the nearest folder that does exist is
    // dir, so the page of D is expected.
    FilePair& missing = dir.addFileRightOnly(PathString("gone.txt"), {0, 1, 0, false});

    const struct
    {
        const char* what;
        std::vector<FileSystemObject*> left;
        std::vector<FileSystemObject*> right;
        std::string opened;
    } cases[] = {
        {"a file in a folder", {&inner, &top}, {}, folderPage("D")}, // the first item only
        {"a file at the top", {&top}, {}, folderPage("root-1")},
        {"a file missing on its side: the nearest folder there", {&missing}, {}, folderPage("D")},
        {"nothing selected: the first pair's folder", {}, {}, folderPage("D")},
    };
    // The recorder keeps earlier calls, so the expected number grows by one with each row. A
    // command started for the second item of the first row would make the count too high.
    size_t calls = 0;
    for (const auto& c : cases)
    {
        access.run(showInFileManager(), c.left, c.right);
        const std::vector<Call> recorded = commands.waitForCalls(++calls);
        ASSERT_EQ(recorded.size(), calls) << c.what;
        EXPECT_EQ(recorded.back(), (Call{"xdg-open", c.opened})) << c.what;
    }
}
