// ctest-labels: gui
// Nightwatcher's layouts: each event reaches its own hook (menus by their ids), the menus' accelerators,
// the spin control's range, one folder row with an empty scrolled list, and the defaults let every
// event continue.
#include "monitor/window/monitor_layouts.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/accel.h>

using namespace nwt;

namespace
{
struct Recording : MainDlgGenerated, kiv::test::HookRecorder
{
    Recording() : MainDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onConfigNew(wxCommandEvent&) override { record("onConfigNew"); }
    void onConfigLoad(wxCommandEvent&) override { record("onConfigLoad"); }
    void onConfigSave(wxCommandEvent&) override { record("onConfigSave"); }
    void onMenuExit(wxCommandEvent&) override { record("onMenuExit"); }
    void onViewHelp(wxCommandEvent&) override { record("onViewHelp"); }
    void onMenuAbout(wxCommandEvent&) override { record("onMenuAbout"); }
    void onAddFolder(wxCommandEvent&) override { record("onAddFolder"); }
    void onRemoveFirstFolder(wxCommandEvent&) override { record("onRemoveFirstFolder"); }
    void onStart(wxCommandEvent&) override { record("onStart"); }
};

struct FrameDeleter
{
    void operator()(wxFrame* frame) const { frame->Destroy(); }
};
}

TEST(MonitorLayouts, ButtonsAndMenuItemsReachTheirHooks)
{
    std::unique_ptr<Recording, FrameDeleter> frame(new Recording);
    kiv::test::fireAndExpectHooks(*frame, {
                                              {frame.get(), wxEVT_CLOSE_WINDOW, "onClose"},
                                              {frame->buttonAddFolder, wxEVT_BUTTON, "onAddFolder"},
                                              {frame->buttonRemoveFirstFolder, wxEVT_BUTTON, "onRemoveFirstFolder"},
                                              {frame->buttonStart, wxEVT_BUTTON, "onStart"},
                                          });
    const struct
    {
        wxMenu* menu;
        int id;
        const char* hook;
    } menuRoutes[] = {
        {frame->menuFile, 5002, "onConfigNew"}, {frame->menuFile, 5000, "onConfigLoad"}, {frame->menuFile, 5004, "onConfigSave"},
        {frame->menuFile, 5006, "onMenuExit"},  {frame->menuHelp, 5009, "onViewHelp"},   {frame->menuHelp, 5014, "onMenuAbout"},
    };
    for (const auto& route : menuRoutes)
    {
        wxCommandEvent event(wxEVT_MENU, route.id);
        event.SetEventObject(route.menu);
        route.menu->ProcessEvent(event);
        EXPECT_EQ(frame->takeCalls(), std::vector<std::string>{route.hook}) << route.id;
    }
    EXPECT_EQ(frame->menuItemExit->GetId(), wxID_EXIT);
    EXPECT_EQ(frame->menuItemAbout->GetId(), wxID_ABOUT);
    EXPECT_EQ(frame->buttonStart->GetId(), wxID_OK);
}

TEST(MonitorLayouts, AcceleratorsSpinRangeAndRows)
{
    std::unique_ptr<MainDlgGenerated, FrameDeleter> frame(new MainDlgGenerated(nullptr));
    const struct
    {
        int id;
        int flags; // 0 with key 0: no accelerator
        int key;
    } accelerators[] = {
        {wxID_NEW, wxACCEL_CTRL, 'N'}, {wxID_OPEN, wxACCEL_CTRL, 'O'}, {wxID_SAVEAS, 0, 0},
        {wxID_EXIT, 0, 0},             {wxID_HELP, wxACCEL_NORMAL, WXK_F1}, {wxID_ABOUT, wxACCEL_SHIFT, WXK_F1},
    };
    for (const auto& expected : accelerators)
    {
        wxMenuItem* item = frame->menuBar->FindItem(expected.id);
        ASSERT_NE(item, nullptr) << expected.id;
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (expected.key == 0)
            EXPECT_EQ(accel, nullptr) << expected.id;
        else
        {
            ASSERT_NE(accel, nullptr) << expected.id;
            EXPECT_EQ(accel->GetKeyCode(), expected.key) << expected.id;
            EXPECT_EQ(accel->GetFlags(), expected.flags) << expected.id;
        }
    }

    EXPECT_EQ(frame->spinDelay->GetValue(), 0);
    for (const auto& [typed, shown] : std::vector<std::pair<int, int>>{{0, 0}, {2000000000, 2000000000}, {-1, 0}, {2000000001, 2000000000}})
    {
        frame->spinDelay->SetValue(typed);
        EXPECT_EQ(frame->spinDelay->GetValue(), shown) << typed;
    }

    // One folder row in front of an empty list of further rows that scrolls.
    EXPECT_EQ(frame->textFirstFolder->GetParent(), frame->panelFirstFolder);
    EXPECT_EQ(frame->buttonAddFolder->GetParent(), frame->panelFirstFolder);
    EXPECT_EQ(frame->sizerFolders->GetItemCount(), 0u);
    EXPECT_EQ(frame->scrolledFolders->GetSizer(), frame->sizerFolders);
    EXPECT_TRUE(frame->scrolledFolders->HasFlag(wxVSCROLL));
    EXPECT_EQ(frame->GetDefaultItem(), frame->buttonStart);
    EXPECT_EQ(frame->buttonAddFolder->GetToolTipText(), "Add folder");
    EXPECT_EQ(frame->buttonBrowseFirstFolder->GetLabel(), "Browse");
}

TEST(MonitorLayouts, DefaultHooksLetEventsContinue)
{
    std::unique_ptr<MainDlgGenerated, FrameDeleter> frame(new MainDlgGenerated(nullptr));
    int continued = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++continued; });
    for (wxWindow* button : {static_cast<wxWindow*>(frame->buttonAddFolder), static_cast<wxWindow*>(frame->buttonRemoveFirstFolder),
                             static_cast<wxWindow*>(frame->buttonStart)})
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    EXPECT_EQ(continued, 3);
}

TEST(MonitorLayouts, FurtherRowHoldsRemoveFieldAndBrowse)
{
    std::unique_ptr<wxFrame, FrameDeleter> host(new wxFrame(nullptr, wxID_ANY, "host"));
    auto* row = new FolderGenerated(host.get());
    wxSizer* sizer = row->GetSizer();
    ASSERT_EQ(sizer->GetItemCount(), 3u);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetWindow(), row->buttonRemove);
    EXPECT_EQ(sizer->GetItem(size_t{1})->GetWindow(), row->textFolder);
    EXPECT_EQ(sizer->GetItem(size_t{1})->GetProportion(), 1);
    EXPECT_EQ(sizer->GetItem(size_t{2})->GetWindow(), row->buttonBrowse);
    EXPECT_EQ(row->buttonRemove->GetToolTipText(), "Remove folder");
}
