// ctest-labels: gui
// A folder input: the tooltip follows the resolved phrase (none when empty) and setPath raises no text
// event; drops take the first path, a file's folder, and protect a trailing blank, unless the filter
// refuses, also a file manager's drag onto the text field; Browse opens the chooser without a start folder whose check does not answer within the
// budget, and a folder picked in one row is every row's fallback start.
#include "monitor/window/folder_selector.h"

#include "kiv/tests/sandbox_testutil.h"
#include "wx+/tests/file_drag_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <fstream>
#include <sys/stat.h>
#include <future>
#include <memory>

using namespace nwt;
using kiv::test::native;

namespace
{
struct Row
{
    wxPanel* panel;
    wxTextCtrl* field;
    wxButton* browse;
    std::unique_ptr<FolderSelector2> selector;
};

struct Window
{
    explicit Window(int rowCount, DroppedPathsFilter filter = {})
    {
        frame = new wxFrame(nullptr, wxID_ANY, "rows");
        for (int i = 0; i < rowCount; ++i)
        {
            auto* panel = new wxPanel(frame);
            auto* field = new wxTextCtrl(panel, wxID_ANY);
            auto* browse = new wxButton(panel, wxID_ANY, "Browse");
            rows.push_back({panel, field, browse, std::make_unique<FolderSelector2>(*frame, *panel, *browse, *field, lastSelected, filter)});
        }
    }
    ~Window()
    {
        rows.clear();
        frame->Destroy();
    }
    void drop(const Row& row, const std::vector<std::string>& paths)
    {
        std::vector<kiv::PathString> items;
        for (const std::string& path : paths)
            items.push_back(native(path));
        kiv::FileDropEvent event(items);
        row.panel->GetEventHandler()->ProcessEvent(event);
    }
    void clickBrowse(const Row& row)
    {
        wxCommandEvent click(wxEVT_BUTTON, row.browse->GetId());
        click.SetEventObject(row.browse);
        row.browse->ProcessWindowEvent(click);
    }

    wxFrame* frame;
    kiv::PathString lastSelected;
    std::vector<Row> rows;
};

// Records each start folder and answers with the next scripted pick.
struct ScriptedPicker
{
    ScriptedPicker()
    {
        previous = setFolderPicker([this](wxWindow&, const kiv::PathString& start) -> std::optional<kiv::PathString> {
            starts.push_back(start);
            if (picks.empty())
                return std::nullopt;
            kiv::PathString pick = picks.front();
            picks.erase(picks.begin());
            return pick;
        });
    }
    ~ScriptedPicker() { setFolderPicker(std::move(previous)); }

    FolderPicker previous;
    std::vector<kiv::PathString> starts;
    std::vector<kiv::PathString> picks;
};
}

TEST(FolderSelector, TooltipFollowsThePhraseAndSetPathIsSilent)
{
    Window window(1);
    const Row& row = window.rows[0];
    int textEvents = 0;
    row.field->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        ++textEvents;
        event.Skip();
    });

    row.selector->setPath(native("  /data/photos"));
    EXPECT_EQ(textEvents, 0);
    EXPECT_EQ(row.selector->getPath(), native("  /data/photos")); // as typed
    EXPECT_EQ(row.field->GetToolTipText(), "/data/photos");

    row.field->SetValue("/srv/x"); // as typing does
    EXPECT_EQ(textEvents, 1);
    EXPECT_EQ(row.field->GetToolTipText(), "/srv/x");
    row.field->SetValue("ftp://bob:pa/ss w@127.0.0.1/x"); // refused when monitoring starts; its password never shows
    EXPECT_EQ(row.selector->getPath(), native("ftp://bob:pa/ss w@127.0.0.1/x"));
    EXPECT_EQ(row.field->GetToolTipText().Find("pa/ss"), wxNOT_FOUND) << row.field->GetToolTipText();
    EXPECT_NE(row.field->GetToolTipText().Find("bob:***@127.0.0.1/x"), wxNOT_FOUND) << row.field->GetToolTipText();
    row.field->SetValue("");
    EXPECT_EQ(row.field->GetToolTip(), nullptr);
}

