// ctest-labels: gui
// The folder selector on a private display: drops through the drop target's handler, typing, the label,
// browsing with a scripted chooser, the online-storage button with a fake cloud setup, and opening a
// folder with a recording xdg-open on PATH.
#include "ui/widgets/folder_selector.h"
#include "ui/widgets/abstract_folder_picker.h"
#include "ui/widgets/shell_folder_picker.h"

#include "afs/mtp/tests/mtp_emulator_testutil.h"

#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "wx+/tests/file_drag_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include "afs/device_factory.h"
#include "afs/ftp/ftp_backend.h"
#include "afs/mtp/mtp.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <deque>

using namespace mrq;
using kiv::PathString;
using kiv::test::TempFolder;

namespace
{
class ScriptedChooser : public FolderChooser
{
public:
    explicit ScriptedChooser(std::deque<std::optional<PathString>> answers) : answers_(std::move(answers)) {}
    std::optional<PathString> chooseFolder(wxWindow*, const PathString& startFolder) override
    {
        startFolders.push_back(startFolder);
        std::optional<PathString> answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::vector<PathString> startFolders;

private:
    std::deque<std::optional<PathString>> answers_;
};

// One folder pair's right side, or a lone selector.
struct Side
{
    Side(wxWindow* parent, std::function<bool(const std::vector<PathString>&)> filter = nullptr) :
        panel(new wxPanel(parent)),
        box(new FolderHistoryBox(panel, wxID_ANY)),
        browse(new wxButton(panel, wxID_ANY, L"Browse")),
        cloud(new wxButton(panel, wxID_ANY, L"Cloud")),
        label(new wxStaticText(panel, wxID_ANY, L"")),
        selector(parent, *panel, *browse, *cloud, *box, lastSelected, keyFile, label, nullptr, filter, nullptr, nullptr)
    {
        selector.Bind(EVENT_FOLDER_PATH_CHANGED, [this](wxCommandEvent&) { ++events; });
    }

    // Dragged from a file manager onto the panel, as file URIs or as the URIs given; whether the
    // cursor showed that the drop is taken.
    bool drop(const std::vector<std::string>& paths)
    {
        SCOPED_TRACE(paths.front());
        return taken(kiv::test::dragFilesOnto(*panel, middle(), paths, kiv::test::DragOffer::uris));
    }
    bool dropUris(const std::vector<std::string>& uris)
    {
        SCOPED_TRACE(uris.front());
        return taken(kiv::test::dragUrisOnto(*panel, middle(), uris, kiv::test::DragOffer::uris));
    }

    wxPoint middle() const { return {panel->GetClientSize().x / 2, panel->GetClientSize().y / 2}; }
    static bool taken(const kiv::test::FileDragResult& drag)
    {
        EXPECT_TRUE(drag.started);
        kiv::pumpEventsFor(std::chrono::milliseconds(20)); // the queued event
        return !drag.actionsShown.empty() && drag.actionsShown.back() != 0;
    }

    wxPanel* panel;
    FolderHistoryBox* box;
    wxButton* browse;
    wxButton* cloud;
    wxStaticText* label;
    PathString lastSelected;
    PathString keyFile;
    FolderSelector selector;
    int events = 0;
};

void click(wxButton& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
}

struct FolderSelectorTest : ::testing::Test
{
    // Each side's panel a column of the shown frame, for a drag to reach it.
    void showSideBySide(std::initializer_list<Side*> sides)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (Side* side : sides)
            row->Add(side->panel, 1, wxEXPAND);
        frame->SetSizer(row);
        frame->SetClientSize(800, 200);
        frame->Layout();
        frame->Show();
        EXPECT_TRUE(kiv::test::waitUntilShown(*frame));
    }

