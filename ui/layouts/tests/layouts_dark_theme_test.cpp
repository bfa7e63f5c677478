// ctest-labels: gui
// With the dark theme active before any window opens, every layout's button-face and window
// backgrounds come from the theme's palette, not from the toolkit, and what the toolkit would colour
// on its own reads on them.
#include "ui/layouts/about_layout.h"
#include "ui/layouts/batch_job_layout.h"
#include "ui/layouts/cloud_setup_layout.h"
#include "ui/layouts/compare_progress_layout.h"
#include "ui/layouts/config_dialog_layout.h"
#include "ui/layouts/copy_to_layout.h"
#include "ui/layouts/delete_layout.h"
#include "ui/layouts/highlight_layout.h"
#include "ui/layouts/log_panel_layout.h"
#include "ui/layouts/options_layout.h"
#include "ui/layouts/rename_layout.h"
#include "ui/layouts/sync_confirmation_layout.h"
#include "ui/layouts/sync_progress_layout.h"
#include "ui/layouts/time_span_layout.h"

#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog_layout.h"

#include "wx+/tests/contrast_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/richtext/richtextctrl.h>

using namespace mrq;

namespace
{
// Written out as numbers and not read from the theme, so a change to the dark palette has to be
// repeated here.
const wxColour darkFace(51, 51, 51);
const wxColour darkWindow(30, 30, 30);

// The first child panel of the dialog: its content panel.
wxWindow* contentPanel(wxWindow& dialog)
{
    // Looks at direct children only, in the order they were created. Null when none is a panel.
    for (wxWindow* child : dialog.GetChildren())
        if (dynamic_cast<wxPanel*>(child))
            return child;
    return nullptr;
}
}

TEST(LayoutsDarkTheme, BackgroundsComeFromTheTheme)
{
    kiv::changeColorTheme(kiv::ColorTheme::dark);
    // Stops the test if the switch had no effect; otherwise every comparison below would fail for
    // that one cause.
    ASSERT_EQ(kiv::getSysColor(wxSYS_COLOUR_BTNFACE), darkFace);

    // Functions and not finished dialogs, so that each one is built inside the loop, after the
    // theme switch, and destroyed before the next. The name only labels a failure. A new dialog
    // layout is checked here once it has its own line.
    const std::vector<std::pair<const char*, std::function<wxDialog*()>>> dialogs = {
        {"confirmation", [] { return new SyncConfirmationDlgGenerated(nullptr); }},
        {"options", [] { return new OptionsDlgGenerated(nullptr); }},
        {"cloud", [] { return new CloudSetupDlgGenerated(nullptr); }},
        {"batch", [] { return new BatchDlgGenerated(nullptr); }},
        {"delete", [] { return new DeleteDlgGenerated(nullptr); }},
        {"copy", [] { return new CopyToDlgGenerated(nullptr); }},
        {"rename", [] { return new RenameDlgGenerated(nullptr); }},
        {"time span", [] { return new SelectTimespanDlgGenerated(nullptr); }},
        {"highlight", [] { return new CfgHighlightDlgGenerated(nullptr); }},
        {"about", [] { return new AboutDlgGenerated(nullptr); }},
        {"settings", [] { return new ConfigDlgGenerated(nullptr); }},
    };
    for (const auto& [name, make] : dialogs)
    {
        wxDialog* dialog = make();
        EXPECT_EQ(dialog->GetBackgroundColour(), darkFace) << name;
        wxWindow* content = contentPanel(*dialog);
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(content, nullptr) << name;
        EXPECT_EQ(content->GetBackgroundColour(), darkWindow) << name;
        dialog->Destroy();
    }

    // These three layouts are built on a parent window, and destroying the frame deletes them all.
    // Their surfaces are the other way round from the dialogs': the window colour behind, the face
    // colour on the statistics panels.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    auto* compare = new CompareProgressDlgGenerated(frame);
    EXPECT_EQ(compare->GetBackgroundColour(), darkWindow);
    EXPECT_EQ(compare->m_panelItemStats->GetBackgroundColour(), darkFace);
    EXPECT_EQ(compare->m_panelProgressGraph->GetBackgroundColour(), darkFace);
    auto* sync = new SyncProgressPanelGenerated(frame);
    EXPECT_EQ(sync->m_panelProgress->GetBackgroundColour(), darkWindow);
    EXPECT_EQ(sync->m_panelErrorStats->GetBackgroundColour(), darkFace);
    EXPECT_EQ(sync->m_notebookResult->GetBackgroundColour(), darkWindow);
    EXPECT_EQ((new LogPanelGenerated(frame))->GetBackgroundColour(), darkWindow);
    frame->Destroy();
}