TEST(FolderSelector, DropsTakeTheFirstPathAndAFilesFolder)
{
    kiv::test::TempFolder temp;
    std::ofstream(temp / "notes.txt") << "x";
    std::vector<std::vector<kiv::PathString>> filtered;
    bool accept = true;
    Window window(1, [&](const std::vector<kiv::PathString>& paths) {
        filtered.push_back(paths);
        return accept;
    });
    const Row& row = window.rows[0];

    const struct
    {
        std::vector<std::string> dropped;
        std::string shown;
    } cases[] = {
        {{temp / "notes.txt"}, temp.path()},
        {{temp / "a", temp / "b", temp / "c"}, temp / "a"},
        {{temp / "with blank "}, temp / "with blank /"},
        {{"/"}, "/"},
    };
    for (const auto& c : cases)
    {
        window.drop(row, c.dropped);
        EXPECT_EQ(row.selector->getPath(), native(c.shown)) << c.dropped.front();
    }
    EXPECT_EQ(filtered.size(), std::size(cases));

    accept = false; // the window took the drop itself
    window.drop(row, {temp / "other"});
    EXPECT_EQ(row.selector->getPath(), native("/"));
}

TEST(FolderSelector, AFileManagersDragOnTheFieldSetsTheFolder)
{
    kiv::test::TempFolder temp;
    ::mkdir((temp / "sub").c_str(), 0755);
    Window window(1);
    const Row& row = window.rows[0];
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row.field, 1);
    sizer->Add(row.browse);
    row.panel->SetSizer(sizer);
    window.frame->SetClientSize(400, 100);
    row.panel->SetSize(window.frame->GetClientSize());
    window.frame->Show();
    row.selector->setPath(native("/start"));

    // Offered as text too, the field typed "file:///..." in; offered as files alone, it refused them.
    for (const kiv::test::DragOffer offer : {kiv::test::DragOffer::urisAndText, kiv::test::DragOffer::uris})
    {
        const kiv::test::FileDragResult drag =
            kiv::test::dragFilesOnto(*row.field, {row.field->GetClientSize().x / 2, row.field->GetClientSize().y / 2}, {temp / "sub"}, offer);
        EXPECT_EQ(drag.dataAsked, std::vector<std::string>{"text/uri-list"});
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return row.selector->getPath() == native(temp / "sub"); }, std::chrono::seconds(5)))
            << row.field->GetValue();
        row.selector->setPath(native("/start"));
    }
}

TEST(FolderSelector, BrowseStartFolderWithinTheBudgetAndSharedLastPick)
{
    kiv::test::TempFolder temp;
    ScriptedPicker picker;
    Window window(2);

    // A check that never answers (an unreachable share) is left behind at the deadline.
    auto never = std::make_shared<std::promise<void>>();
    FolderCheck previous = setFolderCheck([wait = never->get_future().share()](const kiv::PathString&) {
        wait.wait();
        return true;
    });
    window.rows[0].selector->setPath(native(temp.path()));
    window.clickBrowse(window.rows[0]);
    never->set_value();
    setFolderCheck(std::move(previous));
    ASSERT_EQ(picker.starts.size(), 1u);
    EXPECT_EQ(picker.starts[0], kiv::PathString());

    // A folder picked in the first row is the second row's start while that row holds none.
    picker.picks.push_back(native(temp.path()));
    window.rows[0].selector->setPath(native(temp / "missing"));
    window.clickBrowse(window.rows[0]);
    EXPECT_EQ(window.rows[0].selector->getPath(), native(temp.path()));
    EXPECT_EQ(window.lastSelected, native(temp.path()));
    window.clickBrowse(window.rows[1]);
    ASSERT_EQ(picker.starts.size(), 3u);
    EXPECT_EQ(picker.starts[1], kiv::PathString()); // nothing was picked yet and the phrase is missing
    EXPECT_EQ(picker.starts[2], native(temp.path()));
    EXPECT_EQ(window.rows[1].selector->getPath(), kiv::PathString()); // cancelled: unchanged
}