    FolderSelectorTest() : frame(new wxFrame(nullptr, wxID_ANY, L"selector"))
    {
        kiv::test::writeFile(folder / "file.txt", "x");
        ::mkdir((folder / "sub").c_str(), 0755);
        ::mkdir((folder / "sub2").c_str(), 0755);
    }
    ~FolderSelectorTest() override
    {
        registerCloudSetupDialog(nullptr);
        frame->Destroy();
        kiv::pumpEvents();
    }
    PathString at(const std::string& name) const { return PathString(folder / name); }

    TempFolder folder;
    wxFrame* frame;
};

TEST_F(FolderSelectorTest, dropsFillThisSideAndTheSiblingAndKeepTheFilter)
{
    Side left(frame), right(frame), lone(frame), owning(frame, [](const std::vector<PathString>&) { return false; });
    showSideBySide({&left, &right, &lone, &owning});
    left.selector.setSiblingSelector(&right.selector);
    right.selector.setSiblingSelector(&left.selector);

    EXPECT_TRUE(left.drop({folder / "file.txt"}));
    EXPECT_EQ(left.selector.getPath(), PathString(folder.path())); // a file: its folder
    EXPECT_EQ(left.events, 1);

    EXPECT_TRUE(left.drop({folder / "sub", folder / "sub2", folder / "file.txt"}));
    EXPECT_EQ(left.selector.getPath(), at("sub"));
    EXPECT_EQ(right.selector.getPath(), at("sub2")); // the third is ignored
    EXPECT_EQ(left.events, 2);
    EXPECT_EQ(right.events, 0); // only the side dropped on tells

    EXPECT_TRUE(right.drop({folder / "missing"})); // unreadable: its own path
    EXPECT_EQ(right.selector.getPath(), at("missing"));

    EXPECT_TRUE(lone.drop({folder / "sub", folder / "sub2"}));
    EXPECT_EQ(lone.selector.getPath(), at("sub"));

    EXPECT_FALSE(lone.dropUris({"smb://host/share", "https://host/x"})); // no back end reaches them: refused
    EXPECT_EQ(lone.selector.getPath(), at("sub"));
    EXPECT_TRUE(owning.drop({folder / "sub"}));
    EXPECT_EQ(owning.selector.getPath(), PathString());
    EXPECT_EQ(owning.events, 0);
}

TEST_F(FolderSelectorTest, serverAndDeviceItemsDraggedByUriBecomeTheirFolderPhrases)
{
    ::mkdir((folder / "Card").c_str(), 0755);
    ::mkdir((folder / "Card/My DCIM").c_str(), 0755);
    kiv::test::writeFile(folder / "Card/My DCIM/a.jpg", "x");
    mrq::test::ScopedMtpEmulator emulator;
    emulator->addDevice(folder.path(), {.friendlyName = "Phone"});
    // whether a device's item is a file, asked of the emulator
    const BackEnd previousDevices = registerBackEnd({.kind = DeviceKind::mtp, .phrases = {isMtpPathPhrase, createMtpItemPath}});
    Side side(frame);
    showSideBySide({&side});

    const struct
    {
        std::string uri;
        std::string phrase;
    } cases[] = {
        {"mtp://Phone/Card/My%20DCIM", "mtp:/Phone/Card/My DCIM"},
        {"mtp://Phone/Card/My%20DCIM/a.jpg", "mtp:/Phone/Card/My DCIM"}, // a device's file: its folder
        {"sftp://me:secret@127.0.0.1:9/srv/a%20b", "sftp://me@127.0.0.1:9/srv/a b"}, // no password shown; not asked over the network
        {"ftp://127.0.0.1:9/pub/x", "ftp://127.0.0.1:9/pub/x"},
    };
    for (const auto& c : cases)
    {
        side.selector.setPath(PathString("/start"));
        EXPECT_TRUE(side.dropUris({c.uri})) << c.uri;
        EXPECT_EQ(side.selector.getPath(), PathString(c.phrase)) << c.uri;
    }
    registerBackEnd(previousDevices);
}

TEST_F(FolderSelectorTest, aFileManagersDragOnTheTextFieldOrTheButtonSetsTheFolder)
{
    Side side(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* window : std::initializer_list<wxWindow*>{side.box, side.browse, side.cloud, side.label})
        sizer->Add(window, 0, wxEXPAND | wxALL, 5);
    side.panel->SetSizer(sizer);
    frame->SetClientSize(400, 200);
    side.panel->SetSize(frame->GetClientSize());
    frame->Show();
    wxWindow& field = *side.box->GetTextCtrl();

    struct Case
    {
        kiv::test::DragOffer offer;
        std::string dragged;
        std::string folder;
        bool onButton;
    };
    const Case cases[] = {
        {kiv::test::DragOffer::uris, folder / "sub", folder / "sub", false},       // was refused over the field
        {kiv::test::DragOffer::urisAndText, folder / "sub2", folder / "sub2", false}, // was typed in as "file:///..."
        {kiv::test::DragOffer::urisAndText, folder / "file.txt", folder.path(), false},
        {kiv::test::DragOffer::uris, folder / "sub", folder / "sub", true},
    };
    int events = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dragged + (c.onButton ? " on the button" : " on the field"));
        side.selector.setPath(PathString("/start"));
        wxWindow& target = c.onButton ? static_cast<wxWindow&>(*side.box) : field;
        const wxPoint at = c.onButton ? wxPoint(side.box->GetSize().x - side.box->GetButtonSize().x / 2, side.box->GetSize().y / 2)
                                      : wxPoint(field.GetClientSize().x / 2, field.GetClientSize().y / 2);
        const kiv::test::FileDragResult drag = kiv::test::dragFilesOnto(target, at, {c.dragged}, c.offer);
        ASSERT_TRUE(drag.started) << c.dragged;
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return side.events > events; }, std::chrono::seconds(5))) << c.dragged; // the queued drop
        events = side.events;
        EXPECT_EQ(side.selector.getPath(), PathString(c.folder)) << c.dragged;
        EXPECT_EQ(drag.dataAsked, std::vector<std::string>{"text/uri-list"}) << c.dragged;
    }

    // Dragged text is no file: the field takes it as text, where it lands.
    side.selector.setPath(PathString("/start"));
    const kiv::test::FileDragResult drag = kiv::test::dragFilesOnto(field, {field.GetClientSize().x - 5, field.GetClientSize().y / 2}, {"/x"},
                                                                    kiv::test::DragOffer::text);
    EXPECT_EQ(drag.dataAsked, std::vector<std::string>{"text"});
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return side.selector.getPath() == PathString("/start/x"); }, std::chrono::seconds(5)))
        << side.box->GetValue();
}

