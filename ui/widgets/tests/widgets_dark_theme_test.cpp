// ctest-labels: gui
// The widgets with the dark theme active before any window opens, as the program starts it: the open
// list of a history box draws its entries legibly in the theme's colours.
#include "ui/widgets/command_box.h"
#include "ui/widgets/folder_history_box.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/vlbox.h>

using namespace mrq;

namespace
{
TEST(DarkWidgets, theOpenListOfAHistoryBoxDrawsInTheThemesColours)
{
    kiv::changeColorTheme(kiv::ColorTheme::dark);
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"widgets", wxDefaultPosition, wxSize(600, 400));
    auto* folderBox = new FolderHistoryBox(frame, wxID_ANY, wxEmptyString, {10, 10}, {300, -1});
    folderBox->setHistory(std::make_shared<HistoryList>(std::vector<PathString>{PathString("/b")}, 5));
    folderBox->setValueAndUpdateList(L"/a");
    auto* commandBox = new CommandBox(frame, wxID_ANY, wxEmptyString, {10, 100}, {300, -1});
    commandBox->setHistory({PathString("b")}, 5);
    frame->Show();

    for (wxOwnerDrawnComboBox* box : {static_cast<wxOwnerDrawnComboBox*>(folderBox), static_cast<wxOwnerDrawnComboBox*>(commandBox)})
    {
        ASSERT_TRUE(kiv::test::waitUntilShown(*box));
        box->Popup();
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return box->IsPopupShown(); }));
        auto* list = dynamic_cast<wxVListBox*>(box->GetPopupControl()->GetControl());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_LISTBOX));
        EXPECT_GE(kiv::getContrastRatio(list->GetForegroundColour(), list->GetBackgroundColour()), 4.5)
            << list->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX) << " on " << list->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX);
        box->Dismiss();
    }
    frame->Destroy();
    kiv::pumpEvents();
}
}
