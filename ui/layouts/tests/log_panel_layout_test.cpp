// ctest-labels: gui
// The log view's layout: each filter button reaches its own hook, the grid none; the spare width goes
// to the grid alone and the button column stays centred vertically.
#include "ui/layouts/log_panel_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/grid.h>

using namespace mrq;
using kiv::test::HookRoute;

namespace
{
// Takes over the base's constructors because PanelHost hands in the parent. The overrides only
// record and don't call the base.
struct RecordingLogPanel : LogPanelGenerated, kiv::test::HookRecorder
{
    using LogPanelGenerated::LogPanelGenerated;

    void onErrors(wxCommandEvent&) override { record("onErrors"); }
    void onWarnings(wxCommandEvent&) override { record("onWarnings"); }
    void onInfo(wxCommandEvent&) override { record("onInfo"); }
};
}

TEST(LogPanelLayout, FilterButtonsReachTheirHooksTheGridNone)
{
    test::PanelHost host([](wxWindow& parent) { return new RecordingLogPanel(&parent); });
    // The cast down is valid because the function passed to the host built exactly this type.
    auto& panel = static_cast<RecordingLogPanel&>(host.panel());
    kiv::test::fireAndExpectHooks(panel, {
                                             {panel.m_bpButtonErrors, wxEVT_BUTTON, "onErrors"},
                                             {panel.m_bpButtonWarnings, wxEVT_BUTTON, "onWarnings"},
                                             {panel.m_bpButtonInfo, wxEVT_BUTTON, "onInfo"},
                                         });
    // The element type is spelled out because the wxEVT constants have different types and a plain
    // list couldn't be deduced. Command events climb to parent windows, so a handler on the panel
    // that ignored the source would be caught as well.
    for (wxEventType type : std::initializer_list<wxEventType>{wxEVT_BUTTON, wxEVT_GRID_SELECT_CELL, wxEVT_CONTEXT_MENU})
    {
        wxCommandEvent event(type, panel.m_gridMessages->GetId());
        event.SetEventObject(panel.m_gridMessages);
        panel.m_gridMessages->ProcessWindowEvent(event);
    }
    EXPECT_TRUE(panel.takeCalls().empty());

    EXPECT_EQ(panel.GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    for (wxWindow* button : {panel.m_bpButtonErrors, panel.m_bpButtonWarnings, panel.m_bpButtonInfo})
    {
        EXPECT_TRUE(button->GetLabel().empty());
        EXPECT_TRUE(button->GetToolTipText().empty());
        // The list holds plain wxWindow pointers, so the button's own type has to be restored
        // before its state can be read.
        EXPECT_FALSE(static_cast<kiv::ToggleButton*>(button)->isActive());
    }
}

TEST(LogPanelLayout, SpareWidthToTheGridButtonsCentredVertically)
{
    test::PanelHost host([](wxWindow& parent) { return new RecordingLogPanel(&parent); });
    auto& panel = static_cast<RecordingLogPanel&>(host.panel());
    // The cast to a reference throws if the sizer is of another kind, and so fails the test.
    EXPECT_EQ(dynamic_cast<wxBoxSizer&>(*panel.GetSizer()).GetOrientation(), wxHORIZONTAL);
    // Brings the panel to its best size first, the base from which the next grow is measured as
    // well.
    host.grow(0, 0);
    const wxRect grid = panel.m_gridMessages->GetRect();
    const wxRect errors = panel.m_bpButtonErrors->GetRect();

    host.grow(400, 200);
    // The grid takes the full 400 and 200 pixels and keeps its corner.
    EXPECT_EQ(panel.m_gridMessages->GetRect(), wxRect(grid.x, grid.y, grid.width + 400, grid.height + 200));
    // Of the 200 extra pixels, half go above the column, so the button moves down by 100. Its x
    // stays the same because the column stands left of the grid.
    EXPECT_EQ(panel.m_bpButtonErrors->GetRect(), wxRect(errors.x, errors.y + 100, errors.width, errors.height));
}