TEST_F(FolderSelectorTest, typingSendsOneEventPerChangeAndTheLabelShowsTheResolvedPath)
{
    Side side(frame);
    side.box->setValueAndUpdateList(L"/start");
    const unsigned int entriesBefore = side.box->GetCount();
    for (const wchar_t* text : {L"/a", L"/a/", L"/A"})
        side.box->SetValue(text);
    EXPECT_EQ(side.events, 3);
    EXPECT_EQ(side.box->GetCount(), entriesBefore); // the list is not rebuilt while typing
    EXPECT_EQ(side.label->GetLabelText(), L"Drag & drop");

    side.box->SetValue(wxString::FromUTF8((folder.path() + "/sub/..").c_str()));
    EXPECT_EQ(side.label->GetLabel(), wxString::FromUTF8(folder.path().c_str()));
    EXPECT_EQ(side.box->GetToolTipText(), wxString::FromUTF8(folder.path().c_str()));

    side.box->SetValue(L"");
    EXPECT_EQ(side.label->GetLabelText(), L"Drag & drop");
    EXPECT_EQ(side.box->GetToolTipText(), L"");
}

namespace
{
bool shortenedWithEllipsis(wxStaticText& label)
{
    return pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label.GetHandle())));
}
}

TEST_F(FolderSelectorTest, aLongResolvedPathIsShortenedInTheMiddleAndWholeInItsTooltip)
{
    // the row of a folder pair: the box and its buttons, the label below across the row
    auto* panel = new wxPanel(frame);
    auto* box = new FolderHistoryBox(panel, wxID_ANY);
    auto* browse = new wxButton(panel, wxID_ANY, L"Browse");
    auto* cloud = new wxButton(panel, wxID_ANY, L"Cloud");
    wxStaticText* label = makeResolvedPathLabel(panel, L"dummy");
    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(box, 1);
    row->Add(browse);
    row->Add(cloud);
    rows->Add(row, 0, wxEXPAND);
    rows->Add(label, 0, wxEXPAND);
    panel->SetSizer(rows);
    PathString lastSelected, keyFile;
    FolderSelector selector(frame, *panel, *browse, *cloud, *box, lastSelected, keyFile, label, nullptr, nullptr, nullptr, nullptr);
    frame->SetClientSize(500, 80);
    frame->Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(*label));
    const int minWidthBefore = rows->CalcMin().x;

    const std::string longFolder = folder / std::string(300, 'x') + "/end";
    struct Case
    {
        std::string phrase;
        std::wstring label;
        std::wstring tooltip;
        bool shortened;
    };
    for (const Case& c : {Case{longFolder + "/.", wxString::FromUTF8(longFolder).ToStdWstring(), wxString::FromUTF8(longFolder).ToStdWstring(), true},
                          Case{"/srv/x/..", L"/srv", L"/srv", false}, // short wherever the test runs
                          Case{"/srv", L"Drag & drop", L"", false}})
    {
        SCOPED_TRACE(c.phrase);
        selector.setPath(PathString(c.phrase));
        panel->Layout();
        ASSERT_TRUE(kiv::test::waitUntilSettled(*frame));
        EXPECT_EQ(label->GetLabelText(), c.label);
        EXPECT_EQ(label->GetToolTipText(), c.tooltip);
        EXPECT_EQ(rows->CalcMin().x, minWidthBefore) << "the path widened the row";
        EXPECT_LE(label->GetRect().GetRight(), panel->GetClientSize().x - 1);
        EXPECT_EQ(shortenedWithEllipsis(*label), c.shortened);
    }
}

