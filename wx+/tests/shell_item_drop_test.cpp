// ctest-labels: gui
// Drops onto a window, dragged by a program of its own as a file manager drags them: what the cursor
// shows while dragging (the window decides as the drag enters), and what arrives with the drop.
#include "wx+/shell_item_drop.h"

#include "wx+/event_pump.h"
#include "wx+/tests/file_drag_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <stdexcept>

using namespace kiv;

namespace
{
struct ShellItemDrop : ::testing::Test
{
    ShellItemDrop() : frame(new wxFrame(nullptr, wxID_ANY, L"drops", wxDefaultPosition, wxSize(600, 400))) {}
    ~ShellItemDrop() override
    {
        frame->Destroy();
        pumpEvents();
    }

    // Side by side across the frame, each of them filled by a panel of its own that is the drop site.
    std::vector<wxPanel*> showDropSites(const std::vector<ShellItemDropFilter>& filters)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        std::vector<wxPanel*> sites;
        for (const ShellItemDropFilter filter : filters)
        {
            auto* outer = new wxPanel(frame);
            auto* site = new wxPanel(outer);
            auto* fill = new wxBoxSizer(wxVERTICAL);
            fill->Add(site, 1, wxEXPAND | wxALL, 10);
            outer->SetSizer(fill);
            row->Add(outer, 1, wxEXPAND);
            setupShellItemDrop(*site, filter);
            sites.push_back(site);
        }
        frame->SetSizer(row);
        frame->Layout();
        frame->Show();
        EXPECT_TRUE(test::waitUntilShown(*frame));
        return sites;
    }

    test::FileDragResult dragOnto(wxWindow& site, const std::vector<std::string>& uris)
    {
        return test::dragUrisOnto(site, {site.GetClientSize().x / 2, site.GetClientSize().y / 2}, uris, test::DragOffer::urisAndText);
    }

    wxFrame* frame;
};
}

TEST_F(ShellItemDrop, allPathsInOrderInOneEventShownAsLinkWhileDraggingAndOtherUrisAsTheyCame)
{
    const std::vector<wxPanel*> sites = showDropSites({nullptr});
    std::vector<std::vector<PathString>> drops;
    sites[0]->Bind(EVENT_SHELL_ITEMS_DROPPED, [&](FileDropEvent& event) { drops.push_back(event.getPaths()); });
    bool parentSawIt = false;
    frame->Bind(EVENT_SHELL_ITEMS_DROPPED, [&](FileDropEvent&) { parentSawIt = true; });

    const test::FileDragResult files = dragOnto(*sites[0], {"file:///tmp/b", "file:///tmp/a%20b", "file:///tmp/%C3%A9"});
    ASSERT_TRUE(files.started);
    ASSERT_TRUE(pumpEventsUntil([&] { return drops.size() == 1; }));
    EXPECT_EQ(drops[0], (std::vector<PathString>{PathString("/tmp/b"), PathString("/tmp/a b"), PathString("/tmp/\xC3\xA9")}));
    EXPECT_FALSE(parentSawIt);
    // the source offers copy, move and link; the items were asked for once, while dragging
    ASSERT_FALSE(files.actionsShown.empty());
    EXPECT_EQ(files.actionsShown.back(), GDK_ACTION_LINK);
    EXPECT_EQ(files.dataAsked, std::vector<std::string>{"text/uri-list"});

    // A server's or a device's item comes as its URI: what the owner can reach is the owner's to say.
    const test::FileDragResult others = dragOnto(*sites[0], {"sftp://me@host/a%20b", "file:///tmp/a", "mtp://Phone/DCIM"});
    ASSERT_TRUE(others.started);
    ASSERT_TRUE(pumpEventsUntil([&] { return drops.size() == 2; }));
    EXPECT_EQ(drops[1], (std::vector<PathString>{PathString("sftp://me@host/a%20b"), PathString("/tmp/a"), PathString("mtp://Phone/DCIM")}));
}

TEST_F(ShellItemDrop, aRefusedDragShowsTheRefusalWhileDraggingAndDeliversNothing)
{
    // (A disabled window is no drop site to the toolkit: no drag reaches it.)
    const std::vector<wxPanel*> sites = showDropSites({
        [](const std::vector<PathString>&) { return false; },
        [](const std::vector<PathString>&) -> bool { throw std::runtime_error("no"); },
        [](const std::vector<PathString>& paths) { return paths.size() == 1 && paths[0] == PathString("/tmp/taken"); },
    });
    size_t events = 0;
    for (wxPanel* site : sites)
        site->Bind(EVENT_SHELL_ITEMS_DROPPED, [&](FileDropEvent&) { ++events; });

    const struct
    {
        size_t site;
        std::vector<std::string> uris;
    } refusals[] = {
        {0, {"file:///tmp/a"}},
        {1, {"file:///tmp/a"}},
        {2, {"file:///tmp/other"}},
        {2, {"file://otherhost/tmp/taken"}}, // no item at all
    };
    for (const auto& r : refusals)
    {
        const test::FileDragResult drag = dragOnto(*sites[r.site], r.uris);
        ASSERT_TRUE(drag.started) << r.site;
        EXPECT_TRUE(std::all_of(drag.actionsShown.begin(), drag.actionsShown.end(), [](int action) { return action == 0; }))
            << r.site << ": " << (drag.actionsShown.empty() ? -1 : drag.actionsShown.back());
        // once, while dragging (whichever of the sites the drag crossed first), and not for a drop
        EXPECT_EQ(drag.dataAsked, std::vector<std::string>{"text/uri-list"}) << r.site;
    }
    pumpEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(events, 0u);

    // The same window takes what its filter takes.
    const test::FileDragResult taken = dragOnto(*sites[2], {"file:///tmp/taken"});
    EXPECT_TRUE(pumpEventsUntil([&] { return events == 1; }));
    ASSERT_FALSE(taken.actionsShown.empty());
    EXPECT_EQ(taken.actionsShown.back(), GDK_ACTION_LINK);
}