namespace
{
// Unlike contentPanel, this walks the whole tree and puts a control before those nested in it. The
// root itself is not tested. Results are appended, so the caller passes an empty vector.
template <class Control>
void collect(wxWindow& window, std::vector<Control*>& found)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* control = dynamic_cast<Control*>(child))
            found.push_back(control);
        collect(*child, found);
    }
}

std::string describe(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }
}

// What the toolkit would colour light on its own: the options dialog's command grid, a popup's text
// box; and the links, held to text's 4.5:1 on what they sit on.
TEST(LayoutsDarkTheme, gridsTextBoxesAndLinksTakeTheThemesColours)
{
    // Set again, so that this test doesn't depend on the one above having run in the same process.
    kiv::changeColorTheme(kiv::ColorTheme::dark);

    auto* options = new OptionsDlgGenerated(nullptr);
    wxGrid& commands = *options->m_gridCustomCommand;
    EXPECT_EQ(commands.GetDefaultCellBackgroundColour(), darkWindow);
    // The text colour is held to a contrast, not to a value, so the theme may choose another shade
    // as long as it stays readable.
    EXPECT_GE(kiv::getContrastRatio(commands.GetDefaultCellTextColour(), darkWindow), 4.5) << describe(commands.GetDefaultCellTextColour());
    // The label background is not fixed by this test, so both colours of the pair are read from
    // the grid.
    EXPECT_GE(kiv::getContrastRatio(commands.GetLabelTextColour(), commands.GetLabelBackgroundColour()), 4.5)
        << describe(commands.GetLabelTextColour()) << " on " << describe(commands.GetLabelBackgroundColour());

    auto* popup = new kiv::PopupDialogGenerated(nullptr, L"popup");
    std::vector<wxRichTextCtrl*> textBoxes;
    collect(*popup, textBoxes);
    // Exactly one is expected, since the first element is then taken as the popup's text box.
    ASSERT_EQ(textBoxes.size(), 1u);
    wxRichTextCtrl& details = *textBoxes[0];
    EXPECT_EQ(details.GetBackgroundColour(), darkWindow);
    EXPECT_GE(kiv::getContrastRatio(details.GetForegroundColour(), darkWindow), 4.5);
    kiv::setTextWithUrls(details, L"See https://example.org/help for more.");
    wxRichTextAttr urlStyle;
    // Position 6 lies inside the address: "See " fills positions 0 to 3 and the link starts at 4,
    // so this reads the style of its third character.
    ASSERT_TRUE(details.GetStyle(6, urlStyle));
    EXPECT_GE(kiv::getContrastRatio(urlStyle.GetTextColour(), darkWindow), 4.5) << describe(urlStyle.GetTextColour());

    std::vector<wxHyperlinkCtrl*> links;
    collect(*options, links);
    // With an empty list the loop below would check nothing and still pass.
    EXPECT_FALSE(links.empty());
    for (wxHyperlinkCtrl* link : links)
    {
        const wxColour drawn = kiv::test::getDrawnTextColour(*link);
        // The link is compared with its parent's background, the surface it sits on.
        const wxColour back = link->GetParent()->GetBackgroundColour();
        EXPECT_GE(kiv::getContrastRatio(drawn, back), 4.5) << link->GetLabel().utf8_string() << ": " << describe(drawn) << " on " << describe(back);
    }
    popup->Destroy();
    options->Destroy();
}