TEST_F(FolderSelectorTest, theTextFieldsTooltipFollowsTheText)
{
    Side side(frame);
    const wxWindow& field = *side.box->GetTextCtrl(); // where the pointer rests
    side.selector.setPath(at("sub"));
    EXPECT_EQ(field.GetToolTipText(), wxString::FromUTF8(at("sub").c_str()));
    side.box->SetValue(wxString::FromUTF8(at("sub2").c_str())); // typed
    EXPECT_EQ(field.GetToolTipText(), wxString::FromUTF8(at("sub2").c_str()));
    EXPECT_EQ(side.box->GetToolTipText(), field.GetToolTipText());

    side.selector.setPath(PathString("dummy")); // a layout pass's placeholder, then the real, empty value
    side.selector.setPath(PathString());
    EXPECT_EQ(field.GetToolTip(), nullptr);
    EXPECT_EQ(side.box->GetToolTip(), nullptr);
}

// The box keeps the phrase to edit; its tooltip and the label show it without the password: as typed
// where this build has no FTP, else as the back end reads it, with the stored password hidden.
TEST_F(FolderSelectorTest, thePasswordOfAPhraseShowsOnlyInTheBox)
{
    Side side(frame);
    const wxWindow& field = *side.box->GetTextCtrl();
    const auto check = [&](const std::string& password, const wchar_t* tooltip, const wchar_t* label)
    {
        SCOPED_TRACE(password);
        const std::string phrase = "ftp://bob:" + password + "@127.0.0.1:1/x";
        for (const bool typed : {false, true})
        {
            if (typed)
                side.box->SetValue(wxString::FromUTF8(phrase));
            else
                side.selector.setPath(PathString(phrase));
            EXPECT_EQ(side.box->GetValue(), wxString::FromUTF8(phrase));
            EXPECT_EQ(field.GetToolTipText().ToStdWstring(), tooltip);
            EXPECT_EQ(side.box->GetToolTipText().ToStdWstring(), tooltip);
            EXPECT_EQ(side.label->GetLabelText().ToStdWstring(), label);
            side.box->SetValue(L"");
        }
    };
    const char* const passwords[] = {"pa/ss", "my secret", "pa|ss", "pa\"ss", "p<w>", "p%40ss"};
    for (const std::string password : passwords)
        check(password, L"ftp://bob:***@127.0.0.1:1/x", L"Drag & drop");
    check("p@ss", L"ftp://bob:***@127.0.0.1:1/x", L"Drag & drop"); // where the FTP reader ends the password does not matter here

    const BackEnd before = registerBackEnd(ftpBackEnd());
    initFileSystemBackEnds({PathString(folder / "Resources"), PathString(folder / "config")});
    for (const std::string password : passwords)
        check(password, L"ftp://bob@127.0.0.1:1/x|pass64=***", L"ftp://bob@127.0.0.1:1/x|pass64=***");
    teardownFileSystemBackEnds();
    registerBackEnd(before);
}

