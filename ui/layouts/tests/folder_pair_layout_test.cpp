// ctest-labels: gui
// A further folder pair's row: the controls it shares by name with the main window's first pair, its
// state as built, where extra width goes, and that it handles no click itself.
#include "ui/layouts/folder_pair_layout.h"
#include "ui/layouts/main_dialog_layout.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/tests/test_language_testutil.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <type_traits>

using namespace mrq;

namespace
{
struct Row : FolderPairPanelGenerated
{
    using FolderPairPanelGenerated::FolderPairPanelGenerated;
    using FolderPairPanelGenerated::leftBrowseButton;
    using FolderPairPanelGenerated::leftCloudButton;
    using FolderPairPanelGenerated::rightBrowseButton;
    using FolderPairPanelGenerated::rightCloudButton;
    using FolderPairPanelGenerated::rightPanel;
};

wxString tr(const wchar_t* english)
{
    return test::TestLanguage::of(english);
}

// The folder-pair code of the main window is written once for the first pair and every further row.
template <class Pair>
void expectSharedPairControls(Pair& pair)
{
    static_assert(std::is_same_v<decltype(pair.removePairButton), wxBitmapButton*>);
    static_assert(std::is_same_v<decltype(pair.localCompareButton), wxBitmapButton*>);
    static_assert(std::is_same_v<decltype(pair.localFilterButton), wxBitmapButton*>);
    static_assert(std::is_same_v<decltype(pair.localSyncButton), wxBitmapButton*>);
    EXPECT_EQ(pair.removePairButton->GetToolTipText(), tr(L"Remove folder pair"));
    for (wxBitmapButton* local : {pair.localCompareButton, pair.localFilterButton, pair.localSyncButton})
    {
        EXPECT_EQ(local->GetToolTipText(), tr(L"dummy"));
        EXPECT_FALSE(local->GetBitmap().IsOk());
        EXPECT_EQ(local->GetParent(), pair.localCompareButton->GetParent());
    }
    for (wxBitmapButton* button : {pair.removePairButton, pair.localCompareButton, pair.localFilterButton, pair.localSyncButton})
    {
        EXPECT_TRUE(button->IsShown());
        EXPECT_TRUE(button->IsEnabled());
        EXPECT_TRUE(button->HasFlag(wxBU_AUTODRAW));
    }
}

std::vector<wxStaticText*> textsBelow(wxWindow& root)
{
    std::vector<wxStaticText*> texts;
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            texts.push_back(text);
        for (wxStaticText* below : textsBelow(*child))
            texts.push_back(below);
    }
    return texts;
}

void collectButtons(wxWindow& root, std::vector<wxAnyButton*>& out)
{
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* button = dynamic_cast<wxAnyButton*>(child))
            out.push_back(button);
        collectButtons(*child, out);
    }
}
}

class FolderPairLayoutTest : public ::testing::Test
{
protected:
    test::TestLanguage language;
};

TEST_F(FolderPairLayoutTest, SharedControlsHaveTheSameNamesAndKindsInBothPairs)
{
    auto* mainWindow = new MainDialogGenerated(nullptr);
    expectSharedPairControls(*mainWindow);
    auto* row = new FolderPairPanelGenerated(mainWindow->extraPairsScrollPanel);
    expectSharedPairControls(*row);
    mainWindow->Destroy();
    kiv::pumpEvents();
}