TEST_F(FolderSelectorTest, anAmpersandInAPathShowsInTheLabel)
{
    Side side(frame);
    const std::string folderName = folder / "Tom & Jerry";
    ::mkdir(folderName.c_str(), 0755);
    side.box->SetValue(wxString::FromUTF8((folderName + "/.").c_str())); // resolves to another text: the label shows it
    EXPECT_EQ(side.label->GetLabelText(), wxString::FromUTF8(folderName.c_str()));
    side.box->SetValue(wxString::FromUTF8(folderName.c_str()));
    EXPECT_EQ(side.label->GetLabelText(), L"Drag & drop"); // the hint's own "&&" stays one
}

TEST_F(FolderSelectorTest, browseOpensInTheFolderAndReopensWhereAFolderWasRefused)
{
    Side side(frame);
    side.selector.setPath(at("sub"));
    auto chooser = std::make_unique<ScriptedChooser>(std::deque<std::optional<PathString>>{PathString("ftp://x"), at("sub2 ")});
    ScriptedChooser& script = *chooser;
    auto previous = setFolderChooser(std::move(chooser));
    kiv::test::ModalScript popups;
    popups.answer(L"Select a folder", wxID_CANCEL); // the refusal's warning

    click(*side.browse);
    EXPECT_EQ(script.startFolders, (std::vector<PathString>{at("sub"), PathString("ftp://x")}));
    EXPECT_EQ(side.selector.getPath(), at("sub2 /")); // a trailing blank is kept with a separator
    EXPECT_EQ(side.lastSelected, at("sub2 /"));
    EXPECT_EQ(side.events, 1);

    // An FTP phrase gives no default; the last selection does once it exists.
    ::mkdir((folder / "sub2 ").c_str(), 0755);
    side.selector.setPath(PathString("ftp://host/dir"));
    setFolderChooser(std::make_unique<ScriptedChooser>(std::deque<std::optional<PathString>>{std::nullopt}));
    click(*side.browse);
    EXPECT_EQ(side.selector.getPath(), PathString("ftp://host/dir")); // cancelled: nothing changes
    EXPECT_EQ(side.events, 1);
    setFolderChooser(std::move(previous));
}

TEST_F(FolderSelectorTest, browseFromAPortableDevicesFolderOpensTheDevicePickerThere)
{
    ::mkdir((folder / "Card").c_str(), 0755);
    ::mkdir((folder / "Card/DCIM").c_str(), 0755);
    mrq::test::ScopedMtpEmulator emulator;
    emulator->addDevice(folder.path(), {.friendlyName = "Phone"});
    auto chooser = std::make_unique<ScriptedChooser>(std::deque<std::optional<PathString>>{std::nullopt});
    ScriptedChooser& desktopChooser = *chooser;
    auto previous = setFolderChooser(std::move(chooser));

    Side side(frame);
    side.selector.setPath(PathString("mtp:/Phone/Card/DCIM"));
    std::wstring openedAt;
    kiv::test::ModalScript popups;
    popups.answer(L"Select a folder", [&](wxDialog& dialog) {
        wxTreeCtrl& tree = dynamic_cast<AbstractFolderPickerDlg&>(dialog).getTree();
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return tree.GetFocusedItem().IsOk() && tree.GetItemText(tree.GetFocusedItem()) == L"DCIM"; }));
        openedAt = tree.GetItemText(tree.GetFocusedItem()).ToStdWstring();
        return static_cast<int>(kiv::ConfirmationButton::accept);
    });
    click(*side.browse);
    EXPECT_EQ(openedAt, L"DCIM");
    EXPECT_TRUE(desktopChooser.startFolders.empty()) << "the desktop's chooser reaches no portable device";
    EXPECT_EQ(side.selector.getPath(), PathString("mtp:/Phone/Card/DCIM"));
    EXPECT_EQ(side.lastSelected, PathString("mtp:/Phone/Card/DCIM"));
    EXPECT_EQ(side.events, 1);

    // a folder the device does not have: the desktop's chooser, without a start
    side.selector.setPath(PathString("mtp:/Phone/Card/gone"));
    side.lastSelected = PathString();
    click(*side.browse);
    EXPECT_EQ(desktopChooser.startFolders, std::vector<PathString>{PathString()});
    setFolderChooser(std::move(previous));
}

TEST_F(FolderSelectorTest, onlineStorageButtonSendsAnEventForAnyChangedPhrase)
{
    {
        Side unregistered(frame);
        EXPECT_FALSE(unregistered.cloud->IsEnabled());
    }
    PathString nextPhrase;
    int shown = 0;
    registerCloudSetupDialog([&](wxWindow*, PathString& phrase, PathString&, size_t&, bool canChange) {
        ++shown;
        EXPECT_FALSE(canChange); // no setter
        if (nextPhrase.empty())
            return 0;
        phrase = nextPhrase;
        return 1;
    });
    Side side(frame);
    EXPECT_TRUE(side.cloud->IsEnabled());
    side.selector.setPath(PathString("sftp://me@host/dir"));
    const auto click = [&] { ::click(*side.cloud); };

    click(); // cancelled
    nextPhrase = PathString("sftp://me@host/dir"); // confirmed unchanged
    click();
    EXPECT_EQ(side.events, 0);
    nextPhrase = PathString("sftp://me@host/dir|timeout=20"); // the same folder, another phrase
    click();
    EXPECT_EQ(side.events, 1);
    nextPhrase = PathString("sftp://me@other/dir");
    click();
    EXPECT_EQ(side.events, 2);
    EXPECT_EQ(side.selector.getPath(), nextPhrase);
    EXPECT_EQ(shown, 4);
}

TEST(OpenFolderInShell, givesXdgOpenThePathAsOneArgument)
{
    TempFolder bin;
    const std::string record = bin / "record";
    kiv::test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n",
                         0755);
    kiv::test::ScopedEnv env("PATH", bin.path() + ":" + std::getenv("PATH"));
    TempFolder folder;
    const std::string odd = folder / "it's \"quoted\"; rm -rf x";
    ::mkdir(odd.c_str(), 0755);

    openFolderInShell(createAbstractPath(PathString(odd)));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return kiv::test::exists(record); }));
    EXPECT_EQ(kiv::test::readFile(record), "1\n" + odd + "\n");
}
}