TEST_F(FolderPairLayoutTest, RowAsBuilt)
{
    test::PanelHost host([](wxWindow& parent) { return new Row(&parent); });
    auto& row = static_cast<Row&>(host.panel());
    auto* unhosted = new Row(&host.frame());
    EXPECT_EQ(unhosted->GetSize(), wxSize(698, 67)); // kept, not fitted to the sizer
    // In a sizer as high as its controls, not as its first size.
    EXPECT_EQ(unhosted->GetEffectiveMinSize().y, unhosted->GetSizer()->GetMinSize().y);
    unhosted->Destroy();
    EXPECT_TRUE(row.GetName().empty());

    EXPECT_EQ(row.arrangePairButton->GetToolTipText(), tr(L"Arrange folder pair"));
    EXPECT_EQ(row.leftBrowseButton->GetLabel(), tr(L"Browse"));
    EXPECT_EQ(row.rightBrowseButton->GetLabel(), tr(L"Browse"));
    for (wxWindow* browse : {row.leftBrowseButton, row.rightBrowseButton})
        EXPECT_EQ(browse->GetToolTipText(), tr(L"Select a folder"));
    for (wxWindow* cloud : {row.leftCloudButton, row.rightCloudButton})
        EXPECT_EQ(cloud->GetToolTipText(), tr(L"Access online storage"));
    EXPECT_TRUE(row.leftFolderBox->GetValue().empty());
    EXPECT_EQ(row.rightFolderBox->GetCount(), 0u);
    EXPECT_EQ(row.leftFolderBox->GetName(), "comboBox");
    EXPECT_EQ(row.leftPanel->GetMinSize(), wxSize(1, -1));
    EXPECT_EQ(row.rightPanel->GetMinSize(), wxSize(1, -1));

    // Unlike the first pair: no labels above the boxes, the arrange button where the add button is,
    // and all three parts in one line.
    EXPECT_TRUE(textsBelow(row).empty());
    const std::vector<wxWindow*> parts = {row.leftPanel, row.localCompareButton->GetParent(), row.rightPanel};
    EXPECT_EQ(row.GetChildren().size(), parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_EQ(row.GetChildren()[i], parts[i]) << i;
        EXPECT_EQ(parts[i]->GetPosition().y, 0) << i;
        if (i > 0)
        {
            EXPECT_GT(parts[i]->GetPosition().x, parts[i - 1]->GetRect().GetRight()) << i;
        }
    }
    EXPECT_EQ(row.leftPanel->GetChildren()[0], row.arrangePairButton);
    EXPECT_EQ(row.leftPanel->GetChildren()[1], row.removePairButton);
}

TEST_F(FolderPairLayoutTest, AWiderRowWidensOnlyItsRightPart)
{
    test::PanelHost host([](wxWindow& parent) { return new Row(&parent); });
    auto& row = static_cast<Row&>(host.panel());
    wxWindow* middle = row.localCompareButton->GetParent();
    host.grow(300, 0); // the right part holds its controls: its minimum is a pixel, its width the rest of the row
    const int left = row.leftPanel->GetSize().x, center = middle->GetSize().x, right = row.rightPanel->GetSize().x;
    const int box = row.rightFolderBox->GetSize().x;
    host.grow(550, 0);
    EXPECT_EQ(row.leftPanel->GetSize().x, left);
    EXPECT_EQ(middle->GetSize().x, center);
    EXPECT_EQ(row.rightPanel->GetSize().x, right + 250);
    EXPECT_EQ(row.rightFolderBox->GetSize().x, box + 250);
}

TEST_F(FolderPairLayoutTest, ClicksOnARowReachNoHandlerOfIt)
{
    test::PanelHost host([](wxWindow& parent) { return new Row(&parent); });
    std::vector<wxAnyButton*> buttons;
    collectButtons(host.panel(), buttons);
    ASSERT_EQ(buttons.size(), 9u);

    std::vector<wxObject*> arrivedAtHost;
    host.frame().Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { arrivedAtHost.push_back(event.GetEventObject()); });
    for (wxAnyButton* button : buttons)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        wxMouseEvent rightDown(wxEVT_RIGHT_DOWN);
        rightDown.SetEventObject(button);
        EXPECT_FALSE(button->ProcessWindowEvent(rightDown));
    }
    // Each click went on, unhandled, to the window that holds the row.
    EXPECT_EQ(arrivedAtHost, std::vector<wxObject*>(buttons.begin(), buttons.end()));
}
